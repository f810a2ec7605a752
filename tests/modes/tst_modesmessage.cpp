// Mode S messages built here with parity from the long-division reference,
// published example messages, single-bit damage and bad message texts.

#include "modes/modeserror.h"
#include "modes/modesmessage.h"
#include "modesreference.h"

#include <QRandomGenerator>
#include <QTest>

using modes::AltitudeForm;
using modes::ErrorKind;

Q_DECLARE_METATYPE(modes::ErrorKind)

namespace {

int messageBits(int df) {
    return df == 0 || df == 4 || df == 5 ? 56 : 112;
}

std::vector<int> randomBits(QRandomGenerator& random, int count) {
    std::vector<int> bits(static_cast<std::size_t>(count));
    for (int& bit : bits)
        bit = static_cast<int>(random.bounded(2));
    return bits;
}

// Closes a message: PI (the parity alone) for DF17/DF18, AP (the parity XOR
// the address) for the others.
std::string seal(std::vector<int> bits, std::uint32_t address, bool addressParity) {
    const std::size_t data = bits.size() - 24;
    const std::uint32_t parity =
        modesref::parity(std::vector<int>(bits.begin(), bits.begin() + static_cast<long>(data)));
    modesref::put(bits, static_cast<int>(data) + 1, static_cast<int>(bits.size()),
                  addressParity ? parity ^ address : parity);
    return modesref::hexOf(bits);
}

// A random chart or 25-ft altitude as an AC13 field, or a special field.
int randomAc13(QRandomGenerator& random) {
    if (random.bounded(2)) {
        const int feet = -1000 + 25 * static_cast<int>(random.bounded(2048));
        std::map<std::string, int> bits;
        int n = (feet + 1000) / 25;
        for (int i = 10; i >= 0; --i, n >>= 1) {
            static const std::array<const char*, 11> kOrder = {"C1", "A1", "C2", "A2", "C4", "A4",
                                                               "B1", "B2", "D2", "B4", "D4"};
            bits[kOrder[static_cast<std::size_t>(i)]] = n & 1;
        }
        bits["Q"] = 1;
        return modesref::fieldOf(modesref::kAc13, bits);
    }
    const int feet = -1000 + 100 * static_cast<int>(random.bounded(1278));
    return modesref::gillhamField(modesref::kAc13, conversion::StandardCode(feet)->text());
}

// A DF17/DF18 airborne-position squitter carrying `ac12`.
std::string squitter(QRandomGenerator& random, int df, int cf, std::uint32_t address, int typeCode,
                     int ac12) {
    auto bits = randomBits(random, 112);
    modesref::put(bits, 1, 5, static_cast<std::uint32_t>(df));
    if (df == 18)
        modesref::put(bits, 6, 8, static_cast<std::uint32_t>(cf));
    modesref::put(bits, 9, 32, address);
    modesref::put(bits, 33, 37, static_cast<std::uint32_t>(typeCode));
    modesref::put(bits, 41, 52, static_cast<std::uint32_t>(ac12));
    return seal(bits, address, false);
}

std::string reply(QRandomGenerator& random, int df, std::uint32_t address, int field) {
    auto bits = randomBits(random, messageBits(df));
    modesref::put(bits, 1, 5, static_cast<std::uint32_t>(df));
    modesref::put(bits, 20, 32, static_cast<std::uint32_t>(field));
    return seal(bits, address, true);
}

void expectAltitude(const modes::Message& message, const modesref::Answer& answer,
                    const QByteArray& where) {
    QVERIFY2(message.altitude.has_value(), where);
    QVERIFY2(message.altitude->feet == answer.feet, where);
    QVERIFY2((message.altitude->form == AltitudeForm::Feet25) ==
                 (answer.form == modesref::Form::Feet25),
             where);
}

std::string flipped(const std::string& hex, int bit) {
    std::string damaged = hex;
    const auto digit = static_cast<std::size_t>((bit - 1) / 4);
    const int value = std::stoi(hex.substr(digit, 1), nullptr, 16) ^ (8 >> ((bit - 1) % 4));
    damaged[digit] = "0123456789ABCDEF"[value];
    return damaged;
}

} // namespace

class TestModesMessage : public QObject {
    Q_OBJECT

private slots:
    void builtRepliesDecode_data();
    void builtRepliesDecode();
    void builtSquittersDecode_data();
    void builtSquittersDecode();
    void squitterWithoutBarometricAltitude();
    void everySingleBitFlipOfASquitterIsRefused_data();
    void everySingleBitFlipOfASquitterIsRefused();
    void publishedMessages_data();
    void publishedMessages();
    void specialAltitudeFields_data();
    void specialAltitudeFields();
    void badMessages_data();
    void badMessages();
    void replacedFieldKeepsAddressAndParity_data();
    void replacedFieldKeepsAddressAndParity();
};

