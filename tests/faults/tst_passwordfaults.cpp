// The password change as an attacker or bad luck would test it: killed at
// each of its system calls in turn and at random moments, denied its re-key
// by a busy chart, a full disk or a write-protected file, raced by a second
// change, and tried while the program has the chart open. After each, the
// next command converts, with the setting on disk opening the chart.

#include "chartfixture.h"
#include "faultfixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <array>
#include <filesystem>
#include <fstream>

#include <csignal>

#include <sys/mount.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kOld = "wyqpzk";
constexpr const char* kNew = "plokmn";

// The process whose stop at an injected SIGSTOP the tracer logged in
// `log`; 0 until then.
pid_t stoppedProcess(const QString& log) {
    const auto text = faults::fileBytes(log.toStdString()).value_or(QByteArray());
    const auto at = text.indexOf(" --- stopped by SIGSTOP ---");
    if (at < 0)
        return 0;
    return text.left(at).mid(text.lastIndexOf('\n', at) + 1).toInt();
}

// True while a password change keeps new readers of the chart out.
bool readersKeptOut(const store::AppDirectory& dir) {
    try {
        store::HoldChartForReading(dir, std::chrono::milliseconds(0));
        return false;
    } catch (const store::Error& e) {
        return e.kind() == store::ErrorKind::Busy;
    }
}

const QString kFinishedNote = QStringLiteral(
    "gillham: finished an interrupted password change: the chart opens with the pending setting, "
    "which now replaces %1\n");

} // namespace

class TestPasswordFaults : public faults::ChartSuite {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void killedAtRandomMoments();
    void reKeyCannotBeWritten_data();
    void reKeyCannotBeWritten();
    void concurrentChanges();
    void refusedWhileTheProgramRuns();
    void neitherSettingOpensTheChart();
    void conversionsBesideChanges();
    void slowReaderBesideAChange_data();
    void slowReaderBesideAChange();
    void windowWaitsForAChange();
    void windowWithoutItsLockEnds();
    void failureAfterTheChangeIsTold();
    void chartThatIsNoDatabaseIsRefused_data();
    void chartThatIsNoDatabaseIsRefused();
    void readsOnAFullDevice();

private:
    // After a fault: the next command converts, the setting opens the chart,
    // no pending setting is left, and the password is `expected` ("either").
    void expectSoundAfterFault(const QString& where, const QString& expected);
};

void TestPasswordFaults::initTestCase() {
    makeSoundChart(kOld);
}

void TestPasswordFaults::init() {
    copySoundChart();
}

void TestPasswordFaults::expectSoundAfterFault(const QString& where, const QString& expected) {
    const std::string pending = store::PendingSettingsFilePath(appDir_);
    const bool pendingBefore = fs::exists(pending);
    const auto next = faults::gillham(appDir_, {"alt", "23049"});
    QVERIFY2(next.exitCode == 0, qPrintable(where + ": " + next.err));
    QCOMPARE(next.out, QString(faults::kAltitudeLine));
    // The finished change is told once, and only when there was one to finish.
    QVERIFY2(next.err.isEmpty() ||
                 (pendingBefore && next.err == kFinishedNote.arg(QString::fromStdString(
                                                   store::SettingsFilePath(appDir_)))),
             qPrintable(where + ": " + next.err));
    QVERIFY2(faults::settingOpensChart(appDir_), qPrintable(where));
    QVERIFY2(!fs::exists(pending), qPrintable(where + ": a pending setting is left"));
    const std::string password = store::ReadChartDatabasePassword(appDir_);
    if (expected == "old")
        QCOMPARE(password, std::string(kOld));
    else if (expected == "new")
        QCOMPARE(password, std::string(kNew));
    else
        QVERIFY2(password == kOld || password == kNew, qPrintable(where));
    const faults::FileState state = faults::readFileState(appDir_);
    QCOMPARE(state.integrity, "ok");
    QCOMPARE(state.rows, store::kChartRowCount);
    QVERIFY(fs::status(store::SettingsFilePath(appDir_)).permissions() ==
            (fs::perms::owner_read | fs::perms::owner_write));
}

