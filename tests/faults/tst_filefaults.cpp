// The files beside the chart under faults a user or an attacker can cause:
// exports aimed at the program's own files or through symbolic links, output
// that cannot be written, FIFOs and devices in place of the files, a chart
// that is read-only for a while, an export killed at each step and one whose
// directory sync fails, and init and generate killed at random moments, each
// followed by the remedy the tool names.

#include "chartfixture.h"
#include "faultfixture.h"
#include "testheader.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The writers of a file the user names: the chart report and a test's worksheet.
const QStringList kPdfWriters = {"report", "test export"};

QStringList writerArguments(const QString& writer, const QString& target) {
    if (writer == "report")
        return {"report", "--pdf", target};
    return {"test", "export", "1", "--pdf", target};
}

// What a writer says when the file is written, as a pattern (the worksheet's
// line carries its record's digest).
QRegularExpression writtenLine(const QString& writer, const QString& target) {
    const QString pdf = QRegularExpression::escape(target);
    return QRegularExpression(writer == "report" ? "^wrote " + pdf + " from .*rptGreyCode\\.rpt\n$"
                                                 : "^wrote " + pdf + " \\(digest [0-9a-f]+\\)\n$");
}

// Starts test 1 in `dir`, the record `test export 1` writes.
bool startTest(const store::AppDirectory& dir, const QString& program = GILLHAM_PATH) {
    const auto run =
        fixture::runTool(program, {"test", "start", "-", "--dir", text(dir.string())},
                         fixture::testDescription(fixture::testHeader("N123AB", 5000)));
    return run.exitCode == 0 && run.out.startsWith("test 1 started");
}

bool isWholePdf(const std::optional<QByteArray>& bytes) {
    return bytes && bytes->startsWith("%PDF-") && bytes->trimmed().endsWith("%%EOF");
}

