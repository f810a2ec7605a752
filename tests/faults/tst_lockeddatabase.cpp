// The conversion window while another process holds a write transaction on
// the chart: it shows at once, its load waits a bounded time for the marker
// and then goes on quietly, its requests read the chart without waiting, its
// close is bounded too, and the marker in the file never shows anything but a finished store.

#include "faultfixture.h"
#include "messagecatcher.h"
#include "windowdrive.h"

#include <QElapsedTimer>
#include <QLabel>

namespace {

// Slack for a loaded machine and the sanitizers on top of the busy timeout.
constexpr qint64 kSlackMs = 4000;

} // namespace

class TestLockedDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadWhileAnotherProcessWrites();
    void closeWhileAnotherProcessWrites();

private:
    QTemporaryDir soundDir_;
    store::AppDirectory sound_;
    std::unique_ptr<QTemporaryDir> dir_;
    store::AppDirectory appDir_;
};

void TestLockedDatabase::initTestCase() {
    sound_ = fixture::makeChart(soundDir_);
}

void TestLockedDatabase::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    appDir_ = fixture::appDir(*dir_);
    faults::copyChart(sound_, appDir_);
}

void TestLockedDatabase::loadWhileAnotherProcessWrites() {
    faults::Peer writer(FAULTPEER_PATH, {"hold-write", dir_->path()});
    QCOMPARE(writer.readLine(), "holding");

    fixture::MessageCatcher catcher;
    QElapsedTimer shown;
    shown.start();
    auto window = std::make_unique<frmGryDec>(appDir_);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    const qint64 shownMs = shown.elapsed();
    // The window shows at once; its load waits for the marker beside it.
    QVERIFY2(shownMs < store::kBusyTimeoutMs - 100,
             qPrintable(QStringLiteral("the window took %1 ms to show").arg(shownMs)));
    QCOMPARE(window->mode(), 1);
    QCOMPARE(window->findChild<QLabel*>("lblTitle")->text(), "Altitude To Squawk Conversion");
    QCOMPARE(fixture::focusName(), "txtAltitude");

    // The first request waits for the load, which waits a bounded time and
    // goes on quietly; readers never wait for the writer.
    const auto results = faults::convertInEveryMode(*window);
    const qint64 loadMs = shown.elapsed() - results[1].requestMs - results[2].requestMs;
    QVERIFY2(
        loadMs >= store::kBusyTimeoutMs - 100,
        qPrintable(QStringLiteral("the load gave up after %1 ms, without waiting").arg(loadMs)));
    QVERIFY2(loadMs < store::kBusyTimeoutMs + kSlackMs,
             qPrintable(QStringLiteral("the load took %1 ms").arg(loadMs)));
    for (std::size_t mode = 0; mode < results.size(); ++mode) {
        QCOMPARE(results[mode], faults::kConverted[mode]);
        if (mode > 0)
            QVERIFY2(
                results[mode].requestMs < store::kBusyTimeoutMs,
                qPrintable(QStringLiteral("a request took %1 ms").arg(results[mode].requestMs)));
    }
    // The writer's marker is not stored yet, and this window claimed nothing.
    QCOMPARE(faults::readFileState(appDir_).marker, 0);
    QElapsedTimer close;
    close.start();
    QVERIFY(window->close());
    window.reset();
    QVERIFY(close.elapsed() < store::kBusyTimeoutMs);
    QCOMPARE(catcher.messages.size(), 0);

    writer.send("release");
    QCOMPARE(writer.readLine(), "released");
    QCOMPARE(writer.finish(), 0);
    const faults::FileState after = faults::readFileState(appDir_);
    QCOMPARE(after.integrity, "ok");
    QCOMPARE(after.rows, 1281);
    QCOMPARE(after.marker, 0);

    // With the writer gone the next window claims the marker as usual.
    auto next = fixture::showWindow(appDir_);
    QVERIFY(next);
    QTRY_COMPARE(faults::readFileState(appDir_).marker, 1);
    QVERIFY(next->close());
    QCOMPARE(faults::readFileState(appDir_).marker, 0);
}

void TestLockedDatabase::closeWhileAnotherProcessWrites() {
    fixture::MessageCatcher catcher;
    auto window = fixture::showWindow(appDir_);
    QVERIFY(window);
    QTRY_COMPARE(faults::readFileState(appDir_).marker, 1);

    faults::Peer writer(FAULTPEER_PATH, {"hold-write", dir_->path()});
    QCOMPARE(writer.readLine(), "holding");
    QElapsedTimer close;
    close.start();
    QVERIFY(window->close());
    window.reset();
    const qint64 closeMs = close.elapsed();
    QVERIFY2(closeMs < store::kBusyTimeoutMs + kSlackMs,
             qPrintable(QStringLiteral("the close took %1 ms").arg(closeMs)));
    QCOMPARE(catcher.messages.size(), 0);

    writer.send("release");
    QCOMPARE(writer.readLine(), "released");
    QCOMPARE(writer.finish(), 0);
    // The marker could not be given back: it stays set, as after a kill, and
    // the tool frees it.
    faults::FileState after = faults::readFileState(appDir_);
    QCOMPARE(after.integrity, "ok");
    QCOMPARE(after.rows, 1281);
    QCOMPARE(after.marker, 1);
    faults::Peer clear(GILLHAM_PATH, {"marker", "--clear", "--dir", dir_->path()});
    QCOMPARE(clear.readLine(), "in-use marker cleared");
    QCOMPARE(clear.finish(), 0);
    QCOMPARE(faults::readFileState(appDir_).marker, 0);
}

QTEST_MAIN(TestLockedDatabase)
#include "tst_lockeddatabase.moc"