void TestPasswordFaults::killedAtEachStep_data() {
    QTest::addColumn<QString>("syscall");
    QTest::addColumn<int>("when");
    QTest::addColumn<QString>("expected");
    // A password change writes its pending setting (write 1, fsync 1, the
    // directory's fsync 2), re-keys every page into the log (pwrite64) and
    // syncs it (fdatasync), checkpoints, and renames the setting into place
    // (rename 1, the directory's fsync 3).
    QTest::newRow("writing the pending setting") << "write" << 1 << "old";
    QTest::newRow("syncing the pending setting") << "fsync" << 1 << "old";
    QTest::newRow("syncing its directory") << "fsync" << 2 << "old";
    for (int n : {1, 2, 30, 60, 100, 115, 116, 117, 150, 230, 300, 360})
        QTest::addRow("re-key write %d", n) << "pwrite64" << n << "either";
    for (int n = 1; n <= 5; ++n)
        QTest::addRow("re-key sync %d", n) << "fdatasync" << n << "either";
    QTest::newRow("renaming the setting into place") << "rename" << 1 << "new";
    QTest::newRow("syncing the directory after the rename") << "fsync" << 3 << "new";
}

void TestPasswordFaults::killedAtEachStep() {
    if (qEnvironmentVariableIsSet("BRANNEX_SKIP_SPLIT_TESTS"))
        QSKIP("run by tst_passwordfaults_steps");
    QFETCH(QString, syscall);
    QFETCH(int, when);
    QFETCH(QString, expected);
    const auto run =
        fixture::runTool("strace",
                         {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                          QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(when),
                          GILLHAM_PATH, "password", "set", "--dir", dir_->path()},
                         QByteArray(kNew) + "\n");
    // The kill came before the change could be reported.
    QVERIFY2(!run.out.contains("password changed"), qPrintable(run.out + run.err));
    expectSoundAfterFault(QStringLiteral("killed at %1 %2").arg(syscall).arg(when), expected);
}

void TestPasswordFaults::killedAtRandomMoments() {
    if (qEnvironmentVariableIsSet("BRANNEX_SKIP_SPLIT_TESTS"))
        QSKIP("run by tst_passwordfaults_randomkills");
    constexpr int kKills = 50;
    const quint32 seed = faults::testSeed();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(faults::gillham(appDir_, {"password", "set"}, QByteArray(kNew) + "\n").exitCode, 0);
    const qint64 runMs = std::max<qint64>(timer.elapsed(), 1);
    QCOMPARE(faults::gillham(appDir_, {"password", "set"}, QByteArray(kOld) + "\n").exitCode, 0);

    int finished = 0;
    int rolledForward = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::string before = store::ReadChartDatabasePassword(appDir_);
        const QByteArray next = before == kOld ? kNew : kOld;
        const qint64 killAtMs = random.bounded(runMs);
        {
            faults::Peer change(GILLHAM_PATH, {"password", "set", "--dir", dir_->path()});
            change.send(QString::fromLatin1(next));
            QThread::msleep(static_cast<unsigned long>(killAtMs));
            change.killHard();
        }
        if (fs::exists(store::PendingSettingsFilePath(appDir_)))
            ++rolledForward;
        expectSoundAfterFault(
            QStringLiteral("kill %1 at %2 ms of %3").arg(kill).arg(killAtMs).arg(runMs), "either");
        if (store::ReadChartDatabasePassword(appDir_) == next.toStdString())
            ++finished;
    }
    qInfo("%d kills: %d left the new password, %d found a pending setting", kKills, finished,
          rolledForward);
}

void TestPasswordFaults::reKeyCannotBeWritten_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // %1 the chart's path
    // The engine reports success for both; only the fresh open finds them out.
    const QString notReKeyed = QStringLiteral(
        "gillham: the chart %1 was not re-keyed (the new password does not open it); it still "
        "opens with the old password and the setting is unchanged\n");
    QTest::newRow("busy chart held by a second process") << "busy" << notReKeyed;
    QTest::newRow("full disk") << "full" << notReKeyed;
    QTest::newRow("write-protected file, ordinary user")
        << "protected"
        << "gillham: the chart %1 cannot be written (its file or its directory is read-only); "
           "the password is unchanged\n";
}

