// The four serial altitude formats against the installation manuals' example
// messages and checksums worked by hand (sum of bytes 1 to 14, modulo 256):
// parsing with every verdict, formatting, the status codes, line splitting
// and the checks of what may be sent.

#include "serial/serialerror.h"
#include "serial/serialformat.h"
#include "serial/serialprofile.h"

#include <QtTest>

using serial::Format;
using serial::Status;
using serial::Verdict;

Q_DECLARE_METATYPE(serial::Format)
Q_DECLARE_METATYPE(serial::Verdict)

namespace {

// "none" for an absent value, so rows read like the messages they describe.
QString shown(const std::optional<std::int32_t>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

QString shown(const std::optional<int>& value, bool) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

} // namespace

class TestSerialFormat : public QObject {
    Q_OBJECT

private slots:
    void checksums_data();
    void checksums();
    void parse_data();
    void parse();
    void notMessages_data();
    void notMessages();
    void guessFormat_data();
    void guessFormat();
    void verdictTexts_data();
    void verdictTexts();
    void format_data();
    void format();
    void formatRefusals_data();
    void formatRefusals();
    void statusCodes();
    void names();
    void lineSplitting_data();
    void lineSplitting();
    void profile_data();
    void profile();
    void profileRefusals_data();
    void profileRefusals();
    void rates();
};

// Worked by hand: "#AL +05200T+25" is 35+65+76+32 + 43+48+53+50+48+48 + 84
// + 43+50+53 = 728 = 2*256 + 216, and 216 is D8. "$MGL" adds 52 to "#AL ",
// "RMS " 66.
void TestSerialFormat::checksums_data() {
    QTest::addColumn<QByteArray>("first14");
    QTest::addColumn<QString>("checksum");
    QTest::newRow("garmin manual example") << QByteArray("#AL +05200T+25") << "D8";
    QTest::newRow("magellan manual example") << QByteArray("$MGL+05200T+25") << "0C";
    QTest::newRow("shadin at 5200 ft") << QByteArray("RMS +05200T+25") << "1A";
    QTest::newRow("garmin below sea level, cold") << QByteArray("#AL -00500T-10") << "D4";
    QTest::newRow("garmin zero everywhere") << QByteArray("#AL +00000T+00") << "CA";
    QTest::newRow("garmin heater status") << QByteArray("#AL -09980T+25") << "ED";
    QTest::newRow("magellan -1000 ft") << QByteArray("$MGL-01000T+15") << "07";
    QTest::newRow("shadin highest digits") << QByteArray("RMS +99999T-99") << "4D";
    QTest::newRow("only 14 bytes count") << QByteArray("#AL +05200T+25D8") << "D8";
}

void TestSerialFormat::checksums() {
    QFETCH(QByteArray, first14);
    QFETCH(QString, checksum);
    QCOMPARE(QString::fromStdString(serial::Checksum(first14.toStdString())), checksum);
}

void TestSerialFormat::parse_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expected");

    QTest::newRow("icarus manual example")
        << Format::Icarus << QByteArray("ALT 05200") << Verdict::Good << "5200"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus sign in place of the first digit")
        << Format::Icarus << QByteArray("ALT -0500") << Verdict::Good << "-500"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus sign before five digits")
        << Format::Icarus << QByteArray("ALT -00500") << Verdict::Good << "-500"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus -1000 ft")
        << Format::Icarus << QByteArray("ALT -1000") << Verdict::Good << "-1000"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus blanks after")
        << Format::Icarus << QByteArray("ALT 23000  ") << Verdict::Good << "23000"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus noise before")
        << Format::Icarus << QByteArray("\x01\xffzzALT 00100") << Verdict::Good << "100"
        << "none"
        << ""
        << "";