// What is left aside in `dir`: the names with ".tmp" in them.
QStringList asideFiles(const QString& dir) {
    return QDir(dir).entryList({"*.tmp*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

const QString kRepairRemedy = QStringLiteral(
    "FAIL  chart holds %1 rows, not whole runs of 1281 from -1000 to 127000 ft: the last %2 %3 "
    "the start of an interrupted generator run ('gillham repair' removes them, keeping a backup "
    "of the chart)\n");

} // namespace

class TestFileFaults : public faults::ChartSuite {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pdfOntoProgramFiles_data();
    void pdfOntoProgramFiles();
    void pdfThroughALink_data();
    void pdfThroughALink();
    void pdfThroughALinkIntoADirectoryNotOurs();
    void killedExportAtEachStep_data();
    void killedExportAtEachStep();
    void exportDirectorySyncFails_data();
    void exportDirectorySyncFails();
    void pdfOntoSpecialFiles_data();
    void pdfOntoSpecialFiles();
    void pdfOntoTheProgram_data();
    void pdfOntoTheProgram();
    void chartOntoProgramFiles_data();
    void chartOntoProgramFiles();
    void initUnderOpenUmask();
    void openDirectoryRefused_data();
    void openDirectoryRefused();
    void specialFilesBesideTheChart_data();
    void specialFilesBesideTheChart();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void readOnlyEpisode();
    void wrongSideFileModesAreNamed();
    void killedInit();
    void killedGenerate();
    void repairRefusesRowsNoRunStartsWith();
    void openingKeepsTheLocksOfOtherConnections();

private:
    QTemporaryDir runtimeDir_;
};

void TestFileFaults::initTestCase() {
    // Painting the report wants a runtime directory of the user's own.
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
    makeSoundChart();
}

void TestFileFaults::init() {
    copySoundChart();
    fs::copy_file(fs::path(GILLHAM_PATH).parent_path() / "rptGreyCode.rpt",
                  fs::path(appDir_) / "rptGreyCode.rpt");
}

void TestFileFaults::pdfOntoProgramFiles_data() {
    QTest::addColumn<QString>("writer"); // kPdfWriters
    QTest::addColumn<QString>("file");   // the program's file, in the directory
    QTest::addColumn<QString>("target"); // how the export names it
    QTest::addColumn<QString>("what");   // what the refusal calls it
    struct Row {
        const char* name;
        QString file;
        QString target;
        QString what;
    };
    const QList<Row> rows = {
        {"the chart", "MSGRYDAT.vbx", "MSGRYDAT.vbx", "the chart database"},
        {"the chart's -wal", "MSGRYDAT.vbx-wal", "MSGRYDAT.vbx-wal",
         "the chart database's write-ahead log"},
        {"the chart's -shm", "MSGRYDAT.vbx-shm", "MSGRYDAT.vbx-shm",
         "the chart database's shared-memory index"},
        {"the settings", "brannex.conf", "brannex.conf", "the settings file"},
        {"the pending settings", "brannex.conf.new", "brannex.conf.new",
         "the pending settings file"},
        {"the lock file", "MSGRYDAT.vbx.lock", "MSGRYDAT.vbx.lock", "the lock file"},
        {"a backup", "MSGRYDAT.vbx.20260102-030405.bak", "MSGRYDAT.vbx.20260102-030405.bak",
         "a backup of the chart database"},
        {"a second backup of one second", "MSGRYDAT.vbx.20260102-030405-2.bak",
         "MSGRYDAT.vbx.20260102-030405-2.bak", "a backup of the chart database"},
        {"the test records", "brannex-tests.vbx", "brannex-tests.vbx", "the test records database"},
        {"the report definition", "rptGreyCode.rpt", "rptGreyCode.rpt", "the report definition"},
        {"the chart by a winding path", "MSGRYDAT.vbx", "sub/../MSGRYDAT.vbx",
         "the chart database"},
        {"the chart through a symbolic link", "MSGRYDAT.vbx", "link.pdf", "the chart database"},
        {"the report definition through a symbolic link", "rptGreyCode.rpt", "link.pdf",
         "the report definition"},
        {"the settings through a hard link", "brannex.conf", "hard.pdf", "the settings file"},
        {"the report definition through a hard link", "rptGreyCode.rpt", "hard.pdf",
         "the report definition"},
        {"a backup through a hard link", "MSGRYDAT.vbx.20260102-030405.bak", "hard.pdf",
         "a backup of the chart database"},
    };
    for (const QString& writer : kPdfWriters)
        for (const Row& row : rows)
            QTest::addRow("%s, %s", qPrintable(writer), row.name)
                << writer << row.file << row.target << row.what;
}

void TestFileFaults::pdfOntoProgramFiles() {
    QFETCH(QString, writer);
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QString, what);
    const fs::path dir = appDir_;
    if (writer == "test export")
        QVERIFY(startTest(appDir_));
    const fs::path own = dir / file.toStdString();
    if (!fs::exists(own)) {
        std::ofstream(own) << "the program's own bytes\n";
        fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
    }
    fs::create_directory(dir / "sub");
    if (target == "link.pdf")
        fs::create_symlink(own, dir / "link.pdf");
    if (target == "hard.pdf")
        fs::create_hard_link(own, dir / "hard.pdf");
    const auto before = faults::fileBytes(own.string());
    const std::string named = (dir / target.toStdString()).string();

    const auto run = faults::gillham(appDir_, writerArguments(writer, text(named)));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The file by its own name too when the export named it otherwise.
    const QString called = target == file ? what : what + " " + text(own.string());
    QCOMPARE(run.err,
             QStringLiteral("gillham: %1 is %2; choose another file\n").arg(text(named), called));
    QVERIFY(faults::fileBytes(own.string()) == before);
    QVERIFY(faults::settingOpensChart(appDir_) || file == "brannex.conf.new");
}

void TestFileFaults::pdfOntoSpecialFiles_data() {
    QTest::addColumn<QString>("kind"); // what is at the export's path
    QTest::addColumn<QString>("message");
    QTest::newRow("a FIFO") << "fifo"
                            << "a FIFO";
    QTest::newRow("a device node") << "device"
                                   << "a device";
    QTest::newRow("a directory") << "directory"
                                 << "a directory";
    QTest::newRow("a symbolic link to a FIFO") << "link to fifo"
                                               << "a FIFO";
}

void TestFileFaults::pdfOntoSpecialFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Made in a directory of the test's own, never the machine's.
    QTemporaryDir out;
    const std::string node = (fs::path(out.path().toStdString()) / "node").string();
    std::string target = node;
    if (kind == "fifo" || kind == "link to fifo") {
        QCOMPARE(::mkfifo(node.c_str(), 0600), 0);
    } else if (kind == "device") {
        // The null device's numbers: a node root may make and nothing reads.
        if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this user may not make a device node");
    } else {
        fs::create_directory(node);
    }
    if (kind == "link to fifo") {
        target = node + ".pdf";
        fs::create_symlink(node, target);
    }
    struct stat before {};
    QCOMPARE(::lstat(node.c_str(), &before), 0);

    const auto run = faults::gillham(appDir_, {"report", "--pdf", text(target)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("gillham: %1 is %2, not a regular file; choose another file\n")
                          .arg(text(target), message));
    struct stat after {};
    QCOMPARE(::lstat(node.c_str(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(fs::is_symlink(target), kind == "link to fifo");
    // Nothing was written aside.
    const QStringList left =
        QDir(out.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    QCOMPARE(left.size(), kind == "link to fifo" ? 2 : 1);
}

void TestFileFaults::pdfOntoTheProgram_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("name"); // beside the program copy
    QTest::addColumn<QString>("what");
    const QList<std::pair<QString, QString>> files = {
        {"gillham", "the program gillham"},
        {"brannex", "the program brannex"},
        {"libbrannex_store.so", "a library of the program"},
        {"libsqlcipher.so.0", "a library of the program"},
        {"rptGreyCode.rpt", "the report definition"},
        {"../share/brannex/rptGreyCode.rpt", "the report definition"},
    };
    for (const QString& writer : kPdfWriters)
        for (const auto& [name, what] : files)
            QTest::addRow("%s, %s", qPrintable(writer), qPrintable(name)) << writer << name << what;
}

void TestFileFaults::pdfOntoTheProgram() {
    QFETCH(QString, writer);
    QFETCH(QString, name);
    QFETCH(QString, what);
    // A copy of the program whose application directory is its own, with the
    // report definition it ships in its shared files directory, run from
    // there as a technician runs it: the export names the file relatively.
    const fs::path bin = appDir_ / "bin";
    fs::create_directories(appDir_ / "share" / "brannex");
    fs::create_directory(bin);
    faults::copyChart(sound_, bin);
    fs::copy_file(GILLHAM_PATH, bin / "gillham");
    const fs::path own = (bin / name.toStdString()).lexically_normal();
    if (!fs::exists(own))
        std::ofstream(own) << "the program's own bytes\n";
    if (writer == "test export")
        QVERIFY(startTest(bin, text((bin / "gillham").string())));
    const auto before = faults::fileBytes(own.string());
    QProcess process;
    process.setWorkingDirectory(text(bin.string()));
    QStringList arguments = writerArguments(writer, name);
    process.start(text((bin / "gillham").string()), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("gillham: %1 is %2 %3; choose another file\n")
                 .arg(name, what, text(own.string())));
    QVERIFY(faults::fileBytes(own.string()) == before);
}

void TestFileFaults::pdfThroughALink_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("leadsTo"); // what the link names, relative to its directory
    QTest::addColumn<QString>("there");   // none, file or directory
    QTest::addColumn<QString>("refusal"); // %1 the link, %2 the file it leads to; empty: written
    const QList<std::array<QString, 4>> rows = {
        {"a missing file", "new.pdf", "none", ""},
        {"a regular file", "old.pdf", "file", ""},
        {"a directory", "folder", "directory",
         "%1 is a directory, not a regular file; choose another file"},
        {"the chart", "MSGRYDAT.vbx", "own", "%1 is the chart database %2; choose another file"},
        {"the records' log, not made yet", "brannex-tests.vbx-wal", "none",
         "%1 is a file of the test records database %2; choose another file"},
        {"into a missing directory", "gone/new.pdf", "none",
         "cannot write %1 (a symbolic link to %2): No such file or directory"},
    };
    for (const QString& writer : kPdfWriters)
        for (const auto& [name, leadsTo, there, refusal] : rows)
            QTest::addRow("%s, %s", qPrintable(writer), qPrintable(name))
                << writer << leadsTo << there << refusal;
}

// `ln -s new.pdf link.pdf; gillham ... --pdf link.pdf`: the link stays a link
// and the file it leads to is written, or the export is refused naming it.
void TestFileFaults::pdfThroughALink() {
    QFETCH(QString, writer);
    QFETCH(QString, leadsTo);
    QFETCH(QString, there);
    QFETCH(QString, refusal);
    if (writer == "test export")
        QVERIFY(startTest(appDir_));
    const fs::path dir = appDir_;
    const fs::path end = dir / leadsTo.toStdString();
    if (there == "file")
        std::ofstream(end) << "old";
    if (there == "directory")
        fs::create_directory(end);
    const auto before = faults::fileBytes(end.string());
    const fs::path link = dir / "link.pdf";
    fs::create_symlink(leadsTo.toStdString(), link);

    const auto run = faults::gillham(appDir_, writerArguments(writer, text(link.string())));
    if (refusal.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(writtenLine(writer, text(link.string())).match(run.out).hasMatch(),
                 qPrintable(run.out));
        QVERIFY(isWholePdf(faults::fileBytes(end.string())));
    } else {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "gillham: " +
                              QString(refusal)
                                  .replace("%1", text(link.string()))
                                  .replace("%2", text(end.string())) +
                              "\n");
        QVERIFY(faults::fileBytes(end.string()) == before);
        QCOMPARE(fs::is_directory(end), there == "directory");
    }
    QVERIFY(fs::is_symlink(link));
    QCOMPARE(fs::read_symlink(link), fs::path(leadsTo.toStdString()));
    QCOMPARE(asideFiles(dir_->path()), QStringList());
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
}

// A link that leads into a directory this user may not write: refused by
// the link's name, as `nobody`, and the link stays.
void TestFileFaults::pdfThroughALinkIntoADirectoryNotOurs() {
    QTemporaryDir parent;
    const store::AppDirectory dir = faults::nobodysChart(parent, sound_);
    if (dir.empty())
        QSKIP("this user cannot give files to nobody");
    // The report definition in nobody's directory: the one beside the
    // program may lie where nobody cannot read (a checkout under /root).
    const fs::path definition = dir / "rptGreyCode.rpt";
    fs::copy_file(fs::path(GILLHAM_PATH).parent_path() / "rptGreyCode.rpt", definition);
    QVERIFY(fixture::giveToNobody(definition));
    const fs::path locked = fs::path(parent.path().toStdString()) / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    const fs::path link = dir / "link.pdf";
    fs::create_symlink("../locked/new.pdf", link);
    // gillham hands the PDF to the brannex beside it, which nobody must be
    // able to start: the build's own may lie where nobody cannot search.
    const fs::path programs = fs::path(parent.path().toStdString()) / "programs";
    fs::create_directory(programs);
    fs::copy_file(GILLHAM_PATH, programs / "gillham");
    fs::copy_file(BRANNEX_PATH, programs / "brannex");
    const auto run =
        fixture::runAsNobody(QString::fromStdString((programs / "gillham").string()),
                             {"report", "--pdf", text(link.string()), "--dir", text(dir.string())});
    QCOMPARE(run.exitCode, 1);
    // Last, after what the toolkit says of a runtime directory that is not nobody's.
    const QString refusal =
        QStringLiteral("gillham: cannot write %1 (a symbolic link to %2): Permission denied\n")
            .arg(text(link.string()), text((dir / "../locked/new.pdf").string()));
    QVERIFY2(run.err.endsWith(refusal), qPrintable(run.err));
    QVERIFY(fs::is_symlink(link));
    QVERIFY(fs::is_empty(locked));
    QCOMPARE(QDir(text(dir.string())).entryList({"*.tmp*"}, QDir::AllEntries), QStringList());
}

void TestFileFaults::killedExportAtEachStep_data() {
    QTest::addColumn<QString>("syscall");
    QTest::addColumn<QString>("step");
    // The export's own steps: create the file aside, lock it, write it, sync
    // it, rename it into place, sync the directory.
    QTest::newRow("creating the file aside") << "openat"
                                             << "create";
    QTest::newRow("locking it") << "flock"
                                << "lock";
    QTest::newRow("writing it") << "write"
                                << "write";
    QTest::newRow("syncing it") << "fsync"
                                << "sync";
    QTest::newRow("renaming it into place") << "rename"
                                            << "rename";
    QTest::newRow("syncing the directory") << "fsync"
                                           << "sync directory";
}

// `report --pdf` killed at each of its file-changing steps: the target is
// the old file or the whole new one, never a part, and what the killed run
// left aside the next export of the same target removes.
void TestFileFaults::killedExportAtEachStep() {
    QFETCH(QString, syscall);
    QFETCH(QString, step);
    // As the trace shows the files, with any link in the path resolved.
    const QString dir = QDir(dir_->path()).canonicalPath();
    const QString pdf = dir + "/chart.pdf";
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old export\n");
    old.close();
    // Which call of `syscall` is the step, from an undisturbed run with each
    // call's file shown (the first run may fill the font cache, so twice).
    const QString log = dir + "/strace.log";
    const QString sanitizerOptions =
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0";
    for (int run = 0; run < 2; ++run) {
        const auto traced = fixture::runTool(
            "env", {sanitizerOptions, "strace", "-f", "-qq", "-y", "-o", log, "-e",
                    "trace=" + syscall, GILLHAM_PATH, "report", "--pdf", pdf, "--dir", dir});
        QVERIFY2(traced.exitCode == 0, qPrintable(traced.err));
    }
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString aside = QRegularExpression::escape(pdf + ".tmp-") + "[0-9]+";
    const QRegularExpression ofStep(step == "create"   ? "openat\\(.*\"" + aside + "\""
                                    : step == "rename" ? "rename\\(\"" + aside + "\""
                                    : step == "sync directory"
                                        ? "fsync\\(\\d+<" + QRegularExpression::escape(dir) + ">\\)"
                                        : syscall + "\\(\\d+<" + aside + ">");
    int when = 0;
    int calls = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.contains(QRegularExpression("^\\d+\\s+" + syscall + "\\(")))
            continue;
        ++calls;
        if (when == 0 && ofStep.match(line).hasMatch())
            when = calls;
    }
    QVERIFY2(when > 0, qPrintable("no " + step + " call in the trace"));
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("the old export\n");
    old.close();

    const auto killed = fixture::runTool(
        "strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                   QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(when),
                   GILLHAM_PATH, "report", "--pdf", pdf, "--dir", dir});
    QVERIFY2(killed.out.isEmpty(), qPrintable(killed.out));
    const auto after = faults::fileBytes(pdf.toStdString());
    const bool renamed = step == "sync directory";
    QVERIFY2(renamed ? isWholePdf(after) : after == QByteArray("the old export\n"),
             qPrintable(step));
    // Killed with its file aside, the run leaves it; the next export removes it.
    QCOMPARE(asideFiles(dir).size(), step == "create" || renamed ? 0 : 1);
    const auto next = faults::gillham(appDir_, {"report", "--pdf", pdf});
    QVERIFY2(next.exitCode == 0, qPrintable(next.err));
    QVERIFY(isWholePdf(faults::fileBytes(pdf.toStdString())));
    QCOMPARE(asideFiles(dir), QStringList());
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
}

