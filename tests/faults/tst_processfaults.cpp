// Several processes on one chart file: two copies of the program converting
// at once, a chart generator run killed at random moments, and the program
// killed while it owns the in-use marker. Each time the file stays sound,
// nothing stored is lost, and the next program to open it works.

#include "faultfixture.h"
#include "messagecatcher.h"
#include "windowdrive.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

int chartRows(store::Connection& connection) {
    store::Recordset rs;
    rs.Open("SELECT count(*) AS lngRows FROM tblGillhamChart", connection);
    return rs.Fields("lngRows").toInt32();
}

} // namespace

class TestProcessFaults : public faults::ChartSuite {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void twoCopiesAtOnce_data();
    void twoCopiesAtOnce();
    void simultaneousLoadsGiveOneOwner();
    void killDuringGeneratorRun();
    void killWhileOwningTheMarker();
    void endingSignalGivesTheMarkerBack_data();
    void endingSignalGivesTheMarkerBack();
    void endingSignalWhileWaitingForAChange();
};

void TestProcessFaults::initTestCase() {
    makeSoundChart();
}

void TestProcessFaults::init() {
    copySoundChart();
}

void TestProcessFaults::twoCopiesAtOnce_data() {
    QTest::addColumn<bool>("ownerClosesFirst");
    QTest::newRow("owner closes first") << true;
    QTest::newRow("owner closes last") << false;
}

void TestProcessFaults::twoCopiesAtOnce() {
    QFETCH(bool, ownerClosesFirst);
    constexpr int kRequests = 1000;
    const quint32 seed = faults::testSeed();
    qInfo("seed %u", seed);

    faults::Peer first(FAULTPEER_PATH,
                       {"window", dir_->path(), QString::number(kRequests), QString::number(seed)});
    QCOMPARE(first.readLine(), "loaded owner=1 claim=ok");
    faults::Peer second(FAULTPEER_PATH, {"window", dir_->path(), QString::number(kRequests),
                                         QString::number(seed + 1)});
    QCOMPARE(second.readLine(), "loaded owner=0 claim=ok");

    first.send("go");
    second.send("go");
    const QString allCorrect = QStringLiteral("requests=%1 correct=%1").arg(kRequests);
    QCOMPARE(first.readLine(120000), allCorrect);
    QCOMPARE(second.readLine(120000), allCorrect);
    QCOMPARE(faults::readFileState(appDir_).marker, 1);

    faults::Peer& owner = first;
    faults::Peer& other = second;
    if (ownerClosesFirst) {
        owner.send("close");
        QCOMPARE(owner.readLine(), "closed");
        QCOMPARE(faults::readFileState(appDir_).marker, 0);
        other.send("close");
        QCOMPARE(other.readLine(), "closed");
    } else {
        other.send("close");
        QCOMPARE(other.readLine(), "closed");
        QCOMPARE(faults::readFileState(appDir_).marker, 1);
        owner.send("close");
        QCOMPARE(owner.readLine(), "closed");
    }
    QCOMPARE(first.finish(), 0);
    QCOMPARE(second.finish(), 0);
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
}

void TestProcessFaults::simultaneousLoadsGiveOneOwner() {
    // Started together, both copies often read the marker free; only the
    // first store may take it, the other's store finds it changed.
    for (int trial = 0; trial < 10; ++trial) {
        faults::Peer a(FAULTPEER_PATH, {"window", dir_->path(), "0", "1"});
        faults::Peer b(FAULTPEER_PATH, {"window", dir_->path(), "0", "1"});
        const QString loadedA = a.readLine();
        const QString loadedB = b.readLine();
        QVERIFY2(loadedA.startsWith("loaded owner=") && loadedB.startsWith("loaded owner="),
                 qPrintable(loadedA + " / " + loadedB));
        const int owners =
            int(loadedA.startsWith("loaded owner=1")) + int(loadedB.startsWith("loaded owner=1"));
        QVERIFY2(owners == 1,
                 qPrintable(QStringLiteral("trial %1: %2 / %3").arg(trial).arg(loadedA, loadedB)));
        QCOMPARE(faults::readFileState(appDir_).marker, 1);
        for (faults::Peer* peer : {&a, &b}) {
            peer->send("go");
            QCOMPARE(peer->readLine(), "requests=0 correct=0");
            peer->send("close");
            QCOMPARE(peer->readLine(), "closed");
            QCOMPARE(peer->finish(), 0);
        }
        QCOMPARE(faults::readFileState(appDir_).marker, 0);
    }
}