    QTest::newRow("garmin manual example")
        << Format::Garmin << QByteArray("#AL +05200T+25D8") << Verdict::Good << "5200"
        << "25"
        << ""
        << "D8";
    QTest::newRow("garmin negative altitude and temperature")
        << Format::Garmin << QByteArray("#AL -00500T-10D4") << Verdict::Good << "-500"
        << "-10"
        << ""
        << "D4";
    QTest::newRow("garmin noise before")
        << Format::Garmin << QByteArray("~~#AL +00000T+00CA") << Verdict::Good << "0"
        << "0"
        << ""
        << "CA";
    // Some manuals print D7 and E3 for these messages: not the sum of their bytes.
    QTest::newRow("garmin misprinted example checksum")
        << Format::Garmin << QByteArray("#AL +05200T+25D7") << Verdict::BadChecksum << "5200"
        << "25"
        << ""
        << "D8";
    QTest::newRow("garmin lower-case checksum")
        << Format::Garmin << QByteArray("#AL +05200T+25d8") << Verdict::LowerCaseChecksum << "5200"
        << "25"
        << ""
        << "D8";
    QTest::newRow("garmin one digit changed in the line")
        << Format::Garmin << QByteArray("#AL +05300T+25D8") << Verdict::BadChecksum << "5300"
        << "25"
        << ""
        << "D9";
    QTest::newRow("garmin heater not ready")
        << Format::Garmin << QByteArray("#AL -09980T+25ED") << Verdict::Status << "none"
        << "25"
        << "-09980"
        << "ED";
    QTest::newRow("garmin hardware fault")
        << Format::Garmin << QByteArray("#AL -09981T+25EE") << Verdict::Status << "none"
        << "25"
        << "-09981"
        << "EE";
    QTest::newRow("garmin out of range")
        << Format::Garmin << QByteArray("#AL -09982T+25EF") << Verdict::Status << "none"
        << "25"
        << "-09982"
        << "EF";
    QTest::newRow("garmin status with a bad checksum")
        << Format::Garmin << QByteArray("#AL -09980T+25EE") << Verdict::BadChecksum << "-9980"
        << "25"
        << ""
        << "ED";

    QTest::newRow("magellan manual example")
        << Format::Magellan << QByteArray("$MGL+05200T+250C") << Verdict::Good << "5200"
        << "25"
        << ""
        << "0C";
    QTest::newRow("magellan misprinted example checksum")
        << Format::Magellan << QByteArray("$MGL+05200T+25E3") << Verdict::BadChecksum << "5200"
        << "25"
        << ""
        << "0C";
    QTest::newRow("magellan -1000 ft")
        << Format::Magellan << QByteArray("$MGL-01000T+1507") << Verdict::Good << "-1000"
        << "15"
        << ""
        << "07";
    // A status code is a garmin message; in magellan it is just a number.
    QTest::newRow("magellan has no status codes")
        << Format::Magellan << QByteArray("$MGL-09980T+2521") << Verdict::OutOfRange << "-9980"
        << "25"
        << ""
        << "21";

