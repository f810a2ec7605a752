// gillham serial as a technician runs it: send on one pseudo-terminal and read
// on another joined to it, at each format's baud rate, with the messages and
// verdicts checked against the code's definition; decoding a log with the
// exact text and JSON; the end on Ctrl-C and on silence; and the exact error
// and exit code of each bad input, a missing port and one without permission.

#include "chartfixture.h"
#include "conversion/gillhamcode.h"
#include "ptypair.h"
#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

using Run = fixture::ToolRun;

QStringList withDir(const QString& appDir, const QStringList& arguments) {
    return QStringList{"--dir", appDir, "serial"} + arguments;
}

QList<QJsonObject> jsonLines(const QString& out) {
    QList<QJsonObject> objects;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        objects << QJsonDocument::fromJson(line.toUtf8()).object();
    return objects;
}

// The time column of `serial read` is left out of comparisons.
QStringList withoutTimes(const QString& out) {
    QStringList lines;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        lines << line.section("  ", 1);
    return lines;
}

} // namespace

class TestSerialCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void decode_data();
    void decode();
    void decodeJson();
    void verdictsInTheJson_data();
    void verdictsInTheJson();
    void interruptEndsRead();
    void interruptEndsSend();
    void silenceEndsRead();
    void refusals_data();
    void refusals();
    void portWithoutPermission();
    void portInUse();
    void damagedChart();

private:
    Run gillham(const QStringList& arguments, const QByteArray& input = {}) const {
        return fixture::runTool(GILLHAM_PATH, withDir(appDir_, arguments), input);
    }

    QTemporaryDir dir_;
    QString appDir_;
};

void TestSerialCommand::initTestCase() {
    QVERIFY(dir_.isValid());
    fixture::makeChart(dir_);
    appDir_ = dir_.path();
}

void TestSerialCommand::roundTrip_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("sendArguments");
    QTest::addColumn<QStringList>("baudArguments");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QList<int>>("altitudes"); // what read reports; -9980 for no altitude
    QTest::addColumn<QString>("status");
    // 6000 ft a minute at five messages a second: 20 ft a message.
    QTest::newRow("icarus climb from below sea level")
        << "icarus" << QStringList{"--profile", "-1000:5000:6000", "--rate", "5", "--count", "3"}
        << QStringList() << 9600 << QList<int>{-1000, -980, -960} << "";
    QTest::newRow("icarus at 2400 baud")
        << "icarus" << QStringList{"--altitude", "-500", "--rate", "5", "--count", "2"}
        << QStringList{"--baud", "2400"} << 2400 << QList<int>{-500, -500} << "";
    QTest::newRow("garmin descent, cold")
        << "garmin" << QStringList{"--profile=5250:5000:6000",
                                   "--temperature",
                                   "-10",
                                   "--rate",
                                   "5",
                                   "--count",
                                   "3"}
        << QStringList() << 1200 << QList<int>{5250, 5230, 5210} << "";
    QTest::newRow("garmin heater status")
        << "garmin" << QStringList{"--status", "heater", "--rate", "5", "--count", "2"}
        << QStringList() << 1200 << QList<int>{-9980, -9980}
        << "-09980: heater not ready (warm-up or loss of signal)";
    QTest::newRow("magellan at 23049 ft")
        << "magellan" << QStringList{"--altitude", "23049", "--rate", "5", "--count", "2"}
        << QStringList() << 1200 << QList<int>{23049, 23049} << "";
    QTest::newRow("shadin top of the five digits")
        << "shadin" << QStringList{"--altitude", "99999", "--rate", "5", "--count", "2"}
        << QStringList() << 9600 << QList<int>{99999, 99999} << "";
}