void TestPasswordFaults::reKeyCannotBeWritten() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    std::unique_ptr<faults::Peer> writer;
    QTemporaryDir parent;
    store::AppDirectory dir = appDir_;
    std::string mountPoint;
    if (fault == "busy") {
        writer = faults::holdWrite(appDir_);
        QVERIFY(writer);
    } else if (fault == "full") {
        mountPoint = dir_->path().toStdString() + "/small";
        fs::create_directory(mountPoint);
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
            QSKIP("cannot mount a small tmpfs here (needs root with CAP_SYS_ADMIN)");
        dir = mountPoint;
        faults::copyChart(sound_, dir);
        // Room for the pending setting, none for the re-keyed pages.
        std::ofstream filler(mountPoint + "/filler", std::ios::binary);
        const std::array<char, 4096> block{};
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               fs::space(mountPoint).available > 65536)
            ;
        filler.close();
    } else if (fault == "protected") {
        dir = faults::nobodysChart(parent, sound_);
        QVERIFY(!dir.empty());
        fs::permissions(store::ChartDatabasePath(dir), fs::perms::owner_read,
                        fs::perm_options::replace);
    }
    const QString dirText = QString::fromStdString(dir.string());
    const auto run = fault == "protected"
                         ? fixture::runAsNobody(GILLHAM_PATH, {"password", "set", "--dir", dirText},
                                                QByteArray(kNew) + "\n")
                         : faults::gillham(dir, {"password", "set"}, QByteArray(kNew) + "\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, message.arg(QString::fromStdString(store::ChartDatabasePath(dir))));
    writer.reset();
    // The chart still opens with the setting on disk, which is the old one.
    QVERIFY(!fs::exists(store::PendingSettingsFilePath(dir)));
    if (fault == "protected") {
        const auto next = fixture::runAsNobody(GILLHAM_PATH, {"alt", "23049", "--dir", dirText});
        QVERIFY2(next.exitCode == 0, qPrintable(next.err));
        QCOMPARE(next.out, QString(faults::kAltitudeLine));
        QVERIFY(!fs::exists(store::ChartDatabasePath(dir) + store::kWalSuffix));
        QVERIFY(!fs::exists(store::ChartDatabasePath(dir) + store::kShmSuffix));
    } else {
        const auto next = faults::gillham(dir, {"alt", "23049"});
        QVERIFY2(next.exitCode == 0, qPrintable(next.err));
        QCOMPARE(next.out, QString(faults::kAltitudeLine));
    }
    QCOMPARE(store::ReadChartDatabasePassword(dir), std::string(kOld));
    if (!mountPoint.empty())
        QCOMPARE(::umount2(mountPoint.c_str(), MNT_DETACH), 0);
}

void TestPasswordFaults::concurrentChanges() {
    constexpr int kPairs = 10;
    int bothChanged = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        faults::Peer first(GILLHAM_PATH, {"password", "set", "--dir", dir_->path()});
        faults::Peer second(GILLHAM_PATH, {"password", "set", "--dir", dir_->path()});
        first.send(kNew);
        second.send(pair % 2 ? kOld : "qazwsx");
        const int firstExit = first.finish(60000);
        const int secondExit = second.finish(60000);
        // Each waits for the other or fails cleanly; never a mixed state.
        for (faults::Peer* peer : {&first, &second}) {
            const QByteArray errors = peer->errors();
            QVERIFY2(errors.isEmpty() || errors.startsWith("gillham: "), errors.constData());
        }
        QVERIFY(firstExit == 0 || firstExit == 1);
        QVERIFY(secondExit == 0 || secondExit == 1);
        if (firstExit == 0 && secondExit == 0)
            ++bothChanged;
        const QString where = QStringLiteral("pair %1").arg(pair);
        QVERIFY2(faults::settingOpensChart(appDir_), qPrintable(where));
        QVERIFY2(!fs::exists(store::PendingSettingsFilePath(appDir_)), qPrintable(where));
        const auto next = faults::gillham(appDir_, {"alt", "23049"});
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(next.err, QString());
    }
    qInfo("%d pairs: both changes went through one after the other in %d", kPairs, bothChanged);
}