    QTest::newRow("shadin at 5200 ft")
        << Format::Shadin << QByteArray("RMS +05200T+251A") << Verdict::Good << "5200"
        << "25"
        << ""
        << "1A";
    QTest::newRow("shadin highest digits")
        << Format::Shadin << QByteArray("RMS +99999T-994D") << Verdict::Good << "99999"
        << "-99"
        << ""
        << "4D";
    // Outside -1000 ft and the top of the code no encoder reports an altitude;
    // the five digits of the field end below that top (99999 ft).
    QTest::newRow("icarus status value")
        << Format::Icarus << QByteArray("ALT -9980") << Verdict::OutOfRange << "-9980"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus -1001 ft")
        << Format::Icarus << QByteArray("ALT -1001") << Verdict::OutOfRange << "-1001"
        << "none"
        << ""
        << "";
    QTest::newRow("icarus highest digits")
        << Format::Icarus << QByteArray("ALT 99999") << Verdict::Good << "99999"
        << "none"
        << ""
        << "";
    QTest::newRow("garmin -1100 ft")
        << Format::Garmin << QByteArray("#AL -01100T+25D5") << Verdict::OutOfRange << "-1100"
        << "25"
        << ""
        << "D5";
    QTest::newRow("garmin no such status")
        << Format::Garmin << QByteArray("#AL -09983T+25F0") << Verdict::OutOfRange << "-9983"
        << "25"
        << ""
        << "F0";
    QTest::newRow("garmin status, lower-case checksum")
        << Format::Garmin << QByteArray("#AL -09980T+25ed") << Verdict::LowerCaseChecksum << "-9980"
        << "25"
        << ""
        << "ED";
    QTest::newRow("garmin lower-case checksum, 36000 ft")
        << Format::Garmin << QByteArray("#AL +36000T+94e0") << Verdict::LowerCaseChecksum << "36000"
        << "94"
        << ""
        << "E0";
    QTest::newRow("magellan fault value")
        << Format::Magellan << QByteArray("$MGL-09981T+2522") << Verdict::OutOfRange << "-9981"
        << "25"
        << ""
        << "22";
    QTest::newRow("magellan -1001 ft")
        << Format::Magellan << QByteArray("$MGL-01001T+2509") << Verdict::OutOfRange << "-1001"
        << "25"
        << ""
        << "09";
    QTest::newRow("magellan lower-case checksum")
        << Format::Magellan << QByteArray("$MGL+05200T+250c") << Verdict::LowerCaseChecksum
        << "5200"
        << "25"
        << ""
        << "0C";
    QTest::newRow("shadin heater value")
        << Format::Shadin << QByteArray("RMS -09980T+252F") << Verdict::OutOfRange << "-9980"
        << "25"
        << ""
        << "2F";
    QTest::newRow("shadin -1000 ft")
        << Format::Shadin << QByteArray("RMS -01000T+2516") << Verdict::Good << "-1000"
        << "25"
        << ""
        << "16";
    QTest::newRow("shadin lower-case checksum")
        << Format::Shadin << QByteArray("RMS +05200T+251a") << Verdict::LowerCaseChecksum << "5200"
        << "25"
        << ""
        << "1A";
    QTest::newRow("shadin bad checksum")
        << Format::Shadin << QByteArray("RMS +05200T+2500") << Verdict::BadChecksum << "5200"
        << "25"
        << ""
        << "1A";
}

void TestSerialFormat::parse() {
    QFETCH(Format, format);
    QFETCH(QByteArray, line);
    QFETCH(Verdict, verdict);
    QFETCH(QString, altitude);
    QFETCH(QString, temperature);
    QFETCH(QString, status);
    QFETCH(QString, expected);
    const serial::Message message = serial::ParseMessage(format, line.toStdString());
    QCOMPARE(message.format, std::optional<Format>(format));
    QCOMPARE(message.verdict, verdict);
    QCOMPARE(shown(message.altitude), altitude);
    QCOMPARE(shown(message.temperature, true), temperature);
    QCOMPARE(message.status ? QString::fromStdString(serial::StatusCode(*message.status))
                            : QString(),
             status);
    QCOMPARE(QString::fromStdString(message.expectedChecksum), expected);
    QCOMPARE(QByteArray::fromStdString(message.raw), line);
}

