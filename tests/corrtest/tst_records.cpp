// The test records database on real files: what a test stores and reads
// back, that a finished test is never changed, superseding, the history,
// the plain file any SQLite tool reads, the migration from version 1 and
// the files it refuses.

#include "chartfixture.h"
#include "corrtest/records.h"
#include "linecheck/linechart.h"
#include "loadedlibraries.h"
#include "store/database.h"
#include "testheader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using corrtest::ErrorKind;
using corrtest::ReadingForm;

Q_DECLARE_METATYPE(corrtest::ErrorKind)

namespace {

corrtest::TestHeader header(const std::string& registration, const std::string& date) {
    corrtest::TestHeader h = fixture::testHeader(registration);
    h.testDate = corrtest::ParseDate(date);
    return h;
}

template <class Action> ErrorKind errorOf(Action action) {
    try {
        action();
    } catch (const corrtest::Error& e) {
        return e.kind();
    }
    return ErrorKind::Records; // never: each call below must raise
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedAsRecorded();
    void refusedReadingStoresNoPoint();
    void removedPointsRenumber();
    void finishedTestIsKept_data();
    void finishedTestIsKept();
    void finishedTestIsKeptFromOtherTools();
    void testWithoutPointsCannotFinish();
    void superseding();
    void historyNewestFirstByRegistration();
    void plainWalDatabase();
    void noSecondSqliteLibrary();
    void versionOneIsMigrated();
    void newerSchemaIsRefused();
    void otherFilesAreRefused_data();
    void otherFilesAreRefused();

private:
    std::string recordsPath() const { return (appDir_ / store::kTestRecordsFileName).string(); }
    QTemporaryDir chartDir_;
    conversion::Chart chart_;
    std::unique_ptr<QTemporaryDir> dir_;
    store::AppDirectory appDir_;
};

void TestRecords::initTestCase() {
    chart_ = linecheck::LoadChart(fixture::makeChart(chartDir_));
}

void TestRecords::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    appDir_ = fixture::appDir(*dir_);
}

void TestRecords::storedAsRecorded() {
    corrtest::TestHeader h = header("N5521K", "2026-12-25");
    h.fieldElevation = 650;
    h.step = 2000;
    std::int64_t id = 0;
    {
        corrtest::RecordStore records(appDir_);
        id = records.start(h);
        records.addPoint(id, chart_, 0, 10, {ReadingForm::Altitude, "0", ""});
        records.addPoint(id, chart_, 23000, 22880, {ReadingForm::Squawk, "5020", ""});
        records.addPoint(id, chart_, 5200, 5200,
                         {ReadingForm::Serial, "#AL +05200T+25D8", "garmin"});
        records.addTransition(id, {22900, 22960, std::nullopt});
    }
    // Read back by a fresh store, as the next run of the program would.
    corrtest::RecordStore records(appDir_);
    const corrtest::TestRecord record = records.load(id);
    QCOMPARE(record.header, h);
    QCOMPARE(record.points.size(), std::size_t{3});
    QCOMPARE(record.points[1].decoded, 23000);
    QCOMPARE(record.points[1].difference, 120);
    QCOMPARE(record.points[2].reading.serialFormat, std::string("garmin"));
    QCOMPARE(record.transitions.size(), std::size_t{1});
    QVERIFY(record.transitions[0] == (corrtest::Transition{22900, 22960, std::nullopt}));
    QVERIFY(!record.finished);
    QCOMPARE(records.finish(id), corrtest::Result::Pass);
    QCOMPARE(records.load(id).result, std::optional(corrtest::Result::Pass));
}

