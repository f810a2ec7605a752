// The test records under kills: `gillham test` starting a test, recording a
// point (also in files of version 2, 3 and 5, which the point brings up to date
// first), recording a step of a section, removing the highest point (whose
// number the test keeps) and finishing a test, each killed at every one of its
// file-changing system calls in turn (the writes to the log and the database, their syncs, the
// log's truncation and removal, the line it prints). After each kill the records open sound and
// trusted, the test is as it was before the step or with the step done, and the history lists it.
// Then the records on a full device, and a point whose number another program's point could change
// between its commit and its line.

#include "corrtest/records.h"
#include "faultfixture.h"
#include "linecheck/linechart.h"
#include "oldrecords.h"
#include "testheader.h"

#include <QtTest>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// The system calls through which a step changes a file or says it is done.
const QStringList kSteps = {"pwrite64",  "write",  "fsync",  "fdatasync",
                            "ftruncate", "unlink", "rename", "fcntl"};

corrtest::TestHeader header() {
    return fixture::testHeader("N5521K");
}

// The header as a file of an older version keeps it: without who tested and where.
corrtest::TestHeader olderHeader() {
    corrtest::TestHeader h = header();
    h.certificateKind.clear();
    h.station = {};
    return h;
}

// The upgrades from a file without who tested and where.
bool upgrades(const QString& step) {
    return step == "upgrade" || step == "upgrade3";
}

// The steps that record point 3 at 3000 ft.
bool recordsThePoint(const QString& step) {
    return step == "point" || upgrades(step) || step == "upgrade5";
}

// The test a section's step is recorded in: the static system beside the
// correspondence test.
corrtest::TestHeader sectionsHeader() {
    corrtest::TestHeader h = header();
    h.system.sections = {corrtest::Section::Leak, corrtest::Section::Correspondence};
    return h;
}

corrtest::TestHeader headerFor(const QString& step) {
    return step == "record" ? sectionsHeader() : header();
}

const QByteArray kDescription = fixture::testDescription(header());
// The step a row kills, as gillham runs it on test 1 of the fixture.
QStringList stepArguments(const QString& step) {
    if (step == "start")
        return {"test", "start", "-"};
    if (recordsThePoint(step))
        return {"test", "point", "1", "set=3000", "altimeter=3050", "reading=3000"};
    if (step == "record")
        return {"test", "record", "1", "leak", "start=1000", "after=950"};
    if (step == "remove")
        return {"test", "remove", "1", "2"};
    return {"test", "finish", "1"};
}

void copyDirectory(const fs::path& from, const fs::path& to) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

} // namespace

class TestRecordFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void readOnlyRecordsAsNobody();
    void readOnAFullDevice();
    void pointNumberFromItsCommit();