void TestSerialFormat::notMessages_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("verdict");

    QTest::newRow("icarus truncated") << Format::Icarus << QByteArray("ALT 052")
                                      << "not a message of the icarus format (too short)";
    QTest::newRow("icarus header then blanks") << Format::Icarus << QByteArray("ALT   ")
                                               << "not a message of the icarus format (too short)";
    QTest::newRow("icarus six digits") << Format::Icarus << QByteArray("ALT 052000")
                                       << "not a message of the icarus format (too long)";
    QTest::newRow("icarus letter among the digits")
        << Format::Icarus << QByteArray("ALT 05Z00")
        << "not a message of the icarus format (altitude is not "
           "five digits)";
    QTest::newRow("icarus plus sign")
        << Format::Icarus << QByteArray("ALT +5200")
        << "not a message of the icarus format (altitude is not five digits)";
    QTest::newRow("garmin line at icarus")
        << Format::Icarus << QByteArray("#AL +05200T+25D8")
        << "not a message of the icarus format (no \"ALT \" in the line)";
    QTest::newRow("garmin truncated before the checksum")
        << Format::Garmin << QByteArray("#AL +05200T+25")
        << "not a message of the garmin format (too short)";
    QTest::newRow("garmin cut in the altitude") << Format::Garmin << QByteArray("#AL +052")
                                                << "not a message of the garmin format (too short)";
    QTest::newRow("garmin a byte too many") << Format::Garmin << QByteArray("#AL +05200T+25D8X")
                                            << "not a message of the garmin format (too long)";
    QTest::newRow("garmin no sign")
        << Format::Garmin << QByteArray("#AL 005200T+25D8")
        << "not a message of the garmin format (altitude is not a sign and five "
           "digits)";
    QTest::newRow("garmin no T")
        << Format::Garmin << QByteArray("#AL +05200X+25DC")
        << "not a message of the garmin format (no T before the temperature)";
    QTest::newRow("garmin temperature without sign")
        << Format::Garmin << QByteArray("#AL +05200T025D8")
        << "not a message of the garmin format (temperature is not a sign and two digits)";
    QTest::newRow("magellan line at garmin")
        << Format::Garmin << QByteArray("$MGL+05200T+250C")
        << "not a message of the garmin format (no \"#AL \" in the line)";
    QTest::newRow("magellan noise only")
        << Format::Magellan << QByteArray("@@@@ 12 34")
        << "not a message of the magellan format (no \"$MGL\" in the line)";
    QTest::newRow("shadin truncated") << Format::Shadin << QByteArray("RMS +05200T+2")
                                      << "not a message of the shadin format (too short)";
}

void TestSerialFormat::notMessages() {
    QFETCH(Format, format);
    QFETCH(QByteArray, line);
    QFETCH(QString, verdict);
    const serial::Message message = serial::ParseMessage(format, line.toStdString());
    QCOMPARE(message.verdict, Verdict::NotAMessage);
    QCOMPARE(QString::fromStdString(serial::DescribeVerdict(message)), verdict);
    QVERIFY(!message.altitude);
    QVERIFY(!message.temperature);
    QVERIFY(message.checksum.empty());
}

void TestSerialFormat::guessFormat_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("icarus") << QByteArray("ALT -0500") << "icarus"
                            << "good";
    QTest::newRow("garmin") << QByteArray("#AL +05200T+25D8") << "garmin"
                            << "good";
    QTest::newRow("magellan") << QByteArray("$MGL+05200T+250C") << "magellan"
                              << "good";
    QTest::newRow("shadin") << QByteArray("RMS +05200T+251A") << "shadin"
                            << "good";
    QTest::newRow("noise then garmin") << QByteArray("xx#AL +05200T+25D8") << "garmin"
                                       << "good";
    QTest::newRow("truncated magellan") << QByteArray("$MGL+052") << "magellan"
                                        << "not a message of the magellan format (too short)";
    QTest::newRow("the earliest header decides")
        << QByteArray("$MGL+05200T+250C ALT 05200") << "magellan"
        << "not a message of the magellan format (too long)";
    QTest::newRow("nothing known") << QByteArray("hello") << ""
                                   << "not a message of any format";
}

void TestSerialFormat::guessFormat() {
    QFETCH(QByteArray, line);
    QFETCH(QString, format);
    QFETCH(QString, verdict);
    const serial::Message message = serial::ParseAnyMessage(line.toStdString());
    QCOMPARE(message.format ? QString::fromStdString(serial::FormatName(*message.format))
                            : QString(),
             format);
    QCOMPARE(QString::fromStdString(serial::DescribeVerdict(message)), verdict);
}

