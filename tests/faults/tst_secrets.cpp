// Where the chart password may be: in its settings file, readable by its
// owner only, and nowhere else. Not in what the programs print when they
// fail, not in their argument lists or environment while they run, not in
// any other file they leave. A settings file others may read is refused with
// an error that names it and says what to do.

#include "chartfixture.h"
#include "faultfixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QtTest>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "wyqpzk";

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run gillham(const QString& appDir, QStringList arguments) {
    QProcess process;
    arguments << "--dir" << appDir;
    process.start(GILLHAM_PATH, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("gillham did not finish");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `dir` other than the settings file that holds `secret`.
QStringList filesHolding(const QString& dir, const QByteArray& secret) {
    QStringList holding;
    QDirIterator files(dir, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path == dir + "/" + store::kSettingsFileName)
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            holding << path;
    }
    return holding;
}

constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

// The owner of a process's /proc entries: root once it has made itself
// not dumpable, its own user otherwise.
int procOwner(qint64 pid) {
    struct stat st {};
    const QByteArray path = QStringLiteral("/proc/%1/status").arg(pid).toLocal8Bit();
    return ::stat(path.constData(), &st) == 0 ? static_cast<int>(st.st_uid) : -1;
}

// Reads what a terminal user sees until `wanted` shows up.
bool waitForText(QProcess& process, QByteArray& seen, const QByteArray& wanted) {
    QElapsedTimer waiting;
    waiting.start();
    while (!seen.contains(wanted) && waiting.elapsed() < faults::kPatienceMs) {
        process.waitForReadyRead(200);
        seen += process.readAll();
    }
    return seen.contains(wanted);
}

// A password kept in this file only as each letter's successor, so no copy
// of it in the clear comes from the test itself ("pqzxwv").
constexpr std::string_view kShiftedPassword = "qr{yxw";

// Whether `text`, each byte one more, is at `at`.
bool shiftedAt(const unsigned char* at, std::string_view shifted) {
    for (std::size_t i = 0; i < shifted.size(); ++i)
        if (static_cast<unsigned char>(at[i] + 1) != static_cast<unsigned char>(shifted[i]))
            return false;
    return true;
}

// True when a writable page of this process, stacks of ended threads and
// freed heap among them, holds the text whose shifted form is `shifted`.
bool memoryHolds(std::string_view shifted) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (!maps || mem < 0)
        qFatal("cannot read this process's memory");
    std::vector<unsigned char> chunk(std::size_t{1} << 20);
    bool found = false;
    unsigned long start = 0;
    unsigned long end = 0;
    std::array<char, 5> perms{};
    std::array<char, 512> line{};
    while (!found && std::fgets(line.data(), static_cast<int>(line.size()), maps)) {
        // A mapping of a GiB or more is no heap or stack of this test but a
        // sanitizer's shadow, reserved and almost wholly unbacked.
        if (std::sscanf(line.data(), "%lx-%lx %4s", &start, &end, perms.data()) != 3 ||
            perms[0] != 'r' || perms[1] != 'w' || end - start >= (1UL << 30))
            continue;
        // Chunks overlap by the text's length, so none is missed at a seam.
        for (unsigned long at = start; !found && at < end; at += chunk.size() - shifted.size()) {
            const std::size_t want = std::min<unsigned long>(chunk.size(), end - at);
            const ssize_t got = ::pread(mem, chunk.data(), want, static_cast<off_t>(at));
            if (got < static_cast<ssize_t>(shifted.size()))
                break;
            for (std::size_t i = 0; i + shifted.size() <= static_cast<std::size_t>(got); ++i)
                if (shiftedAt(chunk.data() + i, shifted)) {
                    found = true;
                    break;
                }
        }
    }
    ::close(mem);
    std::fclose(maps);
    return found;
}

// The text of `shifted` in the clear, in a string left as it is when it goes.
std::string unshifted(std::string_view shifted) {
    std::string text(shifted.size(), ' ');
    for (std::size_t i = 0; i < shifted.size(); ++i)
        text[i] = static_cast<char>(shifted[i] - 1);
    return text;
}

// Runs `work` on a thread of its own and `look` once it is done, while that
// thread still lives: the thread then spins without a call, so the stack
// below its frame keeps what `work` left there (a thread that ends gives its
// stack's unused pages back, and with them what they held).
template <class Work, class Look> void lookWhileItsThreadLives(Work work, Look look) {
    std::atomic<bool> done{false};
    std::atomic<bool> looked{false};
    std::thread thread([&] {
        work();
        done = true;
        while (!looked) {
        }
    });
    while (!done)
        std::this_thread::yield();
    look();
    looked = true;
    thread.join();
}