void TestSerialCommand::roundTrip() {
    QFETCH(QString, format);
    QFETCH(QStringList, sendArguments);
    QFETCH(QStringList, baudArguments);
    QFETCH(int, baud);
    QFETCH(QList<int>, altitudes);
    QFETCH(QString, status);
    fixture::PtyPair sender;
    fixture::PtyPair receiver;
    QVERIFY(sender.isValid() && receiver.isValid());
    const fixture::PtyRelay cable(sender, receiver);

    QProcess reader;
    reader.start(
        GILLHAM_PATH,
        withDir(appDir_, QStringList{"read", receiver.slaveName(), "--format", format, "--count",
                                     QString::number(altitudes.size()), "--json"} +
                             baudArguments));
    // The reader has its port open, at the format's baud rate, before anything is sent.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.baud(), baud, 10000);

    const Run sent = gillham(QStringList{"send", sender.slaveName(), "--format", format} +
                             sendArguments + baudArguments);
    QCOMPARE(sent.err, QString());
    QCOMPARE(sent.exitCode, 0);
    QCOMPARE(cable.baudSeenOnA(), baud);
    QCOMPARE(sent.out.count('\n'), altitudes.size());

    QVERIFY(reader.waitForFinished(20000));
    QCOMPARE(QString::fromUtf8(reader.readAllStandardError()), QString());
    QCOMPARE(reader.exitCode(), 0);
    const auto messages = jsonLines(QString::fromUtf8(reader.readAllStandardOutput()));
    QCOMPARE(messages.size(), altitudes.size());
    const QByteArray wire = cable.fromA();
    for (int i = 0; i < messages.size(); ++i) {
        const QJsonObject& m = messages[i];
        QCOMPARE(m["format"].toString(), format);
        QVERIFY2(wire.contains(m["raw"].toString().toLatin1() + '\r'), wire.constData());
        QCOMPARE(m["checksum"], format == "icarus" ? QJsonValue() : QJsonValue("ok"));
        if (!status.isEmpty()) {
            QCOMPARE(m["status"].toString(), status);
            QCOMPARE(m["altitude"], QJsonValue());
            QCOMPARE(m["code"], QJsonValue());
            continue;
        }
        QCOMPARE(m["status"], QJsonValue());
        QCOMPARE(m["altitude"].toInt(), altitudes[i]);
        // Rounded to 100 ft as the conversion window rounds, halves away from zero.
        const int rounded = (altitudes[i] + (altitudes[i] < 0 ? -50 : 50)) / 100 * 100;
        const auto code = conversion::StandardCode(rounded);
        QVERIFY(code);
        QCOMPARE(m["code"].toString(), QString::fromStdString(code->text()));
        QCOMPARE(m["squawk"].toString(), QString::fromStdString(code->squawk()));
    }
}

