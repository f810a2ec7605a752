// The ARINC 429 altitude words against words worked out by hand from the
// field layout: label 203 is 10 000 011, written from bit 1 as 0xC1 in the
// low byte; 204 is 0x21; SSM 11 (normal) is 0x60000000; feet stand from bit
// 12 (0x800) up, two's complement over bits 12-29; bit 32 makes the count of
// 1 bits odd.

#include "a429/a429error.h"
#include "a429/a429word.h"

#include <QTest>

#include <bit>

using a429::ErrorKind;
using a429::Ssm;
using a429::Verdict;

Q_DECLARE_METATYPE(a429::ErrorKind)
Q_DECLARE_METATYPE(a429::Ssm)
Q_DECLARE_METATYPE(a429::Verdict)

class TestA429Word : public QObject {
    Q_OBJECT

private slots:
    void handWorkedWords_data();
    void handWorkedWords();
    void refusedWords_data();
    void refusedWords();
    void roundTripOverTheChart();
    void roundTripOverTheRange();
    void everySingleBitFlipFailsParity_data();
    void everySingleBitFlipFailsParity();
    void wordForms_data();
    void wordForms();
    void badWordText_data();
    void badWordText();
    void badEncode_data();
    void badEncode();
    void shapeOfAWord_data();
    void shapeOfAWord();
};

void TestA429Word::handWorkedWords_data() {
    QTest::addColumn<uint>("word");
    QTest::addColumn<int>("feet");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("sdi");
    QTest::addColumn<Ssm>("ssm");
    // 0x600000C1: 2 + 3 ones, odd, so P = 0.
    QTest::newRow("0 ft") << 0x600000C1u << 0 << 0203 << 0 << Ssm::NormalOperation;
    // 0x600008C1: 6 ones, P = 1.
    QTest::newRow("1 ft") << 0xE00008C1u << 1 << 0203 << 0 << Ssm::NormalOperation;
    // All 18 bits 12-29 set: 0x1FFFF800; 23 ones, P = 0.
    QTest::newRow("-1 ft") << 0x7FFFF8C1u << -1 << 0203 << 0 << Ssm::NormalOperation;
    // 2^18 - 1000 = 0x3FC18, << 11 = 0x1FE0C000; 15 ones.
    QTest::newRow("-1000 ft") << 0x7FE0C0C1u << -1000 << 0203 << 0 << Ssm::NormalOperation;
    // 23000 = 0x59D8, << 11 = 0x02CEC000; 13 ones.
    QTest::newRow("23000 ft") << 0x62CEC0C1u << 23000 << 0203 << 0 << Ssm::NormalOperation;
    // 126700 = 0x1EEEC, << 11 = 0x0F776000; 17 ones.
    QTest::newRow("126700 ft") << 0x6F7760C1u << 126700 << 0203 << 0 << Ssm::NormalOperation;
    // 0x1FFFF << 11 = 0x0FFFF800; 22 ones, P = 1.
    QTest::newRow("131071 ft") << 0xEFFFF8C1u << 131071 << 0203 << 0 << Ssm::NormalOperation;
    // The sign bit alone: 0x10000000; 6 ones, P = 1.
    QTest::newRow("-131072 ft") << 0xF00000C1u << -131072 << 0203 << 0 << Ssm::NormalOperation;
    // 204 = 10 000 100, from bit 1: 0x21; 12 ones, P = 1.
    QTest::newRow("label 204, 23000 ft")
        << 0xE2CEC021u << 23000 << 0204 << 0 << Ssm::NormalOperation;
    // SDI 10: bit 10, 0x200; 14 ones, P = 1.
    QTest::newRow("SDI 2, 23000 ft") << 0xE2CEC2C1u << 23000 << 0203 << 2 << Ssm::NormalOperation;
    QTest::newRow("SSM 00 warning") << 0x000000C1u << 0 << 0203 << 0 << Ssm::FailureWarning;
    QTest::newRow("SSM 01 ncd") << 0xA00000C1u << 0 << 0203 << 0 << Ssm::NoComputedData;
    QTest::newRow("SSM 10 test") << 0xC00000C1u << 0 << 0203 << 0 << Ssm::FunctionalTest;
}

