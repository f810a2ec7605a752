// The conversion window while another process holds a write transaction on
// the chart: it shows before its load, the load gives up on the marker by
// itself and goes on quietly, its requests read the chart while the writer
// holds on, its close ends without the writer too, and the marker in the file
// never shows anything but a finished store. And gillham, kept from writing
// the chart or the test records by another program's write transaction,
// names the file and says another program holds it.

#include "faultfixture.h"
#include "messagecatcher.h"
#include "store/database.h"
#include "testheader.h"
#include "windowdrive.h"

#include <QLabel>
#include <QMap>

namespace {

// Whether the window's load had run when each of a few of its controls was
// first painted: all are on the screen before the load, or the window shows
// only once the load is over.
class FirstPaints : public QObject {
public:
    explicit FirstPaints(frmGryDec& window) : window_(window) {
        for (const char* name : {"lblTitle", "txtAltitude", "cmdReQuery"})
            window.findChild<QWidget*>(name)->installEventFilter(this);
    }

    // By control name: whether the load had run by its first paint.
    QMap<QString, bool> loaded;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !loaded.contains(watched->objectName()))
            loaded[watched->objectName()] = window_.chartLoaded();
        return false;
    }

private:
    frmGryDec& window_;
};

} // namespace

class TestLockedDatabase : public faults::ChartSuite {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadWhileAnotherProcessWrites();
    void closeWhileAnotherProcessWrites();
    void toolWritesWhileAnotherProgramWrites_data();
    void toolWritesWhileAnotherProgramWrites();
};

void TestLockedDatabase::initTestCase() {
    makeSoundChart();
}

void TestLockedDatabase::init() {
    copySoundChart();
}

void TestLockedDatabase::loadWhileAnotherProcessWrites() {
    const auto writer = faults::holdWrite(appDir_);
    QVERIFY(writer);

    fixture::MessageCatcher catcher;
    auto window = std::make_unique<frmGryDec>(appDir_);
    FirstPaints firstPaints(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The window is on the screen before its load meets the writer.
    const QMap<QString, bool> notLoaded = {
        {"cmdReQuery", false}, {"lblTitle", false}, {"txtAltitude", false}};
    QTRY_COMPARE_WITH_TIMEOUT(firstPaints.loaded.size(), notLoaded.size(), faults::kPatienceMs);
    QCOMPARE(firstPaints.loaded, notLoaded);
    QCOMPARE(window->mode(), 1);
    QCOMPARE(window->findChild<QLabel*>("lblTitle")->text(), "Altitude To Squawk Conversion");
    QCOMPARE(fixture::focusName(), "txtAltitude");

    // The load does not wait for the writer to end: it gives up on the marker
    // while the writer still holds its transaction, and says nothing.
    QVERIFY(faults::waitForLoad(*window));
    QVERIFY(writer->running());
    QCOMPARE(catcher.messages.size(), 0);
    // A writer at work is no fault of the chart: the window names none.
    QVERIFY(window->findChild<QLabel*>("lblChartProblem")->isHidden());

    // Readers never wait for the writer: every mode converts while it holds.
    const auto results = faults::convertInEveryMode(*window);
    for (std::size_t mode = 0; mode < results.size(); ++mode)
        QCOMPARE(results[mode], faults::kConverted[mode]);
    // The writer's marker is not stored yet, and this window claimed nothing.
    QCOMPARE(faults::readFileState(appDir_).marker, 0);
    QVERIFY(window->close());
    window.reset();
    QVERIFY(writer->running());
    QCOMPARE(catcher.messages.size(), 0);

    QVERIFY(faults::releaseWrite(*writer));
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
    // With the writer gone the next window claims the marker as usual.
    QVERIFY(faults::windowTakesAndGivesBackTheMarker(appDir_));
}

void TestLockedDatabase::closeWhileAnotherProcessWrites() {
    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir_);
    QVERIFY(window);
    QVERIFY(faults::waitForLoad(*window));
    QCOMPARE(faults::readFileState(appDir_).marker, 1);

    const auto writer = faults::holdWrite(appDir_);
    QVERIFY(writer);
    // The close ends while the writer holds on: it does not wait for it to end.
    QVERIFY(window->close());
    window.reset();
    QVERIFY(writer->running());
    QCOMPARE(catcher.messages.size(), 0);

    QVERIFY(faults::releaseWrite(*writer));
    // The marker could not be given back: it stays set, as after a kill, and
    // the tool frees it.
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(1));
    QVERIFY(faults::clearMarker(appDir_));
    QCOMPARE(faults::readFileState(appDir_).marker, 0);
}

void TestLockedDatabase::toolWritesWhileAnotherProgramWrites_data() {
    QTest::addColumn<bool>("records"); // the test records are held, else the chart
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("doing"); // what the tool says it could not do
    QTest::newRow("generate") << false << QStringList{"generate"}
                              << "cannot store the new row in tblGillhamChart: cannot read query "
                                 "result";
    QTest::newRow("marker --clear")
        << false << QStringList{"marker", "--clear"}
        << "cannot store the row in tblOption: cannot read query result";
    QTest::newRow("test start") << true << QStringList{"test", "start", "-"}
                                << "cannot run statement";
}

void TestLockedDatabase::toolWritesWhileAnotherProgramWrites() {
    QFETCH(bool, records);
    QFETCH(QStringList, arguments);
    QFETCH(QString, doing);
    fixture::execute(appDir_, "UPDATE tblOption SET bolLoaded = 1 WHERE bytKeyField = 1");
    const QByteArray description = fixture::testDescription(fixture::testHeader("N5521K"));
    // The records made by a first test, so there is a file to hold.
    if (records)
        QCOMPARE(faults::gillham(appDir_, {"test", "start", "-"}, description).exitCode, 0);
    const std::string path = records ? (appDir_ / store::kTestRecordsFileName).string()
                                     : store::ChartDatabasePath(appDir_);
    // Another program: the engine alone, with none of this program's locks.
    store::Database other(path, store::OpenMode::ReadWrite,
                          records ? std::string() : store::ReadChartDatabasePassword(appDir_));
    other.exec("BEGIN IMMEDIATE");
    const auto run = faults::gillham(appDir_, arguments, description);
    other.rollback();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "gillham: " + doing +
                          ": database is locked (another program holds a lock on " +
                          QString::fromStdString(path) + " and kept it past 2 seconds)\n");
}

QTEST_MAIN(TestLockedDatabase)
#include "tst_lockeddatabase.moc"
