// Load and unload of the conversion window on real chart files: the in-use
// marker's cycle, quiet loads whatever is wrong with the database, windows
// that outlive it, and the hidden chart filling button.

#include "messagecatcher.h"
#include "windowfixture.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

using fixture::action;
using fixture::box;
using fixture::focusName;

namespace {

std::size_t chartRows(const store::AppDirectory& dir) {
    auto connection = store::OpenChartConnection(dir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *connection);
    return rs.RecordCount();
}

void convert23049(frmGryDec& window) {
    box(window, "txtAltitude")->setFocus();
    QTest::keyClicks(box(window, "txtAltitude"), "23049");
    QTest::mouseClick(window.findChild<QPushButton*>("cmdReQuery"), Qt::LeftButton);
}

QList<QWidget*> otherVisibleWindows(const QWidget* besides) {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != besides && w->isVisible() && !w->inherits("QMenu"))
            out << w;
    return out;
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void markerCycle_data();
    void markerCycle();
    void markerHeldElsewhereStaysHeld();
    void usedBeforeItsLoad_data();
    void usedBeforeItsLoad();
    void loadFollowsTheFirstPaint_data();
    void loadFollowsTheFirstPaint();
    void closeBeforeTheLoadEnds_data();
    void closeBeforeTheLoadEnds();
    void quietLoad_data();
    void quietLoad();
    void auxiliaryWindowsOutliveIt_data();
    void auxiliaryWindowsOutliveIt();
    void auxiliaryWindowsBuiltOnFirstOpening_data();
    void auxiliaryWindowsBuiltOnFirstOpening();
    void correspondenceTestTakesTheHeldChart();
    void updateRecAppendsAChart();
    void updateRecWithoutADatabase();

private:
    QTemporaryDir dir_;
    store::AppDirectory appDir_;
};

void TestLifecycle::initTestCase() {
    appDir_ = fixture::makeChart(dir_);
}

void TestLifecycle::init() {
    fixture::execute(appDir_, "UPDATE tblOption SET bolLoaded = 0");
}

void TestLifecycle::markerCycle_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("close box") << "close";
    QTest::newRow("window destroyed unclosed") << "destroy";
}

void TestLifecycle::markerCycle() {
    QFETCH(QString, how);

    auto window = fixture::showWindow(appDir_);
    QVERIFY(window);
    // The claim follows the first paint, and is stored soon after the window shows.
    QTRY_VERIFY(fixture::markerIsSet(appDir_));
    if (how == "exit")
        action(*window, "mnuExit")->trigger();
    else if (how == "close")
        QVERIFY(window->close());
    else
        window.reset();
    if (window)
        QVERIFY(!window->isVisible());
    QVERIFY(!fixture::markerIsSet(appDir_));
    // Closing twice gives nothing back twice, and destroying after a close
    // touches the marker no more.
    fixture::execute(appDir_, "UPDATE tblOption SET bolLoaded = 1");
    window.reset();
    QVERIFY(fixture::markerIsSet(appDir_));
}

void TestLifecycle::markerHeldElsewhereStaysHeld() {
    fixture::execute(appDir_, "UPDATE tblOption SET bolLoaded = 1");
    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir_);
    QVERIFY(window);
    convert23049(*window);
    QCOMPARE(box(*window, "txtSquawk")->text(), "5020");
    QVERIFY(window->close());
    QVERIFY(fixture::markerIsSet(appDir_));
    QCOMPARE(catcher.messages.size(), 0);
}

// Used at once, before the event loop ever ran: the request runs the load
// first, finds the marker claimed and the connection open, or fails as
// quietly as a load after the first paint.
void TestLifecycle::usedBeforeItsLoad_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<bool>("claims");

    QTest::newRow("sound chart") << "none" << true << true;
    QTest::newRow("marker held elsewhere") << "marker held" << true << false;
    QTest::newRow("no option table") << "no option table" << true << false;
    QTest::newRow("no database file") << "no database" << false << false;
    QTest::newRow("wrong password") << "wrong password" << false << false;
}

void TestLifecycle::usedBeforeItsLoad() {
    QFETCH(QString, damage);
    QFETCH(bool, converts);
    QFETCH(bool, claims);

    QTemporaryDir dir;
    const auto appDir = fixture::appDir(dir);
    if (damage != "no database")
        fixture::makeChart(dir);
    if (damage == "marker held")
        fixture::execute(appDir, "UPDATE tblOption SET bolLoaded = 1");
    else if (damage == "no option table")
        fixture::execute(appDir, "DROP TABLE tblOption");
    else if (damage == "wrong password")
        store::WriteChartDatabasePassword(appDir, "zzzzzz");

    fixture::MessageCatcher catcher;
    frmGryDec window(appDir);
    QVERIFY(!window.chartLoaded());
    window.show();
    QCOMPARE(window.mode(), 1);
    QCOMPARE(window.findChild<QLabel*>("lblTitle")->text(), "Altitude To Squawk Conversion");
    convert23049(window);
    QVERIFY(window.chartLoaded());
    QCOMPARE(box(window, "txtSquawk")->text(), converts ? "5020" : "");
    QCOMPARE(box(window, "txtAltitude")->text(), converts ? "23000" : "23049");
    if (damage == "none")
        QVERIFY2(fixture::markerIsSet(appDir), "the request ran before the marker was claimed");
    QVERIFY(window.close());
    QCOMPARE(catcher.messages.size(), 0);
    if (claims)
        QVERIFY(!fixture::markerIsSet(appDir));
    else if (damage == "marker held")
        QVERIFY(fixture::markerIsSet(appDir));
}