void TestModesMessage::builtRepliesDecode_data() {
    QTest::addColumn<int>("df");
    for (int df : {0, 4, 5, 16, 20, 21})
        QTest::newRow(qPrintable(QString("DF%1").arg(df))) << df;
}

void TestModesMessage::builtRepliesDecode() {
    QFETCH(int, df);
    QRandomGenerator random(static_cast<quint32>(1000 + df));
    const bool identity = df == 5 || df == 21;
    for (int trial = 0; trial < 500; ++trial) {
        const std::uint32_t address = random.bounded(1u << 24);
        const int field = identity ? static_cast<int>(random.bounded(8192)) : randomAc13(random);
        const std::string hex = reply(random, df, address, field);
        const QByteArray where = QByteArray::fromStdString(hex);
        const auto message = modes::DecodeMessage(hex);
        QVERIFY2(message.df == df, where);
        QVERIFY2(message.address == address, where);
        QVERIFY2(message.parity == modes::Parity::Address, where);
        if (identity) {
            QVERIFY2(message.identity == modesref::identity(field), where);
            QVERIFY2(!message.altitude, where);
        } else {
            expectAltitude(message, modesref::altitude(modesref::kAc13, field), where);
        }
    }
}

void TestModesMessage::builtSquittersDecode_data() {
    QTest::addColumn<int>("df");
    QTest::addColumn<int>("cf");
    QTest::newRow("DF17") << 17 << 0;
    QTest::newRow("DF18 CF 0") << 18 << 0;
    QTest::newRow("DF18 CF 1") << 18 << 1;
}

void TestModesMessage::builtSquittersDecode() {
    QFETCH(int, df);
    QFETCH(int, cf);
    QRandomGenerator random(static_cast<quint32>(2000 + df + cf));
    for (int trial = 0; trial < 500; ++trial) {
        const std::uint32_t address = random.bounded(1u << 24);
        const int typeCode = 9 + static_cast<int>(random.bounded(10));
        const int ac13 = randomAc13(random);
        // AC12 is AC13 without M.
        auto named = modesref::pulses(modesref::kAc13, ac13);
        const int ac12 = modesref::fieldOf(modesref::kAc12, named);
        const std::string hex = squitter(random, df, cf, address, typeCode, ac12);
        const QByteArray where = QByteArray::fromStdString(hex);
        const auto message = modes::DecodeMessage(hex);
        QVERIFY2(message.df == df && message.address == address, where);
        QVERIFY2(message.parity == modes::Parity::Ok, where);
        QVERIFY2(message.typeCode == typeCode, where);
        QVERIFY2(message.cf == (df == 18 ? cf : -1), where);
        QVERIFY2(!message.altitude->m, where);
        expectAltitude(message, modesref::altitude(modesref::kAc12, ac12), where);
    }
}

void TestModesMessage::squitterWithoutBarometricAltitude() {
    QRandomGenerator random(77);
    for (int typeCode : {1, 4, 5, 8, 19, 20, 22, 28, 31}) {
        const std::string hex = squitter(random, 17, 0, 0xABCDEF, typeCode, 0xC38);
        const auto message = modes::DecodeMessage(hex);
        QCOMPARE(message.typeCode, typeCode);
        QVERIFY(!message.field);
        QVERIFY(!message.altitude);
        QCOMPARE(message.address, 0xABCDEFu);
    }
}

void TestModesMessage::everySingleBitFlipOfASquitterIsRefused_data() {
    QTest::addColumn<int>("df");
    QTest::addColumn<int>("cf");
    QTest::addColumn<QList<int>>("otherFormats");
    // A flip among the first five bits can make another long format, one
    // whose parity field carries the address and so has nothing to check:
    // DF17 (10001) becomes DF21 at bit 3 and DF16 at bit 5, DF18 (10010) DF16
    // at bit 4.
    QTest::newRow("DF17") << 17 << 0 << QList<int>{3, 5};
    QTest::newRow("DF18 CF 0") << 18 << 0 << QList<int>{4};
    QTest::newRow("DF18 CF 1") << 18 << 1 << QList<int>{4};
}