void TestPasswordFaults::refusedWhileTheProgramRuns() {
    {
        const auto brannex = faults::startProgramHoldingMarker(appDir_);
        QCOMPARE(faults::readFileState(appDir_).marker, 1);

        const auto refused = faults::gillham(appDir_, {"password", "set"}, "plokmn\n");
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err,
                 QString("gillham: the chart is open in a running program; close it first\n"));
        QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kOld));
        QVERIFY(faults::settingOpensChart(appDir_));

        // Its marker is live: not cleared under it.
        const auto clear = faults::gillham(appDir_, {"marker", "--clear"});
        QCOMPARE(clear.exitCode, 1);
        QCOMPARE(clear.err,
                 QString("gillham: the in-use marker belongs to a running program; close it "
                         "first\n"));
        QCOMPARE(faults::readFileState(appDir_).marker, 1);
        brannex->killHard();
    }
    // Once it has ended, both go through.
    QVERIFY(faults::clearMarker(appDir_));
    const auto changed = faults::gillham(appDir_, {"password", "set"}, "plokmn\n");
    QVERIFY2(changed.exitCode == 0, qPrintable(changed.err));
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kNew));
    QVERIFY(faults::settingOpensChart(appDir_));
}

void TestPasswordFaults::neitherSettingOpensTheChart() {
    store::WriteChartDatabasePassword(appDir_, "qazwsx");
    const std::string pending = store::PendingSettingsFilePath(appDir_);
    {
        std::ofstream out(pending);
        out << store::kPasswordSettingName << "=edcrfv\n";
    }
    fs::permissions(pending, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    const auto run = faults::gillham(appDir_, {"alt", "23049"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("gillham: neither the setting in %1 nor the pending setting "
                                     "in %2 opens %3\n")
                          .arg(QString::fromStdString(store::SettingsFilePath(appDir_)),
                               QString::fromStdString(pending),
                               QString::fromStdString(store::ChartDatabasePath(appDir_))));
    // Both are kept for the owner to sort out.
    QVERIFY(fs::exists(pending));
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string("qazwsx"));
}

void TestPasswordFaults::conversionsBesideChanges() {
    if (qEnvironmentVariableIsSet("BRANNEX_SKIP_SPLIT_TESTS"))
        QSKIP("run by tst_passwordfaults_beside");
    // Fewer in a sanitized build, whose every process runs several times slower.
    const int conversions = qEnvironmentVariableIntValue("BRANNEX_BESIDE_CONVERSIONS") > 0
                                ? qEnvironmentVariableIntValue("BRANNEX_BESIDE_CONVERSIONS")
                                : 300;
    const QString dir = dir_->path();
    const QString stop = dir + "/stop";
    const QString changes = dir + "/changes";
    // Changes one after the other, as real processes, until told to stop;
    // each that went through leaves a line.
    const QString loop = QStringLiteral(
        "while [ ! -e \"$1/stop\" ]; do for p in %1 %2; do "
        "echo $p | \"$2\" password set --dir \"$1\" >/dev/null 2>>\"$1/change-errors\" && "
        "echo ok >>\"$1/changes\"; done; done");
    faults::Peer changer("sh", {"-c", loop.arg(kNew, kOld), "sh", dir, GILLHAM_PATH});
    const auto changeCount = [&] {
        const auto bytes = faults::fileBytes(changes.toStdString());
        return bytes ? bytes->count('\n') : 0;
    };
    QVERIFY(faults::waitUntil([&] { return changeCount() > 0; }));
    const auto changesBefore = changeCount();
    int failed = 0;
    QString firstFailure;
    for (int i = 0; i < conversions; ++i) {
        const auto run = faults::gillham(appDir_, {"alt", "23049"});
        if (run.exitCode != 0 || run.out != faults::kAltitudeLine) {
            if (failed++ == 0)
                firstFailure = run.err;
        }
    }
    const auto changesDuring = changeCount() - changesBefore;
    QFile(stop).open(QIODevice::WriteOnly);
    QCOMPARE(changer.finish(), 0);
    qInfo("%d of %d conversions failed beside %lld password changes", failed, conversions,
          static_cast<long long>(changesDuring));
    QVERIFY2(failed == 0, qPrintable(firstFailure));
    // The changes ran all along, and none of them failed either.
    QVERIFY(changesDuring > 10);
    QCOMPARE(faults::fileBytes((dir + "/change-errors").toStdString()).value_or(""), QByteArray());
    expectSoundAfterFault("after the loop", "either");
}

void TestPasswordFaults::slowReaderBesideAChange_data() {
    QTest::addColumn<QString>("file");    // the chart's file (by its suffix) the call is on
    QTest::addColumn<QString>("syscall"); // the reader stops at this call
    QTest::addColumn<int>("when");        // of the calls on that file
    // A change cut off before its re-key left its pending setting, so the
    // reader opens again under the writer lock, which it gives back before
    // its query.
    QTest::addColumn<bool>("unappliedChange");
    QTest::newRow("between its look at the chart and its open") << ""
                                                                << "newfstatat" << 1 << false;
    QTest::newRow("between its open and its first read") << ""
                                                         << "pread64" << 1 << false;
    QTest::newRow("while it sets up the log") << "-shm"
                                              << "fcntl" << 3 << false;
    QTest::newRow("between its first read and its check") << "-shm"
                                                          << "fcntl" << 10 << false;
    QTest::newRow("between its open under the writer lock and its query") << "-shm"
                                                                          << "fcntl" << 25 << true;
}

// A reader stopped at one step of its open and its query while a password
// change runs: each ends as if the other had not been there, whichever
// goes first.
void TestPasswordFaults::slowReaderBesideAChange() {
    QFETCH(QString, file);
    QFETCH(QString, syscall);
    QFETCH(int, when);
    QFETCH(bool, unappliedChange);
    if (unappliedChange) {
        const std::string pending = store::PendingSettingsFilePath(appDir_);
        std::ofstream(pending) << store::kPasswordSettingName << "=qazwsx\n";
        fs::permissions(pending, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
    }
    const QString path = QString::fromStdString(store::ChartDatabasePath(appDir_)) + file;
    const QString log = dir_->filePath("reader.trace");
    // The reader ends normally under strace, where a sanitized build's leak
    // check cannot run, so that check alone is turned off for it.
    const QString sanitizerOptions =
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0";
    faults::Peer reader("env",
                        {sanitizerOptions, "strace", "-f", "-qq", "-o", log, "-P", path, "-e",
                         "trace=" + syscall, "-e",
                         QStringLiteral("inject=%1:signal=STOP:when=%2").arg(syscall).arg(when),
                         GILLHAM_PATH, "alt", "23049", "--dir", dir_->path()});
    pid_t stopped = 0;
    QVERIFY(faults::waitUntil([&] {
        stopped = stoppedProcess(log);
        return stopped != 0 || !reader.running();
    }));
    QVERIFY2(stopped != 0, "the reader ended before the call");

    faults::Peer change(GILLHAM_PATH, {"password", "set", "--dir", dir_->path()});
    change.send(kNew);
    // The change has gone through, or waits for the reader with new ones kept out.
    int changeExit = -1;
    QVERIFY(faults::waitUntil([&] {
        changeExit = change.finish(10);
        return changeExit != -1 || readersKeptOut(appDir_);
    }));
    QCOMPARE(::kill(stopped, SIGCONT), 0);

    const int readerExit = reader.finish();
    const QString line = reader.readLine();
    const QByteArray readerErrors = reader.errors();
    QVERIFY2(readerExit == 0, readerErrors.constData());
    QCOMPARE(line + '\n', QString(faults::kAltitudeLine));
    if (changeExit == -1)
        changeExit = change.finish();
    const QByteArray changeErrors = change.errors();
    QVERIFY2(changeExit == 0, changeErrors.constData());
    QCOMPARE(changeErrors, QByteArray());
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kNew));
    QVERIFY(faults::settingOpensChart(appDir_));
    QVERIFY(!fs::exists(store::PendingSettingsFilePath(appDir_)));
}