// Each hand-worked word is what Encode makes, and decodes back to its fields.
void TestA429Word::handWorkedWords() {
    QFETCH(uint, word);
    QFETCH(int, feet);
    QFETCH(int, label);
    QFETCH(int, sdi);
    QFETCH(Ssm, ssm);
    QCOMPARE(a429::Encode(feet, label, sdi, ssm), word);
    const a429::Decoded decoded = a429::Decode(word);
    QCOMPARE(decoded.label, label);
    QCOMPARE(decoded.sdi, sdi);
    QCOMPARE(decoded.ssm, ssm);
    QVERIFY(decoded.parityOk);
    QCOMPARE(a429::BnrFeet(word), feet);
    if (ssm == Ssm::NormalOperation) {
        QCOMPARE(decoded.verdict, Verdict::Altitude);
        QCOMPARE(decoded.feet, feet);
        QVERIFY(a429::Refusal(decoded).empty());
    } else {
        QCOMPARE(decoded.verdict, Verdict::SsmNotNormal);
    }
}

void TestA429Word::refusedWords_data() {
    QTest::addColumn<uint>("word");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("refusal");
    // 0 ft with bit 32 set: 6 ones.
    QTest::newRow("parity error") << 0xE00000C1u << Verdict::BadParity
                                  << "parity error: 0xE00000C1 has an even number of 1 bits (6)";
    // A bad parity is told before the label and the SSM it might have spoilt.
    QTest::newRow("parity error before label") << 0x80000061u << Verdict::BadParity
                                               << "parity error: 0x80000061 has an even number "
                                                  "of 1 bits (4)";
    // 206 (computed airspeed) = 10 000 110, from bit 1: 0x61; 5 ones.
    QTest::newRow("label 206") << 0x60000061u << Verdict::NotAltitudeLabel
                               << "label 206 is not an altitude label (203 or 204)";
    QTest::newRow("label 000") << 0x80000000u << Verdict::NotAltitudeLabel
                               << "label 000 is not an altitude label (203 or 204)";
    QTest::newRow("label before SSM") << 0x00000061u << Verdict::NotAltitudeLabel
                                      << "label 206 is not an altitude label (203 or 204)";
    QTest::newRow("SSM 10") << 0xC2CEC0C1u << Verdict::SsmNotNormal
                            << "SSM 10 (functional test), not normal operation: no valid altitude";
    QTest::newRow("SSM 01") << 0xA00000C1u << Verdict::SsmNotNormal
                            << "SSM 01 (no computed data), not normal operation: no valid altitude";
    QTest::newRow("SSM 00") << 0x000000C1u << Verdict::SsmNotNormal
                            << "SSM 00 (failure warning), not normal operation: no valid altitude";
}

void TestA429Word::refusedWords() {
    QFETCH(uint, word);
    QFETCH(Verdict, verdict);
    QFETCH(QString, refusal);
    const a429::Decoded decoded = a429::Decode(word);
    QCOMPARE(decoded.verdict, verdict);
    QCOMPARE(QString::fromStdString(a429::Refusal(decoded)), refusal);
    QCOMPARE(decoded.feet, 0); // no altitude is ever given with a refusal
}

// Every chart altitude, by its hand reading of the layout: the feet in bits
// 12-29, the label byte, the SSM and one parity bit.
void TestA429Word::roundTripOverTheChart() {
    for (int feet = -1000; feet <= 126700; feet += 100) {
        const std::uint32_t word = a429::Encode(feet);
        const std::uint32_t body =
            0x600000C1u | ((static_cast<std::uint32_t>(feet) & 0x3FFFFu) << 11);
        QCOMPARE(word & 0x7FFFFFFFu, body);
        QCOMPARE(std::popcount(word) % 2, 1);
        const a429::Decoded decoded = a429::Decode(word);
        QCOMPARE(decoded.verdict, Verdict::Altitude);
        QCOMPARE(decoded.feet, feet);
    }
}

