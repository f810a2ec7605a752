// The conversion window on chart files that are missing, keyed with another
// password, cut short, garbage, write-protected or short of a table. Every
// time it opens in "Altitude To Code" without a message box, names the chart
// in the window and converts nothing when it cannot be read, converts when it
// can, and leaves the file as sound as it found it.
//
// Root writes through any write protection, so the suite gives up root first.

#include "faultfixture.h"
#include "messagecatcher.h"
#include "windowdrive.h"

#include <QLabel>
#include <QRandomGenerator>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using faults::FileState;

class TestDatabaseFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowOnADamagedDatabase_data();
    void windowOnADamagedDatabase();

private:
    std::unique_ptr<QTemporaryDir> soundDir_; // made once root is given up
    store::AppDirectory sound_;
    fs::path protectedPath_;
};

void TestDatabaseFaults::initTestCase() {
    QVERIFY(fixture::dropRootForGood());
    soundDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(soundDir_->isValid());
    sound_ = fixture::makeChart(*soundDir_);
}

void TestDatabaseFaults::cleanup() {
    // Write access comes back as an operator gives it back. The engine gives
    // the -wal and -shm files it creates beside a write-protected database
    // the database's own mode, so they need it as much as the database does.
    if (protectedPath_.empty())
        return;
    std::error_code ec;
    for (const char* suffix : {"", store::kWalSuffix, store::kShmSuffix}) {
        const fs::path path = protectedPath_.string() + suffix;
        if (fs::exists(path, ec))
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    protectedPath_.clear();
}

void TestDatabaseFaults::windowOnADamagedDatabase_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<bool>("claims");    // the window sets the marker while it is open
    QTest::addColumn<bool>("untouched"); // the file's bytes are as they were
    QTest::addColumn<QString>("integrityAfter");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("markerAfter");

    const QString ok = QStringLiteral("ok");
    const QString refused = QStringLiteral("refused");
    QTest::newRow("sound chart") << "none" << true << true << false << ok << 1281 << 0;
    QTest::newRow("database missing") << "missing" << false << false << true << refused << -1 << -1;
    QTest::newRow("wrong password") << "password" << false << false << true << ok << 1281 << 0;
    QTest::newRow("empty file") << "empty" << false << false << true << ok << -1 << -1;
    QTest::newRow("truncated to half") << "half" << false << false << true << refused << -1 << -1;
    QTest::newRow("truncated inside a page")
        << "mid-page" << false << false << true << refused << -1 << -1;
    QTest::newRow("garbage text") << "text" << false << false << true << refused << -1 << -1;
    QTest::newRow("random bytes") << "noise" << false << false << true << refused << -1 << -1;
    QTest::newRow("read-only file") << "read-only file" << true << false << true << ok << 1281 << 0;
    QTest::newRow("read-only directory")
        << "read-only directory" << true << false << true << ok << 1281 << 0;
    QTest::newRow("option table missing")
        << "DROP TABLE tblOption" << true << false << true << ok << 1281 << -1;
    QTest::newRow("option table empty")
        << "DELETE FROM tblOption" << true << false << true << ok << 1281 << -1;
    QTest::newRow("chart table missing")
        << "DROP TABLE tblGillhamChart" << false << true << false << ok << -1 << 0;
}

void TestDatabaseFaults::windowOnADamagedDatabase() {
    QFETCH(QString, damage);
    QFETCH(bool, converts);
    QFETCH(bool, claims);
    QFETCH(bool, untouched);
    QFETCH(QString, integrityAfter);
    QFETCH(int, rowsAfter);
    QFETCH(int, markerAfter);

    QTemporaryDir dir;
    const auto appDir = fixture::appDir(dir);
    faults::copyChart(sound_, appDir);
    const std::string db = store::ChartDatabasePath(appDir);
    const std::string password = store::ReadChartDatabasePassword(appDir);
    const auto size = fs::file_size(db);
    if (damage == "missing") {
        fs::remove(db);
    } else if (damage == "password") {
        store::WriteChartDatabasePassword(appDir, password == "qwerty" ? "asdfgh" : "qwerty");
    } else if (damage == "empty") {
        fs::resize_file(db, 0);
    } else if (damage == "half") {
        fs::resize_file(db, size / 2);
    } else if (damage == "mid-page") {
        fs::resize_file(db, size - 700);
    } else if (damage == "text") {
        std::ofstream out(db, std::ios::trunc);
        for (int i = 0; i < 400; ++i)
            out << "This is not a chart database, only a text of line " << i << ".\n";
    } else if (damage == "noise") {
        std::ofstream out(db, std::ios::binary | std::ios::trunc);
        for (std::uintmax_t i = 0; i < size / 4; ++i) {
            const quint32 word = QRandomGenerator::global()->generate();
            out.write(reinterpret_cast<const char*>(&word), sizeof word);
        }
    } else if (damage == "read-only file") {
        protectedPath_ = db;
        fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::replace);
    } else if (damage == "read-only directory") {
        protectedPath_ = appDir;
        fs::permissions(appDir, fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
    } else if (damage != "none") {
        fixture::execute(appDir, damage.toUtf8().constData());
    }
    const auto before = faults::fileBytes(db);

    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir);
    QVERIFY(window);
    QCOMPARE(window->mode(), 1);
    QCOMPARE(window->findChild<QLabel*>("lblTitle")->text(), "Altitude To Squawk Conversion");
    QCOMPARE(fixture::focusName(), "txtAltitude");
    QVERIFY(faults::waitForLoad(*window));
    // The chart is named in the window exactly when nothing can convert.
    QCOMPARE(window->findChild<QLabel*>("lblChartProblem")->isVisible(), !converts);
    if (claims)
        QVERIFY2(fixture::markerIsSet(appDir), "the window did not claim a free marker");

    const auto results = faults::convertInEveryMode(*window);
    const auto& expected = converts ? faults::kConverted : faults::kNothingConverted;
    for (std::size_t mode = 0; mode < results.size(); ++mode) {
        QCOMPARE(results[mode].altitude, expected[mode].altitude);
        QCOMPARE(results[mode].squawk, expected[mode].squawk);
        QCOMPARE(results[mode].code, expected[mode].code);
    }
    QVERIFY(window->close());
    window.reset();
    QCOMPARE(catcher.messages.size(), 0);

    // Afterwards: what was written, and what a fresh reader finds.
    if (untouched)
        QVERIFY2(faults::fileBytes(db) == before, "the window changed a file it could not use");
    if (damage == "missing")
        QVERIFY2(!fs::exists(db), "the window created a database");
    cleanup();
    if (damage == "password")
        store::WriteChartDatabasePassword(appDir, password);
    const FileState after = faults::readFileState(appDir);
    if (integrityAfter == "refused")
        QVERIFY2(after.integrity.startsWith("refused"), qPrintable(after.integrity));
    else
        QCOMPARE(after.integrity, integrityAfter);
    QCOMPARE(after.rows, rowsAfter);
    QCOMPARE(after.marker, markerAfter);
}

QTEST_MAIN(TestDatabaseFaults)
#include "tst_databasefaults.moc"
