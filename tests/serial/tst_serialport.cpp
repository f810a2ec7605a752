// The serial line through real pseudo-terminals: the port set to the
// format's baud rate, messages read as they come with noise and any line
// ending, the timeout and a stop, messages written at a fixed rate, the
// error for a missing port; and serial altitudes through the chart's own
// lookup, checked against the code's definition.

#include "chartfixture.h"
#include "conversion/gillhamcode.h"
#include "ptypair.h"
#include "serial/serialchart.h"
#include "serial/serialerror.h"
#include "serial/serialport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using serial::Format;
using serial::Verdict;

class TestSerialPort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readMessages_data();
    void readMessages();
    void readTimesOut();
    void readStops();
    void sendAtFixedRate();
    void missingPort();
    void chartLookup_data();
    void chartLookup();
    void chartHasNoRow_data();
    void chartHasNoRow();

private:
    QTemporaryDir dir_;
};

void TestSerialPort::initTestCase() {
    QVERIFY(dir_.isValid());
    fixture::makeChart(dir_);
}

void TestSerialPort::readMessages_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<int>("baud");
    QTest::newRow("icarus, CR") << Format::Icarus << QByteArray("ALT 05200\rALT -0500\r")
                                << QStringList{"good", "good"} << 9600;
    QTest::newRow("garmin, noise and CRLF")
        << Format::Garmin << QByteArray("\x00\x7f\r\n#AL +05200T+25D8\r\n@#AL -09980T+25ED\r\n", 42)
        << QStringList{"good", "status -09980: heater not ready (warm-up or loss of signal)"}
        << 1200;
    QTest::newRow("magellan, LF, a bad checksum")
        << Format::Magellan << QByteArray("$MGL+05200T+250C\n$MGL+05200T+25E3\n")
        << QStringList{"good", "bad checksum E3 (expected 0C)"} << 1200;
    QTest::newRow("shadin, truncated line")
        << Format::Shadin << QByteArray("RMS +052\rRMS +05200T+251A\r")
        << QStringList{"not a message of the shadin format (too short)", "good"} << 9600;
}

void TestSerialPort::readMessages() {
    QFETCH(Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, verdicts);
    QFETCH(int, baud);
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    serial::Port port(pty.slaveName().toStdString(), serial::DefaultBaud(format));
    QCOMPARE(pty.baud(), baud);
    QVERIFY(pty.write(bytes));
    QStringList got;
    const std::atomic<bool> stop{false};
    const auto end = serial::ReadMessages(
        port, format, verdicts.size(), 5000, stop, [&](const serial::Message& message) {
            got << QString::fromStdString(serial::DescribeVerdict(message));
        });
    QCOMPARE(end, serial::ReadEnd::Count);
    QCOMPARE(got, verdicts);
}

void TestSerialPort::readTimesOut() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    serial::Port port(pty.slaveName().toStdString(), 9600);
    // Noise alone is no message: the wait still runs out.
    QVERIFY(pty.write(QByteArray("\x00\x00\r", 3)));
    int messages = 0;
    const std::atomic<bool> stop{false};
    const auto end = serial::ReadMessages(port, Format::Icarus, 0, 300, stop,
                                          [&](const serial::Message&) { ++messages; });
    QCOMPARE(end, serial::ReadEnd::TimedOut);
    QCOMPARE(messages, 0);
}

void TestSerialPort::readStops() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    serial::Port port(pty.slaveName().toStdString(), 9600);
    const std::atomic<bool> stop{true};
    const auto end =
        serial::ReadMessages(port, Format::Icarus, 0, 60000, stop, [](const serial::Message&) {});
    QCOMPARE(end, serial::ReadEnd::Stopped);
}

void TestSerialPort::sendAtFixedRate() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    serial::Port port(pty.slaveName().toStdString(), 1200);
    QCOMPARE(pty.baud(), 1200);
    const std::atomic<bool> stop{false};
    QElapsedTimer clock;
    clock.start();
    const long sent = serial::SendMessages(port, 3, 10.0, stop, [](long i) {
        return serial::FormatMessage(Format::Garmin, 5200 + 100 * int(i), 25);
    });
    // Three messages at ten a second: the third leaves 0.2 s after the first.
    QVERIFY(clock.elapsed() >= 200);
    QCOMPARE(sent, 3L);
    QCOMPARE(pty.read(2000, 51),
             QByteArray("#AL +05200T+25D8\r#AL +05300T+25D9\r#AL +05400T+25DA\r"));
}

void TestSerialPort::missingPort() {
    try {
        serial::Port port("/dev/ttyNOSUCHPORT9", 9600);
        QFAIL("opened");
    } catch (const serial::Error& e) {
        QCOMPARE(QString(e.what()), "cannot open /dev/ttyNOSUCHPORT9: no such port");
    }
}

// The window rounds an entry to the nearest 100 ft, halves away from zero;
// the code of the rounded altitude is the code's own definition, and its
// squawk is worked by hand.
void TestSerialPort::chartLookup_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<QString>("squawk");
    QTest::newRow("a chart altitude") << 5200 << 5200 << "4210";
    QTest::newRow("just below a half") << 5249 << 5200 << "4210";
    QTest::newRow("a half rounds up") << 5250 << 5300 << "4610";
    QTest::newRow("negative half rounds down") << -550 << -600 << "0430";
    QTest::newRow("negative") << -500 << -500 << "0420";
    QTest::newRow("bottom of the range") << -1000 << -1000 << "0020";
    QTest::newRow("top of the code") << 126700 << 126700 << "0042";
    QTest::newRow("five digits") << 99999 << 100000 << "5722";
}

void TestSerialPort::chartLookup() {
    QFETCH(int, altitude);
    QFETCH(int, rounded);
    QFETCH(QString, squawk);
    const serial::ChartLookup chart(fixture::appDir(dir_));
    const auto code = chart.lookup(altitude);
    QVERIFY(code);
    QCOMPARE(code->altitude, rounded);
    const auto standard = conversion::StandardCode(rounded);
    QVERIFY(standard);
    QCOMPARE(code->code.text(), standard->text());
    QCOMPARE(QString::fromStdString(code->code.squawk()), squawk);
}

void TestSerialPort::chartHasNoRow_data() {
    QTest::addColumn<int>("altitude");
    QTest::newRow("below the chart") << -9980;
    QTest::newRow("above the code") << 126750;
}

void TestSerialPort::chartHasNoRow() {
    QFETCH(int, altitude);
    const serial::ChartLookup chart(fixture::appDir(dir_));
    QCOMPARE(chart.lookup(altitude), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