void TestRecords::refusedReadingStoresNoPoint() {
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(header("N5521K", "2026-12-25"));
    records.addPoint(id, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
    try {
        records.addPoint(id, chart_, 6000, 6000, {ReadingForm::Squawk, "5080", ""});
        QFAIL("the refused reading was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::ReadingRefused);
        QCOMPARE(std::string(e.what()),
                 std::string("The squawk codes represent Octal Numbers and cannot exceed the "
                             "value of 7"));
    }
    const corrtest::TestRecord record = records.load(id);
    QCOMPARE(record.points.size(), std::size_t{1});
    QCOMPARE(record.refusals.size(), std::size_t{1});
    QCOMPARE(record.refusals[0].reading.text, std::string("5080"));
    // Every point agrees, but a refused reading fails the test.
    QCOMPARE(records.finish(id), corrtest::Result::Fail);
}

void TestRecords::removedPointsRenumber() {
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(header("N5521K", "2026-12-25"));
    for (const int a : {1000, 2000, 3000})
        records.addPoint(id, chart_, a, a, {ReadingForm::Altitude, std::to_string(a), ""});
    records.removePoint(id, 2);
    QCOMPARE(errorOf([&] { records.removePoint(id, 3); }), ErrorKind::NoSuchPoint);
    const auto points = records.load(id).points;
    QCOMPARE(points.size(), std::size_t{2});
    QCOMPARE(points[1].setAltitude, 3000);
    records.removePoint(id, 2);
    QCOMPARE(records.load(id).points.size(), std::size_t{1});
}

void TestRecords::finishedTestIsKept_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("add a point") << 0;
    QTest::newRow("remove a point") << 1;
    QTest::newRow("add a transition") << 2;
    QTest::newRow("finish again") << 3;
    QTest::newRow("refused reading") << 4;
}

void TestRecords::finishedTestIsKept() {
    QFETCH(int, change);
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(header("N5521K", "2026-12-25"));
    records.addPoint(id, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
    records.finish(id);
    const corrtest::TestRecord before = records.load(id);
    const ErrorKind kind = errorOf([&] {
        switch (change) {
        case 0:
            records.addPoint(id, chart_, 6000, 6000, {ReadingForm::Altitude, "6000", ""});
            break;
        case 1:
            records.removePoint(id, 1);
            break;
        case 2:
            records.addTransition(id, {4900, 4950, std::nullopt});
            break;
        case 3:
            records.finish(id);
            break;
        default:
            records.addPoint(id, chart_, 6000, 6000, {ReadingForm::Squawk, "9999", ""});
            break;
        }
    });
    QCOMPARE(kind, ErrorKind::TestFinished);
    QVERIFY(records.load(id) == before);
}

void TestRecords::finishedTestIsKeptFromOtherTools() {
    std::int64_t id = 0;
    {
        corrtest::RecordStore records(appDir_);
        id = records.start(header("N5521K", "2026-12-25"));
        records.addPoint(id, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
        records.finish(id);
    }
    // Another program on the plain file meets the same rule.
    store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
    const char* const addPoint = "INSERT INTO points SELECT test_id, 2, set_altitude, altimeter, "
                                 "form, reading, serial_format, decoded, difference, within FROM "
                                 "points";
    for (const char* sql :
         {"UPDATE tests SET result = 'PASS', technician = 'x'", "UPDATE points SET difference = 0",
          "DELETE FROM points", "DELETE FROM tests", addPoint}) {
        try {
            db.exec(sql);
            QFAIL(sql);
        } catch (const store::Error& e) {
            QVERIFY2(QString(e.what()).contains("cannot be"), e.what());
        }
    }
}

void TestRecords::testWithoutPointsCannotFinish() {
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(header("N5521K", "2026-12-25"));
    QCOMPARE(errorOf([&] { records.finish(id); }), ErrorKind::NoPoints);
    QCOMPARE(errorOf([&] { records.finish(id + 1); }), ErrorKind::NoSuchTest);
    QVERIFY(!records.load(id).finished);
}

void TestRecords::superseding() {
    corrtest::RecordStore records(appDir_);
    const std::int64_t first = records.start(header("N5521K", "2026-12-20"));
    corrtest::TestHeader next = header("N5521K", "2026-12-25");
    next.supersedes = first;
    QCOMPARE(errorOf([&] { records.start(next); }), ErrorKind::HeaderIncomplete);
    records.addPoint(first, chart_, 5000, 5200, {ReadingForm::Squawk, "4220", ""});
    QCOMPARE(records.finish(first), corrtest::Result::Fail);
    const std::int64_t second = records.start(next);
    QCOMPARE(records.load(first).supersededBy, std::optional<std::int64_t>(second));
    QCOMPARE(records.load(second).header.supersedes, std::optional<std::int64_t>(first));
    // One successor only, and only of a test that exists.
    QCOMPARE(errorOf([&] { records.start(next); }), ErrorKind::HeaderIncomplete);
    next.supersedes = 999;
    QCOMPARE(errorOf([&] { records.start(next); }), ErrorKind::NoSuchTest);
}

void TestRecords::historyNewestFirstByRegistration() {
    corrtest::RecordStore records(appDir_);
    const std::int64_t a = records.start(header("N5521K", "2024-06-01"));
    const std::int64_t b = records.start(header("C-GABC", "2026-12-25"));
    const std::int64_t c = records.start(header("N5521K", "2026-12-24"));
    const std::int64_t d = records.start(header("N5521K", "2026-12-24"));
    records.addPoint(a, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
    records.finish(a);
    QList<qint64> all;
    for (const auto& s : records.list())
        all << s.id;
    QCOMPARE(all, (QList<qint64>{b, d, c, a}));
    const auto history = records.list("n5521k");
    QList<qint64> ids;
    for (const auto& s : history)
        ids << s.id;
    QCOMPARE(ids, (QList<qint64>{d, c, a}));
    QCOMPARE(history.back().result, std::optional(corrtest::Result::Pass));
    QCOMPARE(corrtest::DateText(history.back().nextDue), std::string("2026-06-30"));
    QVERIFY(!history.front().finished);
    QVERIFY(records.list("N5521").empty());
    // A registration is data, never SQL.
    QVERIFY(records.list("' OR ''='").empty());
}

void TestRecords::plainWalDatabase() {
    {
        corrtest::RecordStore records(appDir_);
        records.start(header("N5521K", "2026-12-25"));
    }
    QFile file(QString::fromStdString(recordsPath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(100);
    // No key: the plain SQLite header, and format bytes 2 for a write-ahead log.
    QCOMPARE(head.left(16), QByteArray("SQLite format 3\0", 16));
    QCOMPARE(int(head[18]), 2);
    QCOMPARE(int(head[19]), 2);
    // user_version is the big-endian word at 60.
    QCOMPARE(int(head[63]), corrtest::kSchemaVersion);
}

void TestRecords::noSecondSqliteLibrary() {
    corrtest::RecordStore records(appDir_);
    records.start(header("N5521K", "2026-12-25"));
    // The plain file is opened by the same engine as the chart.
    QVERIFY(fixture::libraryLoaded("libsqlcipher"));
    QVERIFY(!fixture::libraryLoaded("libsqlite3"));
}

void TestRecords::versionOneIsMigrated() {
    {
        // A version-1 file as that program left it.
        store::Database db(recordsPath(), store::OpenMode::CreateNew, std::string());
        db.exec("PRAGMA journal_mode = WAL");
        db.exec(R"sql(
CREATE TABLE tests (
    id INTEGER PRIMARY KEY,
    registration TEXT NOT NULL, make_model TEXT NOT NULL, aircraft_serial TEXT NOT NULL,
    transponder_make TEXT NOT NULL, transponder_model TEXT NOT NULL, transponder_serial TEXT NOT NULL,
    encoder_make TEXT NOT NULL, encoder_model TEXT NOT NULL, encoder_serial TEXT NOT NULL,
    altimeter_make TEXT NOT NULL, altimeter_model TEXT NOT NULL, altimeter_serial TEXT NOT NULL,
    pitot_model TEXT NOT NULL, pitot_serial TEXT NOT NULL, pitot_due TEXT NOT NULL,
    xpdr_set_model TEXT NOT NULL, xpdr_set_serial TEXT NOT NULL, xpdr_set_due TEXT NOT NULL,
    maximum_altitude INTEGER NOT NULL,
    technician TEXT NOT NULL, certificate TEXT NOT NULL, test_date TEXT NOT NULL,
    supersedes INTEGER UNIQUE REFERENCES tests(id),
    finished INTEGER NOT NULL DEFAULT 0, result TEXT);
CREATE TABLE points (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    set_altitude INTEGER NOT NULL, altimeter INTEGER NOT NULL,
    form TEXT NOT NULL, reading TEXT NOT NULL, serial_format TEXT NOT NULL,
    decoded INTEGER NOT NULL, difference INTEGER NOT NULL, within INTEGER NOT NULL,
    PRIMARY KEY (test_id, number));
CREATE TABLE transitions (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    from_altitude INTEGER NOT NULL, climbing INTEGER, descending INTEGER,
    PRIMARY KEY (test_id, number));
INSERT INTO tests VALUES (7, 'N77', 'Mooney M20J', 'M-9', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
    'i', 'j', 'k', '2025-01-01', 'l', 'm', '2025-01-01', 18000, 'Lee', '99', '2024-05-01', NULL,
    1, 'PASS');
INSERT INTO points VALUES (7, 1, 5000, 5050, 'squawk', '4220', '', 5000, -50, 1);
PRAGMA user_version = 1;
)sql");
    }
    corrtest::RecordStore records(appDir_);
    const corrtest::TestRecord old = records.load(7);
    QCOMPARE(old.header.aircraft.registration, std::string("N77"));
    QCOMPARE(old.header.fieldElevation, 0);
    QCOMPARE(old.header.step, corrtest::kDefaultStep);
    QCOMPARE(old.points.size(), std::size_t{1});
    QCOMPARE(old.points[0].difference, -50);
    QCOMPARE(old.result, std::optional(corrtest::Result::Pass));
    QVERIFY(old.refusals.empty());
    // The migrated file keeps the finished test as it was.
    QCOMPARE(errorOf([&] { records.removePoint(7, 1); }), ErrorKind::TestFinished);
    store::Database db(recordsPath(), store::OpenMode::ReadOnly, std::string());
    QCOMPARE(db.pragma("PRAGMA user_version"), std::to_string(corrtest::kSchemaVersion));
}

void TestRecords::newerSchemaIsRefused() {
    {
        store::Database db(recordsPath(), store::OpenMode::CreateNew, std::string());
        db.exec("CREATE TABLE tests (id INTEGER PRIMARY KEY); PRAGMA user_version = 3");
    }
    try {
        corrtest::RecordStore records(appDir_);
        QFAIL("a newer schema was opened");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Records);
        QCOMPARE(QString(e.what()), QString::fromStdString(recordsPath()) +
                                        " holds test records of a newer program (schema 3)");
    }
}

void TestRecords::otherFilesAreRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("symbolic link") << "link";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("directory") << "directory";
    QTest::newRow("fifo for the log") << "wal";
    QTest::newRow("another database") << "other";
}

void TestRecords::otherFilesAreRefused() {
    QFETCH(QString, what);
    const std::string path = recordsPath();
    const std::string target = (appDir_ / "elsewhere.db").string();
    if (what == "link")
        std::filesystem::create_symlink(target, path);
    else if (what == "fifo")
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    else if (what == "directory")
        std::filesystem::create_directory(path);
    else if (what == "wal")
        QCOMPARE(::mkfifo((path + "-wal").c_str(), 0600), 0);
    else {
        store::Database db(path, store::OpenMode::CreateNew, std::string());
        db.exec("CREATE TABLE mine (x)");
    }
    try {
        corrtest::RecordStore records(appDir_);
        QFAIL("the file was opened as the test records");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Records);
    }
    QVERIFY(!std::filesystem::exists(target));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