void TestSerialCommand::decode_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // a refused line, by its number
    const QByteArray log = "ALT 05200\r\n"
                           "#AL +05250T+25DD\r"
                           "~~#AL -09980T+25ED\r"
                           "$MGL+05200T+25E3\n"
                           "\x01\xff\r"
                           "RMS +052\r"
                           "junk\r\n"
                           "ALT -0500";
    // 5200 ft is 00001010100 (squawk 4210); 5300 ft 00001011100 (4610); -500 ft
    // 00000001010 (0420).
    // A bad checksum or a line in no format is refused, on stderr with its
    // number: exit code 1. "\r\n" is one line ending, and a line of noise
    // (line 5) is a line in no format.
    QTest::newRow("formats guessed, any line ending")
        << QStringList{"decode", "-"} << log << 1
        << QString::fromUtf8(
               "icarus  5200 ft  good  code 00001010100 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk "
               "4210\n"
               "garmin  5250 ft  +25 \u00b0C  good  code 00001011100 (D2 D4 A1 A2 A4 B1 B2 B4 C1 "
               "C2 C4)  squawk 4610  (chart row "
               "5300 ft)\n"
               "garmin  +25 \u00b0C  status -09980: heater not ready (warm-up or loss of signal)\n"
               "icarus  -500 ft  good  code 00000001010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk "
               "0420\n")
        << QString::fromUtf8(
               "gillham: line 4 ($MGL+05200T+25E3): bad checksum E3 (expected 0C)\n"
               "gillham: line 5 (\\x01\uFFFD): not a message of any format\n"
               "gillham: line 6 (RMS +052): not a message of the shadin format (too short)\n"
               "gillham: line 7 (junk): not a message of any format\n");
    const QString notGarmin = R"(: not a message of the garmin format (no "#AL " in the line))";
    QTest::newRow("format given")
        << QStringList{"decode", "--format", "garmin", "-"} << log << 1
        << QString::fromUtf8(
               "garmin  5250 ft  +25 \u00b0C  good  code 00001011100 (D2 D4 A1 A2 A4 B1 B2 B4 C1 "
               "C2 C4)  squawk 4610  (chart row "
               "5300 ft)\n"
               "garmin  +25 \u00b0C  status -09980: heater not ready (warm-up or loss of signal)\n")
        << "gillham: line 1 (ALT 05200)" + notGarmin + "\ngillham: line 4 ($MGL+05200T+25E3)" +
               notGarmin + "\ngillham: line 5 (\\x01" + QChar(0xFFFD) + ")" + notGarmin +
               "\ngillham: line 6 (RMS +052)" + notGarmin + "\ngillham: line 7 (junk)" + notGarmin +
               "\ngillham: line 8 (ALT -0500)" + notGarmin + "\n";
    QTest::newRow("status values where the format has no status codes")
        << QStringList{"decode", "-"}
        << QByteArray("$MGL-09980T+2521\rRMS -09980T+252F\r$MGL-09981T+2522\rALT -9982\r") << 0
        << QString::fromUtf8(
               "magellan  -9980 ft  +25 \u00b0C  out of range (encoders report -1000 to 126700 "
               "ft)\n"
               "shadin  -9980 ft  +25 \u00b0C  out of range (encoders report -1000 to 126700 ft)\n"
               "magellan  -9981 ft  +25 \u00b0C  out of range (encoders report -1000 to 126700 "
               "ft)\n"
               "icarus  -9982 ft  out of range (encoders report -1000 to 126700 ft)\n")
        << QString();
    QTest::newRow("lower-case checksums")
        << QStringList{"decode", "-"}
        << QByteArray("#AL +36000T+94e0\r$MGL+05200T+250c\rRMS +05200T+251a\r") << 0
        << QString::fromUtf8("garmin  36000 ft  +94 \u00b0C  checksum correct but written in "
                             "lower case; the installation manuals give upper case\n"
                             "magellan  5200 ft  +25 \u00b0C  checksum correct but written in "
                             "lower case; the installation manuals give upper case\n"
                             "shadin  5200 ft  +25 \u00b0C  checksum correct but written in "
                             "lower case; the installation manuals give upper case\n")
        << QString();
}

void TestSerialCommand::decode() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = gillham(arguments, input);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

