// The durable replace and the checks around the files beside the chart, on
// real files in a temporary directory: what may be replaced, what is refused
// before anything is written, a symbolic link written through, what killed
// writers left aside, and the modes a new application directory gets.

#include "store/database.h"
#include "store/filewriting.h"
#include "store/storeerror.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    void replaceThroughALink_data();
    void replaceThroughALink();
    void replaceRemovesWhatKilledWritersLeft();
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
    QCOMPARE(store::ReplaceFileDurably(target.string(), "new", 0600, dir.path().toStdString()),
             std::nullopt);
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
    QTest::newRow("the report definition") << "rptGreyCode.rpt"
                                           << "file"
                                           << "%1 is the report definition; choose another file";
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
        (void)store::ReplaceFileDurably(target.string(), "new", 0600, dir.path().toStdString());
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

void TestChartFiles::replaceThroughALink_data() {
    QTest::addColumn<QString>("leadsTo"); // what the link names, relative to the directory
    QTest::addColumn<QString>("there");   // what is there: none, file or directory
    QTest::addColumn<QString>("written"); // the file that gets the content, or empty
    QTest::addColumn<QString>("message"); // %1 the link, %2 the file it leads to
    QTest::newRow("a missing file") << "new.pdf"
                                    << "none"
                                    << "new.pdf"
                                    << "";
    QTest::newRow("a regular file") << "old.pdf"
                                    << "file"
                                    << "old.pdf"
                                    << "";
    QTest::newRow("a link to a regular file") << "second.pdf"
                                              << "file"
                                              << "old.pdf"
                                              << "";
    QTest::newRow("a file in another directory") << "sub/new.pdf"
                                                 << "none"
                                                 << "sub/new.pdf"
                                                 << "";
    QTest::newRow("a directory") << "folder"
                                 << "directory"
                                 << ""
                                 << "%1 is a directory, not a regular file; choose another file";
    QTest::newRow("the chart") << "MSGRYDAT.vbx"
                               << "file"
                               << ""
                               << "%1 is the chart database %2; choose another file";
    QTest::newRow("the chart's log, not made yet")
        << "MSGRYDAT.vbx-wal"
        << "none"
        << ""
        << "%1 is the chart database's write-ahead log %2; choose another file";
    QTest::newRow("the report definition") << "rptGreyCode.rpt"
                                           << "file"
                                           << ""
                                           << "%1 is the report definition %2; choose another file";
    QTest::newRow("into a missing directory")
        << "gone/new.pdf"
        << "none"
        << ""
        << "cannot write %1 (a symbolic link to %2): No such file or directory";
    QTest::newRow("itself, round a loop") << "loop.pdf"
                                          << "none"
                                          << ""
                                          << "%1 is a loop of symbolic links; choose another file";
}

// A symbolic link at the target stays a link, leading where it led; the
// file it leads to is written, or the write is refused naming the link.
void TestChartFiles::replaceThroughALink() {
    QFETCH(QString, leadsTo);
    QFETCH(QString, there);
    QFETCH(QString, written);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const fs::path base(dir.path().toStdString());
    fs::create_directory(base / "sub");
    std::ofstream(base / "old.pdf") << "old";
    fs::create_symlink("old.pdf", base / "second.pdf");
    fs::create_symlink("link.pdf", base / "loop.pdf");
    const fs::path end = base / leadsTo.toStdString();
    if (there == "file" && !fs::exists(end))
        std::ofstream(end) << "the program's own bytes";
    if (there == "directory")
        fs::create_directory(end);
    const fs::path link = base / "link.pdf";
    // Relative, as `ln -s` makes it.
    fs::create_symlink(leadsTo.toStdString(), link);
    std::error_code ec; // the loop has no end to examine
    const std::string before = fs::is_regular_file(end, ec) ? readAll(end) : std::string();

    try {
        QCOMPARE(store::ReplaceFileDurably(link.string(), "new", 0600, base), std::nullopt);
        QVERIFY2(!written.isEmpty(), "the write went ahead");
        QCOMPARE(readAll(base / written.toStdString()), std::string("new"));
    } catch (const store::Error& e) {
        QVERIFY2(written.isEmpty(), e.what());
        QCOMPARE(QString::fromStdString(e.what()),
                 message.replace("%1", QString::fromStdString(link.string()))
                     .replace("%2", QString::fromStdString(end.string())));
        if (fs::is_regular_file(end, ec))
            QCOMPARE(readAll(end), before);
        QCOMPARE(fs::is_directory(end, ec), there == "directory");
        if (there == "none" && leadsTo != "loop.pdf")
            QVERIFY(!fs::exists(fs::symlink_status(end)));
    }
    QVERIFY(fs::is_symlink(link));
    QCOMPARE(fs::read_symlink(link), fs::path(leadsTo.toStdString()));
    // Nothing is left aside, beside the link or beside the file it leads to.
    for (const fs::path& folder : {base, base / "sub"})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            QVERIFY2(entry.path().filename().string().find(".tmp") == std::string::npos,
                     entry.path().c_str());
}

// A writer killed before its rename leaves "<target>.tmp-N" behind; the next
// write of that target removes it, and only it: no aside file of a writer at
// work (it holds its file locked until the rename), of another target, of
// another pattern, or that is not a regular file.
void TestChartFiles::replaceRemovesWhatKilledWritersLeft() {
    QTemporaryDir dir;
    const fs::path base(dir.path().toStdString());
    std::ofstream(base / "out.pdf") << "old";
    for (const char* name :
         {"out.pdf.tmp-123456", "out.pdf.tmp-7", "out.pdf.tmp-99", "out.pdf.tmp", "out.pdf.tmp-12a",
          "out.pdf.tmp-55.pdf", "other.pdf.tmp-123456", "elsewhere"})
        std::ofstream(base / name) << "half a PDF";
    fs::create_directory(base / "out.pdf.tmp-4242");
    fs::create_symlink("elsewhere", base / "out.pdf.tmp-31");
    // A live writer's aside file: it holds the lock, as a writer at work does.
    const int live = ::open((base / "out.pdf.tmp-99").c_str(), O_RDWR | O_CLOEXEC);
    QVERIFY(live >= 0);
    QCOMPARE(::flock(live, LOCK_EX), 0);

    QCOMPARE(store::ReplaceFileDurably((base / "out.pdf").string(), "new", 0600, base),
             std::nullopt);
    ::close(live);
    QCOMPARE(readAll(base / "out.pdf"), std::string("new"));
    QCOMPARE(entries(dir),
             (QStringList{"elsewhere", "other.pdf.tmp-123456", "out.pdf", "out.pdf.tmp",
                          "out.pdf.tmp-12a", "out.pdf.tmp-31", "out.pdf.tmp-4242",
                          "out.pdf.tmp-55.pdf", "out.pdf.tmp-99"}));
    QCOMPARE(readAll(base / "elsewhere"), std::string("half a PDF"));

    // Through a link, what was left beside the file it leads to.
    fs::create_directory(base / "sub");
    std::ofstream(base / "sub" / "real.pdf.tmp-8") << "half a PDF";
    fs::create_symlink("sub/real.pdf", base / "link.pdf");
    QCOMPARE(store::ReplaceFileDurably((base / "link.pdf").string(), "new", 0600, base),
             std::nullopt);
    QVERIFY(fs::is_symlink(base / "link.pdf"));
    QCOMPARE(readAll(base / "sub" / "real.pdf"), std::string("new"));
    QCOMPARE(QDir(dir.filePath("sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"real.pdf"});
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
