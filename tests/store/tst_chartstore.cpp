// The chart database beside the program: its path rule, the password setting,
// creation, its statements as the engine reads them, the repair of a cut-short
// run, and the in-use marker a conversion window claims and gives back.

#include "chartfixture.h"
#include "store/chartfields.h"
#include "store/chartrepair.h"
#include "store/chartstore.h"
#include "store/modGillhamGrayCode.h"
#include "store/recordaccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using store::ErrorKind;

Q_DECLARE_METATYPE(store::ErrorKind)

namespace {

void writeSettings(const QTemporaryDir& dir, const std::string& content, fs::perms perms) {
    const std::string path = store::SettingsFilePath(fixture::appDir(dir));
    std::ofstream(path, std::ios::trunc) << content;
    fs::permissions(path, perms, fs::perm_options::replace);
}

constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

} // namespace

class TestChartStore : public QObject {
    Q_OBJECT

private slots:
    void databasePath_data();
    void databasePath();
    void passwordSetting_data();
    void passwordSetting();
    void badPasswordSettings_data();
    void badPasswordSettings();
    void createRefusesAnExistingDatabase();
    void passwordChangeWaitsForAReader();
    void createLeavesNothingBehindOnFailure();
    void chartQueryAscendsWhateverTheStoredOrder();
    void statementsNameTheChartFields_data();
    void statementsNameTheChartFields();
    void repairRemovesACutShortRunAfterABackup();
    void markerCycle();
    void markerHeldByAnotherWindow();
    void markerClaimFailures_data();
    void markerClaimFailures();
    void releaseFailureNeverRaises();
};

void TestChartStore::databasePath_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root directory") << "/"
                                    << "/MSGRYDAT.vbx";
    QTest::newRow("ordinary directory") << "/opt/tools"
                                        << "/opt/tools/MSGRYDAT.vbx";
    QTest::newRow("directory with its separator") << "/opt/tools/"
                                                  << "/opt/tools/MSGRYDAT.vbx";
}

void TestChartStore::databasePath() {
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(store::ChartDatabasePath(directory.toStdString())), expected);
}

void TestChartStore::passwordSetting_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("written by the program") << ""
                                            << "";
    QTest::newRow("with comments and blanks") << "# chart\n\n  ChartDatabasePassword = mnbvcx  \n"
                                              << "mnbvcx";
    QTest::newRow("among other settings") << "Other=1\nChartDatabasePassword=plokij\n"
                                          << "plokij";
}

void TestChartStore::passwordSetting() {
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const auto appDir = fixture::appDir(dir);
    if (content.isEmpty()) {
        store::WriteChartDatabasePassword(appDir, "zxcvbn");
        expected = "zxcvbn";
        const auto perms = fs::status(store::SettingsFilePath(appDir)).permissions();
        QCOMPARE(perms & fs::perms::all, kOwnerOnly);
    } else {
        writeSettings(dir, content.toStdString(), kOwnerOnly);
    }
    QCOMPARE(QString::fromStdString(store::ReadChartDatabasePassword(appDir)), expected);
}

void TestChartStore::badPasswordSettings_data() {
    QTest::addColumn<QString>("content"); // "-" for no file
    QTest::addColumn<int>("mode");
    QTest::addColumn<ErrorKind>("expected");
    QTest::newRow("no settings file") << "-" << 0600 << ErrorKind::SettingsMissing;
    QTest::newRow("readable by others") << "ChartDatabasePassword=abcdef\n"
                                        << 0644 << ErrorKind::SettingsUnsafe;
    QTest::newRow("readable by the group") << "ChartDatabasePassword=abcdef\n"
                                           << 0640 << ErrorKind::SettingsUnsafe;
    QTest::newRow("no password line") << "Other=abcdef\n" << 0600 << ErrorKind::SettingsMalformed;
    QTest::newRow("password too short") << "ChartDatabasePassword=abc\n"
                                        << 0600 << ErrorKind::SettingsMalformed;
    QTest::newRow("password with capitals") << "ChartDatabasePassword=ABCDEF\n"
                                            << 0600 << ErrorKind::SettingsMalformed;
}

