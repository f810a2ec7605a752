// The durable replace and the checks around the files beside the chart, on
// real files in a temporary directory: what may be replaced, what is refused
// before anything is written, and the modes a new application directory gets.

#include "store/database.h"
#include "store/filewriting.h"
#include "store/storeerror.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

} // namespace

class TestChartFiles : public QObject {
    Q_OBJECT

private slots:
    void replaceWritesARegularFile();
    void replaceRefuses_data();
    void replaceRefuses();
    void sideFilesAreTheEngines();
    void removeLeavesWhatIsNotARegularFile();
    void newDirectoryIsTheOwners();
    void directoryModes_data();
    void directoryModes();
};

void TestChartFiles::replaceWritesARegularFile() {
    QTemporaryDir dir;
    const fs::path target = fs::path(dir.path().toStdString()) / "out.pdf";
    std::ofstream(target) << "old";
    store::ReplaceFileDurably(target.string(), "new", 0600, dir.path().toStdString());
    QCOMPARE(readAll(target), std::string("new"));
    QCOMPARE(entries(dir), QStringList{"out.pdf"});
}

void TestChartFiles::replaceRefuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");    // fifo, directory or file
    QTest::addColumn<QString>("message"); // %1 the target
    QTest::newRow("a FIFO") << "out.pdf"
                            << "fifo"
                            << "%1 is a FIFO, not a regular file; choose another file";
    QTest::newRow("a directory") << "out.pdf"
                                 << "directory"
                                 << "%1 is a directory, not a regular file; choose another file";
    QTest::newRow("the chart") << "MSGRYDAT.vbx"
                               << "file"
                               << "%1 is the chart database; choose another file";
    QTest::newRow("the chart's journal")
        << "MSGRYDAT.vbx-journal"
        << "file"
        << "%1 is the chart database's journal; choose another file";
    QTest::newRow("the lock file") << "MSGRYDAT.vbx.lock"
                                   << "file"
                                   << "%1 is the lock file; choose another file";
    QTest::newRow("a backup not yet made") << "MSGRYDAT.vbx.20260101-000000.bak"
                                           << "none"
                                           << "%1 is a backup of the chart database; choose "
                                              "another file";
    QTest::newRow("the test records") << "brannex-tests.vbx"
                                      << "none"
                                      << "%1 is the test records database; choose another file";
    QTest::newRow("the test records' log") << "brannex-tests.vbx-wal"
                                           << "file"
                                           << "%1 is a file of the test records database; choose "
                                              "another file";
}

void TestChartFiles::replaceRefuses() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const fs::path target = fs::path(dir.path().toStdString()) / name.toStdString();
    if (kind == "fifo")
        QCOMPARE(::mkfifo(target.c_str(), 0600), 0);
    else if (kind == "directory")
        fs::create_directory(target);
    else if (kind == "file")
        std::ofstream(target) << "the program's own bytes";
    const QStringList before = entries(dir);
    try {
        store::ReplaceFileDurably(target.string(), "new", 0600, dir.path().toStdString());
        QFAIL("the replace went ahead");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), store::ErrorKind::InvalidArgument);
        QCOMPARE(QString::fromStdString(e.what()), message.arg(QString::fromStdString(target)));
    }
    QCOMPARE(entries(dir), before);
    QCOMPARE(fs::is_fifo(target), kind == "fifo");
    QCOMPARE(fs::is_directory(target), kind == "directory");
    if (kind == "file")
        QCOMPARE(readAll(target), std::string("the program's own bytes"));
}

// The engine's own names for the files it makes beside a database, as it
// makes them: every one the list names shows up, and nothing else does.
void TestChartFiles::sideFilesAreTheEngines() {
    QTemporaryDir dir;
    const std::string logged = dir.path().toStdString() + "/logged.db";
    const std::string journaled = dir.path().toStdString() + "/journaled.db";
    store::Database wal(logged, store::OpenMode::CreateNew, "");
    QCOMPARE(wal.pragma("PRAGMA journal_mode = WAL"), std::string("wal"));
    wal.exec("CREATE TABLE t (x INTEGER)");
    store::Database rollback(journaled, store::OpenMode::CreateNew, "");
    rollback.exec("CREATE TABLE t (x INTEGER)");
    // A change under way in the rollback journal's mode keeps the journal.
    rollback.exec("BEGIN; INSERT INTO t VALUES (1)");
    QCOMPARE(entries(dir), (QStringList{"journaled.db", "journaled.db-journal", "logged.db",
                                        "logged.db-shm", "logged.db-wal"}));
    QStringList listed;
    for (const store::DatabaseSideFile& side : store::kDatabaseSideFiles)
        listed << QString(side.suffix);
    QCOMPARE(listed, (QStringList{"-wal", "-shm", "-journal"}));
    for (const char* suffix : {store::kWalSuffix, store::kShmSuffix})
        QVERIFY(fs::exists(logged + suffix));
    QVERIFY(fs::exists(journaled + store::kDatabaseSideFiles[2].suffix));
    rollback.exec("ROLLBACK");
}

void TestChartFiles::removeLeavesWhatIsNotARegularFile() {
    QTemporaryDir dir;
    const std::string db = store::ChartDatabasePath(dir.path().toStdString()) + store::kInitSuffix;
    std::ofstream(db) << "half a chart";
    QCOMPARE(::mkfifo((db + store::kWalSuffix).c_str(), 0600), 0);
    fs::create_directory(db + store::kShmSuffix);
    std::ofstream(db + store::kDatabaseSideFiles[2].suffix) << "journal";
    store::RemoveDatabaseFiles(db);
    QCOMPARE(entries(dir), (QStringList{"MSGRYDAT.vbx.init-shm", "MSGRYDAT.vbx.init-wal"}));
}

void TestChartFiles::newDirectoryIsTheOwners() {
    QTemporaryDir dir;
    const fs::path made = fs::path(dir.path().toStdString()) / "a" / "b";
    const mode_t mask = ::umask(0);
    try {
        store::CreateApplicationDirectory(made);
    } catch (...) {
        ::umask(mask);
        throw;
    }
    ::umask(mask);
    for (const fs::path& path : {made.parent_path(), made}) {
        struct stat st {};
        QCOMPARE(::stat(path.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0700u);
    }
    // One already there is left as it is, and checked when it is used.
    store::CreateApplicationDirectory(made);
}

void TestChartFiles::directoryModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("refused");
    QTest::newRow("0700") << 0700 << false;
    QTest::newRow("0755") << 0755 << false;
    QTest::newRow("0711") << 0711 << false;
    QTest::newRow("0500") << 0500 << false;
    QTest::newRow("0720 group write") << 0720 << true;
    QTest::newRow("0702 others write") << 0702 << true;
    QTest::newRow("0777") << 0777 << true;
    QTest::newRow("1777 sticky") << 01777 << true;
}

void TestChartFiles::directoryModes() {
    QFETCH(int, mode);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QCOMPARE(::chmod(dir.path().toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);
    bool threw = false;
    try {
        store::RequireSafeApplicationDirectory(dir.path().toStdString());
    } catch (const store::Error& e) {
        threw = true;
        QCOMPARE(e.kind(), store::ErrorKind::SettingsUnsafe);
        QVERIFY2(QString::fromStdString(e.what()).startsWith("the application directory " +
                                                             dir.path() + " may be written"),
                 e.what());
    }
    ::chmod(dir.path().toLocal8Bit().constData(), 0700);
    QCOMPARE(threw, refused);
}

QTEST_GUILESS_MAIN(TestChartFiles)
#include "tst_chartfiles.moc"