void TestSerialFormat::verdictTexts_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("good") << Format::Garmin << QByteArray("#AL +05200T+25D8") << "good";
    QTest::newRow("bad checksum") << Format::Garmin << QByteArray("#AL +05200T+25D7")
                                  << "bad checksum D7 (expected D8)";
    QTest::newRow("heater") << Format::Garmin << QByteArray("#AL -09980T+25ED")
                            << "status -09980: heater not ready (warm-up or loss of signal)";
    QTest::newRow("fault") << Format::Garmin << QByteArray("#AL -09981T+25EE")
                           << QString::fromUtf8("status -09981: possible hardware fault (over 55 "
                                                "\u00b0C or invalid data)");
    QTest::newRow("range") << Format::Garmin << QByteArray("#AL -09982T+25EF")
                           << "status -09982: altitude out of the encoder's range";
    QTest::newRow("lower-case checksum")
        << Format::Garmin << QByteArray("#AL +36000T+94e0")
        << "checksum correct but written in lower case; the installation manuals give upper case";
    QTest::newRow("a status value in shadin")
        << Format::Shadin << QByteArray("RMS -09980T+252F")
        << "out of range (encoders report -1000 to 126700 ft)";
    QTest::newRow("a lower-case digit that is also wrong")
        << Format::Magellan << QByteArray("$MGL+05200T+250d") << "bad checksum 0d (expected 0C)";
}

void TestSerialFormat::verdictTexts() {
    QFETCH(Format, format);
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(
                 serial::DescribeVerdict(serial::ParseMessage(format, line.toStdString()))),
             text);
}

void TestSerialFormat::format_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("icarus manual example")
        << Format::Icarus << 5200 << 25 << QByteArray("ALT 05200");
    QTest::newRow("icarus negative") << Format::Icarus << -500 << 0 << QByteArray("ALT -0500");
    QTest::newRow("icarus -1000") << Format::Icarus << -1000 << 0 << QByteArray("ALT -1000");
    QTest::newRow("icarus zero") << Format::Icarus << 0 << 0 << QByteArray("ALT 00000");
    QTest::newRow("garmin manual example")
        << Format::Garmin << 5200 << 25 << QByteArray("#AL +05200T+25D8");
    QTest::newRow("garmin negative, cold")
        << Format::Garmin << -500 << -10 << QByteArray("#AL -00500T-10D4");
    QTest::newRow("garmin zero") << Format::Garmin << 0 << 0 << QByteArray("#AL +00000T+00CA");
    QTest::newRow("magellan manual example")
        << Format::Magellan << 5200 << 25 << QByteArray("$MGL+05200T+250C");
    QTest::newRow("magellan -1000")
        << Format::Magellan << -1000 << 15 << QByteArray("$MGL-01000T+1507");
    QTest::newRow("shadin 5200") << Format::Shadin << 5200 << 25 << QByteArray("RMS +05200T+251A");
    QTest::newRow("shadin highest digits")
        << Format::Shadin << 99999 << -99 << QByteArray("RMS +99999T-994D");
}

void TestSerialFormat::format() {
    QFETCH(Format, format);
    QFETCH(int, altitude);
    QFETCH(int, temperature);
    QFETCH(QByteArray, message);
    const std::string text = serial::FormatMessage(format, altitude, temperature);
    QCOMPARE(QByteArray::fromStdString(text), message);
    // What is sent reads back as sent.
    const serial::Message back = serial::ParseMessage(format, text);
    QCOMPARE(back.verdict, Verdict::Good);
    QCOMPARE(back.altitude, std::optional<std::int32_t>(altitude));
}

void TestSerialFormat::formatRefusals_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<QString>("error");
    const QString outside = "altitude %1 ft is outside -1000 to 126700 ft";
    QTest::newRow("below -1000") << Format::Garmin << -1001 << 0 << outside.arg(-1001);
    QTest::newRow("above 126700") << Format::Icarus << 126701 << 0 << outside.arg(126701);
    QTest::newRow("beyond five digits") << Format::Shadin << 100000 << 0
                                        << "altitude 100000 ft does not fit the five digits of "
                                           "the shadin format";
    QTest::newRow("temperature below -99")
        << Format::Garmin << 5200 << -100
        << QString::fromUtf8("temperature -100 \u00b0C is outside -99 to 99 \u00b0C");
    QTest::newRow("temperature above 99")
        << Format::Magellan << 5200 << 100
        << QString::fromUtf8("temperature 100 \u00b0C is outside -99 to 99 \u00b0C");
}

