// How an observation's text is read: the set altitude, the form of the
// reading by its text alone, and the exact error each bad entry gets.

#include "chartfixture.h"
#include "linecheck/linechart.h"
#include "linecheck/linecheckerror.h"
#include "linecheck/observation.h"

#include <QTemporaryDir>
#include <QtTest>

using linecheck::ErrorKind;

Q_DECLARE_METATYPE(linecheck::ErrorKind)

class TestObservation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void observations_data();
    void observations();
    void badObservations_data();
    void badObservations();

private:
    conversion::Chart chart_;
};

void TestObservation::initTestCase() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    chart_ = linecheck::LoadChart(fixture::makeChart(dir));
}

void TestObservation::observations_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("setAltitude");
    QTest::addColumn<QString>("reading");
    QTest::newRow("code") << "23000=00101000010" << 23000 << "code 00101000010";
    QTest::newRow("code with blanks around")
        << " 23000 = 00101000010 " << 23000 << "code 00101000010";
    QTest::newRow("squawk") << "23000=5020" << 23000 << "squawk 5020";
    QTest::newRow("four zeros are a squawk") << "5000=0000" << 5000 << "squawk 0000";
    QTest::newRow("four 0/1 digits are a squawk") << "5000=1011" << 5000 << "squawk 1011";
    QTest::newRow("squawk with D1 set") << "5000=0021" << 5000 << "squawk 0021";
    QTest::newRow("three-digit altitude") << "5000=800" << 5000 << "800 ft";
    QTest::newRow("five-digit altitude") << "5000=23000" << 5000 << "23000 ft";
    QTest::newRow("five 0/1 digits are an altitude") << "5000=10000" << 5000 << "10000 ft";
    QTest::newRow("six 0/1 digits are an altitude") << "5000=110000" << 5000 << "110000 ft";
    QTest::newRow("zero") << "5000=0" << 5000 << "0 ft";
    QTest::newRow("four-digit altitude with a sign") << "5000=+5000" << 5000 << "5000 ft";
    QTest::newRow("four-digit altitude in feet") << "5000=5000ft" << 5000 << "5000 ft";
    QTest::newRow("feet after a blank") << "5000=5000 FT" << 5000 << "5000 ft";
    QTest::newRow("negative altitude") << "5000=-500" << 5000 << "-500 ft";
    QTest::newRow("bottom of the chart") << "5000=-1000" << 5000 << "-1000 ft";
    QTest::newRow("top of the code") << "5000=126700" << 5000 << "126700 ft";
    QTest::newRow("none") << "5000=none" << 5000 << "no reply / invalid";
    QTest::newRow("invalid in capitals") << "5000=INVALID" << 5000 << "no reply / invalid";
    QTest::newRow("set altitude with a sign") << "-1000=0020" << -1000 << "squawk 0020";
    QTest::newRow("set altitude in feet") << "5000ft=4220" << 5000 << "squawk 4220";
    QTest::newRow("set at the top of the code") << "126700=0042" << 126700 << "squawk 0042";
    // Mode S: a Q=0 field is its Gillham pulses, whatever altitude they spell.
    QTest::newRow("AC13 field as digits") << "23000=0110010000000" << 23000 << "code 00101000010";
    QTest::newRow("AC13 field as hex") << "23000=0x0C80" << 23000 << "code 00101000010";
    QTest::newRow("AC13 field with C pulses 000") << "23000=0x0800" << 23000 << "code 00100000000";
    QTest::newRow("AC13 field all zeros") << "23000=0x0000" << 23000 << "code 00000000000";
    // DF4, address 4840D6, AC13 0x0C80.
    QTest::newRow("DF4 reply") << "23000=272D8C80BCC3B0" << 23000 << "code 00101000010";
    // DF17 airborne position, address 3C6586, AC12 0x640.
    QTest::newRow("DF17 squitter in receiver framing")
        << "23000=*8D3C65865F6409A9C720E78C68D7;" << 23000 << "code 00101000010";
    // ARINC 429 label 203: the altitude the word reports, as a display shows it.
    // 23000 = 0x59D8 in bits 12-29, label 0xC1, SSM 11: 0x62CEC0C1.
    QTest::newRow("ARINC 429 word as hex") << "23000=0x62CEC0C1" << 23000 << "23000 ft";
    QTest::newRow("ARINC 429 word as bits")
        << "23000=01100010110011101100000011000001" << 23000 << "23000 ft";
    QTest::newRow("ARINC 429 word as fields")
        << "23000=203:0:0001011001110110000:11:0" << 23000 << "23000 ft";
    QTest::newRow("ARINC 429 word at -1000 ft") << "5000=0x7FE0C0C1" << 5000 << "-1000 ft";
    QTest::newRow("0x and four hex digits stay AC13")
        << "23000=0x0C80" << 23000 << "code 00101000010";
}