void TestSerialCommand::decodeJson() {
    const Run run = gillham({"decode", "--json", "-"},
                            "#AL +05200T+25D8\r#AL +05200T+25D7\r#AL -09981T+25EE\rALT 0520\r"
                            "#AL +36000T+94e0\rRMS -09980T+252F\r");
    QCOMPARE(run.exitCode, 1); // the bad checksum; lower case and out of range are decoded
    const QStringList expected = {
        R"({"altitude":5200,"chart_altitude":5200,"checksum":"ok","code":"00001010100",)"
        R"("format":"garmin","raw":"#AL +05200T+25D8","squawk":"4210","status":null,)"
        R"("temperature":25,"verdict":"good"})",
        // A refused line: the refusal's keys, then the message's.
        R"j({"error":"line 2 (#AL +05200T+25D7): bad checksum D7 (expected D8)","line":2,)j"
        R"j("input":"#AL +05200T+25D7","altitude":5200,"chart_altitude":null,)j"
        R"j("checksum":"bad","code":null,"format":"garmin","raw":"#AL +05200T+25D7",)j"
        R"j("squawk":null,"status":null,"temperature":25,"verdict":"bad-checksum"})j",
        QString::fromUtf8(
            R"({"altitude":null,"chart_altitude":null,"checksum":"ok","code":null,)"
            R"("format":"garmin","raw":"#AL -09981T+25EE","squawk":null,)"
            "\"status\":\"-09981: possible hardware fault (over 55 \u00b0C or invalid data)\","
            R"("temperature":25,"verdict":"status"})"),
        R"j({"error":"line 4 (ALT 0520): not a message of the icarus format (too short)",)j"
        R"j("line":4,"input":"ALT 0520","altitude":null,"chart_altitude":null,)j"
        R"j("checksum":null,"code":null,"format":"icarus","raw":"ALT 0520","squawk":null,)j"
        R"j("status":null,"temperature":null,"verdict":"not-a-message"})j",
    };
    const QStringList outOfTheUsual = {
        QString(R"({"altitude":36000,"chart_altitude":null,"checksum":"lower-case","code":null,)"
                R"("format":"garmin","raw":"#AL +36000T+94e0","squawk":null,"status":null,)"
                R"("temperature":94,"verdict":"lower-case-checksum"})"),
        QString(R"({"altitude":-9980,"chart_altitude":null,"checksum":"ok","code":null,)"
                R"("format":"shadin","raw":"RMS -09980T+252F","squawk":null,"status":null,)"
                R"("temperature":25,"verdict":"out-of-range"})"),
    };
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), expected + outOfTheUsual);
}

void TestSerialCommand::verdictsInTheJson_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("words"); // in the text, on stdout or stderr
    QTest::addColumn<QJsonObject>("keys");
    const QString range = "out of range (encoders report -1000 to 126700 ft)";
    QTest::newRow("good") << QByteArray("ALT 05200") << "5200 ft  good"
                          << QJsonObject{{"verdict", "good"}, {"chart_altitude", 5200}};
    QTest::newRow("good, rounded to its chart row")
        << QByteArray("#AL +05250T+25DD") << "good  code 00001011100"
        << QJsonObject{{"verdict", "good"}, {"altitude", 5250}, {"chart_altitude", 5300}};
    QTest::newRow("its chart row") << QByteArray("#AL +05250T+25DD") << "(chart row 5300 ft)"
                                   << QJsonObject{{"chart_altitude", 5300}};
    QTest::newRow("bad checksum") << QByteArray("#AL +05200T+25D7")
                                  << "bad checksum D7 (expected D8)"
                                  << QJsonObject{{"verdict", "bad-checksum"}, {"checksum", "bad"}};
    QTest::newRow("lower-case checksum")
        << QByteArray("#AL +36000T+94e0") << "checksum correct but written in lower case"
        << QJsonObject{{"verdict", "lower-case-checksum"}, {"checksum", "lower-case"}};
    QTest::newRow("status") << QByteArray("#AL -09982T+25EF")
                            << "status -09982: altitude out of the encoder's range"
                            << QJsonObject{
                                   {"verdict", "status"},
                                   {"status", "-09982: altitude out of the encoder's range"},
                                   {"altitude", QJsonValue()}};
    QTest::newRow("out of range, a status in a format without")
        << QByteArray("ALT -9980") << range
        << QJsonObject{{"verdict", "out-of-range"}, {"altitude", -9980}};
    QTest::newRow("out of range, below the chart")
        << QByteArray("$MGL-01100T+2509") << range
        << QJsonObject{{"verdict", "out-of-range"}, {"altitude", -1100}, {"code", QJsonValue()}};
    QTest::newRow("not a message of the format")
        << QByteArray("RMS +052") << "not a message of the shadin format (too short)"
        << QJsonObject{{"verdict", "not-a-message"}, {"format", "shadin"}};
    QTest::newRow("not a message of any format")
        << QByteArray("junk") << "not a message of any format"
        << QJsonObject{{"verdict", "not-a-message"}, {"format", QJsonValue()}};
    QTest::newRow("line noise") << QByteArray("\x01\x7f") << "not a message of any format"
                                << QJsonObject{{"verdict", "not-a-message"}};
}