private:
    // The sound records of a step: those of version 2, 3 or 5 for an upgrade,
    // those of a test with a section for a step of it.
    QString soundFor(const QString& step) const {
        return step == "upgrade"    ? soundV2Dir_.path()
               : step == "upgrade3" ? soundV3Dir_.path()
               : step == "upgrade5" ? soundV5Dir_.path()
               : step == "record"   ? soundSectionsDir_.path()
                                    : soundDir_.path();
    }
    // How often each step makes each system call, from an undisturbed run.
    std::map<QString, std::map<QString, int>> calls_;
    QTemporaryDir soundDir_;
    QTemporaryDir soundV2Dir_;
    QTemporaryDir soundV3Dir_;
    QTemporaryDir soundV5Dir_;
    QTemporaryDir soundSectionsDir_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestRecordFaults::initTestCase() {
    // A test with two points, not yet finished.
    const store::AppDirectory sound = fixture::makeChart(soundDir_);
    {
        corrtest::RecordStore records(sound);
        const conversion::Chart chart = linecheck::LoadChart(sound);
        const std::int64_t id = records.start(header());
        records.addPoint(id, chart, 1000, 1010, {corrtest::ReadingForm::Altitude, "1000", ""});
        // 2000 ft: step 6, Gray 101 (B4 B1), C2: squawk 0520.
        records.addPoint(id, chart, 2000, 1990, {corrtest::ReadingForm::Squawk, "0520", ""});
    }
    copyDirectory(soundDir_.path().toStdString(), soundV2Dir_.path().toStdString());
    fixture::makeRecordsVersionTwo(
        (fs::path(soundV2Dir_.path().toStdString()) / store::kTestRecordsFileName).string());
    copyDirectory(soundDir_.path().toStdString(), soundV3Dir_.path().toStdString());
    fixture::makeRecordsVersion(
        (fs::path(soundV3Dir_.path().toStdString()) / store::kTestRecordsFileName).string(), 3);
    copyDirectory(soundDir_.path().toStdString(), soundV5Dir_.path().toStdString());
    fixture::makeRecordsVersionFive(
        (fs::path(soundV5Dir_.path().toStdString()) / store::kTestRecordsFileName).string());
    {
        // The same two points in a test that asks for the static system test too.
        const store::AppDirectory sections = fixture::makeChart(soundSectionsDir_);
        corrtest::RecordStore records(sections);
        const conversion::Chart chart = linecheck::LoadChart(sections);
        const std::int64_t id = records.start(sectionsHeader());
        records.addPoint(id, chart, 1000, 1010, {corrtest::ReadingForm::Altitude, "1000", ""});
        records.addPoint(id, chart, 2000, 1990, {corrtest::ReadingForm::Squawk, "0520", ""});
    }
    for (const QString step :
         {"start", "point", "upgrade", "upgrade3", "upgrade5", "record", "remove", "finish"}) {
        QTemporaryDir dir;
        copyDirectory(soundFor(step).toStdString(), dir.path().toStdString());
        const QString log = dir.filePath("strace.log");
        // The run ends normally under strace, where a sanitized build's leak
        // check cannot run, so that check alone is turned off for it.
        const auto run = fixture::runTool(
            "env",
            QStringList{"ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0",
                        "strace", "-f", "-qq", "-o", log, "-e", "trace=" + kSteps.join(','),
                        GILLHAM_PATH} +
                stepArguments(step) + QStringList{"--dir", dir.path()},
            kDescription);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRegularExpression call(R"(^\d+\s+(\w+)\()");
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            const QRegularExpressionMatch m = call.match(line);
            if (m.hasMatch())
                ++calls_[step][m.captured(1)];
        }
        // The step changes the file at all: its log is written and synced.
        QVERIFY2(calls_[step]["pwrite64"] > 0, qPrintable(step));
        QVERIFY2(calls_[step]["fdatasync"] + calls_[step]["fsync"] > 0, qPrintable(step));
    }
}

void TestRecordFaults::init() {
    dir_ = std::make_unique<QTemporaryDir>();
}

void TestRecordFaults::killedAtEachStep_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("syscall");
    QTest::addColumn<int>("when");
    for (const auto& [step, counts] : calls_)
        for (const auto& [syscall, count] : counts)
            for (int n = 1; n <= count; ++n)
                QTest::addRow("%s, %s %d of %d", qPrintable(step), qPrintable(syscall), n, count)
                    << step << syscall << n;
}

