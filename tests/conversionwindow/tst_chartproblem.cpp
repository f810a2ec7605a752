// The conversion window on a chart it cannot use: one line in the window
// names the chart and what to do, no message box interrupts, the typed-entry
// rules stay quiet, and the windows that need no chart still open. On a
// chart it can use the line stays hidden.
//
// Root reads through any permission, so the suite gives up root first.

#include "asnobody.h"
#include "auxwindows/frmAbout.h"
#include "auxwindows/frmAboutDialog.h"
#include "linecheckwindow/frmLineCheck.h"
#include "messagecatcher.h"
#include "modeswindow/frmModeS.h"
#include "serialwindow/frmSerialEncoder.h"
#include "windowfixture.h"
#include "windowlookup.h"

#include <QLabel>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void copyChart(const store::AppDirectory& from, const store::AppDirectory& to) {
    for (const std::string& name : {store::ChartDatabasePath(from), store::SettingsFilePath(from)})
        fs::copy_file(name, to / fs::path(name).filename(), fs::copy_options::overwrite_existing);
    fs::permissions(store::SettingsFilePath(to), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
}

// Spoils the chart of `appDir` as `damage` names.
void damageChart(const store::AppDirectory& appDir, const QString& damage) {
    const std::string db = store::ChartDatabasePath(appDir);
    if (damage == "missing") {
        fs::remove(db);
    } else if (damage == "no settings") {
        fs::remove(store::SettingsFilePath(appDir));
    } else if (damage == "password") {
        store::WriteChartDatabasePassword(appDir, "zzzzzz");
    } else if (damage == "unreadable") {
        fs::permissions(db, fs::perms::none, fs::perm_options::replace);
    } else if (damage == "text") {
        std::ofstream out(db, std::ios::trunc);
        for (int i = 0; i < 400; ++i)
            out << "This is not a chart database, only a text of line " << i << ".\n";
    } else if (damage == "read-only") {
        fs::permissions(db, fs::perms::owner_read, fs::perm_options::replace);
    } else if (damage != "none") {
        fixture::execute(appDir, damage.toUtf8().constData());
    }
}

} // namespace

class TestChartProblem : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void soundChartSaysNothing_data();
    void soundChartSaysNothing();
    void unusableChartIsNamed_data();
    void unusableChartIsNamed();
    void windowsWithoutAChartStillOpen();

private:
    std::unique_ptr<QTemporaryDir> soundDir_;
    store::AppDirectory sound_;
};

void TestChartProblem::initTestCase() {
    QVERIFY(fixture::dropRootForGood());
    soundDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(soundDir_->isValid());
    sound_ = fixture::makeChart(*soundDir_);
}

void TestChartProblem::soundChartSaysNothing_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("sound chart") << "none";
    QTest::newRow("read-only chart") << "read-only";
    // The marker cannot be claimed, yet every conversion works.
    QTest::newRow("option table missing") << "DROP TABLE tblOption";
}

void TestChartProblem::soundChartSaysNothing() {
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const auto appDir = fixture::appDir(dir);
    copyChart(sound_, appDir);
    damageChart(appDir, damage);

    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir);
    QTRY_VERIFY(window->chartLoaded());
    auto* notice = fixture::child<QLabel>(*window, "lblChartProblem");
    QVERIFY2(notice->isHidden(), qPrintable(notice->text()));
    QVERIFY(notice->text().isEmpty());
    QCOMPARE(catcher.messages.size(), 0);
}

void TestChartProblem::unusableChartIsNamed_data() {
    QTest::addColumn<QString>("damage");
    // %1 is the chart's path, %2 the settings file's.
    QTest::addColumn<QString>("expected");

    const QString check = QStringLiteral(" Run \"gillham check\" to find what is wrong.");
    const QString cannot = QStringLiteral("The chart %1 cannot be used, so nothing converts: ");
    QTest::newRow("chart missing")
        << "missing"
        << "No chart: %1 does not exist, so nothing converts. Run \"gillham init\" to create it.";
    QTest::newRow("settings missing")
        << "no settings"
        << cannot + "the settings file %2 does not exist (run 'gillham init')." + check;
    QTest::newRow("wrong password")
        << "password"
        << cannot + "the password does not open %1 (file is encrypted or is not a database)." +
               check;
    QTest::newRow("unreadable file")
        << "unreadable" << cannot + "cannot open %1: unable to open database file." + check;
    QTest::newRow("not a database")
        << "text"
        << cannot + "%1 is not a chart database (file is encrypted or is not a database)." + check;
    QTest::newRow("chart table missing")
        << "DROP TABLE tblGillhamChart"
        << cannot + "cannot prepare query: no such table: tblGillhamChart." + check;
    QTest::newRow("chart table empty")
        << "DELETE FROM tblGillhamChart" << cannot + "it holds no chart rows." + check;
}

void TestChartProblem::unusableChartIsNamed() {
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const auto appDir = fixture::appDir(dir);
    copyChart(sound_, appDir);
    damageChart(appDir, damage);

    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir);
    QTRY_VERIFY(window->chartLoaded());
    auto* notice = fixture::child<QLabel>(*window, "lblChartProblem");
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(notice->text(), expected.arg(QString::fromStdString(store::ChartDatabasePath(appDir)),
                                          QString::fromStdString(store::SettingsFilePath(appDir))));
    // The whole text is shown: the window makes room for a long path.
    QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
    QVERIFY(notice->geometry().bottom() < window->centralWidget()->height());
    QCOMPARE(catcher.messages.size(), 0);

    // A conversion then answers as it always did (nothing, or "not found" for
    // an empty chart) and the line stays as it was: one word, at start.
    fixture::box(*window, "txtAltitude")->setFocus();
    QTest::keyClicks(fixture::box(*window, "txtAltitude"), "23049");
    fixture::clickReQuery(*window);
    QCOMPARE(fixture::box(*window, "txtSquawk")->text(), QString());
    QCOMPARE(notice->text(), expected.arg(QString::fromStdString(store::ChartDatabasePath(appDir)),
                                          QString::fromStdString(store::SettingsFilePath(appDir))));
}

// About, help, Mode S, serial and the line check open from the menus of a
// window that has no chart.
void TestChartProblem::windowsWithoutAChartStillOpen() {
    QTemporaryDir dir;
    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(fixture::appDir(dir));
    QTRY_VERIFY(fixture::child<QLabel>(*window, "lblChartProblem")->isVisible());
    for (const char* entry :
         {"mnuDeveloped", "mnuAboutGrayCode", "mnuModeS", "mnuSerialEncoder", "mnuLineCheck"}) {
        auto* menuEntry = fixture::action(*window, QLatin1String(entry));
        QVERIFY2(menuEntry && menuEntry->isEnabled(), entry);
        menuEntry->trigger();
    }
    QTRY_COMPARE(fixture::shownWindows<frmAbout>().size(), 1);
    QTRY_COMPARE(fixture::shownWindows<frmAboutDialog>().size(), 1);
    QTRY_COMPARE(fixture::shownWindows<frmModeS>().size(), 1);
    QTRY_COMPARE(fixture::shownWindows<frmSerialEncoder>().size(), 1);
    QTRY_COMPARE(fixture::shownWindows<frmLineCheck>().size(), 1);
    QCOMPARE(catcher.messages.size(), 0);
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown != window.get())
            shown->close();
}

QTEST_MAIN(TestChartProblem)
#include "tst_chartproblem.moc"