void TestFileFaults::exportDirectorySyncFails_data() {
    QTest::addColumn<QString>("writer");
    for (const QString& writer : kPdfWriters)
        QTest::newRow(qPrintable(writer)) << writer;
}

// The PDF is in place once renamed: a failed directory sync after it is told
// as a change that took effect (exit 4), not as a PDF that failed.
void TestFileFaults::exportDirectorySyncFails() {
    QFETCH(QString, writer);
    // As the trace shows the files, with any link in the path resolved.
    const QString dir = QDir(dir_->path()).canonicalPath();
    if (writer == "test export")
        QVERIFY(startTest(appDir_));
    const QString pdf = dir + "/out.pdf";
    const QString log = dir + "/strace.log";
    const QString sanitizerOptions =
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0";
    const QStringList command =
        QStringList{GILLHAM_PATH} + writerArguments(writer, pdf) + QStringList{"--dir", dir};
    // The directory's sync is the last fsync of an undisturbed run.
    int when = 0;
    for (int run = 0; run < 2; ++run) {
        const auto traced =
            fixture::runTool("env", QStringList{sanitizerOptions, "strace", "-f", "-qq", "-y", "-o",
                                                log, "-e", "trace=fsync"} +
                                        command);
        QVERIFY2(traced.exitCode == 0, qPrintable(traced.err));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        when = static_cast<int>(lines.filter(QRegularExpression(R"(^\d+\s+fsync\()")).size());
        QVERIFY(
            lines
                .filter(QRegularExpression("fsync\\(\\d+<" + QRegularExpression::escape(dir) + ">"))
                .size() == 1);
    }
    QFile::remove(pdf);
    const auto run = fixture::runTool(
        "env",
        QStringList{sanitizerOptions, "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                    "-e", QStringLiteral("inject=fsync:error=EIO:when=%1").arg(when)} +
            command);
    QCOMPARE(run.exitCode, 4);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.endsWith(
                 QStringLiteral("; syncing the directory failed: cannot sync the directory %1: "
                                "Input/output error\n")
                     .arg(dir)),
             qPrintable(run.err));
    // The line it prints when all went well, and what failed after.
    QVERIFY2(writtenLine(writer, pdf)
                 .match(run.err.mid(QString("gillham: ").size())
                            .section("; syncing the directory failed", 0, 0) +
                        "\n")
                 .hasMatch(),
             qPrintable(run.err));
    QVERIFY(isWholePdf(faults::fileBytes(pdf.toStdString())));
    QCOMPARE(asideFiles(dir), QStringList());
}

