// Which directory is the application directory: the per-user directory for an
// installed copy, whoever runs it; the program's own for an uninstalled one
// unless that holds no chart and is not the user's to write; and where a file
// of the application directory is read.

#include "asnobody.h"
#include "common/appdirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace fs = std::filesystem;

class TestAppDirectory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void perUserDirectory_data();
    void perUserDirectory();
    void installedCopy_data();
    void installedCopy();
    void installedDirectories();
    void choice_data();
    void choice();
    void fileInApplicationDirectory_data();
    void fileInApplicationDirectory();
};

// Root may write every directory: the cases of a directory the user may not
// write need an ordinary user.
void TestAppDirectory::initTestCase() {
    QVERIFY(fixture::dropRootForGood());
}

void TestAppDirectory::perUserDirectory_data() {
    QTest::addColumn<QByteArray>("xdgDataHome"); // "unset" for none
    QTest::addColumn<QString>("expected");       // "HOME" stands for the home directory
    QTest::newRow("XDG_DATA_HOME unset") << QByteArray("unset") << "HOME/.local/share/brannex";
    QTest::newRow("XDG_DATA_HOME empty") << QByteArray("") << "HOME/.local/share/brannex";
    QTest::newRow("XDG_DATA_HOME absolute") << QByteArray("/srv/data") << "/srv/data/brannex";
    QTest::newRow("XDG_DATA_HOME relative is ignored")
        << QByteArray("data") << "HOME/.local/share/brannex";
}

void TestAppDirectory::perUserDirectory() {
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("HOME", home.path().toUtf8());
    if (xdgDataHome == "unset")
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", xdgDataHome);
    const QString chosen = QString::fromStdString(common::PerUserDirectory().string());
    qputenv("HOME", oldHome);
    if (hadData)
        qputenv("XDG_DATA_HOME", oldData);
    else
        qunsetenv("XDG_DATA_HOME");
    QCOMPARE(chosen, expected.replace("HOME", home.path()));
}

// The program's directory against one install's binary directory, "usr/bin"
// in a throwaway tree; "link" is a symbolic link to it.
void TestAppDirectory::installedCopy_data() {
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("installed");
    QTest::newRow("the binary directory") << "usr/bin" << true;
    QTest::newRow("with a trailing slash") << "usr/bin/" << true;
    QTest::newRow("through dot-dot") << "usr/lib/../bin" << true;
    QTest::newRow("through a symbolic link") << "link" << true;
    QTest::newRow("a build tree beside it") << "build/bin" << false;
    QTest::newRow("a directory inside it") << "usr/bin/sub" << false;
    QTest::newRow("its parent") << "usr" << false;
    QTest::newRow("a missing directory") << "missing/bin" << false;
}

void TestAppDirectory::installedCopy() {
    QFETCH(QString, programDir);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    const fs::path top = fs::path(dir.path().toStdString());
    for (const char* made : {"usr/bin/sub", "usr/lib", "build/bin"})
        fs::create_directories(top / made);
    fs::create_directory_symlink(top / "usr/bin", top / "link");
    QCOMPARE(common::IsInstalledCopy(top / programDir.toStdString(), {top / "usr/bin"}), installed);
}

// The copies a package installs are installed; the build tree this test runs
// from is not.
void TestAppDirectory::installedDirectories() {
    const auto dirs = common::InstalledProgramDirectories();
    QVERIFY(common::IsInstalledCopy("/usr/bin", dirs));
    QVERIFY(common::IsInstalledCopy("/usr/local/bin", dirs));
    QVERIFY(!common::IsInstalledCopy(QCoreApplication::applicationDirPath().toStdString(), dirs));
}

void TestAppDirectory::choice_data() {
    QTest::addColumn<bool>("installed"); // the program's directory is an install's
    QTest::addColumn<bool>("chart");     // the program's directory holds a chart
    QTest::addColumn<bool>("writable");  // the user may write it
    QTest::addColumn<bool>("perUser");   // the per-user directory is chosen
    QTest::newRow("portable copy with its chart") << false << true << true << false;
    QTest::newRow("portable copy before its first init") << false << false << true << false;
    QTest::newRow("read-only copy with a chart made by its owner")
        << false << true << false << false;
    QTest::newRow("read-only copy without a chart") << false << false << false << true;
    // Root may write /usr/bin; a chart made there would shadow every user's.
    QTest::newRow("installed copy its user may write") << true << false << true << true;
    QTest::newRow("installed copy with a chart beside it") << true << true << true << true;
    QTest::newRow("installed copy not the user's to write") << true << false << false << true;
}

void TestAppDirectory::choice() {
    QFETCH(bool, installed);
    QFETCH(bool, chart);
    QFETCH(bool, writable);
    QFETCH(bool, perUser);
    QTemporaryDir dir;
    const fs::path program = fs::path(dir.path().toStdString()) / "bin";
    const fs::path user = fs::path(dir.path().toStdString()) / "user";
    fs::create_directory(program);
    if (chart)
        QVERIFY(QFile(QString::fromStdString((program / "MSGRYDAT.vbx").string()))
                    .open(QIODevice::WriteOnly));
    if (!writable)
        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<fs::path> installedDirs;
    if (installed)
        installedDirs.push_back(program);
    const fs::path chosen =
        common::ChooseApplicationDirectory(program, "MSGRYDAT.vbx", user, installedDirs);
    fs::permissions(program, fs::perms::owner_all);
    QCOMPARE(QString::fromStdString(chosen.string()),
             QString::fromStdString((perUser ? user : program).string()));
}

// The program lies in "bin"; an install ships its files in "share/brannex".
void TestAppDirectory::fileInApplicationDirectory_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("holders"); // the directories that hold the file
    QTest::addColumn<QString>("expected");    // which directory's file is read
    const QStringList all{"app", "bin", "share/brannex"};
    for (const bool installed : {false, true}) {
        const char* copy = installed ? "installed" : "uninstalled";
        QTest::addRow("%s, in the application directory", copy) << installed << all << "app";
        QTest::addRow("%s, shipped only", copy)
            << installed << QStringList{"share/brannex"} << "share/brannex";
        // Nowhere: the application directory's is named, for the error to say.
        QTest::addRow("%s, nowhere", copy) << installed << QStringList{} << "app";
    }
    QTest::addRow("uninstalled, beside the program and shipped")
        << false << QStringList{"bin", "share/brannex"} << "bin";
    QTest::addRow("installed, beside the program and shipped")
        << true << QStringList{"bin", "share/brannex"} << "share/brannex";
    QTest::addRow("installed, only beside the program") << true << QStringList{"bin"} << "app";
}

void TestAppDirectory::fileInApplicationDirectory() {
    QFETCH(bool, installed);
    QFETCH(QStringList, holders);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const fs::path top = fs::path(dir.path().toStdString());
    for (const char* made : {"app", "bin", "share/brannex"})
        fs::create_directories(top / made);
    for (const QString& holder : holders)
        QVERIFY(
            QFile(QString::fromStdString((top / holder.toStdString() / "rptGreyCode.rpt").string()))
                .open(QIODevice::WriteOnly));
    std::vector<fs::path> installedDirs;
    if (installed)
        installedDirs.push_back(top / "bin");
    const fs::path found = common::FileInApplicationDirectory(top / "app", top / "bin",
                                                              "rptGreyCode.rpt", installedDirs);
    QCOMPARE(QString::fromStdString(found.string()),
             QString::fromStdString((top / expected.toStdString() / "rptGreyCode.rpt").string()));
}

QTEST_GUILESS_MAIN(TestAppDirectory)
#include "tst_appdirectory.moc"