void TestChartStore::badPasswordSettings() {
    QFETCH(QString, content);
    QFETCH(int, mode);
    QFETCH(ErrorKind, expected);
    QTemporaryDir dir;
    if (content != "-")
        writeSettings(dir, content.toStdString(), static_cast<fs::perms>(mode));
    try {
        store::OpenChartConnection(fixture::appDir(dir));
        QFAIL("the setting was accepted");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), expected);
        QVERIFY2(!QString(e.what()).contains("abcdef"), "the password leaked into the message");
    }
}

void TestChartStore::createRefusesAnExistingDatabase() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    QFile db(QString::fromStdString(store::ChartDatabasePath(appDir)));
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();
    try {
        store::CreateChartDatabase(appDir);
        QFAIL("an existing database was accepted");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::AlreadyExists);
    }
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), before);
}

// A one-shot reader (gillham alt) keeps password changes off from its open
// to its last query: a change keeps new readers out, waits for it, and
// re-keys the chart only once it is done; kept too long, it says what holds it.
void TestChartStore::passwordChangeWaitsForAReader() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    const std::string before = store::ReadChartDatabasePassword(appDir);
    auto reader = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    const std::string lock = store::ChartLockFilePath(appDir);
    try {
        store::ExcludeChartReaders(appDir, std::chrono::milliseconds(50));
        QFAIL("readers were excluded while one read");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Busy);
        QCOMPARE(std::string(e.what()), "other commands are still reading the chart (they hold "
                                        "the lock file " +
                                            lock + "); try again when they end");
    }

    std::optional<std::string> changed = "not run";
    // Joined however the test ends; a change kept too long gives up on its own.
    struct Joined {
        std::thread thread;
        ~Joined() {
            if (thread.joinable())
                thread.join();
        }
    } change{std::thread([&] { changed = store::ChangeChartDatabasePassword(appDir, "qazwsx"); })};
    const auto readersKeptOut = [&] {
        try {
            store::HoldChartForReading(appDir, std::chrono::milliseconds(0));
            return false;
        } catch (const store::Error& e) {
            return std::string(e.what()) == "a password change is still at work on the chart "
                                            "(it holds the lock file " +
                                                lock + "); try again when it ends";
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(readersKeptOut(), 20000);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *reader);
    QCOMPARE(rs.RecordCount(), std::size_t{1281});
    rs.MoveFirst();
    QCOMPARE(rs.Fields("lngAltitude").toInt32(), -1000);
    // Still waiting: the setting is the old one until the reader is gone.
    QVERIFY(readersKeptOut());
    QCOMPARE(store::ReadChartDatabasePassword(appDir), before);
    reader.reset();
    change.thread.join();
    QCOMPARE(changed, std::nullopt);
    QCOMPARE(store::ReadChartDatabasePassword(appDir), std::string("qazwsx"));
    // A reader opened after the change gets the new password, and the same rows.
    store::Recordset after;
    after.Open(store::kChartQuery,
               *store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly));
    QCOMPARE(after.RecordCount(), std::size_t{1281});
}

void TestChartStore::createLeavesNothingBehindOnFailure() {
    QTemporaryDir dir;
    writeSettings(dir, "ChartDatabasePassword=abcdef\n",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    QVERIFY_THROWS_EXCEPTION(store::Error, store::CreateChartDatabase(fixture::appDir(dir)));
    QVERIFY(!fs::exists(store::ChartDatabasePath(fixture::appDir(dir))));
}

void TestChartStore::chartQueryAscendsWhateverTheStoredOrder() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(
        appDir, "DROP INDEX ixGillhamAltitude;"
                "CREATE TABLE tblCopy AS SELECT * FROM tblGillhamChart;"
                "DELETE FROM tblGillhamChart;"
                "INSERT INTO tblGillhamChart SELECT * FROM tblCopy ORDER BY lngAltitude DESC;");
    auto c = store::OpenChartConnection(appDir);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *c);
    QCOMPARE(rs.RecordCount(), 1281u);
    int previous = INT_MIN;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int altitude = rs.Fields("lngAltitude").toInt32();
        QVERIFY(altitude > previous);
        previous = altitude;
    }
    QCOMPARE(previous, 127000);
}

void TestChartStore::statementsNameTheChartFields_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("chart table") << "table";
    QTest::newRow("covering index") << "index";
    QTest::newRow("chart query") << "query";
    QTest::newRow("rows in stored order") << "stored";
    QTest::newRow("row insert") << "insert";
}