// Whatever the text says of a line, its JSON object says too.
void TestSerialCommand::verdictsInTheJson() {
    QFETCH(QByteArray, line);
    QFETCH(QString, words);
    QFETCH(QJsonObject, keys);
    const Run text = gillham({"decode", "-"}, line + '\r');
    QVERIFY2((text.out + text.err).contains(words), qPrintable(text.out + text.err));
    const Run json = gillham({"decode", "--json", "-"}, line + '\r');
    QCOMPARE(json.exitCode, text.exitCode);
    const QList<QJsonObject> objects = jsonLines(json.out);
    QCOMPARE(objects.size(), 1);
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        QVERIFY2(objects[0].contains(key.key()), qPrintable(key.key()));
        QCOMPARE(objects[0][key.key()], key.value());
    }
}

void TestSerialCommand::interruptEndsRead() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    QProcess reader;
    reader.start(GILLHAM_PATH, withDir(appDir_, {"read", pty.slaveName(), "--format", "icarus",
                                                 "--timeout", "60"}));
    QTRY_COMPARE_WITH_TIMEOUT(pty.baud(), 9600, 10000);
    QVERIFY(pty.write("ALT 23000\r"));
    QTRY_VERIFY_WITH_TIMEOUT(reader.bytesAvailable() > 0 || reader.canReadLine(), 10000);
    ::kill(pid_t(reader.processId()), SIGINT);
    QVERIFY(reader.waitForFinished(5000));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(withoutTimes(QString::fromUtf8(reader.readAllStandardOutput())),
             QStringList{"icarus  23000 ft  good  code 00101000010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 "
                         "C4)  squawk 5020"});
    QCOMPARE(QString::fromUtf8(reader.readAllStandardError()), QString());
}

void TestSerialCommand::interruptEndsSend() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    QProcess sender;
    sender.start(GILLHAM_PATH, withDir(appDir_, {"send", pty.slaveName(), "--format", "icarus",
                                                 "--altitude", "100", "--rate", "5"}));
    QCOMPARE(pty.read(10000, 20), QByteArray("ALT 00100\rALT 00100\r"));
    ::kill(pid_t(sender.processId()), SIGINT);
    QVERIFY(sender.waitForFinished(5000));
    QCOMPARE(sender.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sender.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(sender.readAllStandardError()), QString());
    const QStringList lines = withoutTimes(QString::fromUtf8(sender.readAllStandardOutput()));
    QVERIFY(lines.size() >= 2);
    const auto code = *conversion::StandardCode(100);
    const QString line =
        QStringLiteral(
            "sent  icarus  100 ft  good  code %1 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk %2")
            .arg(QString::fromStdString(code.text()), QString::fromStdString(code.squawk()));
    for (const QString& sent : lines)
        QCOMPARE(sent, line);
}

void TestSerialCommand::silenceEndsRead() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    QVERIFY(pty.write("#AL +05200T+25D8\r"));
    const Run run = gillham(
        {"read", pty.slaveName(), "--format", "garmin", "--count", "2", "--timeout", "0.5"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "gillham: no message from " + pty.slaveName() +
                          " for 0.5 s (check the format, the baud rate and the wiring)\n");
    QCOMPARE(withoutTimes(run.out),
             QStringList{QString::fromUtf8("garmin  5200 ft  +25 \u00b0C  good  code 00001010100 "
                                           "(D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 4210")});
}

