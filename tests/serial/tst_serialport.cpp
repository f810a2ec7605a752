// The serial line through real pseudo-terminals: the port set to the
// format's baud rate, messages read as they come with noise and any line
// ending, the timeout and a stop, messages written at a fixed rate, the
// error for a missing port.

#include "ptypair.h"
#include "serial/serialerror.h"
#include "serial/serialport.h"

#include <QElapsedTimer>
#include <QtTest>

using serial::Format;
using serial::Verdict;

class TestSerialPort : public QObject {
    Q_OBJECT

private slots:
    void readMessages_data();
    void readMessages();
    void readTimesOut();
    void readStops();
    void sendAtFixedRate();
    void missingPort();
};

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

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
