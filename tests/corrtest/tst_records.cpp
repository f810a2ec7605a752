// The test records database on real files: what a test stores and reads
// back, that a finished test is never changed (by this program or any other
// on the file), superseding, the history, the plain file any SQLite tool
// reads, the migrations from versions 1 and 2, the guards it trusts and the
// files it refuses.

#include "chartfixture.h"
#include "corrtest/pointtable.h"
#include "corrtest/records.h"
#include "linecheck/linechart.h"
#include "loadedlibraries.h"
#include "modesreference.h"
#include "oldrecords.h"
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

// The header asking for the static system test beside the correspondence
// test: a plan of its own, and a step to record.
corrtest::TestHeader withLeak(corrtest::TestHeader h) {
    h.system.sections = {corrtest::Section::Leak, corrtest::Section::Correspondence};
    return h;
}

corrtest::StepEntry leakStep(std::int32_t after = 950) {
    corrtest::StepEntry e;
    e.section = corrtest::Section::Leak;
    e.first = 1000;
    e.second = after;
    return e;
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
    void removedPointsKeepTheirNumbers();
    void removedHighestNumberIsNotGivenAgain_data();
    void removedHighestNumberIsNotGivenAgain();
    void finishedTestIsKept_data();
    void finishedTestIsKept();
    void finishedTestIsKeptFromOtherTools_data();
    void finishedTestIsKeptFromOtherTools();
    void testWithoutPointsCannotFinish();
    void superseding();
    void historyNewestFirstByRegistration();
    void plainWalDatabase();
    void noSecondSqliteLibrary();
    void versionOneIsMigrated();
    void versionTwoIsReadAndUpgradedForChanges();
    void versionThreeIsReadAndUpgradedForChanges();
    void modesAddressOfTheReplies_data();
    void modesAddressOfTheReplies();
    void guardsNotAsMadeAreNotTrusted_data();
    void guardsNotAsMadeAreNotTrusted();
    void newerSchemaIsRefused();
    void sectionsStoredWithTheirPlan();
    void versionFourIsReadAndUpgradedForChanges();
    void versionFiveIsReadAndUpgradedForChanges();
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

void TestRecords::removedPointsKeepTheirNumbers() {
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(header("N5521K", "2026-12-25"));
    for (const int a : {1000, 2000, 3000})
        records.addPoint(id, chart_, a, a, {ReadingForm::Altitude, std::to_string(a), ""});
    records.removePoint(id, 2);
    QCOMPARE(errorOf([&] { records.removePoint(id, 2); }), ErrorKind::NoSuchPoint);
    corrtest::TestRecord record = records.load(id);
    QCOMPARE(record.points.size(), std::size_t{2});
    QCOMPARE(record.points[1].setAltitude, 3000);
    QCOMPARE(record.pointNumbers, std::vector<int>({1, 3}));
    // The next point is numbered after every one recorded.
    QCOMPARE(
        records.recordPoint(id, chart_, 4000, 4000, {ReadingForm::Altitude, "4000", ""}).number, 4);
    records.removePoint(id, 3);
    record = records.load(id);
    QCOMPARE(record.pointNumbers, std::vector<int>({1, 4}));
    QCOMPARE(corrtest::PointTable(record).at(1).number, 4);
}

// The highest number of a test removed, and those recorded next: a step
// ("leak", "scale 10000") or a point ("point") each, or the removal of the
// highest number held ("remove"); with the numbers each recorded one takes.
void TestRecords::removedHighestNumberIsNotGivenAgain_data() {
    QTest::addColumn<QStringList>("recorded");
    QTest::addColumn<QStringList>("next");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("a point, then a point")
        << QStringList{"leak", "point", "point"} << QStringList{"point"} << QList<int>{4};
    QTest::newRow("a step, then the same step")
        << QStringList{"point", "leak"} << QStringList{"leak"} << QList<int>{3};
    QTest::newRow("a step, then a point")
        << QStringList{"point", "scale 10000"} << QStringList{"point"} << QList<int>{3};
    QTest::newRow("a point, then a step")
        << QStringList{"leak", "point"} << QStringList{"scale 10000"} << QList<int>{3};
    // Each removal keeps its number given, the later one too.
    QTest::newRow("the highest twice")
        << QStringList{"point", "leak"} << QStringList{"point", "remove", "leak", "point"}
        << QList<int>{3, 0, 4, 5};
}

void TestRecords::removedHighestNumberIsNotGivenAgain() {
    QFETCH(QStringList, recorded);
    QFETCH(QStringList, next);
    QFETCH(QList<int>, numbers);
    corrtest::TestHeader h = fixture::testHeader("N5521K", 12500);
    h.system.sections = {corrtest::Section::Leak, corrtest::Section::Scale,
                         corrtest::Section::Correspondence};
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(h);
    int altitude = 0;
    int highest = 0;
    // Records `what`, or removes the highest number held; gives the number.
    const auto record = [&](const QString& what) {
        if (what == "remove") {
            records.removeStep(id, highest);
            return 0;
        }
        if (what == "point") {
            altitude += 1000;
            return highest = records
                                 .recordPoint(id, chart_, altitude, altitude,
                                              {ReadingForm::Altitude, std::to_string(altitude), ""})
                                 .number;
        }
        if (what == "leak")
            return highest = records.recordStep(id, leakStep()).step.number;
        corrtest::StepEntry scale;
        scale.section = corrtest::Section::Scale;
        scale.set = what.section(' ', 1).toInt();
        scale.first = *scale.set;
        return highest = records.recordStep(id, scale).step.number;
    };
    for (int i = 0; i < recorded.size(); ++i)
        QCOMPARE(record(recorded[i]), i + 1);
    const int removed = highest;
    record("remove");
    int lastRemoved = removed;
    for (int i = 0; i < next.size(); ++i) {
        if (next[i] == "remove")
            lastRemoved = highest;
        QCOMPARE(record(next[i]), numbers[i]);
    }
    // The record keeps the highest number removed, and its digest covers it.
    const corrtest::TestRecord stored = records.load(id);
    QCOMPARE(stored.highestRemoved, lastRemoved);
    QVERIFY(corrtest::CanonicalText(stored).find("highestRemoved=" + std::to_string(lastRemoved)) !=
            std::string::npos);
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

// The columns a copied test row takes (all but its id, supersedes, finished and result).
constexpr const char* kCopiedTestColumns =
    "registration, make_model, aircraft_serial, transponder_make, transponder_model, "
    "transponder_serial, encoder_make, encoder_model, encoder_serial, altimeter_make, "
    "altimeter_model, altimeter_serial, pitot_model, pitot_serial, pitot_due, xpdr_set_model, "
    "xpdr_set_serial, xpdr_set_due, maximum_altitude, technician, certificate, test_date";

// Edits another program could make on the plain file, each of them a change
// to a finished test: test 1 (finished), test 2 (finished, superseding 1) and
// test 3 (open), each with a point, a transition and a refusal.
void TestRecords::finishedTestIsKeptFromOtherTools_data() {
    QTest::addColumn<QString>("sql");
    const QString columns = kCopiedTestColumns;
    QTest::newRow("tests: change a finished test")
        << "UPDATE tests SET result = 'PASS', technician = 'x' WHERE id = 1";
    QTest::newRow("tests: change who tested a finished test and where")
        << "UPDATE tests SET certificate_kind = 'manufacturer', station_name = 'x' WHERE id = 1";
    QTest::newRow("tests: give a finished test a Mode S address")
        << "UPDATE tests SET modes_address = 4735190 WHERE id = 2";
    QTest::newRow("tests: reopen a finished test") << "UPDATE tests SET finished = 0 WHERE id = 2";
    // A step number removed from a finished test is never taken back.
    QTest::newRow("tests: change a finished test's highest number removed")
        << "UPDATE tests SET highest_removed = 0 WHERE id = 1";
    QTest::newRow("tests: renumber a finished test") << "UPDATE tests SET id = 9 WHERE id = 1";
    QTest::newRow("tests: remove a finished test") << "DELETE FROM tests WHERE id = 1";
    QTest::newRow("tests: remove an open test") << "DELETE FROM tests WHERE id = 3";
    // What a REPLACE removes fires no delete trigger.
    QTest::newRow("tests: insert over a finished test") << "INSERT OR REPLACE INTO tests (id, " +
                                                               columns + ") SELECT 1, " + columns +
                                                               " FROM tests WHERE id = 3";
    QTest::newRow("tests: insert over a finished successor")
        << "INSERT OR REPLACE INTO tests (supersedes, " + columns + ") SELECT 1, " + columns +
               " FROM tests WHERE id = 3";
    QTest::newRow("tests: an open test takes a finished one's id")
        << "UPDATE OR REPLACE tests SET id = 1 WHERE id = 3";
    QTest::newRow("tests: an open test takes a finished one's place as successor")
        << "UPDATE OR REPLACE tests SET supersedes = 1 WHERE id = 3";
    const std::vector<std::pair<QString, QString>> tables = {
        {"points", "set_altitude, altimeter, form, reading, serial_format, decoded, difference, "
                   "within, modes_address"},
        {"transitions", "from_altitude, climbing, descending"},
        {"refusals", "set_altitude, form, reading, serial_format, message"},
        {"planned_steps", "section, role, altitude, setting, expected, tolerance, for_lines"},
        {"steps", "planned, section, first, second"}};
    for (const auto& [name, values] : tables) {
        const QString& table = name; // a lambda may not capture a structured binding
        const auto row = [&](const char* what, const QString& sql) {
            QTest::addRow("%s: %s", qPrintable(table), what) << sql;
        };
        row("add to a finished test", "INSERT INTO " + table + " SELECT 1, number + 10, " + values +
                                          " FROM " + table + " WHERE test_id = 3");
        row("change in a finished test",
            "UPDATE " + table + " SET number = number + 10 WHERE test_id = 1");
        row("remove from a finished test", "DELETE FROM " + table + " WHERE test_id = 2");
        row("move into a finished test",
            "UPDATE " + table + " SET test_id = 1, number = number + 10 WHERE test_id = 3");
        row("move out of a finished test",
            "UPDATE " + table + " SET test_id = 3, number = number + 10 WHERE test_id = 2");
        row("replace a row of a finished test", "INSERT OR REPLACE INTO " + table +
                                                    " SELECT 2, number, " + values + " FROM " +
                                                    table + " WHERE test_id = 3");
    }
    // The sections of a test: one row a test.
    const QString sections =
        "sections, pressurized, cabin_differential, baro_lowest, baro_highest, tested_to";
    QTest::newRow("test_sections: change in a finished test")
        << "UPDATE test_sections SET tested_to = 100 WHERE test_id = 1";
    QTest::newRow("test_sections: remove from a finished test")
        << "DELETE FROM test_sections WHERE test_id = 2";
    QTest::newRow("test_sections: move into a finished test")
        << "UPDATE test_sections SET test_id = 1 WHERE test_id = 3";
    QTest::newRow("test_sections: move out of a finished test")
        << "UPDATE test_sections SET test_id = 9 WHERE test_id = 2";
    QTest::newRow("test_sections: replace a row of a finished test")
        << "INSERT OR REPLACE INTO test_sections SELECT 2, " + sections +
               " FROM test_sections WHERE test_id = 3";
}

void TestRecords::finishedTestIsKeptFromOtherTools() {
    QFETCH(QString, sql);
    std::vector<corrtest::TestRecord> before;
    {
        corrtest::RecordStore records(appDir_);
        const auto fill = [&](std::int64_t id) {
            records.recordStep(id, leakStep());
            records.addPoint(id, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
            records.addTransition(id, {4900, 4950, std::nullopt});
            // Refused, and kept as a refusal.
            errorOf([&] {
                records.addPoint(id, chart_, 6000, 6000, {ReadingForm::Squawk, "9999", ""});
            });
        };
        const std::int64_t first = records.start(withLeak(header("N5521K", "2026-12-24")));
        fill(first);
        records.finish(first);
        corrtest::TestHeader next = withLeak(header("N5521K", "2026-12-25"));
        next.supersedes = first;
        const std::int64_t second = records.start(next);
        fill(second);
        records.finish(second);
        const std::int64_t open = records.start(withLeak(header("N77", "2026-12-26")));
        fill(open);
        QCOMPARE(open, 3);
        for (const std::int64_t id : {first, second, open}) {
            before.push_back(records.load(id));
            QCOMPARE(before.back().refusals.size(), std::size_t{1});
        }
    }
    {
        // Another program on the plain file meets the same rule.
        store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
        try {
            db.exec(sql.toUtf8().constData());
            QFAIL("the edit was taken");
        } catch (const store::Error& e) {
            QVERIFY2(QString(e.what()).contains("cannot be"), e.what());
        }
    }
    corrtest::RecordStore records(appDir_);
    for (const corrtest::TestRecord& record : before)
        QVERIFY(records.load(record.id) == record);
    QCOMPARE(records.list().size(), before.size());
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
    QCOMPARE(history.back().nextDue, std::optional(corrtest::ParseDate("2026-06-30")));
    QVERIFY(!history.front().finished);
    QCOMPARE(history.front().nextDue, std::nullopt); // open: no due date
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
        db.exec(fixture::kRecordsSchemaV1);
        db.exec(R"sql(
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

// A file of version 2 keeps its own guards until a change brings it up to date.
void TestRecords::versionTwoIsReadAndUpgradedForChanges() {
    std::int64_t finished = 0;
    std::int64_t open = 0;
    {
        corrtest::RecordStore records(appDir_);
        finished = records.start(header("N5521K", "2026-12-24"));
        records.addPoint(finished, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
        records.addTransition(finished, {4900, 4950, std::nullopt});
        records.finish(finished);
        open = records.start(header("N77", "2026-12-26"));
    }
    fixture::makeRecordsVersionTwo(recordsPath());
    // Version 2's own gap: a transition of a finished test could be changed.
    const char* const changeTransition = "UPDATE transitions SET climbing = 4990";
    const auto bytes = [&] {
        QFile file(QString::fromStdString(recordsPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray asLeft = bytes();
    corrtest::TestRecord record;
    {
        // Read as it is, and left as it is.
        const corrtest::RecordStore records(appDir_, corrtest::RecordStore::Access::Read);
        record = records.load(finished);
        QCOMPARE(record.transitions.size(), std::size_t{1});
        QCOMPARE(records.list().size(), std::size_t{2});
    }
    QCOMPARE(bytes(), asLeft);
    QCOMPARE(corrtest::CheckRecords(appDir_).find(
                 "schema 2, brought up to date by the next change") != std::string::npos,
             true);
    {
        // Opened for changes: brought up to date before anything else.
        corrtest::RecordStore records(appDir_);
        QVERIFY(records.load(finished) == record);
        records.addPoint(open, chart_, 1000, 1000, {ReadingForm::Altitude, "1000", ""});
    }
    store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
    QCOMPARE(db.pragma("PRAGMA user_version"), std::to_string(corrtest::kSchemaVersion));
    QCOMPARE(fixture::recordTriggers(db).size(), std::size_t{21});
    try {
        db.exec(changeTransition);
        QFAIL("a transition of a finished test was changed");
    } catch (const store::Error& e) {
        QVERIFY2(QString(e.what()).contains("a finished test cannot be changed"), e.what());
    }
}

// A file of version 3 reads as it is, without who tested and where or any
// address; opened for a change it gains them in one transaction under the
// same guards, and its records keep their digests.
void TestRecords::versionThreeIsReadAndUpgradedForChanges() {
    std::int64_t finished = 0;
    std::int64_t open = 0;
    std::string digest;
    {
        corrtest::RecordStore records(appDir_);
        finished = records.start(header("N5521K", "2026-12-24"));
        records.addPoint(finished, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
        records.finish(finished);
        open = records.start(header("N77", "2026-12-26"));
    }
    fixture::makeRecordsVersion(recordsPath(), 3);
    const auto bytes = [&] {
        QFile file(QString::fromStdString(recordsPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray asLeft = bytes();
    corrtest::TestRecord record;
    {
        const corrtest::RecordStore records(appDir_, corrtest::RecordStore::Access::Read);
        record = records.load(finished);
        QCOMPARE(record.header.certificateKind, std::string());
        QVERIFY(record.header.station == corrtest::RepairStation{});
        QVERIFY(!record.header.modesAddress);
        QVERIFY(!record.points.at(0).address);
        QCOMPARE(records.list().size(), std::size_t{2});
        // Nothing of what version 4 added is in the record's digest while it is empty.
        digest = corrtest::RecordDigest(record);
        const std::string canonical = corrtest::CanonicalText(record);
        for (const char* later : {"certificateKind=", "station.", "address="})
            QVERIFY2(canonical.find(later) == std::string::npos, later);
    }
    QCOMPARE(bytes(), asLeft);
    QVERIFY(corrtest::CheckRecords(appDir_).find(
                "schema 3, brought up to date by the next change") != std::string::npos);
    {
        corrtest::RecordStore records(appDir_);
        QVERIFY(records.load(finished) == record);
        QCOMPARE(corrtest::RecordDigest(records.load(finished)), digest);
        records.addPoint(open, chart_, 38000, 38000,
                         {ReadingForm::ModeS, modesref::replyAt(17, 0x4840D6, 38000), ""});
        QCOMPARE(records.load(open).points.at(0).address, std::optional<std::uint32_t>(0x4840D6));
        // A new test keeps who tested and where.
        QCOMPARE(records.load(records.start(header("N88", "2026-12-27"))).header,
                 header("N88", "2026-12-27"));
    }
    store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
    QCOMPARE(db.pragma("PRAGMA user_version"), std::to_string(corrtest::kSchemaVersion));
    // Version 3's guards and those of the sections' tables.
    QCOMPARE(fixture::recordTriggers(db).size(), std::size_t{21});
    try {
        db.exec("UPDATE tests SET station_name = 'x' WHERE id = 1");
        QFAIL("a finished test was given a repair station");
    } catch (const store::Error& e) {
        QVERIFY2(QString(e.what()).contains("a finished test cannot be changed"), e.what());
    }
}

// The address Mode S replies are held to. Each reading is "df:address"
// (a Mode S reply at 5000 ft) or "readout" (the altitude 5000 typed); each
// outcome "point" or the refusal's words.
void TestRecords::modesAddressOfTheReplies_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("line");
    const QString another = "; another transponder may be answering the test set";
    const QString fromGiven = " that the description gives" + another;
    const QString fromFirst = ", the address of the test's first Mode S reading" + another;
    QTest::newRow("given, squitter from it")
        << "4840D6" << QStringList{"17:4840D6"} << QStringList{"point"}
        << "Mode S address 4840D6 (given in the description)";
    QTest::newRow("given, DF4 whose parity leaves it")
        << "4840D6" << QStringList{"4:4840D6"} << QStringList{"point"}
        << "Mode S address 4840D6 (given in the description)";
    QTest::newRow("given, another aircraft's squitter")
        << "4840D6" << QStringList{"17:ABC123", "17:4840D6"}
        << QStringList{"the reply is from ABC123, not the aircraft's 4840D6" + fromGiven, "point"}
        << "Mode S address 4840D6 (given in the description)";
    QTest::newRow("given, another aircraft's DF4")
        << "4840D6" << QStringList{"4:4840D7"}
        << QStringList{"the reply is from 4840D7, not the aircraft's 4840D6" + fromGiven}
        << "Mode S address 4840D6 (given in the description)";
    QTest::newRow("not given: the first reply's address, and the others held to it")
        << "" << QStringList{"readout", "17:4840D6", "4:4840D6", "17:ABC123", "readout"}
        << QStringList{"point", "point", "point",
                       "the reply is from ABC123, not the aircraft's 4840D6" + fromFirst, "point"}
        << "Mode S address 4840D6 (from point 2, the first Mode S reading)";
    QTest::newRow("not given, no Mode S reading")
        << "" << QStringList{"readout"} << QStringList{"point"}
        << "Mode S address: none given and no Mode S reading";
}

void TestRecords::modesAddressOfTheReplies() {
    QFETCH(QString, given);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, line);
    corrtest::TestHeader h = header("N5521K", "2026-12-25");
    if (!given.isEmpty())
        h.modesAddress = corrtest::ReadAddress(given.toStdString());
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(h);
    std::vector<std::optional<std::uint32_t>> addresses;
    QStringList refused;
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const QString& r = readings[i];
        const std::optional<std::uint32_t> address =
            r == "readout"
                ? std::nullopt
                : std::optional(static_cast<std::uint32_t>(r.section(':', 1).toUInt(nullptr, 16)));
        const corrtest::Reading reading =
            r == "readout"
                ? corrtest::Reading{ReadingForm::Altitude, "5000", ""}
                : corrtest::Reading{ReadingForm::ModeS,
                                    modesref::replyAt(r.section(':', 0, 0).toInt(), *address, 5000),
                                    ""};
        try {
            const corrtest::Point point = records.addPoint(id, chart_, 5000, 5000, reading);
            QCOMPARE(outcomes[i], QString("point"));
            QCOMPARE(point.decoded, 5000);
            QCOMPARE(point.address, address);
            addresses.push_back(address);
        } catch (const corrtest::Error& e) {
            QCOMPARE(e.kind(), ErrorKind::ReadingRefused);
            QCOMPARE(QString(e.what()), outcomes[i]);
            refused << e.what();
        }
    }
    const corrtest::TestRecord record = records.load(id);
    QCOMPARE(record.points.size(), addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i)
        QCOMPARE(record.points[i].address, addresses[i]);
    QStringList kept;
    for (const corrtest::Refusal& refusal : record.refusals)
        kept << QString::fromStdString(refusal.message);
    QCOMPARE(kept, refused);
    QCOMPARE(QString::fromStdString(
                 corrtest::AddressLine(corrtest::ExpectedAddress(record.header, record.points))),
             line);
    // A refused reply fails the test like any refused reading.
    if (!refused.isEmpty() && !addresses.empty()) {
        records.finish(id);
        QCOMPARE(records.load(id).result, std::optional(corrtest::Result::Fail));
    }
}

// Triggers not as the program made them: a finished test may have been
// changed, so the records are refused whole, by every open and by the
// check, and an old file is not brought up to date.
void TestRecords::guardsNotAsMadeAreNotTrusted_data() {
    QTest::addColumn<bool>("versionTwo");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a guard dropped") << false << "DROP TRIGGER transitions_of_finished_test_removed"
                                     << "missing: transitions_of_finished_test_removed";
    QTest::newRow("a guard of the steps dropped")
        << false << "DROP TRIGGER steps_of_finished_test_removed"
        << "missing: steps_of_finished_test_removed";
    QTest::newRow("a guard that guards nothing")
        << false
        << "DROP TRIGGER points_of_finished_test_changed; CREATE TRIGGER "
           "points_of_finished_test_changed BEFORE UPDATE ON points WHEN 0 BEGIN SELECT 1; END"
        << "changed: points_of_finished_test_changed";
    QTest::newRow("a trigger of another program")
        << false
        << "CREATE TRIGGER zero AFTER INSERT ON points BEGIN UPDATE points SET difference = 0; END"
        << "not the program's: zero";
    QTest::newRow("version 2's guards under version 3")
        << false
        << "DROP TRIGGER finished_test_kept; CREATE TRIGGER finished_test_kept BEFORE UPDATE ON "
           "tests WHEN OLD.finished = 1\nBEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
           "changed'); END"
        << "changed: finished_test_kept";
    QTest::newRow("version 2, a guard dropped") << true << "DROP TRIGGER finished_points_removed"
                                                << "missing: finished_points_removed";
    QTest::newRow("version 2, a name with a control byte")
        << true << "CREATE TRIGGER \"x\ny\" AFTER INSERT ON points BEGIN SELECT 1; END"
        << "not the program's: x\\x0ay";
}

void TestRecords::guardsNotAsMadeAreNotTrusted() {
    QFETCH(bool, versionTwo);
    QFETCH(QString, sql);
    QFETCH(QString, problem);
    {
        corrtest::RecordStore records(appDir_);
        const std::int64_t id = records.start(header("N5521K", "2026-12-24"));
        records.addPoint(id, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
        records.finish(id);
    }
    if (versionTwo)
        fixture::makeRecordsVersionTwo(recordsPath());
    {
        store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
        db.exec(sql.toUtf8().constData());
    }
    QFile file(QString::fromStdString(recordsPath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray tampered = file.readAll();
    file.close();
    const QString message = "the test records " + QString::fromStdString(recordsPath()) +
                            " are not to be trusted: the triggers that keep finished tests "
                            "unchanged are not those this program made (" +
                            problem + ")";
    using Access = corrtest::RecordStore::Access;
    for (const Access access : {Access::Read, Access::Change}) {
        try {
            corrtest::RecordStore records(appDir_, access);
            QFAIL("records with other guards were opened");
        } catch (const corrtest::Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Records);
            QCOMPARE(QString(e.what()), message);
        }
    }
    try {
        corrtest::CheckRecords(appDir_);
        QFAIL("the check found the records sound");
    } catch (const corrtest::Error& e) {
        QCOMPARE(QString(e.what()), message);
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), tampered);
}

void TestRecords::newerSchemaIsRefused() {
    {
        store::Database db(recordsPath(), store::OpenMode::CreateNew, std::string());
        db.exec(("CREATE TABLE tests (id INTEGER PRIMARY KEY); PRAGMA user_version = " +
                 std::to_string(corrtest::kSchemaVersion + 1))
                    .c_str());
    }
    try {
        corrtest::RecordStore records(appDir_);
        QFAIL("a newer schema was opened");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Records);
        QCOMPARE(QString(e.what()), QString::fromStdString(recordsPath()) +
                                        " holds test records of a newer program (schema " +
                                        QString::number(corrtest::kSchemaVersion + 1) + ")");
    }
}

// A test of the whole check: its sections and plan stored at its start,
// each step by its plan's number and judged as stored, a step twice refused
// with nothing stored, numbers kept through a removal, and a finish that
// needs every section or a lower altitude tested to.
void TestRecords::sectionsStoredWithTheirPlan() {
    corrtest::TestHeader h = fixture::testHeader("N35PX", 12500);
    h.system = {{}, true, 860, 2850, 3090};
    const std::vector<corrtest::PlannedPoint> proposed = {{0, false}, {4000, true}};
    corrtest::RecordStore records(appDir_);
    const std::int64_t id = records.start(h, proposed);
    corrtest::TestRecord record = records.load(id);
    corrtest::TestHeader resolved = h;
    resolved.system.sections = corrtest::AskedSections(h);
    QCOMPARE(record.header, resolved);
    QCOMPARE(record.plan, corrtest::PlanSteps(resolved, proposed));
    QCOMPARE(record.plan.front().tolerance, std::optional(448));
    const int plannedSteps = static_cast<int>(record.plan.size());

    // Step 1 is the leak test: 448 ft lost is within, a second reading refused.
    const corrtest::JudgedStep leak = records.recordStep(id, leakStep(1000 - 448));
    QCOMPARE(leak.step.number, 1);
    QCOMPARE(leak.error, std::optional(-448));
    QCOMPARE(leak.verdict, corrtest::StepVerdict::Within);
    QCOMPARE(errorOf([&] { records.recordStep(id, leakStep()); }), ErrorKind::BadStep);
    corrtest::StepEntry scale;
    scale.section = corrtest::Section::Scale;
    scale.set = 10000;
    scale.first = 10081;
    const corrtest::JudgedStep outside = records.recordStep(id, scale);
    QCOMPARE(outside.verdict, corrtest::StepVerdict::Outside);
    QCOMPARE(outside.step.number, 2);
    // Points and steps share one sequence; removing the leak step moves nothing.
    const auto point =
        records.recordPoint(id, chart_, 1000, 1000, {ReadingForm::Altitude, "1000", ""});
    QCOMPARE(point.number, 3);
    records.removeStep(id, 1);
    QCOMPARE(errorOf([&] { records.removeStep(id, 1); }), ErrorKind::NoSuchPoint);
    record = records.load(id);
    QCOMPARE(record.steps.size(), std::size_t{1});
    QCOMPARE(record.steps[0].number, 2);
    QCOMPARE(record.pointNumbers, std::vector<int>({3}));
    // Taken again, the leak fills its planned step under the next number.
    const corrtest::JudgedStep again = records.recordStep(id, leakStep());
    QCOMPARE(again.step.number, 4);
    QCOMPARE(again.step.planned, 1);
    QCOMPARE(static_cast<int>(records.load(id).plan.size()), plannedSteps);

    // The digest covers the steps, and a point needs the correspondence section.
    const std::string digest = corrtest::RecordDigest(records.load(id));
    records.removeStep(id, 2);
    QVERIFY(corrtest::RecordDigest(records.load(id)) != digest);
    corrtest::TestHeader leakOnly = fixture::testHeader("N35PX", 12500);
    leakOnly.system.sections = {corrtest::Section::Leak};
    const std::int64_t other = records.start(leakOnly);
    QCOMPARE(errorOf([&] {
                 records.recordPoint(other, chart_, 0, 0, {ReadingForm::Altitude, "0", ""});
             }),
             ErrorKind::BadStep);
    QVERIFY(records.load(other).points.empty());
    // Not complete: refused without a lower altitude tested to, and with one
    // that is not below the maximum.
    QCOMPARE(errorOf([&] { records.finishTest(id); }), ErrorKind::SectionsIncomplete);
    QCOMPARE(errorOf([&] { records.finishTest(id, 12500); }), ErrorKind::BadPoint);
    QCOMPARE(errorOf([&] { records.finishTest(id, 11000); }), ErrorKind::SectionsIncomplete);
    QVERIFY(!records.load(id).finished);
}

// A file of version 4 reads as it is, its tests as correspondence tests,
// and a change brings it to version 5 with the sections' guards.
void TestRecords::versionFourIsReadAndUpgradedForChanges() {
    std::int64_t id = 0;
    {
        corrtest::RecordStore records(appDir_);
        id = records.start(header("N5521K", "2026-12-24"));
        records.addPoint(id, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
    }
    fixture::makeRecordsVersionFour(recordsPath());
    corrtest::TestRecord record;
    {
        const corrtest::RecordStore records(appDir_, corrtest::RecordStore::Access::Read);
        record = records.load(id);
    }
    QCOMPARE(record.header.system.sections,
             std::vector<corrtest::Section>({corrtest::Section::Correspondence}));
    QVERIFY(record.plan.empty());
    QVERIFY(corrtest::CheckRecords(appDir_).find("schema 4, brought up to date by the next "
                                                 "change") != std::string::npos);
    {
        corrtest::RecordStore records(appDir_);
        QVERIFY(records.load(id) == record);
        // Finished as tested to a lower altitude, stated in a row of its own.
        const corrtest::FinishedTest finished = records.finishTest(id, 10000);
        QCOMPARE(finished.result, corrtest::Result::Pass);
        QCOMPARE(finished.testedTo, 10000);
        QCOMPARE(records.load(id).testedTo, std::optional(10000));
    }
    store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
    QCOMPARE(db.pragma("PRAGMA user_version"), std::to_string(corrtest::kSchemaVersion));
    QCOMPARE(fixture::recordTriggers(db).size(), std::size_t{21});
    try {
        db.exec("UPDATE test_sections SET tested_to = 14000");
        QFAIL("a finished test's altitude tested to was changed");
    } catch (const store::Error& e) {
        QVERIFY2(QString(e.what()).contains("a finished test cannot be changed"), e.what());
    }
}

// A file of version 5 reads as it is, with no number removed and every
// step and point under its number, and the same digest; a change brings it
// to version 6, whose removals keep their numbers given, under the same guards.
void TestRecords::versionFiveIsReadAndUpgradedForChanges() {
    std::int64_t id = 0;
    std::int64_t finished = 0;
    {
        corrtest::RecordStore records(appDir_);
        finished = records.start(withLeak(header("N5521K", "2026-12-24")));
        records.addPoint(finished, chart_, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
        records.recordStep(finished, leakStep());
        records.finish(finished);
        id = records.start(withLeak(header("N77", "2026-12-26")));
        for (const int a : {1000, 2000, 3000})
            records.addPoint(id, chart_, a, a, {ReadingForm::Altitude, std::to_string(a), ""});
        records.recordStep(id, leakStep());
        records.removePoint(id, 2);
    }
    fixture::makeRecordsVersionFive(recordsPath());
    corrtest::TestRecord record;
    std::string digest;
    {
        const corrtest::RecordStore records(appDir_, corrtest::RecordStore::Access::Read);
        record = records.load(id);
        digest = corrtest::RecordDigest(records.load(finished));
    }
    QCOMPARE(record.pointNumbers, std::vector<int>({1, 3}));
    QCOMPARE(record.steps.at(0).number, 4);
    QCOMPARE(record.highestRemoved, 0);
    QVERIFY(corrtest::CheckRecords(appDir_).find("schema 5, brought up to date by the next "
                                                 "change") != std::string::npos);
    {
        corrtest::RecordStore records(appDir_);
        QVERIFY(records.load(id) == record);
        QCOMPARE(corrtest::RecordDigest(records.load(finished)), digest);
        // Numbered after every one held; the highest removed is not given again.
        QCOMPARE(
            records.recordPoint(id, chart_, 4000, 4000, {ReadingForm::Altitude, "4000", ""}).number,
            5);
        records.removePoint(id, 5);
        QCOMPARE(
            records.recordPoint(id, chart_, 4000, 4000, {ReadingForm::Altitude, "4000", ""}).number,
            6);
        QCOMPARE(records.load(id).highestRemoved, 5);
        records.finish(id);
    }
    QVERIFY(corrtest::CheckRecords(appDir_).find("schema") == std::string::npos);
    store::Database db(recordsPath(), store::OpenMode::ReadWrite, std::string());
    QCOMPARE(db.pragma("PRAGMA user_version"), std::to_string(corrtest::kSchemaVersion));
    QCOMPARE(fixture::recordTriggers(db).size(), std::size_t{21});
    // Another program may not take the finished test's removed number back.
    try {
        db.exec(("UPDATE tests SET highest_removed = 0 WHERE id = " + std::to_string(id)).c_str());
        QFAIL("a finished test's highest number removed was changed");
    } catch (const store::Error& e) {
        QVERIFY2(QString(e.what()).contains("a finished test cannot be changed"), e.what());
    }
}

void TestRecords::otherFilesAreRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("said"); // %1 the records, %2 the chart; empty: any words
    const QString chart = "the test records %1 are the chart database %2 under another name; the "
                          "records are a file of their own";
    QTest::newRow("symbolic link to a missing file") << "link"
                                                     << "";
    QTest::newRow("symbolic link to a database")
        << "link to a database"
        << "the test records %1 are a symbolic link; only a regular file is opened as the records";
    // Named as the chart before the engine opens it with no key.
    QTest::newRow("symbolic link to the chart") << "link to the chart" << chart;
    QTest::newRow("hard link to the chart") << "hard link to the chart" << chart;
    QTest::newRow("fifo") << "fifo"
                          << "";
    QTest::newRow("directory") << "directory"
                               << "";
    QTest::newRow("fifo for the log") << "wal"
                                      << "";
    QTest::newRow("another database") << "other"
                                      << "";
}

void TestRecords::otherFilesAreRefused() {
    QFETCH(QString, what);
    QFETCH(QString, said);
    const std::string path = recordsPath();
    const std::string target = (appDir_ / "elsewhere.db").string();
    const std::string chart = store::ChartDatabasePath(appDir_);
    if (what.contains("chart"))
        std::filesystem::copy_file(store::ChartDatabasePath(fixture::appDir(chartDir_)), chart);
    if (what == "link")
        std::filesystem::create_symlink(target, path);
    else if (what == "link to a database") {
        { corrtest::RecordStore records(appDir_); }
        std::filesystem::rename(path, target);
        std::filesystem::create_symlink(target, path);
    } else if (what == "link to the chart")
        std::filesystem::create_symlink(chart, path);
    else if (what == "hard link to the chart")
        std::filesystem::create_hard_link(chart, path);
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
    const auto bytes = [](const std::string& name) {
        QFile file(QString::fromStdString(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray chartBefore = bytes(chart);
    using Access = corrtest::RecordStore::Access;
    for (const Access access : {Access::Read, Access::Change}) {
        try {
            corrtest::RecordStore records(appDir_, access);
            QFAIL("the file was opened as the test records");
        } catch (const corrtest::Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Records);
            if (!said.isEmpty())
                QCOMPARE(QString(e.what()), QString(said)
                                                .replace("%1", QString::fromStdString(path))
                                                .replace("%2", QString::fromStdString(chart)));
        }
    }
    QCOMPARE(bytes(chart), chartBefore);
    QVERIFY(!std::filesystem::exists(chart + store::kWalSuffix));
    QVERIFY(what == "link to a database" || !std::filesystem::exists(target));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