void TestSerialCommand::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString port = "/dev/ttyNOSUCHPORT9";
    QTest::newRow("no sub-command")
        << QStringList{} << 2
        << "usage: gillham serial read PORT --format F [--baud N] [--count N] [--timeout S] | "
           "serial decode [--format F] - | serial send PORT --format F --altitude "
           "ALT|--profile FROM:TO:FPM|--status S [--temperature T] [--rate HZ] [--count N] "
           "[--baud N]";
    QTest::newRow("unknown sub-command")
        << QStringList{"listen"} << 2 << "unknown serial command 'listen' (read, decode or send)";
    QTest::newRow("read without a port") << QStringList{"read", "--format", "icarus"} << 2
                                         << "usage: gillham serial read PORT --format F [--baud "
                                            "N] [--count N] [--timeout S]";
    QTest::newRow("read without a format") << QStringList{"read", port} << 2
                                           << "serial read needs --format "
                                              "icarus|garmin|magellan|shadin";
    QTest::newRow("unknown format")
        << QStringList{"read", port, "--format", "nmea"} << 2
        << "unknown serial format 'nmea' (icarus, garmin, magellan or shadin)";
    QTest::newRow("count zero") << QStringList{"read", port, "--format", "icarus", "--count", "0"}
                                << 2 << "--count 0: expected a whole number of 1 or more";
    QTest::newRow("timeout not a number")
        << QStringList{"read", port, "--format", "icarus", "--timeout", "soon"} << 2
        << "--timeout soon: expected a number above 0";
    QTest::newRow("baud zero") << QStringList{"read", port, "--format", "icarus", "--baud", "0"}
                               << 2 << "--baud 0: expected a whole number of 1 or more";
    QTest::newRow("missing port") << QStringList{"read", port, "--format", "garmin"} << 1
                                  << "cannot open " + port + ": no such port";
    QTest::newRow("decode without -")
        << QStringList{"decode", "log.txt"} << 2 << "usage: gillham serial decode [--format F] -";
    QTest::newRow("decode unknown format") << QStringList{"decode", "--format", "x", "-"} << 2
                                           << "unknown serial format 'x' (icarus, garmin, "
                                              "magellan or shadin)";
    QTest::newRow("send nothing to send")
        << QStringList{"send", port, "--format", "garmin"} << 2
        << "serial send needs one of --altitude ALT, --profile FROM:TO:FPM or --status "
           "heater|fault|range";
    QTest::newRow("send altitude and status")
        << QStringList{"send", port, "--format", "garmin", "--altitude", "100", "--status", "fault"}
        << 2
        << "serial send needs one of --altitude ALT, --profile FROM:TO:FPM or --status "
           "heater|fault|range";
    QTest::newRow("altitude below -1000")
        << QStringList{"send", port, "--format", "garmin", "--altitude", "-1001"} << 2
        << "altitude -1001 ft is outside -1000 to 126700 ft";
    QTest::newRow("altitude above 126700")
        << QStringList{"send", port, "--format", "icarus", "--altitude=126800"} << 2
        << "altitude 126800 ft is outside -1000 to 126700 ft";
    QTest::newRow("altitude beyond five digits")
        << QStringList{"send", port, "--format", "icarus", "--altitude", "100000"} << 2
        << "altitude 100000 ft does not fit the five digits of the icarus format";
    QTest::newRow("altitude not a number")
        << QStringList{"send", port, "--format", "icarus", "--altitude", "5k"} << 2
        << "--altitude: '5k' is not a whole number of feet";
    QTest::newRow("profile above the code")
        << QStringList{"send", port, "--format", "garmin", "--profile", "-1000:130000:500"} << 2
        << "altitude 130000 ft is outside -1000 to 126700 ft";
    QTest::newRow("profile climbing past five digits")
        << QStringList{"send", port, "--format", "garmin", "--profile", "90000:120000:500"} << 2
        << "altitude 120000 ft does not fit the five digits of the garmin format";
    QTest::newRow("temperature below -99")
        << QStringList{"send",       port, "--format",      "garmin",
                       "--altitude", "0",  "--temperature", "-100"}
        << 2 << QString::fromUtf8("temperature -100 \u00b0C is outside -99 to 99 \u00b0C");
    QTest::newRow("temperature above 99")
        << QStringList{"send",       port, "--format",      "shadin",
                       "--altitude", "0",  "--temperature", "100"}
        << 2 << QString::fromUtf8("temperature 100 \u00b0C is outside -99 to 99 \u00b0C");
    QTest::newRow("temperature in icarus")
        << QStringList{"send", port, "--format", "icarus", "--altitude", "0", "--temperature", "20"}
        << 2 << "the icarus format carries no temperature";
    QTest::newRow("unknown status")
        << QStringList{"send", port, "--format", "garmin", "--status", "cold"} << 2
        << "--status cold: expected heater, fault or range";
    QTest::newRow("status in magellan")
        << QStringList{"send", port, "--format", "magellan", "--status", "range"} << 2
        << "status codes are sent in the garmin format only";
    QTest::newRow("rate zero") << QStringList{"send",       port, "--format", "icarus",
                                              "--altitude", "0",  "--rate",   "0"}
                               << 2 << "--rate 0: expected a number above 0";
    QTest::newRow("rate beyond the baud")
        << QStringList{"send", port, "--format", "garmin", "--altitude", "0", "--rate", "10"} << 2
        << "at 1200 baud the garmin format carries at most 7.1 messages a second";
    QTest::newRow("send to a missing port")
        << QStringList{"send", port, "--format", "magellan", "--profile", "-1000:5000:500"} << 1
        << "cannot open " + port + ": no such port";
}