// Leaves `shifted` in the clear on the stack, in a frame below its caller's.
[[gnu::noinline]] bool leaveOnTheStack(std::string_view shifted) {
    return store::IsValidChartPassword(unshifted(shifted));
}

} // namespace

class TestSecrets : public faults::ChartSuite {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void failuresNeverTellThePassword_data();
    void failuresNeverTellThePassword();
    void runningProgramsCarryNoPassword();
    void noOtherFileHoldsThePassword();
    void failedOpenLeavesNoCopyInMemory_data();
    void failedOpenLeavesNoCopyInMemory();
    void settingsOthersMayReadAreRefused_data();
    void settingsOthersMayReadAreRefused();
    void programsTurnOffCoreDumps_data();
    void programsTurnOffCoreDumps();
    void noBinaryHasALooseRunPath();
    void controlBytesAreShownEscaped_data();
    void controlBytesAreShownEscaped();
    void settingsWithAByteOrderMark();
    void terminalPromptsTwiceWithoutEcho_data();
    void terminalPromptsTwiceWithoutEcho();
    void signalAtThePromptGivesEchoBack_data();
    void signalAtThePromptGivesEchoBack();
};

void TestSecrets::initTestCase() {
    makeSoundChart(kPassword);
}

void TestSecrets::init() {
    copySoundChart();
}

void TestSecrets::failuresNeverTellThePassword_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("secret"); // besides the password, what else must not show

    QTest::newRow("wrong password")
        << "setting kqmwzv" << QStringList{"chart"} << QByteArray("kqmwzv");
    QTest::newRow("malformed setting")
        << "setting Wyqpz1" << QStringList{"alt", "23049"} << QByteArray("Wyqpz1");
    QTest::newRow("settings readable by others")
        << "open settings" << QStringList{"squawk", "5020"} << QByteArray(kPassword);
    QTest::newRow("garbage database") << "garbage" << QStringList{"chart"} << QByteArray(kPassword);
    QTest::newRow("database missing")
        << "missing" << QStringList{"marker"} << QByteArray(kPassword);
    QTest::newRow("option table missing")
        << "DROP TABLE tblOption" << QStringList{"marker", "--clear"} << QByteArray(kPassword);
    QTest::newRow("locked by another process")
        << "locked" << QStringList{"marker", "--clear"} << QByteArray(kPassword);
}

void TestSecrets::failuresNeverTellThePassword() {
    QFETCH(QString, damage);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, secret);

    const std::string db = store::ChartDatabasePath(appDir_);
    const std::string settings = store::SettingsFilePath(appDir_);
    std::unique_ptr<faults::Peer> writer;
    if (damage.startsWith("setting ")) {
        std::ofstream(settings, std::ios::trunc)
            << store::kPasswordSettingName << '=' << damage.mid(8).toStdString() << '\n';
    } else if (damage == "open settings") {
        fs::permissions(settings, fs::perms::others_read, fs::perm_options::add);
    } else if (damage == "garbage") {
        std::ofstream(db, std::ios::trunc) << "not a database\n";
    } else if (damage == "missing") {
        fs::remove(db);
    } else if (damage == "locked") {
        fixture::execute(appDir_, "UPDATE tblOption SET bolLoaded = 1");
        writer = faults::holdWrite(appDir_);
        QVERIFY(writer);
    } else {
        fixture::execute(appDir_, damage.toUtf8().constData());
    }

    const Run run = gillham(dir_->path(), arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("gillham: "), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    for (const QByteArray& hidden : {QByteArray(kPassword), secret})
        QVERIFY2(!run.err.contains(hidden), run.err.constData());
}