void TestSerialFormat::formatRefusals() {
    QFETCH(Format, format);
    QFETCH(int, altitude);
    QFETCH(int, temperature);
    QFETCH(QString, error);
    try {
        serial::FormatMessage(format, altitude, temperature);
        QFAIL("no error");
    } catch (const serial::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
}

void TestSerialFormat::statusCodes() {
    // Every code goes out and comes back as itself.
    QCOMPARE(serial::AllStatuses().size(), std::size_t(3));
    const QStringList codes = {"-09980", "-09981", "-09982"};
    const QStringList names = {"heater", "fault", "range"};
    const QStringList checksums = {"ED", "EE", "EF"};
    for (std::size_t i = 0; i < serial::AllStatuses().size(); ++i) {
        const Status status = serial::AllStatuses()[i];
        QCOMPARE(QString::fromStdString(serial::StatusCode(status)), codes[int(i)]);
        QCOMPARE(serial::StatusFromName(names[int(i)].toStdString()),
                 std::optional<Status>(status));
        const std::string text = serial::FormatStatusMessage(Format::Garmin, status, 25);
        QCOMPARE(QString::fromStdString(text), "#AL " + codes[int(i)] + "T+25" + checksums[int(i)]);
        const serial::Message back = serial::ParseMessage(Format::Garmin, text);
        QCOMPARE(back.verdict, Verdict::Status);
        QCOMPARE(back.status, std::optional<Status>(status));
    }
    QCOMPARE(serial::StatusFromName("cold"), std::nullopt);
    try {
        serial::FormatStatusMessage(Format::Magellan, Status::HeaterNotReady, 25);
        QFAIL("no error");
    } catch (const serial::Error& e) {
        QCOMPARE(QString(e.what()), "status codes are sent in the garmin format only");
    }
}

void TestSerialFormat::names() {
    QCOMPARE(serial::FormatFromName("GARMIN"), std::optional<Format>(Format::Garmin));
    QCOMPARE(serial::FormatFromName("nmea"), std::nullopt);
    QCOMPARE(serial::FormatFromName(""), std::nullopt);
    QCOMPARE(serial::DefaultBaud(Format::Icarus), 9600);
    QCOMPARE(serial::DefaultBaud(Format::Garmin), 1200);
    QCOMPARE(serial::DefaultBaud(Format::Magellan), 1200);
    QCOMPARE(serial::DefaultBaud(Format::Shadin), 9600);
}

void TestSerialFormat::lineSplitting_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("lines");
    const QStringList two = {"ALT 05200", "ALT 05300"};
    QTest::newRow("CR") << QList<QByteArray>{"ALT 05200\rALT 05300\r"} << two;
    QTest::newRow("LF") << QList<QByteArray>{"ALT 05200\nALT 05300\n"} << two;
    QTest::newRow("CRLF") << QList<QByteArray>{"ALT 05200\r\nALT 05300\r\n"} << two;
    QTest::newRow("split mid-line and mid-ending")
        << QList<QByteArray>{"ALT 05", "200\r", "\nALT 0530", "0\r"} << two;
    QTest::newRow("idle noise between")
        << QList<QByteArray>{QByteArray("ALT 05200\r\x00\xff\xfe\r \t\rALT 05300\r", 27)} << two;
    QTest::newRow("no ending yet")
        << QList<QByteArray>{"ALT 05200\rALT 05"} << QStringList{"ALT 05200"};
}

void TestSerialFormat::lineSplitting() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, lines);
    serial::LineSplitter splitter;
    QStringList got;
    for (const QByteArray& chunk : chunks)
        for (const std::string& line : splitter.feed(chunk.toStdString()))
            got << QString::fromLatin1(line.data(), qsizetype(line.size()));
    QCOMPARE(got, lines);
}

