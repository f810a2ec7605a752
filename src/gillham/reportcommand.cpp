// The chart report: rendered to PDF through the report engine, or shown in
// the preview window that the conversion window's disabled entry cannot reach.
// The window is brannex's: the tool hands the preview over to it, so that the
// tool itself loads no widgets.

#include "common/appdirectory.h"
#include "common/textutil.h"
#include "gillham/command.h"
#include "report/modWinDir.h"
#include "report/reporterror.h"
#include "report/reportpainter.h"
#include "store/ownfiles.h"
#include "store/pathtext.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

namespace cli {

namespace {

// The preview of the chart report in the application directory `appDir`,
// shown by the brannex beside this program: the tool's process becomes
// brannex's (exec), so the caller waits on the same process, gets the
// preview's exit status, and a signal sent to it reaches the window. brannex
// gets the environment the tool was given and the directory by name; the
// chart's password it reads from the settings there, as the tool does. Returns
// only when brannex cannot be started.
int handOverPreview(const store::AppDirectory& appDir) {
    const std::filesystem::path program =
        common::ProgramDirectoryPath() / store::kWindowProgramName;
    const std::string programPath = store::Utf8Path(program);
    if (::access(program.c_str(), X_OK) != 0) {
        const int error = errno;
        PrintError("the report preview is shown by " + programPath + ", which " +
                   (error == ENOENT ? std::string("is not there")
                                    : "cannot be started: " + std::string(std::strerror(error))) +
                   "; install brannex beside gillham");
        return kExitFailure;
    }
    std::string programArgument = program.string();
    std::string previewOption = "--report-preview";
    std::string dirOption = "--dir=" + appDir.string();
    std::array<char*, 4> arguments = {programArgument.data(), previewOption.data(),
                                      dirOption.data(), nullptr};
    std::cout << std::flush;
    ::execv(program.c_str(), arguments.data());
    const int error = errno;
    PrintError("cannot start " + programPath + ": " + std::strerror(error));
    return kExitFailure;
}

} // namespace

int RunReport(Invocation& call) {
    const bool toPdf = call.parser.isSet("pdf");
    const bool preview = call.parser.isSet("preview");
    if (toPdf == preview || !call.arguments.isEmpty()) {
        PrintError("usage: gillham report --pdf FILE | --preview");
        return kExitUsage;
    }
    if (preview)
        return handOverPreview(call.appDir);
    const std::filesystem::path reportFile = common::FileInApplicationDirectory(
        call.appDir, common::ProgramDirectoryPath(), report::kReportFileName);
    const std::string reportPath = store::Utf8Path(reportFile);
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
