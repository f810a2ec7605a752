// The chart report: rendered to PDF through the report engine, or shown in
// the preview window that the conversion window's disabled entry cannot reach.

#include "common/appdirectory.h"
#include "common/textutil.h"
#include "gillham/command.h"
#include "report/modWinDir.h"
#include "report/reporterror.h"
#include "report/reportpainter.h"
#include "reportwindow/frmReportPreview.h"
#include "store/pathtext.h"
#include "toolkit/appinfo.h"
#include "toolkit/windowfont.h"

#include <QApplication>

#include <iostream>
#include <optional>
#include <string>

namespace cli {

int RunReport(Invocation& call) {
    const bool toPdf = call.parser.isSet("pdf");
    const bool preview = call.parser.isSet("preview");
    if (toPdf == preview || !call.arguments.isEmpty()) {
        PrintError("usage: gillham report --pdf FILE | --preview");
        return kExitUsage;
    }
    const std::filesystem::path reportFile = common::FileInApplicationDirectory(
        call.appDir, toolkit::ProgramDirectoryPath(), report::kReportFileName);
    const std::string reportPath = store::Utf8Path(reportFile);
    if (preview) {
        toolkit::UseWindowFont();
        auto* window = new frmReportPreview(call.appDir);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return QApplication::exec();
    }
    const std::filesystem::path pdfFile = common::PathFromQString(call.parser.value("pdf"));
    const std::string pdfPath = store::Utf8Path(pdfFile);
    // Refused before the report is drawn; the write itself checks again.
    store::RefuseProgramFile(call.appDir, pdfPath);
    std::optional<std::string> lateFailure;
    try {
        lateFailure = report::ExportPdf(reportFile, pdfFile, call.appDir);
    } catch (const report::Error& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    const QJsonObject written{{"report", QString::fromStdString(reportPath)},
                              {"pdf", QString::fromStdString(pdfPath)}};
    const std::string wrote = "wrote " + pdfPath + " from " + reportPath;
    if (lateFailure) {
        PrintError(wrote + "; " + *lateFailure, written);
        return kExitChangedIncompletely;
    }
    if (call.json)
        PrintJson(written);
    else
        std::cout << common::EscapeForMessage(wrote) << '\n';
    return kExitOk;
}

} // namespace cli
