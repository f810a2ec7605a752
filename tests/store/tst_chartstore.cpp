// The chart database beside the program: its path rule, the password setting,
// creation, and the in-use marker a conversion window claims and gives back.

#include "chartfixture.h"
#include "chartstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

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
    void createLeavesNothingBehindOnFailure();
    void chartQueryAscendsWhateverTheStoredOrder();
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

void TestChartStore::markerCycle() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::ChartWindowState window;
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
    store::ChartWindowState first;
    store::ClaimInUseMarker(first, appDir);
    store::ChartWindowState second;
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

    store::ChartWindowState window;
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
    store::ChartWindowState window;
    store::ClaimInUseMarker(window, appDir);
    fixture::execute(appDir, "DROP TABLE tblOption");
    const auto reason = store::ReleaseInUseMarker(window);
    QVERIFY(reason.has_value());
    QVERIFY(reason->find("tblOption") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestChartStore)
#include "tst_chartstore.moc"