void TestObservation::observations() {
    QFETCH(QString, entry);
    QFETCH(int, setAltitude);
    QFETCH(QString, reading);
    const auto observation = linecheck::ParseObservation(chart_, entry.toStdString(), 1);
    QCOMPARE(observation.setAltitude, setAltitude);
    QCOMPARE(QString::fromStdString(linecheck::DescribeReading(observation.reading)), reading);
}

void TestObservation::badObservations_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("number");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<QString>("message");
    const QString chart = QStringLiteral(" within the chart (-1000 to 126700 ft)");
    QTest::newRow("letter in a squawk")
        << "5000=12a4" << 2 << ErrorKind::SquawkNotDigits
        << "observation 2 (5000=12a4): squawk '12a4' is not four octal digits";
    QTest::newRow("8 in a squawk")
        << "5000=1238" << 1 << ErrorKind::SquawkNotOctal
        << "observation 1 (5000=1238): squawk 1238 has an 8 or 9; squawk digits are octal (0 to 7)";
    // The squawk entry's one check: an 8 before a letter is the 8 it meets first.
    QTest::newRow("8 before a letter in a squawk")
        << "5000=8a00" << 1 << ErrorKind::SquawkNotOctal
        << "observation 1 (5000=8a00): squawk 8a00 has an 8 or 9; squawk digits are octal (0 to 7)";
    QTest::newRow("9 in a squawk")
        << "5000=9000" << 3 << ErrorKind::SquawkNotOctal
        << "observation 3 (5000=9000): squawk 9000 has an 8 or 9; squawk digits are octal (0 to 7)";
    QTest::newRow("code of ten digits")
        << "5000=0000101001" << 1 << ErrorKind::CodeWrongLength
        << "observation 1 (5000=0000101001): code 0000101001 has 10 digits; a code has 11 (D2 D4 "
           "A1 A2 A4 B1 B2 B4 C1 C2 C4)";
    QTest::newRow("code of twelve digits")
        << "5000=000010100100" << 1 << ErrorKind::CodeWrongLength
        << "observation 1 (5000=000010100100): code 000010100100 has 12 digits; a code has 11 (D2 "
           "D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)";
    QTest::newRow("code of seven digits")
        << "5000=0000101" << 4 << ErrorKind::CodeWrongLength
        << "observation 4 (5000=0000101): code 0000101 has 7 digits; a code has 11 (D2 D4 A1 A2 "
           "A4 B1 B2 B4 C1 C2 C4)";
    QTest::newRow("2 in a code") << "5000=00001010012" << 1 << ErrorKind::CodeNotBinary
                                 << "observation 1 (5000=00001010012): code '00001010012' is not "
                                    "eleven 0/1 digits";
    QTest::newRow("letter in a code") << "5000=0000101001x" << 1 << ErrorKind::CodeNotBinary
                                      << "observation 1 (5000=0000101001x): code '0000101001x' is "
                                         "not eleven 0/1 digits";
    QTest::newRow("set altitude off the 100-ft grid")
        << "5050=4220" << 2 << ErrorKind::SetAltitudeOffChart
        << "observation 2 (5050=4220): set altitude 5050 is not a multiple of 100" + chart;
    QTest::newRow("set altitude above the top of the code")
        << "126800=0042" << 1 << ErrorKind::SetAltitudeOffChart
        << "observation 1 (126800=0042): set altitude 126800 is not a multiple of 100" + chart;
    QTest::newRow("set altitude below the chart")
        << "-1100=0030" << 1 << ErrorKind::SetAltitudeOffChart
        << "observation 1 (-1100=0030): set altitude -1100 is not a multiple of 100" + chart;
    QTest::newRow("set altitude beyond 32 bits")
        << "99999999999=0030" << 1 << ErrorKind::SetAltitudeNotANumber
        << "observation 1 (99999999999=0030): set altitude '99999999999' is not a whole number "
           "of feet";
    QTest::newRow("set altitude not a number")
        << "abc=4220" << 1 << ErrorKind::SetAltitudeNotANumber
        << "observation 1 (abc=4220): set altitude 'abc' is not a whole number of feet";
    QTest::newRow("set altitude with a fraction")
        << "5000.5=4220" << 1 << ErrorKind::SetAltitudeNotANumber
        << "observation 1 (5000.5=4220): set altitude '5000.5' is not a whole number of feet";
    QTest::newRow("no set altitude") << "=4220" << 1 << ErrorKind::SetAltitudeNotANumber
                                     << "observation 1 (=4220): set altitude '' is not a whole "
                                        "number of feet";
    QTest::newRow("no separator") << "5000 4220" << 5 << ErrorKind::NotAnObservation
                                  << "observation 5 (5000 4220): expected ALT=READING";
    QTest::newRow("no reading") << "5000=" << 1 << ErrorKind::EmptyReading
                                << "observation 1 (5000=): the reading is empty";
    QTest::newRow("reported altitude off the grid")
        << "5000=5050ft" << 1 << ErrorKind::ReportedAltitudeOffChart
        << "observation 1 (5000=5050ft): reported altitude 5050ft is not a multiple of 100" + chart;
    QTest::newRow("reported altitude above the code")
        << "5000=130000" << 1 << ErrorKind::ReportedAltitudeOffChart
        << "observation 1 (5000=130000): reported altitude 130000 is not a multiple of 100" + chart;
    const QString digital =
        " reports 25-ft altitude from a digital source: no Gillham lines to check";
    QTest::newRow("AC13 field with Q=1")
        << "38000=0x1838" << 1 << ErrorKind::ModeSNotGillham
        << "observation 1 (38000=0x1838): reading 0x1838" + digital;
    QTest::newRow("squitter with Q=1")
        << "38000=8D40621D58C382D690C8AC2863A7" << 1 << ErrorKind::ModeSNotGillham
        << "observation 1 (38000=8D40621D58C382D690C8AC2863A7): reading "
           "8D40621D58C382D690C8AC2863A7" +
               digital;
    QTest::newRow("AC13 field with M=1")
        << "5000=0x0040" << 1 << ErrorKind::ModeSNotGillham
        << "observation 1 (5000=0x0040): reading 0x0040 reports metric altitude (M=1): no "
           "Gillham lines to check";
    QTest::newRow("identity reply") << "5000=28BF2AAA75361D" << 1 << ErrorKind::ModeSNoAltitude
                                    << "observation 1 (5000=28BF2AAA75361D): message "
                                       "28BF2AAA75361D (DF5) carries the identity, not an altitude";
    QTest::newRow("identification squitter")
        << "5000=8D4840D6202CC371C32CE0576098" << 1 << ErrorKind::ModeSNoAltitude
        << "observation 1 (5000=8D4840D6202CC371C32CE0576098): message "
           "8D4840D6202CC371C32CE0576098 (DF17 type code 4) carries no barometric altitude";
    QTest::newRow("squitter with a bad CRC")
        << "5000=8D40621D58C382D690C8AC2863A6" << 1 << ErrorKind::ModeSRefused
        << "observation 1 (5000=8D40621D58C382D690C8AC2863A6): reading "
           "8D40621D58C382D690C8AC2863A6: bad CRC: DF17 parity leaves a remainder; not repaired";
    QTest::newRow("AC13 field over 13 bits")
        << "5000=0x2000" << 1 << ErrorKind::ModeSRefused
        << "observation 1 (5000=0x2000): reading 0x2000: ac13 field 0x2000 is wider than 13 bits";
    QTest::newRow("ARINC 429 parity error")
        << "23000=0xE2CEC0C1" << 1 << ErrorKind::A429Refused
        << "observation 1 (23000=0xE2CEC0C1): reading 0xE2CEC0C1: parity error: 0xE2CEC0C1 has "
           "an even number of 1 bits (14)";
    QTest::newRow("ARINC 429 label 206")
        << "5000=0x60000061" << 1 << ErrorKind::A429Refused
        << "observation 1 (5000=0x60000061): reading 0x60000061: label 206 is not an altitude "
           "label (203 or 204)";
    QTest::newRow("ARINC 429 no computed data")
        << "5000=0xA00000C1" << 1 << ErrorKind::A429Refused
        << "observation 1 (5000=0xA00000C1): reading 0xA00000C1: SSM 01 (no computed data), not "
           "normal operation: no valid altitude";
    QTest::newRow("ARINC 429 label 204")
        << "23000=0xE2CEC021" << 1 << ErrorKind::A429Refused
        << "observation 1 (23000=0xE2CEC021): reading 0xE2CEC021 is label 204, baro-corrected "
           "altitude; the Gillham lines carry the pressure altitude of label 203";
    QTest::newRow("ARINC 429 off the 100-ft grid")
        << "23000=0x62D048C1" << 1 << ErrorKind::A429OffChart
        << "observation 1 (23000=0x62D048C1): reading 0x62D048C1 reports 23049 ft, not a multiple "
           "of 100" +
               chart;
    QTest::newRow("ARINC 429 above the code")
        << "23000=0xEFFFF8C1" << 1 << ErrorKind::A429OffChart
        << "observation 1 (23000=0xEFFFF8C1): reading 0xEFFFF8C1 reports 131071 ft, not a multiple "
           "of 100" +
               chart;
    QTest::newRow("ARINC 429 fields malformed")
        << "23000=203:0:0:11:0" << 1 << ErrorKind::A429Refused
        << "observation 1 (23000=203:0:0:11:0): reading 203:0:0:11:0: data '0' is not 19 0/1 "
           "digits (bits 29 to 11)";
    QTest::newRow("word") << "5000=abc" << 1 << ErrorKind::UnknownReading
                          << "observation 1 (5000=abc): reading 'abc' is not a code, a squawk, an "
                             "altitude or none";
    QTest::newRow("sign alone")
        << "5000=-" << 1 << ErrorKind::UnknownReading
        << "observation 1 (5000=-): reading '-' is not a code, a squawk, an "
           "altitude or none";
    QTest::newRow("second separator") << "5000=4220=1" << 1 << ErrorKind::UnknownReading
                                      << "observation 1 (5000=4220=1): reading '4220=1' is not a "
                                         "code, a squawk, an altitude or none";
}

void TestObservation::badObservations() {
    QFETCH(QString, entry);
    QFETCH(int, number);
    QFETCH(ErrorKind, kind);
    QFETCH(QString, message);
    try {
        linecheck::ParseObservation(chart_, entry.toStdString(), number);
        QFAIL("the entry was accepted");
    } catch (const linecheck::Error& e) {
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.kind(), kind);
        QCOMPARE(e.observation(), number);
        QVERIFY(message.endsWith(QString::fromStdString(e.detail())));
    }
}

QTEST_GUILESS_MAIN(TestObservation)
#include "tst_observation.moc"