void TestRecordFaults::killedAtEachStep() {
    QFETCH(QString, step);
    QFETCH(QString, syscall);
    QFETCH(int, when);
    copyDirectory(soundFor(step).toStdString(), dir_->path().toStdString());
    const auto run = fixture::runTool(
        "strace",
        QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                    QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(when),
                    GILLHAM_PATH} +
            stepArguments(step) + QStringList{"--dir", dir_->path()},
        kDescription);
    // The kill came before the step could be reported.
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    const store::AppDirectory appDir(dir_->path().toStdString());

    // The records open sound (the store checks the whole file as it opens),
    // with the guards of the version they were left at.
    std::vector<corrtest::TestSummary> history;
    corrtest::TestRecord record;
    try {
        corrtest::CheckRecords(appDir);
        corrtest::RecordStore records(appDir);
        history = records.list("N5521K");
        record = records.load(1);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QVERIFY(!history.empty());
    QCOMPARE(history.back().id, 1);
    QCOMPARE(record.header, upgrades(step) ? olderHeader() : headerFor(step));
    if (step == "record") {
        // The step is stored whole or not at all, and the test stays open.
        QCOMPARE(record.points.size(), std::size_t{2});
        QVERIFY2(record.steps.size() <= 1, qPrintable(QString::number(record.steps.size())));
        if (!record.steps.empty()) {
            QCOMPARE(record.steps[0].number, 3);
            QCOMPARE(corrtest::JudgeStep(record, record.steps[0]).error, std::optional(-50));
        }
        QVERIFY(!record.finished);
        return;
    }
    if (step == "remove") {
        // Point 2 is there or gone with its number kept: the next point is 3 either way.
        QCOMPARE(record.pointNumbers,
                 record.points.size() == 2 ? std::vector<int>({1, 2}) : std::vector<int>({1}));
        QCOMPARE(record.highestRemoved, record.points.size() == 2 ? 0 : 2);
        QVERIFY(!record.finished);
        const auto next = faults::gillham(appDir, stepArguments("point"));
        QCOMPARE(next.out.section(':', 0, 0), QString("test 1 point 3"));
        return;
    }
    if (step == "start") {
        QVERIFY(history.size() == 1 || history.size() == 2);
        if (history.size() == 2) {
            corrtest::RecordStore records(appDir);
            QCOMPARE(records.load(history.front().id).header, header());
        }
        return;
    }
    QVERIFY2(record.points.size() == 2 || (recordsThePoint(step) && record.points.size() == 3),
             qPrintable(QString::number(record.points.size())));
    if (record.points.size() == 3) {
        QCOMPARE(record.points[2].setAltitude, 3000);
        QCOMPARE(record.points[2].difference, -50);
    }
    if (recordsThePoint(step)) {
        QVERIFY(!record.finished);
        return;
    }
    QCOMPARE(record.finished, record.result.has_value());
    if (record.finished)
        QCOMPARE(record.result, std::optional(corrtest::Result::Pass));
    QCOMPARE(history.front().finished, record.finished);
    // A killed finish can always be done again, once.
    const auto again = faults::gillham(appDir, {"test", "finish", "1"});
    QCOMPARE(again.exitCode, record.finished ? 1 : 0);
}

void TestRecordFaults::readOnlyRecordsAsNobody() {
    // A records file nobody may not write (a copy put back read-only): the
    // history still reads, a point is refused by name, and the file is kept.
    QTemporaryDir parent;
    const store::AppDirectory dir = faults::nobodysChart(parent, soundDir_.path().toStdString());
    QVERIFY(!dir.empty());
    const fs::path records = dir / store::kTestRecordsFileName;
    fs::copy_file(fs::path(soundDir_.path().toStdString()) / store::kTestRecordsFileName, records);
    QVERIFY(fixture::giveToNobody(records));
    fs::permissions(records, fs::perms::owner_read, fs::perm_options::replace);
    const auto bytes = faults::fileBytes(records.string());
    const QString d = QString::fromStdString(dir.string());

    // Twice: the first read leaves nothing behind that the next one cannot open.
    for (int run = 0; run < 2; ++run) {
        const auto list = fixture::runAsNobody(GILLHAM_PATH, {"test", "list", "--dir", d});
        QVERIFY2(list.exitCode == 0, qPrintable(list.err));
        QVERIFY2(list.out.startsWith("1\tN5521K\t2026-12-25\topen"), qPrintable(list.out));
    }
    QVERIFY(!fs::exists(records.string() + store::kWalSuffix));
    const auto point =
        fixture::runAsNobody(GILLHAM_PATH, {"test", "point", "1", "set=3000", "altimeter=3000",
                                            "reading=3000", "--dir", d});
    QCOMPARE(point.exitCode, 1);
    QCOMPARE(point.err, "gillham: the test records " + QString::fromStdString(records.string()) +
                            " cannot be changed: the file or its directory is not writable to "
                            "this user\n");
    QCOMPARE(faults::fileBytes(records.string()), bytes);
}

