// The chart report: rendered to PDF through the report engine, or shown in
// the preview window that the conversion window's disabled entry cannot reach.

#include "appdirectory.h"
#include "appinfo.h"
#include "command.h"
#include "frmReportPreview.h"
#include "modWinDir.h"
#include "pathtext.h"
#include "reporterror.h"
#include "reportpainter.h"

#include <QApplication>

#include <iostream>

namespace cli {

int RunReport(Invocation& call) {
    const bool toPdf = call.parser.isSet("pdf");
    const bool preview = call.parser.isSet("preview");
    if (toPdf == preview || !call.arguments.isEmpty()) {
        PrintError("usage: gillham report --pdf FILE | --preview");
        return kExitUsage;
    }
    const std::filesystem::path reportFile = toolkit::FileInApplicationDirectory(
        call.appDir, toolkit::ProgramDirectoryPath(), report::kReportFileName);
    const std::string reportPath = store::Utf8Path(reportFile);
    if (preview) {
        auto* window = new frmReportPreview(call.appDir);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return QApplication::exec();
    }
    const std::filesystem::path pdfFile = toolkit::PathFromQString(call.parser.value("pdf"));
    const std::string pdfPath = store::Utf8Path(pdfFile);
    store::RefuseProgramFile(call.appDir, pdfPath, {reportPath});
    try {
        report::ExportPdf(reportFile, pdfFile, call.appDir);
    } catch (const report::Error& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    if (call.json)
        PrintJson({{"report", QString::fromStdString(reportPath)},
                   {"pdf", QString::fromStdString(pdfPath)}});
    else
        std::cout << "wrote " << pdfPath << " from " << reportPath << '\n';
    return kExitOk;
}

} // namespace cli