// A window closed or destroyed before its load ran runs it then and gives
// back the marker it claimed; the marker is never left set.
void TestLifecycle::closeBeforeTheLoadEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("window destroyed unclosed") << "destroy";
}

void TestLifecycle::closeBeforeTheLoadEnds() {
    QFETCH(QString, how);

    auto window = std::make_unique<frmGryDec>(appDir_);
    QVERIFY(!window->chartLoaded());
    if (how == "close") {
        QVERIFY(window->close());
        QVERIFY(window->chartLoaded());
    }
    window.reset();
    QVERIFY(!fixture::markerIsSet(appDir_));
    // Nothing of the load is left queued to store the marker later.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!fixture::markerIsSet(appDir_));
}

// The key derivation does not run while the window is built and shown: the
// load is queued after the first paint, and a window never shown loads at
// its first use.
void TestLifecycle::loadFollowsTheFirstPaint_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("window shown") << true;
    QTest::newRow("window never shown") << false;
}

void TestLifecycle::loadFollowsTheFirstPaint() {
    QFETCH(bool, shown);

    auto window = std::make_unique<frmGryDec>(appDir_);
    QVERIFY(!window->chartLoaded());
    QVERIFY(!fixture::markerIsSet(appDir_));
    if (shown) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(window->chartLoaded());
        QVERIFY(fixture::markerIsSet(appDir_));
    } else {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!window->chartLoaded());
        QVERIFY(!fixture::markerIsSet(appDir_));
        convert23049(*window);
        QVERIFY(window->chartLoaded());
        QCOMPARE(box(*window, "txtSquawk")->text(), "5020");
        QVERIFY(fixture::markerIsSet(appDir_));
    }
    window.reset();
    QVERIFY(!fixture::markerIsSet(appDir_));
}

void TestLifecycle::quietLoad_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("converts");

    QTest::newRow("no database file") << "no database" << false;
    QTest::newRow("wrong password") << "wrong password" << false;
    QTest::newRow("settings file readable by others") << "open settings" << false;
    QTest::newRow("no settings file") << "no settings" << false;
    QTest::newRow("empty option table") << "empty options" << true;
    QTest::newRow("no option table") << "no option table" << true;
}

void TestLifecycle::quietLoad() {
    QFETCH(QString, damage);
    QFETCH(bool, converts);

    QTemporaryDir dir;
    const auto appDir = fixture::appDir(dir);
    if (damage != "no database")
        fixture::makeChart(dir);
    const QString settings = QString::fromStdString(store::SettingsFilePath(appDir));
    if (damage == "wrong password")
        store::WriteChartDatabasePassword(appDir, "zzzzzz");
    else if (damage == "open settings")
        QVERIFY(QFile::setPermissions(settings,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    else if (damage == "no settings")
        QVERIFY(QFile::remove(settings));
    else if (damage == "empty options")
        fixture::execute(appDir, "DELETE FROM tblOption");
    else if (damage == "no option table")
        fixture::execute(appDir, "DROP TABLE tblOption");

    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir);
    QVERIFY(window);
    QCOMPARE(window->mode(), 1);
    QCOMPARE(window->findChild<QLabel*>("lblTitle")->text(), "Altitude To Squawk Conversion");
    QCOMPARE(focusName(), "txtAltitude");

    convert23049(*window);
    QCOMPARE(box(*window, "txtSquawk")->text(), converts ? "5020" : "");
    QCOMPARE(box(*window, "txtAltitude")->text(), converts ? "23000" : "23049");
    QVERIFY(window->close());
    QCOMPARE(catcher.messages.size(), 0);
}

void TestLifecycle::auxiliaryWindowsOutliveIt_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("About box") << "mnuDeveloped";
    QTest::newRow("help dialog") << "mnuAboutGrayCode";
    QTest::newRow("line check") << "mnuLineCheck";
    QTest::newRow("Mode S altitude") << "mnuModeS";
    QTest::newRow("serial encoder") << "mnuSerialEncoder";
}