void TestFileFaults::chartOntoProgramFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");
    QTest::newRow("the chart") << "MSGRYDAT.vbx"
                               << "the chart database";
    QTest::newRow("the settings") << "brannex.conf"
                                  << "the settings file";
    QTest::newRow("the lock file") << "MSGRYDAT.vbx.lock"
                                   << "the lock file";
    QTest::newRow("a backup") << "MSGRYDAT.vbx.20260102-030405.bak"
                              << "a backup of the chart database";
    QTest::newRow("the pending settings") << "brannex.conf.new"
                                          << "the pending settings file";
    QTest::newRow("the test records") << "brannex-tests.vbx"
                                      << "the test records database";
    QTest::newRow("the test records' log") << "brannex-tests.vbx-wal"
                                           << "a file of the test records database";
    QTest::newRow("the report definition") << "rptGreyCode.rpt"
                                           << "the report definition";
}

void TestFileFaults::chartOntoProgramFiles() {
    QFETCH(QString, file);
    QFETCH(QString, what);
    const std::string own = (fs::path(appDir_) / file.toStdString()).string();
    if (!fs::exists(own))
        std::ofstream(own) << "the program's own bytes\n";
    const auto before = faults::fileBytes(own);
    // Opened for reading and writing by the shell, so nothing truncates it
    // before the program runs.
    const auto run = fixture::runTool("sh", {"-c", R"(exec "$0" chart --dir "$1" 1<>"$2")",
                                             GILLHAM_PATH, dir_->path(), text(own)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("gillham: standard output is %1 %2; choose another file\n")
                          .arg(what, text(own)));
    QVERIFY(faults::fileBytes(own) == before);
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
}

void TestFileFaults::initUnderOpenUmask() {
    const fs::path parent = fs::path(dir_->path().toStdString()) / "new";
    const fs::path dir = parent / "app";
    const auto run = fixture::runTool(
        "sh", {"-c", R"(umask 000; exec "$0" init --dir "$1")", GILLHAM_PATH, text(dir.string())});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const auto modeOf = [](const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(parent), 0700);
    QCOMPARE(modeOf(dir), 0700);
    QCOMPARE(modeOf(store::SettingsFilePath(dir)), 0600);
    QCOMPARE(faults::gillham(dir, {"alt", "23049"}).out, QString(faults::kAltitudeLine));

    // A directory someone else opened to all is not one init fills.
    const fs::path open = fs::path(dir_->path().toStdString()) / "open";
    fs::create_directory(open);
    QCOMPARE(::chmod(open.c_str(), 0777), 0);
    const auto refused = faults::gillham(open, {"init"});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err,
             QStringLiteral("gillham: the application directory %1 may be written by others (mode "
                            "0777), who could replace its settings or chart; it must be writable "
                            "by its owner only (chmod go-w)\n")
                 .arg(text(open.string())));
    QVERIFY(fs::is_empty(open));
}