void TestPasswordFaults::windowWaitsForAChange() {
    faults::Peer change(FAULTPEER_PATH, {"hold-change", dir_->path()});
    QCOMPARE(change.readLine(), QString("holding"));
    const fs::path program = appDir_ / "brannex";
    fs::copy_file(BRANNEX_PATH, program);
    faults::Peer brannex(QString::fromStdString(program.string()), {});
    const QByteArray waiting = "brannex: waiting for a password change to finish\n";
    const QByteArray said = brannex.errorsOnceContaining(waiting);
    QVERIFY2(said.contains(waiting), said.constData());
    // Waiting, it has not loaded: the marker is free.
    QCOMPARE(faults::readFileState(appDir_).marker, 0);
    change.send("release");
    QCOMPARE(change.readLine(), QString("released"));
    // Its load claims the marker over a connection that reads the chart.
    QVERIFY(faults::waitUntil(
        [&] { return !brannex.running() || faults::readFileState(appDir_).marker == 1; }));
    QVERIFY(brannex.running());
    const auto refused = faults::gillham(appDir_, {"password", "set"}, QByteArray(kNew) + "\n");
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err,
             QString("gillham: the chart is open in a running program; close it first\n"));
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kOld));
    brannex.killHard();
}

void TestPasswordFaults::windowWithoutItsLockEnds() {
    const std::string lock = store::ChartLockFilePath(appDir_);
    fs::remove(lock);
    fs::create_directory(lock);
    const auto before = faults::fileBytes(store::ChartDatabasePath(appDir_));
    const fs::path program = appDir_ / "brannex";
    fs::copy_file(BRANNEX_PATH, program);
    faults::Peer brannex(QString::fromStdString(program.string()), {});
    const QByteArray told = "brannex: The chart's lock file " + QByteArray::fromStdString(lock) +
                            " could not be locked: cannot open the lock file " +
                            QByteArray::fromStdString(lock) + ": Is a directory\n";
    const QByteArray said = brannex.errorsOnceContaining(told);
    QVERIFY2(said.contains(told), said.constData());
    brannex.killHard();
    // It ended at its message box, before anything opened the chart.
    QCOMPARE(faults::fileBytes(store::ChartDatabasePath(appDir_)), before);
    QVERIFY(!fs::exists(store::ChartDatabasePath(appDir_) + store::kWalSuffix));
}