void TestSerialCommand::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run run = gillham(arguments);
    QCOMPARE(run.err, "gillham: " + err + "\n");
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, exitCode);
}

// Root opens every port, so the tool runs as nobody there; anyone else
// loses the permission on the port itself.
void TestSerialCommand::portWithoutPermission() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    const QStringList arguments = withDir(appDir_, {"read", pty.slaveName(), "--format", "garmin"});
    Run run;
    if (geteuid() == 0) {
        run = fixture::runTool("setpriv", QStringList{"--reuid=nobody", "--regid=nogroup",
                                                      "--clear-groups", GILLHAM_PATH} +
                                              arguments);
    } else {
        QVERIFY(::chmod(pty.slaveName().toLocal8Bit().constData(), 0) == 0);
        run = fixture::runTool(GILLHAM_PATH, arguments);
    }
    QCOMPARE(run.err, "gillham: cannot open " + pty.slaveName() +
                          ": permission denied; add your user to the dialout group (sudo "
                          "usermod -aG dialout $USER) and log in again\n");
    QCOMPARE(run.exitCode, 1);
}

void TestSerialCommand::portInUse() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    QProcess first;
    first.start(GILLHAM_PATH, withDir(appDir_, {"read", pty.slaveName(), "--format", "icarus",
                                                "--timeout", "60"}));
    QTRY_COMPARE_WITH_TIMEOUT(pty.baud(), 9600, 10000);
    const Run second = gillham({"read", pty.slaveName(), "--format", "icarus"});
    first.kill();
    first.waitForFinished(5000);
    QCOMPARE(second.err, "gillham: cannot open " + pty.slaveName() +
                             ": the port is in use by another program\n");
    QCOMPARE(second.exitCode, 1);
}

// A chart whose rows cannot be read: the lookup's words and a failure, before
// any line is decoded.
void TestSerialCommand::damagedChart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(appDir,
                     "UPDATE tblGillhamChart SET txtSquawk = '5030' WHERE lngAltitude = 23000");
    const Run run =
        fixture::runTool(GILLHAM_PATH, withDir(dir.path(), {"decode", "-"}), "ALT 05200\r\n");
    QCOMPARE(run.err, "gillham: the chart lookup failed: the chart row at 23000 ft has the squawk "
                      "'5030', not the 5020 its code spells ('gillham check' lists the damaged "
                      "rows)\n");
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestSerialCommand)
#include "tst_serialcommand.moc"
