// brannex: the conversion window, on its own; or, with --report-preview, the
// chart report's preview window, which `gillham report --preview` hands over
// to so that the command-line tool needs no widgets; or, for `gillham report
// --pdf` and `gillham test export --pdf`, which hand over to it so that the
// tool needs no Qt Gui, the PDF written as the tool would (toolpdf.h).

#include "conversionwindow/frmGryDec.h"
#include "reportwindow/frmReportPreview.h"

#include "cli/pdfrequest.h"
#include "common/appdirectory.h"
#include "common/textutil.h"
#include "store/chartstore.h"
#include "toolkit/appinfo.h"
#include "toolkit/messagebox.h"
#include "toolkit/windowfont.h"
#include "toolpdf/toolpdf.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kHelp =
    "Usage: brannex [options]\n"
    "       brannex --report-preview [--dir DIR]\n"
    "\n"
    "The Gillham / Altitude Conversions window: Mode C pressure altitude, Gillham\n"
    "code and four-digit squawk, each converted to the others by a lookup in the\n"
    "chart database of the application directory.\n"
    "\n"
    "With --report-preview, the chart report's preview window instead, on the\n"
    "chart of the application directory or of DIR; `gillham report --preview`\n"
    "opens it so. It ends when the window is closed.\n"
    "\n"
    "An installed copy (the program in /usr/bin, /usr/local/bin or the binary\n"
    "directory of the prefix it was built for) keeps its application directory in\n"
    "$XDG_DATA_HOME/brannex (by default ~/.local/share/brannex), for every user\n"
    "and root alike, and creates its chart there on the first start. Any other\n"
    "copy (a build tree, a copied folder) uses its own directory.\n"
    "\n"
    "Options:\n"
    "  -h, --help       Displays this help.\n"
    "  -v, --version    Displays version information.\n"
    "  --report-preview Opens the chart report's preview window.\n"
    "  --dir DIR        With --report-preview: the application directory.\n"
    "\n"
    "Files:\n"
    "  MSGRYDAT.vbx     the chart database, in the application directory\n"
    "  brannex.conf     the chart database's password, readable by its owner only\n"
    "  rptGreyCode.rpt  the chart report definition; when the application\n"
    "                   directory has none, the one the copy ships is read\n"
    "                   (../share/brannex from the program, or beside an\n"
    "                   uninstalled program)\n"
    "\n"
    "The command-line tool gillham works on the same chart.\n";

// --help and --version answer without a display, for scripts and the manual.
bool isArgument(int argc, char** argv, const char* shortName, const char* longName) {
    return argc == 2 &&
           (std::strcmp(argv[1], shortName) == 0 || std::strcmp(argv[1], longName) == 0);
}

// An installed copy's per-user directory gets its chart on the first start;
// only a failure shows anything.
void prepareApplicationDirectory(const std::filesystem::path& appDir) {
    std::error_code ec;
    if (appDir == common::ProgramDirectoryPath() ||
        std::filesystem::exists(store::ChartDatabasePath(appDir), ec))
        return;
    try {
        // Owner-only whatever the umask, as gillham init makes it.
        store::CreateApplicationDirectory(appDir);
        store::CreateChartDatabase(appDir);
    } catch (const std::exception& e) {
        toolkit::ShowMessageBox(
            QStringLiteral("The chart database could not be created in %1: %2\n\n"
                           "The conversions need it; run 'gillham init' to create it.")
                .arg(QString::fromStdString(appDir.string()), QString::fromUtf8(e.what())),
            16, toolkit::ApplicationTitle());
    }
}

// The signals that end a desktop session's programs: a logout or shutdown
// (SIGTERM, SIGHUP), `kill`, and Ctrl+C in the terminal that started it.
constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe the signal handler writes the signal's number into; the event
// loop reads it. Nothing else is safe in a signal handler.
std::array<int, 2> signalPipe = {-1, -1};

extern "C" void onEndingSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

// An ending signal closes every window as the user's close does, so the
// conversion window gives its in-use marker back, and then ends the program
// with 128 plus the signal's number, as a shell reports a program a signal
// ended. A signal before the event loop runs is kept for main to see.
class EndingSignals {
public:
    EndingSignals() {
        if (::pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
            std::cerr << "brannex: cannot watch for ending signals: " << std::strerror(errno)
                      << std::endl;
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { endProgram(); });
        struct sigaction action = {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kEndingSignals)
            ::sigaction(signal, &action, nullptr);
    }
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;
    ~EndingSignals() = default;

    // 128 plus the signal's number once one came, else 0.
    int exitCode() const { return exitCode_; }

private:
    void endProgram() {
        unsigned char number = 0;
        while (::read(signalPipe[0], &number, 1) == 1)
            if (exitCode_ == 0)
                exitCode_ = 128 + number;
        if (exitCode_ == 0)
            return;
        QApplication::closeAllWindows();
        QCoreApplication::exit(exitCode_);
    }

    std::unique_ptr<QSocketNotifier> notifier_;
    int exitCode_ = 0;
};