void TestPasswordFaults::failureAfterTheChangeIsTold() {
    // The third fsync is the directory's after the setting was renamed into place.
    // The program ends normally under strace, where a sanitized build's leak
    // check cannot run, so that check alone is turned off for it.
    const QString sanitizerOptions =
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0";
    const auto run = fixture::runTool("env",
                                      {sanitizerOptions, "strace", "-f", "-qq", "-o", "/dev/null",
                                       "-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=3",
                                       GILLHAM_PATH, "password", "set", "--dir", dir_->path()},
                                      QByteArray(kNew) + "\n");
    QCOMPARE(run.exitCode, 4);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("gillham: the password was changed; syncing the directory "
                                     "failed: cannot sync the directory %1: Input/output error\n")
                          .arg(dir_->path()));
    expectSoundAfterFault("after a failed directory sync", "new");
}

void TestPasswordFaults::chartThatIsNoDatabaseIsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // %1 the chart's path
    QTest::newRow("empty") << QByteArray()
                           << "gillham: the chart %1 is empty, not a chart database; run gillham "
                              "check (the password is unchanged)\n";
}

void TestPasswordFaults::chartThatIsNoDatabaseIsRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const std::string chart = store::ChartDatabasePath(appDir_);
    {
        QFile file(QString::fromStdString(chart));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    const auto run = faults::gillham(appDir_, {"password", "set"}, QByteArray(kNew) + "\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message.arg(QString::fromStdString(chart)));
    // Nothing was written: the file, the setting and no pending setting.
    QCOMPARE(faults::fileBytes(chart), std::optional<QByteArray>(content));
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kOld));
    QVERIFY(!fs::exists(store::PendingSettingsFilePath(appDir_)));
}

void TestPasswordFaults::readsOnAFullDevice() {
    const std::string mountPoint = dir_->path().toStdString() + "/full";
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
        QSKIP("cannot mount a small tmpfs here (needs root with CAP_SYS_ADMIN)");
    faults::Unmount unmount;
    unmount.point = mountPoint;
    const store::AppDirectory dir = mountPoint;
    faults::copyChart(sound_, dir);
    {
        // No room left, not even for the -shm a reader makes.
        std::ofstream filler(mountPoint + "/filler", std::ios::binary);
        const std::array<char, 4096> block{};
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }
    const auto read = faults::gillham(dir, {"alt", "23049"});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QCOMPARE(read.out, QString(faults::kAltitudeLine));
    {
        // While a writer is at work the file alone may be behind it: the cause is named.
        faults::Peer change(FAULTPEER_PATH, {"hold-change", QString::fromStdString(mountPoint)});
        QCOMPARE(change.readLine(), QString("holding"));
        const auto refused = faults::gillham(dir, {"alt", "23049"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(
            refused.err.endsWith(QStringLiteral(" (no space left on the device holding %1)\n")
                                     .arg(QString::fromStdString(store::ChartDatabasePath(dir)))),
            qPrintable(refused.err));
    }
}

QTEST_GUILESS_MAIN(TestPasswordFaults)
#include "tst_passwordfaults.moc"