void TestSecrets::runningProgramsCarryNoPassword() {
    // A process with the chart open, looked at while it waits to be told to go on.
    {
        faults::Peer generator(FAULTPEER_PATH, {"generate", dir_->path()});
        QCOMPARE(generator.readLine(), "ready");
        const QByteArray arguments = procFile(generator.pid(), "cmdline");
        const QByteArray environment = procFile(generator.pid(), "environ");
        QVERIFY(arguments.contains("generate"));
        QVERIFY(!environment.isEmpty());
        QVERIFY(!arguments.contains(kPassword));
        QVERIFY(!environment.contains(kPassword));
        generator.send("go");
        QCOMPARE(generator.readLine(60000), "generated");
        QCOMPARE(generator.finish(), 0);
        QVERIFY(!generator.errors().contains(kPassword));
    }
    // gillham, while it waits for the new password on its standard input.
    {
        faults::Peer change(GILLHAM_PATH, {"password", "set", "--dir", dir_->path()});
        QVERIFY(faults::waitUntil(
            [&] { return procFile(change.pid(), "cmdline").contains("password"); }));
        QVERIFY(!procFile(change.pid(), "cmdline").contains(kPassword));
        QVERIFY(!procFile(change.pid(), "environ").contains(kPassword));
        change.send(kPassword);
        QCOMPARE(change.finish(), 0);
    }
    // The program, once its load has opened the chart and claimed the marker.
    const auto brannex = faults::startProgramHoldingMarker(appDir_);
    QCOMPARE(faults::readFileState(appDir_).marker, 1);
    QVERIFY(!procFile(brannex->pid(), "cmdline").contains(kPassword));
    QVERIFY(!procFile(brannex->pid(), "environ").contains(kPassword));
    QCOMPARE(filesHolding(dir_->path(), kPassword), QStringList());
    brannex->killHard();
    QVERIFY(!brannex->errors().contains(kPassword));
}

void TestSecrets::noOtherFileHoldsThePassword() {
    const QString pdf = dir_->path() + "/chart.pdf";
    // The report file comes beside the programs.
    const fs::path report = fs::path(GILLHAM_PATH).parent_path() / "rptGreyCode.rpt";
    fs::copy_file(report, fs::path(appDir_) / report.filename());
    for (const QStringList& arguments :
         {QStringList{"generate"}, QStringList{"marker", "--clear"},
          QStringList{"report", "--pdf", pdf}, QStringList{"check"}}) {
        const Run run = gillham(dir_->path(), arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(!(run.out + run.err).contains(kPassword));
    }
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(filesHolding(dir_->path(), kPassword), QStringList());
    QVERIFY(!fs::exists(store::PendingSettingsFilePath(appDir_)));
    QCOMPARE(fs::status(store::SettingsFilePath(appDir_)).permissions() & fs::perms::all,
             kOwnerOnly);
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kPassword));
}

void TestSecrets::failedOpenLeavesNoCopyInMemory_data() {
    QTest::addColumn<QString>("refused"); // the file found to be a FIFO after the setting is read
    QTest::newRow("chart") << QString(store::kDatabaseFileName);
    QTest::newRow("write-ahead log")
        << QString(store::kDatabaseFileName) + store::kDatabaseSideFiles[0].suffix;
    QTest::newRow("pending setting")
        << QString(store::kSettingsFileName) + store::kPendingSettingsSuffix;
}

// The setting is read, then the open fails on a file beside it: every copy
// of the password the store made is wiped on the way out. The open runs on a
// thread of its own, whose stack stays mapped after it ends.
void TestSecrets::failedOpenLeavesNoCopyInMemory() {
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const store::AppDirectory appDir = fixture::appDir(dir);
    {
        // Written through a buffer wiped at once, so only the store reads it.
        const std::string_view setting = "ChartDatabasePassword=";
        std::string text;
        text.reserve(setting.size() + kShiftedPassword.size() + 1);
        text += setting;
        for (const char c : kShiftedPassword)
            text += static_cast<char>(c - 1);
        text += '\n';
        const std::string settings = store::SettingsFilePath(appDir);
        const int fd = ::open(settings.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        store::WipeSecret(text);
    }
    QCOMPARE(::mkfifo((fs::path(appDir) / refused.toStdString()).c_str(), 0600), 0);
    QVERIFY2(!memoryHolds(kShiftedPassword), "the password was in memory before the open");

    std::string refusal;
    bool heldAfter = true;
    lookWhileItsThreadLives(
        [&] {
            try {
                store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
            } catch (const store::Error& e) {
                refusal = e.what();
            }
        },
        [&] { heldAfter = memoryHolds(kShiftedPassword); });
    QVERIFY2(refusal.find("is a FIFO") != std::string::npos, refusal.c_str());
    QVERIFY2(!heldAfter, "a copy of the password outlived the failed open");

    // The search sees what such a thread leaves: strings nobody wiped, one
    // short enough to lie on its stack and one on the heap, whose start the
    // allocator takes for its own use once it is freed.
    constexpr std::string_view kShiftedShort = "nbslfs!mfgu";
    constexpr std::string_view kShiftedLong = "!!!!!!!!!!!!!!!!!!!!!!!!nbslfs!mfgu!po!uif!ifbq";
    bool shortHeld = false;
    bool longHeld = false;
    lookWhileItsThreadLives(
        [&] {
            // The long one first: the short one's frame takes the same place.
            leaveOnTheStack(kShiftedLong);
            leaveOnTheStack(kShiftedShort);
        },
        [&] {
            shortHeld = memoryHolds(kShiftedShort);
            longHeld = memoryHolds(kShiftedLong.substr(24));
        });
    QVERIFY(shortHeld);
    QVERIFY(longHeld);
}

void TestSecrets::settingsOthersMayReadAreRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("readable by everyone") << 0644;
    QTest::newRow("readable by the group") << 0640;
    QTest::newRow("readable by others only") << 0604;
    QTest::newRow("writable by the group") << 0620;
}