void TestFileFaults::openDirectoryRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    const QList<QStringList> commands = {
        {"alt", "23049"},
        {"squawk", "5020"},
        {"chart"},
        {"check"},
        {"generate"},
        {"repair"},
        {"marker"},
        {"marker", "--clear"},
        {"password", "set"},
        {"report", "--pdf", "@/chart.pdf"},
        {"linecheck", "5000=5000"},
    };
    for (const QStringList& command : commands) {
        const QByteArray name = command.join(' ').toUtf8();
        QTest::newRow("0777, " + name) << 0777 << command << true;
        QTest::newRow("0770, " + name) << 0770 << command << true;
        QTest::newRow("0702, " + name) << 0702 << command << true;
    }
    // Read and search by others are not write.
    QTest::newRow("0755, alt") << 0755 << QStringList{"alt", "23049"} << false;
    QTest::newRow("0755, generate") << 0755 << QStringList{"generate"} << false;
    QTest::newRow("0711, chart") << 0711 << QStringList{"chart"} << false;
}

void TestFileFaults::openDirectoryRefused() {
    QFETCH(int, mode);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    for (QString& argument : arguments)
        argument.replace("@", dir_->path());
    const std::string db = store::ChartDatabasePath(appDir_);
    const auto before = faults::fileBytes(db);
    QCOMPARE(::chmod(dir_->path().toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);
    const auto run = faults::gillham(appDir_, arguments, "plokmn\n");
    ::chmod(dir_->path().toLocal8Bit().constData(), 0700);
    if (!refused) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        return;
    }
    QCOMPARE(run.exitCode, 1);
    const QString octal = QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
    const QString message =
        QStringLiteral("the application directory %1 may be written by others (mode %2), who "
                       "could replace its settings or chart; it must be writable by its owner "
                       "only (chmod go-w)\n")
            .arg(dir_->path(), octal);
    if (arguments.first() == "check")
        QVERIFY2(run.out.contains("FAIL  " + message), qPrintable(run.out));
    else if (arguments.first() == "report")
        QCOMPARE(run.err, "gillham: cannot read the chart: " + message);
    else
        QCOMPARE(run.err, "gillham: " + message);
    QVERIFY(faults::fileBytes(db) == before);
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
    QVERIFY(!fs::exists(fs::path(dir_->path().toStdString()) / "chart.pdf"));
}

void TestFileFaults::specialFilesBesideTheChart_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind"); // fifo or directory
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("what");
    const QList<std::pair<QString, QString>> files = {
        {"MSGRYDAT.vbx-wal", "the chart database's write-ahead log"},
        {"MSGRYDAT.vbx-shm", "the chart database's shared-memory index"},
        {"MSGRYDAT.vbx-journal", "the chart database's journal"},
        {"MSGRYDAT.vbx.lock", "the lock file"},
        {"brannex.conf.new", "the pending settings file"},
    };
    for (const auto& [file, what] : files)
        for (const QString& kind : {QStringLiteral("fifo"), QStringLiteral("directory")}) {
            const QByteArray row = (file + " " + kind).toUtf8();
            QTest::newRow(row + ", init") << file << kind << QStringList{"init"} << what;
            QTest::newRow(row + ", alt") << file << kind << QStringList{"alt", "23049"} << what;
            QTest::newRow(row + ", chart") << file << kind << QStringList{"chart"} << what;
        }
    QTest::newRow("init left a FIFO as the chart being built")
        << "MSGRYDAT.vbx.init"
        << "fifo" << QStringList{"init"} << "the chart being built";
    QTest::newRow("init left a directory as the chart being built's log")
        << "MSGRYDAT.vbx.init-wal"
        << "directory" << QStringList{"init"} << "the write-ahead log of the chart being built";
}

