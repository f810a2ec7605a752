// Where the chart password may be: in its settings file, readable by its
// owner only, and nowhere else. Not in what the programs print when they
// fail, not in their argument lists or environment while they run, not in
// any other file they leave. A settings file others may read is refused with
// an error that names it and says what to do.

#include "chartfixture.h"
#include "faultfixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "wyqpzk";

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run gillham(const QString& appDir, QStringList arguments) {
    QProcess process;
    arguments << "--dir" << appDir;
    process.start(GILLHAM_PATH, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("gillham did not finish");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `dir` other than the settings file that holds `secret`.
QStringList filesHolding(const QString& dir, const QByteArray& secret) {
    QStringList holding;
    QDirIterator files(dir, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path == dir + "/" + store::kSettingsFileName)
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            holding << path;
    }
    return holding;
}

constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

} // namespace

class TestSecrets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void failuresNeverTellThePassword_data();
    void failuresNeverTellThePassword();
    void runningProgramsCarryNoPassword();
    void noOtherFileHoldsThePassword();
    void settingsOthersMayReadAreRefused_data();
    void settingsOthersMayReadAreRefused();

private:
    QTemporaryDir soundDir_;
    store::AppDirectory sound_;
    std::unique_ptr<QTemporaryDir> dir_;
    store::AppDirectory appDir_;
};

void TestSecrets::initTestCase() {
    store::WriteChartDatabasePassword(fixture::appDir(soundDir_), kPassword);
    sound_ = fixture::makeChart(soundDir_);
}

void TestSecrets::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    appDir_ = fixture::appDir(*dir_);
    faults::copyChart(sound_, appDir_);
}

void TestSecrets::failuresNeverTellThePassword_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("secret"); // besides the password, what else must not show

    QTest::newRow("wrong password")
        << "setting kqmwzv" << QStringList{"chart"} << QByteArray("kqmwzv");
    QTest::newRow("malformed setting")
        << "setting Wyqpz1" << QStringList{"alt", "23049"} << QByteArray("Wyqpz1");
    QTest::newRow("settings readable by others")
        << "open settings" << QStringList{"squawk", "5020"} << QByteArray(kPassword);
    QTest::newRow("garbage database") << "garbage" << QStringList{"chart"} << QByteArray(kPassword);
    QTest::newRow("database missing")
        << "missing" << QStringList{"marker"} << QByteArray(kPassword);
    QTest::newRow("option table missing")
        << "DROP TABLE tblOption" << QStringList{"marker", "--clear"} << QByteArray(kPassword);
    QTest::newRow("locked by another process")
        << "locked" << QStringList{"marker", "--clear"} << QByteArray(kPassword);
}

void TestSecrets::failuresNeverTellThePassword() {
    QFETCH(QString, damage);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, secret);

    const std::string db = store::ChartDatabasePath(appDir_);
    const std::string settings = store::SettingsFilePath(appDir_);
    std::unique_ptr<faults::Peer> writer;
    if (damage.startsWith("setting ")) {
        std::ofstream(settings, std::ios::trunc)
            << store::kPasswordSettingName << '=' << damage.mid(8).toStdString() << '\n';
    } else if (damage == "open settings") {
        fs::permissions(settings, fs::perms::others_read, fs::perm_options::add);
    } else if (damage == "garbage") {
        std::ofstream(db, std::ios::trunc) << "not a database\n";
    } else if (damage == "missing") {
        fs::remove(db);
    } else if (damage == "locked") {
        fixture::execute(appDir_, "UPDATE tblOption SET bolLoaded = 1");
        writer =
            std::make_unique<faults::Peer>(FAULTPEER_PATH, QStringList{"hold-write", dir_->path()});
        QCOMPARE(writer->readLine(), "holding");
    } else {
        fixture::execute(appDir_, damage.toUtf8().constData());
    }

    const Run run = gillham(dir_->path(), arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("gillham: "), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    for (const QByteArray& hidden : {QByteArray(kPassword), secret})
        QVERIFY2(!run.err.contains(hidden), run.err.constData());
}

void TestSecrets::runningProgramsCarryNoPassword() {
    // The generator runs long enough to be looked at.
    {
        faults::Peer generator(GILLHAM_PATH, {"generate", "--dir", dir_->path()});
        const QByteArray arguments = procFile(generator.pid(), "cmdline");
        const QByteArray environment = procFile(generator.pid(), "environ");
        QVERIFY(arguments.contains("generate"));
        QVERIFY(!arguments.contains(kPassword));
        QVERIFY(!environment.contains(kPassword));
        QCOMPARE(generator.finish(), 0);
        QVERIFY(!generator.errors().contains(kPassword));
    }
    // The program, once its load has opened the chart and claimed the marker.
    const fs::path program = fs::path(appDir_) / "brannex";
    fs::copy_file(BRANNEX_PATH, program);
    faults::Peer brannex(QString::fromStdString(program.string()), {});
    QElapsedTimer waiting;
    waiting.start();
    while (faults::readFileState(appDir_).marker != 1 && waiting.elapsed() < 30000)
        QThread::msleep(20);
    QCOMPARE(faults::readFileState(appDir_).marker, 1);
    QVERIFY(!procFile(brannex.pid(), "cmdline").contains(kPassword));
    QVERIFY(!procFile(brannex.pid(), "environ").contains(kPassword));
    QCOMPARE(filesHolding(dir_->path(), kPassword), QStringList());
    brannex.killHard();
    QVERIFY(!brannex.errors().contains(kPassword));
}

void TestSecrets::noOtherFileHoldsThePassword() {
    const QString pdf = dir_->path() + "/chart.pdf";
    // The report file comes beside the programs.
    const fs::path report = fs::path(GILLHAM_PATH).parent_path() / "rptGreyCode.rpt";
    fs::copy_file(report, fs::path(appDir_) / report.filename());
    for (const QStringList& arguments :
         {QStringList{"generate"}, QStringList{"marker", "--clear"},
          QStringList{"report", "--pdf", pdf}, QStringList{"check"}}) {
        const Run run = gillham(dir_->path(), arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(!(run.out + run.err).contains(kPassword));
    }
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(filesHolding(dir_->path(), kPassword), QStringList());
    QVERIFY(!fs::exists(store::SettingsFilePath(appDir_) + ".new"));
    QCOMPARE(fs::status(store::SettingsFilePath(appDir_)).permissions() & fs::perms::all,
             kOwnerOnly);
    QCOMPARE(store::ReadChartDatabasePassword(appDir_), std::string(kPassword));
}

void TestSecrets::settingsOthersMayReadAreRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("readable by everyone") << 0644;
    QTest::newRow("readable by the group") << 0640;
    QTest::newRow("readable by others only") << 0604;
    QTest::newRow("writable by the group") << 0620;
}

void TestSecrets::settingsOthersMayReadAreRefused() {
    QFETCH(int, mode);
    const std::string settings = store::SettingsFilePath(appDir_);
    fs::permissions(settings, static_cast<fs::perms>(mode), fs::perm_options::replace);
    const auto before = faults::fileBytes(store::ChartDatabasePath(appDir_));

    const Run run = gillham(dir_->path(), {"alt", "23049"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("gillham: the settings file %1 may be read by others; it must be "
                            "readable by its owner only (chmod 600)\n")
                 .arg(QString::fromStdString(settings)));
    // Refused, not repaired behind the owner's back, and the chart untouched.
    QCOMPARE(static_cast<int>(fs::status(settings).permissions() & fs::perms::all), mode);
    QVERIFY(faults::fileBytes(store::ChartDatabasePath(appDir_)) == before);
}

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