void TestSecrets::settingsOthersMayReadAreRefused() {
    QFETCH(int, mode);
    const std::string settings = store::SettingsFilePath(appDir_);
    fs::permissions(settings, static_cast<fs::perms>(mode), fs::perm_options::replace);
    const auto before = faults::fileBytes(store::ChartDatabasePath(appDir_));

    const Run run = gillham(dir_->path(), {"alt", "23049"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("gillham: the settings file %1 may be read by others; it must be "
                            "readable by its owner only (chmod 600)\n")
                 .arg(QString::fromStdString(settings)));
    // Refused, not repaired behind the owner's back, and the chart untouched.
    QCOMPARE(static_cast<int>(fs::status(settings).permissions() & fs::perms::all), mode);
    QVERIFY(faults::fileBytes(store::ChartDatabasePath(appDir_)) == before);
}

void TestSecrets::programsTurnOffCoreDumps_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("brannex, its window open") << "brannex";
    QTest::newRow("gillham, waiting for a password") << "gillham";
}

void TestSecrets::programsTurnOffCoreDumps() {
    QFETCH(QString, program);
    // As an ordinary user, whose /proc entries are its own unless it is not dumpable.
    QTemporaryDir parent;
    const store::AppDirectory dir = faults::nobodysChart(parent, sound_);
    QVERIFY(!dir.empty());
    QStringList command;
    if (program == "brannex") {
        const fs::path copy = fs::path(dir) / "brannex";
        fs::copy_file(BRANNEX_PATH, copy);
        command = fixture::asNobody(QString::fromStdString(copy.string()));
    } else {
        command = fixture::asNobody(GILLHAM_PATH)
                  << "password"
                  << "set"
                  << "--dir" << QString::fromStdString(dir.string());
    }
    faults::Peer running(command.first(), command.mid(1));
    const qint64 pid = running.pid();
    // Past setpriv's exec: the process runs the program's file as nobody.
    const auto runsProgram = [&] {
        return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid))
                   .symLinkTarget()
                   .endsWith("/" + program) &&
               procFile(pid, "status").contains("Uid:\t" + QByteArray::number(fixture::kNobodyUid));
    };
    QVERIFY2(faults::waitUntil(runsProgram), "the program did not start");
    QVERIFY2(faults::waitUntil([&] { return procOwner(pid) == 0; }),
             qPrintable(QStringLiteral("/proc/%1/status belongs to %2: the program is dumpable")
                            .arg(pid)
                            .arg(procOwner(pid))));
    const QByteArray limits = procFile(pid, "limits");
    QVERIFY2(limits.contains(QByteArray("Max core file size        0                    0")),
             limits.constData());
    running.killHard();
}

void TestSecrets::noBinaryHasALooseRunPath() {
    QStringList examined;
    QDirIterator files(QString::fromStdString(fs::path(GILLHAM_PATH).parent_path().string()),
                       QDir::Files | QDir::Executable);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(4) != QByteArray("\x7f"
                                                                          "ELF"))
            continue;
        examined << QFileInfo(path).fileName();
        const auto dynamic = fixture::runTool("readelf", {"-d", path});
        QCOMPARE(dynamic.exitCode, 0);
        for (const QString& line : dynamic.out.split('\n')) {
            if (!line.contains("(RUNPATH)") && !line.contains("(RPATH)"))
                continue;
            const QString list = line.section('[', 1).section(']', 0, 0);
            // An empty or relative entry searches the current directory.
            for (const QString& entry : list.split(':'))
                QVERIFY2(entry.startsWith('/') || entry.startsWith("$ORIGIN"),
                         qPrintable(path + ": " + line));
        }
    }
    QVERIFY(examined.contains("gillham"));
    QVERIFY(examined.contains("brannex"));
}