void TestRecordFaults::readOnAFullDevice() {
    const std::string mountPoint = dir_->path().toStdString() + "/full";
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
        QSKIP("cannot mount a small tmpfs here (needs root with CAP_SYS_ADMIN)");
    faults::Unmount unmount;
    unmount.point = mountPoint;
    const store::AppDirectory dir = mountPoint;
    copyDirectory(soundDir_.path().toStdString(), mountPoint);
    {
        // No room left, not even for the -shm a reader makes.
        std::ofstream filler(mountPoint + "/filler", std::ios::binary);
        const std::array<char, 4096> block{};
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }
    const std::string records = (dir / store::kTestRecordsFileName).string();
    const auto bytes = faults::fileBytes(records);
    // Read as the chart is read there: the file as it is.
    const auto list = faults::gillham(dir, {"test", "list"});
    QVERIFY2(list.exitCode == 0, qPrintable(list.err));
    QVERIFY2(list.out.startsWith("1\tN5521K\t2026-12-25\topen"), qPrintable(list.out));
    const auto show = faults::gillham(dir, {"test", "show", "1", "--json"});
    QVERIFY2(show.exitCode == 0, qPrintable(show.err));
    QCOMPARE(QJsonDocument::fromJson(show.out.toUtf8()).object().value("points").toArray().size(),
             2);
    const QString pdf = dir_->filePath("worksheet.pdf");
    const auto exported = faults::gillham(dir, {"test", "export", "1", "--pdf", pdf});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QVERIFY(fs::file_size(pdf.toStdString()) > 0);
    const auto check = faults::gillham(dir, {"check"});
    QVERIFY2(check.out.contains("ok    test records " + QString::fromStdString(records) +
                                " hold 1 test"),
             qPrintable(check.out));
    // A change needs room: the full device is named.
    const auto point = faults::gillham(dir, stepArguments("point"));
    QCOMPARE(point.exitCode, 1);
    QVERIFY2(
        point.err.endsWith(
            QStringLiteral(" (no space left on the device holding %1)\n").arg(records.c_str())),
        qPrintable(point.err));
    QCOMPARE(faults::fileBytes(records), bytes);
}

// The close(2) that releases the writer lock after a step's commit, as the
// n-th close of the process, from a trace of the step.
int lockReleaseAfterCommit(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression opened(R"(openat\(.*\.lock", .*\) = (\d+)$)");
    const QRegularExpression closed(R"(close\((\d+)\))");
    int closes = 0;
    QString lockFd;
    int release = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (const auto m = opened.match(line); m.hasMatch()) {
            lockFd = m.captured(1);
            release = 0;
        } else if (const auto c = closed.match(line); c.hasMatch()) {
            ++closes;
            if (release == 0 && c.captured(1) == lockFd)
                release = closes;
        }
    }
    return release;
}

void TestRecordFaults::pointNumberFromItsCommit() {
    copyDirectory(soundDir_.path().toStdString(), dir_->path().toStdString());
    const store::AppDirectory appDir(dir_->path().toStdString());
    QTemporaryDir traced;
    copyDirectory(soundDir_.path().toStdString(), traced.path().toStdString());
    const QString log = traced.filePath("strace.log");
    const QString sanitizerOptions =
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0";
    const auto trace =
        fixture::runTool("env", QStringList{sanitizerOptions, "strace", "-qq", "-o", log, "-e",
                                            "trace=openat,close", GILLHAM_PATH} +
                                    stepArguments("point") + QStringList{"--dir", traced.path()});
    QVERIFY2(trace.exitCode == 0, qPrintable(trace.err));
    const int release = lockReleaseAfterCommit(log);
    QVERIFY(release > 0);
    // The step waits once its point is committed and the lock released,
    // while another program records the next point.
    faults::Peer slow("env", QStringList{sanitizerOptions, "strace", "-qq", "-o", "/dev/null", "-e",
                                         "trace=close", "-e",
                                         QStringLiteral("inject=close:delay_exit=%1:when=%2")
                                             .arg(faults::kPatienceMs * 1000 / 10)
                                             .arg(release),
                                         GILLHAM_PATH} +
                                 stepArguments("point") + QStringList{"--dir", dir_->path()});
    // Until the slow step has committed, its lock may keep a reader out.
    QVERIFY(faults::waitUntil([&] {
        try {
            return corrtest::RecordStore(appDir, corrtest::RecordStore::Access::Read)
                       .load(1)
                       .points.size() == 3;
        } catch (const corrtest::Error&) {
            return false;
        }
    }));
    const auto next = faults::gillham(
        appDir, {"test", "point", "1", "set=4000", "altimeter=4000", "reading=4000"});
    QCOMPARE(next.out.section(':', 0, 0), QString("test 1 point 4"));
    QCOMPARE(slow.readLine(), QString("test 1 point 3: set 3000 ft, altimeter 3050 ft, altitude "
                                      "'3000' = 3000 ft, difference -50 ft, within 125 ft"));
    QCOMPARE(slow.finish(), 0);
}

QTEST_GUILESS_MAIN(TestRecordFaults)
#include "tst_recordfaults.moc"