void TestA429Word::roundTripOverTheRange() {
    // 997 is prime; the walk starts at the bottom and ends with the top.
    std::vector<int> altitudes;
    for (int feet = a429::kLowestFeet; feet <= a429::kHighestFeet; feet += 997)
        altitudes.push_back(feet);
    altitudes.push_back(a429::kHighestFeet);
    for (const int feet : altitudes)
        for (const int label : {0203, 0204})
            for (int sdi = 0; sdi < 4; ++sdi) {
                const std::uint32_t word = a429::Encode(feet, label, sdi);
                const a429::Decoded decoded = a429::Decode(word);
                QCOMPARE(decoded.verdict, Verdict::Altitude);
                QCOMPARE(decoded.feet, feet);
                QCOMPARE(decoded.label, label);
                QCOMPARE(decoded.sdi, sdi);
                QCOMPARE(a429::ParseWord(a429::WordHex(word)), word);
                QCOMPARE(a429::ParseWord(a429::WordBits(word)), word);
                QCOMPARE(a429::ParseWord(a429::WordFields(word)), word);
            }
}

void TestA429Word::everySingleBitFlipFailsParity_data() {
    QTest::addColumn<uint>("word");
    QTest::newRow("0 ft") << 0x600000C1u;
    QTest::newRow("-1 ft") << 0x7FFFF8C1u;
    QTest::newRow("131071 ft") << 0xEFFFF8C1u;
    QTest::newRow("label 204") << 0xE2CEC021u;
}

void TestA429Word::everySingleBitFlipFailsParity() {
    QFETCH(uint, word);
    QVERIFY(a429::ParityOk(word));
    for (int bit = 0; bit < 32; ++bit) {
        const std::uint32_t flipped = word ^ (1u << bit);
        QVERIFY2(a429::Decode(flipped).verdict == Verdict::BadParity,
                 qPrintable(QString("bit %1").arg(bit + 1)));
    }
}

void TestA429Word::wordForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("word");
    QTest::newRow("hex") << "0x600000C1" << 0x600000C1u;
    QTest::newRow("hex lower case, blanks") << "  0x62cec0c1 " << 0x62CEC0C1u;
    QTest::newRow("bits") << "01100000000000000000000011000001" << 0x600000C1u;
    QTest::newRow("fields 0 ft") << "203:0:0000000000000000000:11:0" << 0x600000C1u;
    // 23000 in bits 29..12 is 000101100111011000, then the pad bit 11.
    QTest::newRow("fields 23000 ft") << "203:0:0001011001110110000:11:0" << 0x62CEC0C1u;
    QTest::newRow("fields 204 SDI 2") << "204:2:0001011001110110000:11:1" << 0xE2CEC221u;
    QTest::newRow("fields with blanks") << "203 : 0 : 0000000000000000000 : 11 : 0" << 0x600000C1u;
}

void TestA429Word::wordForms() {
    QFETCH(QString, text);
    QFETCH(uint, word);
    QCOMPARE(a429::ParseWord(text.toStdString()), word);
}