void TestFileFaults::specialFilesBesideTheChart() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QStringList, arguments);
    QFETCH(QString, what);
    const bool init = arguments.first() == "init";
    // init works in a directory where nothing but the special file is.
    QTemporaryDir fresh;
    const store::AppDirectory dir = init ? fixture::appDir(fresh) : appDir_;
    const std::string path = (fs::path(dir) / file.toStdString()).string();
    if (kind == "fifo")
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    else
        fs::create_directory(path);
    const QStringList entries =
        QDir(text(dir.string()))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    const auto before = faults::fileBytes(store::ChartDatabasePath(dir));

    const auto run = faults::gillham(dir, arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("gillham: %1 %2 is %3, not a regular file\n")
                          .arg(what, text(path), kind == "fifo" ? "a FIFO" : "a directory"));
    QCOMPARE(run.out, QString());
    // The special file stays, and nothing was written beside it.
    QCOMPARE(fs::is_fifo(path), kind == "fifo");
    QCOMPARE(fs::is_directory(path), kind == "directory");
    QCOMPARE(QDir(text(dir.string()))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
             entries);
    QVERIFY(faults::fileBytes(store::ChartDatabasePath(dir)) == before);
}

void TestFileFaults::outputThatCannotBeWritten_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("alt") << QStringList{"alt", "23049"} << QByteArray();
    QTest::newRow("alt from standard input") << QStringList{"alt", "-"} << QByteArray("5000\n");
    QTest::newRow("squawk") << QStringList{"squawk", "5020"} << QByteArray();
    QTest::newRow("code") << QStringList{"code", "00101000010"} << QByteArray();
    QTest::newRow("chart as csv") << QStringList{"chart", "--format", "csv"} << QByteArray();
    QTest::newRow("chart as json") << QStringList{"chart", "--json"} << QByteArray();
    QTest::newRow("check") << QStringList{"check"} << QByteArray();
    QTest::newRow("marker") << QStringList{"marker"} << QByteArray();
    QTest::newRow("marker --clear") << QStringList{"marker", "--clear"} << QByteArray();
    QTest::newRow("linecheck") << QStringList{"linecheck", "5000=5000"} << QByteArray();
    QTest::newRow("repair") << QStringList{"repair"} << QByteArray();
    QTest::newRow("generate") << QStringList{"generate"} << QByteArray();
    QTest::newRow("password set") << QStringList{"password", "set"} << QByteArray("plokmn\n");
    QTest::newRow("report --pdf") << QStringList{"report", "--pdf", "@/chart.pdf"} << QByteArray();
    QTest::newRow("init") << QStringList{"init", "--dir", "@/fresh"} << QByteArray();
    QTest::newRow("--help") << QStringList{"--help"} << QByteArray();
    QTest::newRow("--version") << QStringList{"--version"} << QByteArray();
}

void TestFileFaults::outputThatCannotBeWritten() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    for (QString& argument : arguments)
        argument.replace("@", dir_->path());
    if (!arguments.contains("--dir"))
        arguments << "--dir" << dir_->path();
    QProcess process;
    process.setStandardOutputFile("/dev/full");
    process.start(GILLHAM_PATH, arguments);
    process.write(input);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString("gillham: cannot write to standard output: No space left on device\n"));
}

void TestFileFaults::onlyRegularFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind"); // fifo, directory or device
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // %1 the file's path

    QTest::newRow("chart is a FIFO, check")
        << "MSGRYDAT.vbx"
        << "fifo" << QStringList{"check"}
        << "FAIL  the chart database %1 is a FIFO, not a regular file\n";
    QTest::newRow("chart is a FIFO, alt")
        << "MSGRYDAT.vbx"
        << "fifo" << QStringList{"alt", "23049"}
        << "gillham: the chart database %1 is a FIFO, not a regular file\n";
    QTest::newRow("chart is a directory")
        << "MSGRYDAT.vbx"
        << "directory" << QStringList{"chart"}
        << "gillham: the chart database %1 is a directory, not a regular file\n";
    QTest::newRow("settings are a FIFO, alt")
        << "brannex.conf"
        << "fifo" << QStringList{"alt", "23049"}
        << "gillham: the settings file %1 is a FIFO, not a regular file\n";
    QTest::newRow("settings are a FIFO, check")
        << "brannex.conf"
        << "fifo" << QStringList{"check"}
        << "FAIL  the settings file %1 is a FIFO, not a regular file\n";
    QTest::newRow("settings are a device")
        << "brannex.conf"
        << "device" << QStringList{"squawk", "5020"}
        << "gillham: the settings file %1 is a device, not a regular file\n";
    QTest::newRow("pending settings are a FIFO")
        << "brannex.conf.new"
        << "fifo" << QStringList{"alt", "23049"}
        << "gillham: the pending settings file %1 is a FIFO, not a regular file\n";
    QTest::newRow("settings are a dangling link, alt")
        << "brannex.conf"
        << "dangling" << QStringList{"alt", "23049"}
        << "gillham: the settings file %1 is a symbolic link to a missing file\n";
    QTest::newRow("settings are a dangling link, check")
        << "brannex.conf"
        << "dangling" << QStringList{"check"}
        << "FAIL  the settings file %1 is a symbolic link to a missing file\n";
    QTest::newRow("settings are a dangling link, init")
        << "brannex.conf"
        << "dangling" << QStringList{"init"}
        << "gillham: the settings file %1 is a symbolic link to a missing file\n";
    QTest::newRow("chart is a dangling link")
        << "MSGRYDAT.vbx"
        << "dangling" << QStringList{"squawk", "5020"}
        << "gillham: the chart database %1 is a symbolic link to a missing file\n";
    QTest::newRow("report definition is a FIFO")
        << "rptGreyCode.rpt"
        << "fifo" << QStringList{"report", "--pdf", "@/chart.pdf"}
        << "gillham: the report definition %1 is a FIFO, not a regular file\n";
}

