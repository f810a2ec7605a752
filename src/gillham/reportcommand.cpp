// The chart report: written to PDF, or shown in the preview window that the
// conversion window's disabled entry cannot reach. Both are brannex's, which
// has Qt Gui and the widgets: the tool hands them over to it, so that the tool
// itself runs on Qt Core alone.

#include "cli/pdfrequest.h"
#include "common/appdirectory.h"
#include "gillham/command.h"
#include "gillham/handover.h"
#include "store/ownfiles.h"
#include "store/pathtext.h"

#include <string>

namespace cli {

int RunReport(Invocation& call) {
    const bool toPdf = call.parser.isSet("pdf");
    const bool preview = call.parser.isSet("preview");
    if (toPdf == preview || !call.arguments.isEmpty()) {
        PrintError("usage: gillham report --pdf FILE | --preview");
        return kExitUsage;
    }
    // The preview reads the chart's password from the settings there, as the
    // tool does.
    if (preview)
        return HandOverToBrannex("the report preview is shown by",
                                 {"--report-preview", "--dir=" + call.appDir.string()});
    const std::filesystem::path pdfFile = common::PathFromQString(call.parser.value("pdf"));
    // Refused before brannex is started; the write itself checks again.
    store::RefuseProgramFile(call.appDir, store::Utf8Path(pdfFile));
    return HandOverToBrannex("the PDF is written by",
                             PdfRequestArguments({.kind = PdfRequest::Kind::Report,
                                                  .pdf = pdfFile,
                                                  .appDir = call.appDir,
                                                  .json = call.json}));
}

} // namespace cli