void TestSerialFormat::profile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QList<int>>("altitudes");
    QTest::addColumn<int>("messages");
    // 600 ft a minute is 10 ft a second.
    QTest::newRow("climb at one a second")
        << "1000:1030:600" << 1.0 << QList<int>{1000, 1010, 1020, 1030, 1030} << 4;
    QTest::newRow("descent at two a second")
        << "-500:-520:600" << 2.0 << QList<int>{-500, -505, -510, -515, -520, -520} << 5;
    QTest::newRow("negative start to positive")
        << "-1000:-970:1800" << 1.0 << QList<int>{-1000, -970, -970} << 2;
    QTest::newRow("level") << "5000:5000:500" << 1.0 << QList<int>{5000, 5000} << 1;
    QTest::newRow("plus signs") << "+100:+110:600" << 1.0 << QList<int>{100, 110} << 2;
}

void TestSerialFormat::profile() {
    QFETCH(QString, text);
    QFETCH(double, rate);
    QFETCH(QList<int>, altitudes);
    QFETCH(int, messages);
    const serial::Profile profile = serial::ParseProfile(text.toStdString());
    for (int i = 0; i < altitudes.size(); ++i)
        QCOMPARE(serial::ProfileAltitude(profile, i, rate), altitudes[i]);
    QCOMPARE(serial::ProfileMessages(profile, rate), long(messages));
}

void TestSerialFormat::profileRefusals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("two parts") << "1000:2000"
                               << "profile \"1000:2000\" is not FROM:TO:FPM";
    QTest::newRow("four parts") << "1:2:3:4"
                                << "profile \"1:2:3:4\" is not FROM:TO:FPM";
    QTest::newRow("not a number")
        << "1000:high:500"
        << "profile \"1000:high:500\": 'high' is not a whole number of feet; expected "
           "FROM:TO:FPM in whole feet and feet a minute";
    QTest::newRow("fraction")
        << "1000.5:2000:500"
        << "profile \"1000.5:2000:500\": '1000.5' is not a whole number of feet; expected "
           "FROM:TO:FPM in whole feet and feet a minute";
    QTest::newRow("zero rate") << "1000:2000:0"
                               << "profile \"1000:2000:0\": the rate must be 1 to 100000 ft a "
                                  "minute";
    QTest::newRow("negative rate") << "1000:2000:-5"
                                   << "profile \"1000:2000:-5\": the rate must be 1 to 100000 ft "
                                      "a minute";
    QTest::newRow("start below -1000") << "-1100:0:500"
                                       << "altitude -1100 ft is outside -1000 to 126700 ft";
    QTest::newRow("end above the code") << "0:126800:500"
                                        << "altitude 126800 ft is outside -1000 to 126700 ft";
    QTest::newRow("beyond 32 bits") << "0:99999999999:500"
                                    << "profile \"0:99999999999:500\": '99999999999' is not a "
                                       "whole number of feet; expected FROM:TO:FPM in whole feet "
                                       "and feet a minute";
}

void TestSerialFormat::profileRefusals() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    try {
        serial::ParseProfile(text.toStdString());
        QFAIL("no error");
    } catch (const serial::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
}

void TestSerialFormat::rates() {
    // 17 bytes of 10 bits at 1200 baud: 1200/170 messages a second.
    QCOMPARE(serial::MaximumRate(Format::Garmin, 1200), 1200.0 / 170.0);
    QCOMPARE(serial::MaximumRate(Format::Icarus, 9600), 9600.0 / 100.0);
    serial::CheckRate(Format::Garmin, 1200, 7.0);
    try {
        serial::CheckRate(Format::Garmin, 1200, 8.0);
        QFAIL("no error");
    } catch (const serial::Error& e) {
        QCOMPARE(QString(e.what()),
                 "at 1200 baud the garmin format carries at most 7.1 messages a second");
    }
    try {
        serial::CheckRate(Format::Icarus, 9600, 0.0);
        QFAIL("no error");
    } catch (const serial::Error& e) {
        QCOMPARE(QString(e.what()), "the rate must be above 0 messages a second");
    }
}

QTEST_GUILESS_MAIN(TestSerialFormat)
#include "tst_serialformat.moc"