void TestModesMessage::everySingleBitFlipOfASquitterIsRefused() {
    QFETCH(int, df);
    QFETCH(int, cf);
    QFETCH(QList<int>, otherFormats);
    QRandomGenerator random(static_cast<quint32>(3000 + df + cf));
    for (int trial = 0; trial < 20; ++trial) {
        const std::string hex =
            squitter(random, df, cf, random.bounded(1u << 24),
                     9 + static_cast<int>(random.bounded(10)), modes::EncodeAc12(38000, 1));
        for (int bit = 1; bit <= 112; ++bit) {
            const std::string damaged = flipped(hex, bit);
            const QByteArray where =
                QByteArray::fromStdString(damaged) + " bit " + QByteArray::number(bit);
            if (otherFormats.contains(bit)) {
                const auto message = modes::ReadMessage(damaged);
                QVERIFY2(message.df != df && message.parity == modes::Parity::Address, where);
                continue;
            }
            try {
                modes::DecodeMessage(damaged);
                QFAIL(where.constData());
            } catch (const modes::Error& e) {
                // Flips in DF make a format not decoded here; the rest fail the CRC.
                const ErrorKind expected =
                    bit <= 5 ? ErrorKind::FormatUnsupported : ErrorKind::BadCrc;
                QVERIFY2(e.kind() == expected, where + ": " + e.what());
            }
        }
    }
}

void TestModesMessage::publishedMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("df");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("feet"); // -99999: no altitude
    // Airborne position, identification and velocity squitters with their
    // published answers.
    QTest::newRow("position, even frame")
        << "8D40621D58C382D690C8AC2863A7" << 17 << "40621D" << 11 << 38000;
    QTest::newRow("position, odd frame")
        << "8D40621D58C386435CC412692AD6" << 17 << "40621D" << 11 << 38000;
    QTest::newRow("position, receiver framing")
        << "*8D40621D58C382D690C8AC2863A7;" << 17 << "40621D" << 11 << 38000;
    QTest::newRow("position, timestamp framing, lower case")
        << " @0123456789ab8d40621d58c382d690c8ac2863a7; " << 17 << "40621D" << 11 << 38000;
    QTest::newRow("identification")
        << "8D4840D6202CC371C32CE0576098" << 17 << "4840D6" << 4 << -99999;
    QTest::newRow("velocity, ground speed")
        << "8D485020994409940838175B284F" << 17 << "485020" << 19 << -99999;
    QTest::newRow("velocity, airspeed")
        << "8DA05F219B06B6AF189400CBC33F" << 17 << "A05F21" << 19 << -99999;
}

void TestModesMessage::publishedMessages() {
    QFETCH(QString, text);
    QFETCH(int, df);
    QFETCH(QString, address);
    QFETCH(int, typeCode);
    QFETCH(int, feet);
    const auto message = modes::DecodeMessage(text.toStdString());
    QCOMPARE(message.df, df);
    QCOMPARE(QString::number(message.address, 16).toUpper().rightJustified(6, '0'), address);
    QCOMPARE(message.parity, modes::Parity::Ok);
    QCOMPARE(message.typeCode, typeCode);
    if (feet == -99999) {
        QVERIFY(!message.altitude);
    } else {
        QVERIFY(message.altitude);
        QCOMPARE(message.altitude->form, AltitudeForm::Feet25);
        QCOMPARE(message.altitude->q, 1);
        QCOMPARE(message.altitude->feet, feet);
    }
}

void TestModesMessage::specialAltitudeFields_data() {
    QTest::addColumn<int>("df");
    QTest::addColumn<int>("field");
    QTest::addColumn<AltitudeForm>("form");
    QTest::newRow("DF0 all zeros") << 0 << 0 << AltitudeForm::NotAvailable;
    QTest::newRow("DF4 M=1") << 4 << 0x1878 << AltitudeForm::Metric;
    QTest::newRow("DF20 M=1, rest zero") << 20 << 0x0040 << AltitudeForm::Metric;
}

void TestModesMessage::specialAltitudeFields() {
    QFETCH(int, df);
    QFETCH(int, field);
    QFETCH(AltitudeForm, form);
    QRandomGenerator random(5);
    const auto message = modes::DecodeMessage(reply(random, df, 0x123456, field));
    QCOMPARE(message.address, 0x123456u);
    QCOMPARE(message.altitude->form, form);
}

