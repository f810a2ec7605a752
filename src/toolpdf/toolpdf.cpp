#include "toolpdf/toolpdf.h"

#include "cli/answers.h"
#include "cli/outputcheck.h"
#include "cli/pdfrequest.h"
#include "common/appdirectory.h"
#include "common/textutil.h"
#include "corrtest/corrtest.h"
#include "corrtest/records.h"
#include "report/modWinDir.h"
#include "report/reportpainter.h"
#include "store/pathtext.h"
#include "worksheet/worksheet.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <iostream>
#include <optional>
#include <string>

namespace toolpdf {

namespace {

// A PDF written: its line, or its JSON, and its exit status; a failure after
// the file was in place (its directory not synced) is told after the line,
// and the status says the change was made.
int answerWritten(const cli::PdfRequest& request, const std::string& wrote,
                  const QJsonObject& written, const std::optional<std::string>& lateFailure) {
    if (lateFailure) {
        cli::PrintError(wrote + "; " + *lateFailure, written);
        return cli::kExitChangedIncompletely;
    }
    if (request.json)
        cli::PrintJson(written);
    else
        std::cout << common::EscapeForMessage(wrote) << '\n';
    return cli::kExitOk;
}

// The chart report of the application directory, read where gillham reads it.
int writeReport(const cli::PdfRequest& request) {
    const std::filesystem::path reportFile = common::FileInApplicationDirectory(
        request.appDir, common::ProgramDirectoryPath(), report::kReportFileName);
    const std::string reportPath = store::Utf8Path(reportFile);
    const std::string pdfPath = store::Utf8Path(request.pdf);
    const std::optional<std::string> lateFailure =
        report::ExportPdf(reportFile, request.pdf, request.appDir);
    const QJsonObject written{{"report", QString::fromStdString(reportPath)},
                              {"pdf", QString::fromStdString(pdfPath)}};
    const std::string wrote = "wrote " + pdfPath + " from " + reportPath;
    return answerWritten(request, wrote, written, lateFailure);
}

// The worksheet of the test, its footer and the line told carrying the digest
// of the record read here.
int writeWorksheet(const cli::PdfRequest& request) {
    const corrtest::RecordStore records(request.appDir, corrtest::RecordStore::Access::Read);
    const corrtest::TestRecord r = records.load(request.test);
    const std::string pdfPath = store::Utf8Path(request.pdf);
    const std::optional<std::string> lateFailure =
        corrtest::WriteWorksheetPdf(r, request.pdf, request.appDir);
    const std::string digest = corrtest::RecordDigest(r);
    const QJsonObject written{{"test", static_cast<qint64>(r.id)},
                              {"pdf", QString::fromStdString(pdfPath)},
                              {"digest", QString::fromStdString(digest)}};
    const std::string wrote = "wrote " + pdfPath + " (digest " + digest + ")";
    return answerWritten(request, wrote, written, lateFailure);
}

} // namespace

int Run(int argc, char** argv) {
    cli::CheckOutputAtExit();
    cli::TellQtMessagesAsTheTools();
    const std::optional<cli::PdfRequest> request = cli::ReadPdfRequest(argc, argv);
    // Misuse of brannex itself, in its own name, as the preview's.
    if (!request) {
        std::cerr << "brannex: usage: brannex --report-pdf=FILE --dir=DIR [--json] | "
                     "--worksheet-pdf=FILE --test=ID --dir=DIR [--json]\n";
        return cli::kExitUsage;
    }
    cli::SetJsonErrors(request->json);
    // Painting needs a GUI platform, and no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gillham"));
    try {
        return request->kind == cli::PdfRequest::Kind::Report ? writeReport(*request)
                                                              : writeWorksheet(*request);
    } catch (const std::exception& e) {
        cli::PrintError(e.what());
        return cli::kExitFailure;
    }
}

} // namespace toolpdf