void TestA429Word::badWordText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "  " << ErrorKind::WordEmpty << "the word is empty";
    QTest::newRow("hex short") << "0x600000C" << ErrorKind::WordNotHex
                               << "word '0x600000C' is not 0x and eight hex digits";
    QTest::newRow("hex long") << "0x600000C10" << ErrorKind::WordNotHex
                              << "word '0x600000C10' is not 0x and eight hex digits";
    QTest::newRow("hex letter") << "0x600000G1" << ErrorKind::WordNotHex
                                << "word '0x600000G1' is not 0x and eight hex digits";
    QTest::newRow("bits 31") << "1100000000000000000000011000001" << ErrorKind::WordNotBinary
                             << "word '1100000000000000000000011000001' is neither 0x and eight "
                                "hex digits, 32 0/1 digits nor LABEL:SDI:DATA:SSM:P";
    QTest::newRow("bare hex") << "600000C1" << ErrorKind::WordNotBinary
                              << "word '600000C1' is neither 0x and eight hex digits, 32 0/1 "
                                 "digits nor LABEL:SDI:DATA:SSM:P";
    QTest::newRow("four parts") << "203:0:0000000000000000000:11" << ErrorKind::FieldsMalformed
                                << "word '203:0:0000000000000000000:11' has 4 parts; the form is "
                                   "LABEL:SDI:DATA:SSM:P";
    QTest::newRow("six parts") << "203:0:0:0000000000000000000:11:0" << ErrorKind::FieldsMalformed
                               << "word '203:0:0:0000000000000000000:11:0' has more than five "
                                  "parts (LABEL:SDI:DATA:SSM:P)";
    QTest::newRow("label 8") << "208:0:0000000000000000000:11:0" << ErrorKind::LabelNotOctal
                             << "label '208' is not three octal digits from 000 to 377";
    QTest::newRow("label 400") << "400:0:0000000000000000000:11:0" << ErrorKind::LabelNotOctal
                               << "label '400' is not three octal digits from 000 to 377";
    QTest::newRow("SDI 4") << "203:4:0000000000000000000:11:0" << ErrorKind::SdiOutOfRange
                           << "SDI '4' is not 0, 1, 2 or 3";
    QTest::newRow("data 18 digits") << "203:0:000000000000000000:11:0" << ErrorKind::FieldsMalformed
                                    << "data '000000000000000000' is not 19 0/1 digits (bits 29 "
                                       "to 11)";
    QTest::newRow("SSM 3") << "203:0:0000000000000000000:3:0" << ErrorKind::FieldsMalformed
                           << "SSM '3' is not two 0/1 digits (bits 31 and 30)";
    QTest::newRow("parity 2") << "203:0:0000000000000000000:11:2" << ErrorKind::FieldsMalformed
                              << "parity '2' is not one 0/1 digit (bit 32)";
    QTest::newRow("control byte") << "0x6000\x1b"
                                     "0C1"
                                  << ErrorKind::WordNotHex
                                  << "word '0x6000\\x1b0C1' is not 0x and eight hex digits";
}

void TestA429Word::badWordText() {
    QFETCH(QString, text);
    QFETCH(ErrorKind, kind);
    QFETCH(QString, message);
    try {
        a429::ParseWord(text.toStdString());
        QFAIL("accepted");
    } catch (const a429::Error& e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(QString(e.what()), message);
    }
}

void TestA429Word::badEncode_data() {
    QTest::addColumn<int>("feet");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("sdi");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("above")
        << 131072 << 0203 << 0 << ErrorKind::AltitudeOutOfRange
        << "altitude 131072 ft is beyond the word's range (-131072 to 131071 ft)";
    QTest::newRow("below") << -131073 << 0203 << 0 << ErrorKind::AltitudeOutOfRange
                           << "altitude -131073 ft is beyond the word's range (-131072 to 131071 "
                              "ft)";
    QTest::newRow("label 206") << 0 << 0206 << 0 << ErrorKind::LabelNotAltitude
                               << "label 206 is not an altitude label (203 or 204)";
    QTest::newRow("SDI 4") << 0 << 0203 << 4 << ErrorKind::SdiOutOfRange
                           << "SDI 4 is not 0, 1, 2 or 3";
}

void TestA429Word::badEncode() {
    QFETCH(int, feet);
    QFETCH(int, label);
    QFETCH(int, sdi);
    QFETCH(ErrorKind, kind);
    QFETCH(QString, message);
    try {
        a429::Encode(feet, label, sdi);
        QFAIL("encoded");
    } catch (const a429::Error& e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(QString(e.what()), message);
    }
}

void TestA429Word::shapeOfAWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shape");
    QTest::newRow("hex word") << "0x600000C1" << true;
    QTest::newRow("AC13 hex") << "0x0C80" << false;
    QTest::newRow("32 bits") << "01100000000000000000000011000001" << true;
    QTest::newRow("13 bits") << "1100000111000" << false;
    QTest::newRow("fields") << "203:0:0000000000000000000:11:0" << true;
    QTest::newRow("squawk") << "5020" << false;
    QTest::newRow("Mode S message") << "8D40621D58C382D690C8AC2863A7" << false;
}

void TestA429Word::shapeOfAWord() {
    QFETCH(QString, text);
    QFETCH(bool, shape);
    QCOMPARE(a429::HasWordShape(text.toStdString()), shape);
}

QTEST_APPLESS_MAIN(TestA429Word)
#include "tst_a429word.moc"