void TestProcessFaults::killDuringGeneratorRun() {
    constexpr int kMoments = 20;
    const quint32 seed = faults::testSeed();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);

    // How long an undisturbed run takes on this machine.
    QElapsedTimer run;
    run.start();
    {
        faults::Peer generator(GILLHAM_PATH, {"generate", "--dir", dir_->path()});
        QCOMPARE(generator.finish(), 0);
    }
    const qint64 runMs = run.elapsed();

    auto watcher = store::OpenChartConnection(appDir_, store::Connection::Access::ReadOnly);
    std::vector<faults::StoredRow> before = faults::rowsInStoredOrder(*watcher);
    QCOMPARE(before.size(), 2u * store::kChartRowCount);

    for (int moment = 0; moment < kMoments; ++moment) {
        const qint64 killAtMs = random.bounded(runMs);
        faults::Peer generator(GILLHAM_PATH, {"generate", "--dir", dir_->path()});
        QElapsedTimer since;
        since.start();
        // Rows another reader already sees are committed: their Update returned.
        int committed = chartRows(*watcher);
        while (since.elapsed() < killAtMs)
            committed = chartRows(*watcher);
        generator.killHard();

        auto reopened = store::OpenChartConnection(appDir_, store::Connection::Access::ReadOnly);
        const std::vector<faults::StoredRow> after = faults::rowsInStoredOrder(*reopened);
        const QString where =
            QStringLiteral("kill %1 at %2 ms of %3").arg(moment).arg(killAtMs).arg(runMs);
        QVERIFY2(after.size() >= static_cast<std::size_t>(committed), qPrintable(where));
        QVERIFY2(after.size() <= before.size() + store::kChartRowCount, qPrintable(where));
        QVERIFY2(std::equal(before.begin(), before.end(), after.begin()),
                 qPrintable(where + ": rows stored before the run changed"));
        for (std::size_t i = before.size(); i < after.size(); ++i)
            QVERIFY2(after[i] == faults::generatorRow(static_cast<int>(i - before.size())),
                     qPrintable(where + QStringLiteral(": appended row %1 is not the generator's")
                                            .arg(i - before.size())));
        store::Recordset check;
        check.Open("PRAGMA integrity_check", *reopened);
        QCOMPARE(QString::fromStdString(check.Fields("integrity_check").toText()), "ok");
        reopened.reset();

        // The next open works: a window's load and a request.
        store::WindowChart window;
        store::ClaimInUseMarker(window, appDir_);
        QVERIFY(window.bolMarkerOwner);
        const auto result = conversion::RunConversionRequest(
            window.cnChart.get(), conversion::kModeAltitudeToCode, "23049");
        QCOMPARE(int(result.code), int(conversion::ResultCode::Found));
        QVERIFY(result.row);
        QCOMPARE(result.row->altitude, 23000);
        QCOMPARE(result.row->code.text(), std::string("00101000010"));
        QCOMPARE(result.row->squawk, std::string("5020"));
        QCOMPARE(store::ReleaseInUseMarker(window), std::nullopt);
        before = after;
    }
    watcher.reset();
    // And a whole run still appends a whole chart.
    faults::Peer generator(GILLHAM_PATH, {"generate", "--dir", dir_->path()});
    QCOMPARE(generator.finish(), 0);
    const faults::FileState last = faults::readFileState(appDir_);
    QCOMPARE(last.integrity, "ok");
    QCOMPARE(last.rows, static_cast<int>(before.size()) + store::kChartRowCount);
    QCOMPARE(last.marker, 0);
}

void TestProcessFaults::killWhileOwningTheMarker() {
    {
        const auto brannex = faults::startProgramHoldingMarker(appDir_);
        QCOMPARE(faults::readFileState(appDir_).marker, 1);
        brannex->killHard();
    }
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(1));

    // The next window finds the marker held, works, and leaves it held.
    {
        fixture::MessageCatcher catcher;
        auto window = fixture::showWindow(appDir_);
        QVERIFY(window);
        QCOMPARE(window->mode(), 1);
        const auto results = faults::convertInEveryMode(*window);
        for (std::size_t mode = 0; mode < results.size(); ++mode)
            QCOMPARE(results[mode], faults::kConverted[mode]);
        QVERIFY(window->close());
        QCOMPARE(catcher.messages.size(), 0);
    }
    QCOMPARE(faults::readFileState(appDir_).marker, 1);

    QVERIFY(faults::clearMarker(appDir_));
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
    // Freed, the marker goes to the next window again.
    QVERIFY(faults::windowTakesAndGivesBackTheMarker(appDir_));
}

void TestProcessFaults::endingSignalGivesTheMarkerBack_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM (kill, a shutdown)") << SIGTERM;
    QTest::newRow("SIGHUP (a logout)") << SIGHUP;
    QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
}

// The program ended by a signal closes as its window's close does: it ends,
// and the marker it held is free again.
void TestProcessFaults::endingSignalGivesTheMarkerBack() {
    QFETCH(int, signal);
    const auto brannex = faults::startProgramHoldingMarker(appDir_);
    QVERIFY(brannex->running());
    QCOMPARE(faults::gillham(appDir_, {"marker"}).out, "in-use marker: set\n");
    QCOMPARE(::kill(static_cast<pid_t>(brannex->pid()), signal), 0);
    const int exitCode = brannex->finish();
    QVERIFY(!brannex->running());
    QCOMPARE(faults::gillham(appDir_, {"marker"}).out, "in-use marker: free\n");
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
    // As a shell tells a program a signal ended.
    QCOMPARE(exitCode, 128 + signal);
}

// A signal while the program waits for a password change to finish ends it
// then, well before the change would have let it go.
void TestProcessFaults::endingSignalWhileWaitingForAChange() {
    faults::Peer change(FAULTPEER_PATH, {"hold-change", dir_->path()});
    QCOMPARE(change.readLine(), QString("holding"));
    const std::filesystem::path program = appDir_ / "brannex";
    std::filesystem::copy_file(BRANNEX_PATH, program);
    faults::Peer brannex(QString::fromStdString(program.string()), {});
    const QByteArray waiting = "brannex: waiting for a password change to finish\n";
    const QByteArray said = brannex.errorsOnceContaining(waiting);
    QVERIFY2(said.contains(waiting), said.constData());
    QCOMPARE(::kill(static_cast<pid_t>(brannex.pid()), SIGTERM), 0);
    QCOMPARE(brannex.finish(static_cast<int>(store::kWriterWait.count() / 3)), 128 + SIGTERM);
    change.send("release");
    QCOMPARE(change.readLine(), QString("released"));
    QCOMPARE(faults::readFileState(appDir_), faults::soundFile(0));
}

QTEST_MAIN(TestProcessFaults)
#include "tst_processfaults.moc"
