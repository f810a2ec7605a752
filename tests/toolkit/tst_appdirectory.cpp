// Which directory is the application directory: the program's own, or for an
// installed copy that holds no chart and is not the user's to write, the
// per-user directory; and where a file of the application directory is read.

#include "toolkit/appdirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace fs = std::filesystem;

class TestAppDirectory : public QObject {
    Q_OBJECT

private slots:
    void perUserDirectory_data();
    void perUserDirectory();
    void choice_data();
    void choice();
    void fileInApplicationDirectory_data();
    void fileInApplicationDirectory();
};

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
    const QString chosen = QString::fromStdString(toolkit::PerUserDirectory().string());
    qputenv("HOME", oldHome);
    if (hadData)
        qputenv("XDG_DATA_HOME", oldData);
    else
        qunsetenv("XDG_DATA_HOME");
    QCOMPARE(chosen, expected.replace("HOME", home.path()));
}

void TestAppDirectory::choice_data() {
    QTest::addColumn<bool>("chart");    // the program's directory holds a chart
    QTest::addColumn<bool>("writable"); // the user may write it
    QTest::addColumn<bool>("perUser");  // the per-user directory is chosen
    QTest::newRow("portable copy with its chart") << true << true << false;
    QTest::newRow("portable copy before its first init") << false << true << false;
    QTest::newRow("installed copy with a chart made by its owner") << true << false << false;
    QTest::newRow("installed copy without a chart") << false << false << true;
}

void TestAppDirectory::choice() {
    QFETCH(bool, chart);
    QFETCH(bool, writable);
    QFETCH(bool, perUser);
    if (!writable && ::geteuid() == 0)
        QSKIP("root may write every directory; the package test runs this case as nobody");
    QTemporaryDir dir;
    const fs::path program = fs::path(dir.path().toStdString()) / "bin";
    const fs::path user = fs::path(dir.path().toStdString()) / "user";
    fs::create_directory(program);
    if (chart)
        QVERIFY(QFile(QString::fromStdString((program / "MSGRYDAT.vbx").string()))
                    .open(QIODevice::WriteOnly));
    if (!writable)
        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path chosen = toolkit::ChooseApplicationDirectory(program, "MSGRYDAT.vbx", user);
    fs::permissions(program, fs::perms::owner_all);
    QCOMPARE(QString::fromStdString(chosen.string()),
             QString::fromStdString((perUser ? user : program).string()));
}

void TestAppDirectory::fileInApplicationDirectory_data() {
    QTest::addColumn<bool>("inAppDir");
    QTest::addColumn<bool>("inProgramDir");
    QTest::addColumn<QString>("expected"); // which directory's file
    QTest::newRow("in the application directory only") << true << false << "app";
    QTest::newRow("in both") << true << true << "app";
    QTest::newRow("beside the program only") << false << true << "program";
    // Nowhere: the application directory's is named, for the error to say.
    QTest::newRow("nowhere") << false << false << "app";
}

void TestAppDirectory::fileInApplicationDirectory() {
    QFETCH(bool, inAppDir);
    QFETCH(bool, inProgramDir);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("app") && QDir(dir.path()).mkdir("program"));
    const fs::path app = fs::path(dir.path().toStdString()) / "app";
    const fs::path program = fs::path(dir.path().toStdString()) / "program";
    for (const auto& [wanted, where] : {std::pair{inAppDir, app}, std::pair{inProgramDir, program}})
        if (wanted)
            QVERIFY(QFile(QString::fromStdString((where / "rptGreyCode.rpt").string()))
                        .open(QIODevice::WriteOnly));
    const fs::path found = toolkit::FileInApplicationDirectory(app, program, "rptGreyCode.rpt");
    QCOMPARE(
        QString::fromStdString(found.string()),
        QString::fromStdString(((expected == "app" ? app : program) / "rptGreyCode.rpt").string()));
}

QTEST_GUILESS_MAIN(TestAppDirectory)
#include "tst_appdirectory.moc"