void TestLifecycle::auxiliaryWindowsOutliveIt() {
    QFETCH(QString, entry);

    auto window = fixture::showWindow(appDir_);
    QVERIFY(window);
    QVERIFY(otherVisibleWindows(window.get()).isEmpty());
    action(*window, entry)->trigger();
    const QList<QWidget*> opened = otherVisibleWindows(window.get());
    QCOMPARE(opened.size(), 1);
    QWidget* aux = opened.first();
    QCOMPARE(aux->parentWidget(), nullptr);
    QVERIFY(!aux->isModal());

    action(*window, "mnuExit")->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(!fixture::markerIsSet(appDir_));
    QVERIFY(aux->isVisible());
    QVERIFY(!QApplication::topLevelWidgets().isEmpty());
    aux->close();
}

void TestLifecycle::auxiliaryWindowsBuiltOnFirstOpening_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("About box") << "mnuDeveloped"
                               << "frmAbout";
    QTest::newRow("help dialog") << "mnuAboutGrayCode"
                                 << "frmAboutDialog";
    QTest::newRow("line check") << "mnuLineCheck"
                                << "frmLineCheck";
}

// None of them exists before its entry is chosen; a second choice while it
// is shown raises the same one; closing it deletes it, and the next choice
// builds it anew.
void TestLifecycle::auxiliaryWindowsBuiltOnFirstOpening() {
    QFETCH(QString, entry);
    QFETCH(QString, window);

    const auto find = [&window] {
        QList<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window)
                found << w;
        return found;
    };
    auto main = fixture::showWindow(appDir_);
    QVERIFY(main);
    // Windows closed by earlier tests go at the next deferred deletion.
    QTRY_VERIFY(find().isEmpty());

    action(*main, entry)->trigger();
    QCOMPARE(find().size(), 1);
    const QPointer<QWidget> first = find().first();
    QVERIFY(first->isVisible());
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    action(*main, entry)->trigger();
    QCOMPARE(find().size(), 1);
    QCOMPARE(find().first(), first.data());
    QVERIFY(QTest::qWaitForWindowActive(first.data()));

    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());
    QVERIFY(find().isEmpty());
    action(*main, entry)->trigger();
    QCOMPARE(find().size(), 1);
    QVERIFY(find().first()->isVisible());
    find().first()->close();
    QTRY_VERIFY(find().isEmpty());
}

// The Correspondence Test window opened from the menu works on the chart
// this window holds and in its directory: with the chart file renamed away
// after the load, nothing can open it again, yet the window can plan a test.
void TestLifecycle::correspondenceTestTakesTheHeldChart() {
    QTemporaryDir dir;
    const store::AppDirectory appDir = fixture::makeChart(dir);
    // Where a window opened on its own would look too.
    const std::filesystem::path before = toolkit::ApplicationDirectoryPath();
    toolkit::SetApplicationDirectory(appDir);
    auto window = fixture::showWindow(appDir);
    QVERIFY(window);
    QTRY_VERIFY(window->chartLoaded());
    QVERIFY(QFile::rename(dir.filePath(store::kDatabaseFileName), dir.filePath("away.vbx")));

    action(*window, "mnuCorrespondenceTest")->trigger();
    const QList<QWidget*> opened = otherVisibleWindows(window.get());
    toolkit::SetApplicationDirectory(before);
    QCOMPARE(opened.size(), 1);
    QWidget* test = opened.first();
    QCOMPARE(test->objectName(), QStringLiteral("frmCorrTest"));
    QCOMPARE(test->findChild<QLabel*>("lblPlanStatus")->text(), QString());
    QVERIFY(test->findChild<QPushButton*>("cmdPropose")->isEnabled());
    QVERIFY(QFile::exists(dir.filePath(store::kTestRecordsFileName)));
    QVERIFY(!QFile::exists(dir.filePath(store::kDatabaseFileName)));
    test->close();
    QVERIFY(QFile::rename(dir.filePath("away.vbx"), dir.filePath(store::kDatabaseFileName)));
}

void TestLifecycle::updateRecAppendsAChart() {
    auto window = fixture::showWindow(appDir_);
    QVERIFY(window);
    auto* cmdUpdate = window->findChild<QPushButton*>("cmdUpdate");
    QVERIFY(!cmdUpdate->isVisible());
    const std::size_t before = chartRows(appDir_);
    cmdUpdate->click();
    QCOMPARE(chartRows(appDir_), before + 1281);
    // The window's own connection sees the new rows; the lookup shows the last match.
    convert23049(*window);
    QCOMPARE(box(*window, "txtSquawk")->text(), "5020");
}

void TestLifecycle::updateRecWithoutADatabase() {
    QTemporaryDir empty;
    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(fixture::appDir(empty));
    QVERIFY(window);
    window->findChild<QPushButton*>("cmdUpdate")->click();
    QVERIFY(window->isVisible());
    QCOMPARE(catcher.messages.size(), 0);
    QVERIFY(!std::filesystem::exists(store::ChartDatabasePath(fixture::appDir(empty))));
}

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