// Each statement as the engine reads it: the table's and the index's columns,
// the queries' result columns, and where each value of the insert lands.
void TestChartStore::statementsNameTheChartFields() {
    QFETCH(QString, statement);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto c = store::OpenChartConnection(appDir);
    store::Database& db = c->database();
    QStringList expected;
    for (const store::ChartField& field : store::kChartFields) {
        expected << field.name;
        if (statement == "table")
            expected.back() +=
                field.type == store::FieldType::Text ? " TEXT NOT NULL" : " INTEGER NOT NULL";
    }
    QStringList seen;
    if (statement == "table") {
        store::Statement info(db, "PRAGMA table_info(tblGillhamChart)");
        while (info.step())
            seen << QString("%1 %2%3").arg(QString::fromUtf8(info.columnText(1)),
                                           QString::fromUtf8(info.columnText(2)),
                                           info.columnInt64(3) != 0 ? " NOT NULL" : "");
    } else if (statement == "index") {
        store::Statement info(db, "PRAGMA index_info(ixGillhamAltitude)");
        while (info.step())
            seen << QString::fromUtf8(info.columnText(2));
    } else if (statement == "insert") {
        // Value i goes to placeholder i; the stored row tells which column got it.
        {
            store::Statement insert(db, store::kChartInsert);
            for (std::size_t i = 0; i < store::kChartFields.size(); ++i)
                insert.bind(static_cast<int>(i + 1), static_cast<std::int64_t>(i));
            QVERIFY(!insert.step());
        }
        store::Recordset row;
        row.Open("SELECT * FROM tblGillhamChart WHERE rowid = last_insert_rowid()", *c);
        QCOMPARE(row.RecordCount(), 1u);
        std::vector<QString> byPlaceholder(store::kChartFields.size());
        for (const store::ChartField& field : store::kChartFields) {
            const auto i = static_cast<std::size_t>(std::stoi(row.Fields(field.name).toText()));
            QVERIFY(i < byPlaceholder.size());
            byPlaceholder[i] = field.name;
        }
        seen = QStringList(byPlaceholder.begin(), byPlaceholder.end());
    } else {
        store::Statement query(db, statement == "query" ? store::kChartQuery
                                                        : store::kChartRowsInStoredOrder);
        for (int i = 0; i < query.columnCount(); ++i)
            seen << QString::fromStdString(query.columnName(i));
    }
    QCOMPARE(seen, expected);
}

// A generate cut short leaves a part run after the whole ones; the repair
// copies the chart first, rows still in the write-ahead log included.
void TestChartStore::repairRemovesACutShortRunAfterABackup() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    // Open throughout, so no close checkpoints the appended rows into the file.
    const auto reader = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    fixture::execute(appDir, "CREATE TRIGGER trgStop BEFORE INSERT ON tblGillhamChart WHEN "
                             "NEW.lngAltitude = 500 BEGIN SELECT RAISE(ABORT, 'stop'); END");
    QVERIFY_THROWS_EXCEPTION(store::Error, store::GenerateChart(appDir));
    fixture::execute(appDir, "DROP TRIGGER trgStop");
    const auto rowCount = [](store::Connection& connection) {
        store::Recordset rs;
        rs.Open("SELECT count(*) AS n FROM tblGillhamChart", connection);
        return rs.Fields("n").toInt32();
    };
    // The reader keeps the chart as it opened it; a fresh one sees the part run.
    QCOMPARE(rowCount(*reader), 1281);
    QCOMPARE(rowCount(*store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly)),
             1281 + 15);

    const store::RepairOutcome outcome = store::RepairChart(appDir);
    QCOMPARE(outcome.removedRows, 15u);
    QCOMPARE(rowCount(*store::OpenChartConnection(appDir)), 1281);
    const QString dbName = QString::fromStdString(store::ChartDatabasePath(appDir));
    QVERIFY2(
        QRegularExpression("^" + QRegularExpression::escape(dbName) + "\\.\\d{8}-\\d{6}\\.bak$")
            .match(QString::fromStdString(outcome.backupPath))
            .hasMatch(),
        outcome.backupPath.c_str());
    QCOMPARE(QDir(dir.path()).entryList({"*.bak*"}, QDir::Files),
             QStringList{QFileInfo(QString::fromStdString(outcome.backupPath)).fileName()});

    // The backup is the chart as it was, under the chart's password and no other.
    const auto openBackup = [&](const std::string& password) {
        auto copy = std::make_unique<store::Connection>();
        copy->SetDatabasePassword(password);
        copy->SetAccess(store::Connection::Access::Immutable);
        copy->Open(outcome.backupPath);
        return copy;
    };
    QCOMPARE(rowCount(*openBackup(store::ReadChartDatabasePassword(appDir))), 1281 + 15);
    try {
        openBackup("qwerty");
        QFAIL("the backup opened with another password");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::WrongPassword);
    }

    // Whole runs only: nothing more to remove, and no second backup.
    const store::RepairOutcome again = store::RepairChart(appDir);
    QCOMPARE(again.removedRows, 0u);
    QCOMPARE(again.backupPath, std::string());
    QCOMPARE(QDir(dir.path()).entryList({"*.bak*"}, QDir::Files).size(), 1);
}