void TestFileFaults::onlyRegularFiles() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const std::string path = (fs::path(appDir_) / file.toStdString()).string();
    fs::remove(path);
    if (kind == "fifo")
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    else if (kind == "directory")
        fs::create_directory(path);
    else if (kind == "dangling")
        fs::create_symlink(path + ".gone", path);
    else
        fs::create_symlink("/dev/zero", path);
    // init finds the chart there already.
    if (arguments.first() == "init" && file != "MSGRYDAT.vbx")
        fs::remove(store::ChartDatabasePath(appDir_));
    // The pending setting is only read when the setting fails.
    if (file == "brannex.conf.new")
        store::WriteChartDatabasePassword(appDir_, "qazwsx");
    for (QString& argument : arguments)
        argument.replace("@", dir_->path());

    // A reader blocked on the FIFO, or one reading the device to its end,
    // would never answer: the run would end the suite at its deadline.
    const auto run = faults::gillham(appDir_, arguments);
    QCOMPARE(run.exitCode, 1);
    const QString expected = message.arg(text(path));
    if (message.startsWith("FAIL"))
        QVERIFY2(run.out.contains(expected), qPrintable(run.out));
    else
        QCOMPARE(run.err, expected);
}

void TestFileFaults::readOnlyEpisode() {
    QTemporaryDir parent;
    const store::AppDirectory dir = faults::nobodysChart(parent, sound_);
    QVERIFY(!dir.empty());
    const std::string db = store::ChartDatabasePath(dir);
    const QString dirText = text(dir.string());
    const auto convertsAsNobody = [&](const QString& stage) {
        const auto alt = fixture::runAsNobody(GILLHAM_PATH, {"alt", "23049", "--dir", dirText});
        QVERIFY2(alt.exitCode == 0, qPrintable(stage + ": " + alt.err));
        QCOMPARE(alt.out, QString(faults::kAltitudeLine));
        const auto check = fixture::runAsNobody(GILLHAM_PATH, {"check", "--dir", dirText});
        QVERIFY2(check.exitCode == 0, qPrintable(stage + ": " + check.out));
        const auto chart = fixture::runAsNobody(GILLHAM_PATH, {"chart", "--dir", dirText});
        QCOMPARE(chart.exitCode, 0);
        QCOMPARE(chart.out.count('\n'), store::kChartRowCount + 1);
    };
    const auto noSideFiles = [&](const QString& stage) {
        for (const store::DatabaseSideFile& side : store::kDatabaseSideFiles)
            QVERIFY2(!fs::exists(db + side.suffix),
                     qPrintable(stage + ": " + side.suffix + " left"));
    };
    const auto before = faults::fileBytes(db);

    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    convertsAsNobody("read-only file");
    noSideFiles("read-only file");
    const auto generate = fixture::runAsNobody(GILLHAM_PATH, {"generate", "--dir", dirText});
    QCOMPARE(generate.exitCode, 1);
    QCOMPARE(generate.err,
             QStringLiteral("gillham: the chart %1 cannot be written (its file or its directory "
                            "is read-only)\n")
                 .arg(text(db)));
    noSideFiles("generate refused");

    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    convertsAsNobody("read-only directory");
    noSideFiles("read-only directory");
    QVERIFY(faults::fileBytes(db) == before);

    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    convertsAsNobody("writable again");
    const auto marker = fixture::runAsNobody(GILLHAM_PATH, {"generate", "--dir", dirText});
    QVERIFY2(marker.exitCode == 0, qPrintable(marker.err));
    const auto check = fixture::runAsNobody(GILLHAM_PATH, {"check", "--dir", dirText});
    QVERIFY2(check.exitCode == 0, qPrintable(check.out));
    QVERIFY(check.out.contains("chart holds 2562 rows (2 full generator runs)"));
}

void TestFileFaults::wrongSideFileModesAreNamed() {
    const std::string db = store::ChartDatabasePath(appDir_);
    for (const char* suffix : {store::kWalSuffix, store::kShmSuffix}) {
        std::ofstream(db + suffix).close();
        fs::permissions(db + suffix,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::replace);
    }
    const auto run = faults::gillham(appDir_, {"check"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.out.startsWith(
            QStringLiteral(
                "FAIL  %1-wal has mode 0444 although the chart is writable (chmod it like the "
                "chart, or delete it when no program has the chart open); %1-shm has mode 0444 "
                "although the chart is writable (chmod it like the chart, or delete it when no "
                "program has the chart open)\n")
                .arg(text(db))),
        qPrintable(run.out));
}

void TestFileFaults::killedInit() {
    constexpr int kKills = 20;
    const quint32 seed = faults::testSeed();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(faults::gillham(fs::path(appDir_) / "timed", {"init"}).exitCode, 0);
    const qint64 runMs = std::max<qint64>(timer.elapsed(), 1);

    int complete = 0;
    int nothing = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const store::AppDirectory dir = fs::path(appDir_) / ("init" + std::to_string(kill));
        // A little past the whole run too, so some kills come after the chart is in place.
        const qint64 killAtMs = random.bounded(runMs * 5 / 4);
        {
            faults::Peer init(GILLHAM_PATH, {"init", "--dir", text(dir.string())});
            QThread::msleep(static_cast<unsigned long>(killAtMs));
            init.killHard();
        }
        const QString where =
            QStringLiteral("kill %1 at %2 ms of %3").arg(kill).arg(killAtMs).arg(runMs);
        if (fs::exists(store::ChartDatabasePath(dir))) {
            ++complete; // a chart in place is a whole one
        } else {
            ++nothing;
            const auto again = faults::gillham(dir, {"init"});
            QVERIFY2(again.exitCode == 0, qPrintable(where + ": " + again.err));
        }
        const auto check = faults::gillham(dir, {"check"});
        QVERIFY2(check.exitCode == 0, qPrintable(where + ": " + check.out + check.err));
        QCOMPARE(faults::gillham(dir, {"alt", "23049"}).out, QString(faults::kAltitudeLine));
    }
    qInfo("%d killed inits: %d left a complete chart, %d left none (init again mended them)",
          kKills, complete, nothing);
}

