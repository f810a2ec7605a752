// The test records under kills: `gillham test` starting a test, recording a
// point and finishing a test, each killed at every one of its file-changing
// system calls in turn (the writes to the log and the database, their
// syncs, the log's truncation and removal, the line it prints). After each
// kill the records open sound, the test is as it was before the step or
// with the step done, and the history lists it.

#include "corrtest/records.h"
#include "faultfixture.h"
#include "linecheck/linechart.h"
#include "testheader.h"

#include <QtTest>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// The system calls through which a step changes a file or says it is done.
const QStringList kSteps = {"pwrite64",  "write",  "fsync",  "fdatasync",
                            "ftruncate", "unlink", "rename", "fcntl"};

corrtest::TestHeader header() {
    return fixture::testHeader("N5521K");
}

const QByteArray kDescription = fixture::testDescription(header());
// The step a row kills, as gillham runs it on test 1 of the fixture.
QStringList stepArguments(const QString& step) {
    if (step == "start")
        return {"test", "start", "-"};
    if (step == "point")
        return {"test", "point", "1", "set=3000", "altimeter=3050", "reading=3000"};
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

private:
    // How often each step makes each system call, from an undisturbed run.
    std::map<QString, std::map<QString, int>> calls_;
    QTemporaryDir soundDir_;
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
    for (const QString step : {"start", "point", "finish"}) {
        QTemporaryDir dir;
        copyDirectory(soundDir_.path().toStdString(), dir.path().toStdString());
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
    copyDirectory(soundDir_.path().toStdString(), dir_->path().toStdString());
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

    // The records open sound (the store checks the whole file as it opens).
    std::vector<corrtest::TestSummary> history;
    corrtest::TestRecord record;
    try {
        corrtest::RecordStore records(appDir);
        history = records.list("N5521K");
        record = records.load(1);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QVERIFY(!history.empty());
    QCOMPARE(history.back().id, 1);
    QCOMPARE(record.header, header());
    if (step == "start") {
        QVERIFY(history.size() == 1 || history.size() == 2);
        if (history.size() == 2) {
            corrtest::RecordStore records(appDir);
            QCOMPARE(records.load(history.front().id).header, header());
        }
        return;
    }
    QVERIFY2(record.points.size() == 2 || (step == "point" && record.points.size() == 3),
             qPrintable(QString::number(record.points.size())));
    if (record.points.size() == 3) {
        QCOMPARE(record.points[2].setAltitude, 3000);
        QCOMPARE(record.points[2].difference, -50);
    }
    if (step == "point") {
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

QTEST_GUILESS_MAIN(TestRecordFaults)
#include "tst_recordfaults.moc"