void TestSecrets::controlBytesAreShownEscaped_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("escape sequence in an altitude")
        << QStringList{"alt", "\x1b[2J12"} << "gillham: \\x1b[2J12: not a number of feet\n";
    QTest::newRow("bell and carriage return in a command")
        << QStringList{"bad\a\rcommand"}
        << "gillham: unknown command 'bad\\x07\\x0dcommand' (see gillham --help)\n";
}

void TestSecrets::controlBytesAreShownEscaped() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = gillham(dir_->path(), arguments);
    QCOMPARE(run.exitCode, arguments.first() == "alt" ? 1 : 2);
    QCOMPARE(QString::fromUtf8(run.err), message);
}

void TestSecrets::settingsWithAByteOrderMark() {
    std::ofstream(store::SettingsFilePath(appDir_), std::ios::trunc | std::ios::binary)
        << "\xEF\xBB\xBF" << store::kPasswordSettingName << '=' << kPassword << "\r\n";
    const Run run = gillham(dir_->path(), {"alt", "23049"});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, QByteArray(faults::kAltitudeLine));
}

void TestSecrets::terminalPromptsTwiceWithoutEcho_data() {
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("both entries the same") << QByteArray("plokmn") << 0;
    QTest::newRow("the entries differ") << QByteArray("plokmx") << 1;
}

void TestSecrets::terminalPromptsTwiceWithoutEcho() {
    QFETCH(QByteArray, second);
    QFETCH(int, exitCode);
    // script gives the program a terminal of its own and shows what it echoes.
    QProcess terminal;
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start("script",
                   {"-qfec",
                    QStringLiteral("%1 password set --dir %2").arg(GILLHAM_PATH, dir_->path()),
                    "/dev/null"});
    QVERIFY(terminal.waitForStarted());
    QByteArray seen;
    QVERIFY2(waitForText(terminal, seen, "new chart password: "), seen.constData());
    terminal.write("plokmn\n");
    QVERIFY2(waitForText(terminal, seen, "the same password again: "), seen.constData());
    terminal.write(second + "\n");
    QVERIFY(terminal.waitForFinished(30000));
    seen += terminal.readAll();
    QCOMPARE(terminal.exitCode(), exitCode);
    QVERIFY2(!seen.contains("plokm"), seen.constData());
    if (exitCode == 0) {
        QVERIFY(seen.contains("password changed"));
        QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string("plokmn"));
    } else {
        QVERIFY2(seen.contains("gillham: the two passwords differ; the password is unchanged"),
                 seen.constData());
        QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kPassword));
    }
}

void TestSecrets::signalAtThePromptGivesEchoBack_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

void TestSecrets::signalAtThePromptGivesEchoBack() {
    QFETCH(int, signal);
    // The prompt tells its pid and runs in the foreground of the pty, its
    // signals as a user's; then the terminal's settings are shown on it.
    const QString script = dir_->path() + "/prompt.sh";
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("dash -c 'echo \"pid=$$\"; exec \"$0\" password set --dir "
                                  "\"$1\"' '%1' '%2'\necho \"ended=$?\"\nstty -a\n")
                       .arg(GILLHAM_PATH, dir_->path())
                       .toUtf8());
    }
    QProcess terminal;
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start("script", {"-qfec", "dash " + script, "/dev/null"});
    QVERIFY(terminal.waitForStarted());
    QByteArray seen;
    QVERIFY2(waitForText(terminal, seen, "new chart password: "), seen.constData());
    const QRegularExpression pidLine("pid=(\\d+)");
    const auto pid = pidLine.match(QString::fromUtf8(seen));
    QVERIFY2(pid.hasMatch(), seen.constData());
    QCOMPARE(::kill(static_cast<pid_t>(pid.captured(1).toInt()), signal), 0);
    QVERIFY(terminal.waitForFinished(30000));
    seen += terminal.readAll();
    // Ended by the signal itself, as a shell sees it.
    QVERIFY2(seen.contains(QByteArray("ended=") + QByteArray::number(128 + signal)),
             seen.constData());
    const QRegularExpression echoOn("(^|\\s)echo(\\s|;|$)");
    QVERIFY2(echoOn.match(QString::fromUtf8(seen.mid(seen.indexOf("ended=")))).hasMatch(),
             seen.constData());
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kPassword));
}

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