void TestChartStore::markerCycle() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::WindowChart window;
    store::ClaimInUseMarker(window, appDir);
    QVERIFY(window.bolMarkerOwner);
    QVERIFY(window.cnChart && window.cnChart->IsOpen());
    QVERIFY(fixture::markerIsSet(appDir));
    QCOMPARE(store::ReleaseInUseMarker(window), std::nullopt);
    QVERIFY(!fixture::markerIsSet(appDir));
}

void TestChartStore::markerHeldByAnotherWindow() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::WindowChart first;
    store::ClaimInUseMarker(first, appDir);
    store::WindowChart second;
    store::ClaimInUseMarker(second, appDir);
    QVERIFY(!second.bolMarkerOwner);
    QVERIFY(second.cnChart->IsOpen());
    QCOMPARE(store::ReleaseInUseMarker(second), std::nullopt);
    QVERIFY2(fixture::markerIsSet(appDir), "a window that did not set the marker cleared it");
    store::ReleaseInUseMarker(first);
    QVERIFY(!fixture::markerIsSet(appDir));
}

void TestChartStore::markerClaimFailures_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("connectionOpen");
    QTest::addColumn<ErrorKind>("expected");
    QTest::newRow("database missing") << "nodb" << false << ErrorKind::FileMissing;
    QTest::newRow("wrong password") << "password" << false << ErrorKind::WrongPassword;
    QTest::newRow("option table missing")
        << "DROP TABLE tblOption" << true << ErrorKind::MissingTable;
    QTest::newRow("option table empty")
        << "DELETE FROM tblOption" << true << ErrorKind::NoCurrentRow;
    QTest::newRow("no option row 1")
        << "UPDATE tblOption SET bytKeyField = 2" << true << ErrorKind::NoCurrentRow;
    QTest::newRow("store of the marker refused")
        << "CREATE TRIGGER trgNoWrite BEFORE UPDATE ON tblOption BEGIN SELECT RAISE(ABORT, "
           "'locked'); END"
        << true << ErrorKind::Engine;
}

void TestChartStore::markerClaimFailures() {
    QFETCH(QString, damage);
    QFETCH(bool, connectionOpen);
    QFETCH(ErrorKind, expected);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    if (damage == "nodb")
        fs::remove(store::ChartDatabasePath(appDir));
    else if (damage == "password")
        store::WriteChartDatabasePassword(appDir, "wrongx");
    else
        fixture::execute(appDir, damage.toUtf8().constData());

    store::WindowChart window;
    try {
        store::ClaimInUseMarker(window, appDir);
        QFAIL("the claim went through");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), expected);
    }
    QVERIFY(!window.bolMarkerOwner);
    QCOMPARE(window.cnChart && window.cnChart->IsOpen(), connectionOpen);
    QCOMPARE(store::ReleaseInUseMarker(window), std::nullopt);
    if (damage.startsWith("CREATE TRIGGER"))
        QVERIFY(!fixture::markerIsSet(appDir));
}

void TestChartStore::releaseFailureNeverRaises() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::WindowChart window;
    store::ClaimInUseMarker(window, appDir);
    fixture::execute(appDir, "DROP TABLE tblOption");
    const auto reason = store::ReleaseInUseMarker(window);
    QVERIFY(reason.has_value());
    QVERIFY(reason->find("tblOption") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestChartStore)
#include "tst_chartstore.moc"
