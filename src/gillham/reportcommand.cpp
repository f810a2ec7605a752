// The chart report: rendered to PDF through the report engine, or shown in
// the preview window that the conversion window's disabled entry cannot reach.

#include "gillham/command.h"
#include "report/modWinDir.h"
#include "report/reporterror.h"
#include "report/reportpainter.h"
#include "reportwindow/frmReportPreview.h"
#include "store/pathtext.h"
#include "toolkit/appdirectory.h"
#include "toolkit/appinfo.h"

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