void TestModesMessage::badMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ErrorKind>("error");
    QTest::addColumn<QString>("message");
    QRandomGenerator random(9);
    QTest::newRow("27 digits") << "8D40621D58C382D690C8AC2863A" << ErrorKind::MessageWrongLength
                               << "message has 27 hex digits; a Mode S message has 14 or 28";
    QTest::newRow("a letter past F") << "8D40621D58C382D690C8AC2863AZ" << ErrorKind::MessageNotHex
                                     << "'Z' at digit 28 is not a hex digit";
    QTest::newRow("blank") << "   " << ErrorKind::MessageEmpty << "no message digits";
    QTest::newRow("empty framing") << "*;" << ErrorKind::MessageEmpty << "no message digits";
    QTest::newRow("star without semicolon")
        << "*8D40621D58C382D690C8AC2863A7" << ErrorKind::MessageFraming
        << "framing '*' without the closing ';'";
    QTest::newRow("short timestamp") << "@0123;" << ErrorKind::MessageFraming
                                     << "framing '@' needs a 12-digit timestamp before the message";
    QTest::newRow("timestamp not hex")
        << "@0123456789XY8D40621D58C382D690C8AC2863A7;" << ErrorKind::MessageFraming
        << "timestamp after '@' is not 12 hex digits";
    QTest::newRow("last digit damaged") << "8D40621D58C382D690C8AC2863A6" << ErrorKind::BadCrc
                                        << "bad CRC: DF17 parity leaves a remainder; not repaired";
    QTest::newRow("all-call reply")
        << "5D4840D6A8A4A1" << ErrorKind::FormatUnsupported
        << "DF11 is not decoded here (DF0, 4, 5, 16, 17, 18, 20, 21 are)";
    QTest::newRow("DF4 of 28 digits") << "20000000000000000000000000AB" << ErrorKind::LengthMismatch
                                      << "DF4 has 14 hex digits, not 28";
    QTest::newRow("DF17 of 14 digits")
        << "8D40621D58C382" << ErrorKind::LengthMismatch << "DF17 has 28 hex digits, not 14";
    QTest::newRow("DF18 CF 2") << QString::fromStdString(squitter(random, 18, 2, 1, 11, 0xC38))
                               << ErrorKind::CfUnsupported
                               << "DF18 CF 2 is not decoded here (CF 0 and 1 are)";
    QTest::newRow("DF4, C pulses 000")
        << QString::fromStdString(
               reply(random, 4, 1, modesref::gillhamField(modesref::kAc13, "00100000000")))
        << ErrorKind::GillhamInvalid
        << "Gillham pulses 00100000000 (Q=0): C1 C2 C4 = 000 is no 100-ft state";
    QTest::newRow("DF20, -1200 ft")
        << QString::fromStdString(
               reply(random, 20, 1, modesref::gillhamField(modesref::kAc13, "00000000001")))
        << ErrorKind::GillhamBelowChart
        << "Gillham pulses 00000000001 (Q=0) stand for -1200 ft, below the chart's -1000 ft";
    QTest::newRow("DF17, AC12 C pulses 101")
        << QString::fromStdString(squitter(random, 17, 0, 1, 11,
                                           modesref::gillhamField(modesref::kAc12, "00001000101")))
        << ErrorKind::GillhamInvalid
        << "Gillham pulses 00001000101 (Q=0): C1 C2 C4 = 101 is no 100-ft state";
}

void TestModesMessage::badMessages() {
    QFETCH(QString, text);
    QFETCH(ErrorKind, error);
    QFETCH(QString, message);
    try {
        modes::DecodeMessage(text.toStdString());
        QFAIL("decoded");
    } catch (const modes::Error& e) {
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.kind(), error);
    }
}

void TestModesMessage::replacedFieldKeepsAddressAndParity_data() {
    builtRepliesDecode_data();
    QTest::newRow("DF17") << 17;
    QTest::newRow("DF18") << 18;
}

void TestModesMessage::replacedFieldKeepsAddressAndParity() {
    QFETCH(int, df);
    QRandomGenerator random(static_cast<quint32>(4000 + df));
    const bool squitters = df == 17 || df == 18;
    for (int trial = 0; trial < 50; ++trial) {
        const std::uint32_t address = random.bounded(1u << 24);
        const std::string hex =
            squitters ? squitter(random, df, 0, address, 11, 0xC38) : reply(random, df, address, 0);
        const int width = squitters ? 12 : 13;
        const int field = static_cast<int>(random.bounded(1u << width));
        const std::string replaced = modes::WithField(hex, static_cast<std::uint16_t>(field));
        const QByteArray where = QByteArray::fromStdString(replaced);
        const auto message = modes::ReadMessage(replaced);
        QVERIFY2(message.df == df && message.address == address, where);
        QVERIFY2(message.fieldValue == field, where);
        // Only the field and the parity changed.
        const int first = squitters ? 41 : 20;
        for (std::size_t digit = 0; digit < hex.size() - 6; ++digit)
            if (static_cast<int>(digit * 4) + 4 < first ||
                static_cast<int>(digit * 4) >= first + width)
                QVERIFY2(hex[digit] == replaced[digit], where);
    }
}

QTEST_GUILESS_MAIN(TestModesMessage)
#include "tst_modesmessage.moc"