// The lock that shows the chart open in this program, waited for while a
// password change keeps it, with a note on screen meanwhile. Without it the
// window would read a chart re-keyed under it, so its failure ends the
// program, said in a message box; then null. An ending signal ends the wait
// at once, without a message: null.
std::unique_ptr<store::ChartLock> holdPresence(const std::filesystem::path& appDir,
                                               const EndingSignals& endingSignals) {
    const auto deadline = std::chrono::steady_clock::now() + store::kWriterWait;
    std::unique_ptr<QLabel> note;
    QString reason;
    try {
        for (;;) {
            if (auto presence = store::TryHoldChartPresence(appDir))
                return presence;
            if (std::chrono::steady_clock::now() >= deadline) {
                reason = QStringLiteral("a password change kept it for %1 seconds")
                             .arg(store::kWriterWait.count() / 1000);
                break;
            }
            if (!note) {
                std::cerr << "brannex: waiting for a password change to finish" << std::endl;
                note = std::make_unique<QLabel>(
                    QStringLiteral("waiting for a password change to finish"));
                note->setObjectName(QStringLiteral("lblWaiting"));
                note->setWindowTitle(toolkit::ApplicationTitle());
                note->setMargin(16);
                note->show();
            }
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            if (endingSignals.exitCode() != 0)
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    note.reset();
    const QString message =
        QStringLiteral("The chart's lock file %1 could not be locked: %2\n\n"
                       "The window does not open, and the chart was not touched.")
            .arg(QString::fromStdString(store::ChartLockFilePath(appDir)), reason);
    std::cerr << "brannex: " << common::EscapeForMessage(message.section('\n', 0, 0).toStdString())
              << std::endl;
    toolkit::ShowMessageBox(message, 16, toolkit::ApplicationTitle());
    return nullptr;
}

// `brannex --report-preview [--dir DIR]`: the chart report's preview window
// alone, on DIR or the application directory the conversion window would use.
// Nothing is created there and no lock is held: the report only reads the
// chart. Exits 2, saying so, on any other argument beside it.
int runReportPreview(const EndingSignals& endingSignals) {
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("report-preview"), QString()});
    parser.addOption({QStringLiteral("dir"), QString(), QStringLiteral("DIR")});
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty() ||
        (parser.isSet(QStringLiteral("dir")) && parser.value(QStringLiteral("dir")).isEmpty())) {
        std::cerr << "brannex: usage: brannex --report-preview [--dir DIR]" << std::endl;
        return 2;
    }
    std::filesystem::path appDir;
    try {
        appDir =
            parser.isSet(QStringLiteral("dir"))
                ? common::PathFromQString(QDir(parser.value(QStringLiteral("dir"))).absolutePath())
                : common::ChooseApplicationDirectory(common::ProgramDirectoryPath(),
                                                     store::kDatabaseFileName,
                                                     common::PerUserDirectory());
    } catch (const std::exception& e) {
        std::cerr << "brannex: " << common::EscapeForMessage(e.what()) << std::endl;
        return 1;
    }
    toolkit::SetApplicationDirectory(appDir);
    auto* window = new frmReportPreview(appDir);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const int exitCode = QApplication::exec();
    return endingSignals.exitCode() != 0 ? endingSignals.exitCode() : exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // The process holds the chart password: no core file, no ptrace by others.
    store::ProtectProcessSecrets();
    // gillham's, not in the help: the tool's own words, and no window.
    if (cli::IsPdfRequest(argc, argv))
        return toolpdf::Run(argc, argv);
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(toolkit::VersionMajor())
                                .arg(toolkit::VersionMinor())
                                .arg(toolkit::VersionRevision());
    if (isArgument(argc, argv, "-h", "--help")) {
        std::cout << kHelp;
        return 0;
    }
    if (isArgument(argc, argv, "-v", "--version")) {
        std::cout << "brannex " << version.toStdString() << '\n';
        return 0;
    }
    QApplication app(argc, argv);
    EndingSignals endingSignals;
    QApplication::setApplicationName(toolkit::ApplicationTitle());
    QApplication::setApplicationVersion(version);
    QApplication::setWindowIcon(toolkit::ApplicationIcon());
    // The installed desktop entry's name, which is also the AppStream id.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.veskaro.Brannex"));
    toolkit::UseWindowFont();
    if (QCoreApplication::arguments().contains(QStringLiteral("--report-preview")))
        return runReportPreview(endingSignals);
    const std::filesystem::path appDir = common::ChooseApplicationDirectory(
        common::ProgramDirectoryPath(), store::kDatabaseFileName, common::PerUserDirectory());
    toolkit::SetApplicationDirectory(appDir);
    prepareApplicationDirectory(appDir);
    // The program ends when its last window closes, whichever that is.
    QApplication::setQuitOnLastWindowClosed(true);
    // Held for the program's life: a password change refuses while it runs.
    const auto presence = holdPresence(toolkit::ApplicationDirectoryPath(), endingSignals);
    if (endingSignals.exitCode() != 0) // while it waited for the lock
        return endingSignals.exitCode();
    if (!presence)
        return 1;
    toolkit::ShowSingleWindow<frmGryDec>();
    const int exitCode = QApplication::exec();
    return endingSignals.exitCode() != 0 ? endingSignals.exitCode() : exitCode;
}