void TestFileFaults::killedGenerate() {
    if (qEnvironmentVariableIsSet("BRANNEX_SKIP_KILLED_GENERATE"))
        QSKIP("run by tst_filefaults_killedgenerate");
    constexpr int kKills = 20;
    const quint32 seed = faults::testSeed();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(faults::gillham(appDir_, {"generate"}).exitCode, 0);
    const qint64 runMs = std::max<qint64>(timer.elapsed(), 1);

    int repaired = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const qint64 killAtMs = random.bounded(runMs);
        {
            faults::Peer generate(GILLHAM_PATH, {"generate", "--dir", dir_->path()});
            QThread::msleep(static_cast<unsigned long>(killAtMs));
            generate.killHard();
        }
        const QString where =
            QStringLiteral("kill %1 at %2 ms of %3").arg(kill).arg(killAtMs).arg(runMs);
        const int rows = faults::readFileState(appDir_).rows;
        const int extra = rows % store::kChartRowCount;
        const auto check = faults::gillham(appDir_, {"check"});
        if (extra == 0) {
            QVERIFY2(check.exitCode == 0, qPrintable(where + ": " + check.out));
            continue;
        }
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.out.contains(
                     kRepairRemedy.arg(rows).arg(extra).arg(extra == 1 ? "row is" : "rows are")),
                 qPrintable(where + ": " + check.out));
        const auto repair = faults::gillham(appDir_, {"repair"});
        QVERIFY2(repair.exitCode == 0, qPrintable(where + ": " + repair.err));
        const QString prefix =
            QStringLiteral("removed the %1 rows of an interrupted generator run from %2; the chart "
                           "before is in ")
                .arg(extra)
                .arg(text(store::ChartDatabasePath(appDir_)));
        QVERIFY2(repair.out.startsWith(prefix), qPrintable(repair.out));
        const std::string backup = repair.out.mid(prefix.size()).trimmed().toStdString();
        QVERIFY2(fs::exists(backup), backup.c_str());
        // The backup holds the chart as it was, under the same password.
        {
            auto copy = std::make_unique<store::Connection>();
            copy->SetDatabasePassword(store::ReadChartDatabasePassword(appDir_));
            copy->SetAccess(store::Connection::Access::Immutable);
            copy->Open(backup);
            store::Recordset rs;
            rs.Open("SELECT count(*) AS n FROM tblGillhamChart", *copy);
            QCOMPARE(rs.Fields("n").toInt32(), rows);
        }
        fs::remove(backup);
        ++repaired;
        const auto after = faults::gillham(appDir_, {"check"});
        QVERIFY2(after.exitCode == 0, qPrintable(where + ": " + after.out));
        QCOMPARE(faults::readFileState(appDir_).rows, rows - extra);
    }
    qInfo("%d killed generates: %d left a partial run that repair removed", kKills, repaired);
}

void TestFileFaults::repairRefusesRowsNoRunStartsWith() {
    fixture::execute(appDir_, "INSERT INTO tblGillhamChart SELECT * FROM tblGillhamChart "
                              "WHERE lngAltitude = 5000");
    const std::string db = store::ChartDatabasePath(appDir_);
    const auto before = faults::fileBytes(db);
    const auto check = faults::gillham(appDir_, {"check"});
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains("FAIL  chart holds 1282 rows, not whole runs of 1281 from -1000 "
                                "to 127000 ft: stored row 1282 has altitude 5000 ft where -1000 "
                                "ft comes, which no generator run starts with, so 'gillham "
                                "repair' cannot mend it (restore the chart from a backup)\n"),
             qPrintable(check.out));
    const auto repair = faults::gillham(appDir_, {"repair"});
    QCOMPARE(repair.exitCode, 1);
    QCOMPARE(repair.err, QString("gillham: the 1 row after the last whole run is not the start "
                                 "of a generator run (stored row 1282 has altitude 5000 ft where "
                                 "-1000 ft comes, which no generator run starts with); nothing "
                                 "was changed\n"));
    QVERIFY(faults::fileBytes(db) == before);
    QCOMPARE(QDir(dir_->path()).entryList({"*.bak"}, QDir::Files), QStringList());
}

void TestFileFaults::openingKeepsTheLocksOfOtherConnections() {
    // A connection in WAL mode holds a shared lock on the chart for its life;
    // a process that closed any descriptor of the chart would lose it, and
    // the next process to close its own connection would take the log away.
    const std::string db = store::ChartDatabasePath(appDir_);
    auto open = store::OpenChartConnection(appDir_, store::Connection::Access::ReadOnly);
    QVERIFY(fs::exists(db + store::kWalSuffix));
    for (int i = 0; i < 3; ++i)
        store::OpenChartConnection(appDir_, store::Connection::Access::ReadOnly).reset();
    (void)store::ReadChartDatabasePassword(appDir_);
    // A writer's close takes the log away only when it finds no other connection.
    QCOMPARE(faults::gillham(appDir_, {"repair"}).exitCode, 0);
    QVERIFY2(fs::exists(db + store::kWalSuffix),
             "another process found this one's connection unlocked");
    store::Recordset rs;
    rs.Open(store::kOptionRowQuery, *open);
    QVERIFY(!rs.Eof());
}

QTEST_GUILESS_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
