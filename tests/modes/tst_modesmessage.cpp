// Mode S messages built here with parity from the long-division reference,
// published example messages, single-bit damage and bad message texts.

#include "modes/confirmedaddresses.h"
#include "modes/modeserror.h"
#include "modes/modesmessage.h"
#include "modesreference.h"

#include <QRandomGenerator>
#include <QTest>

using modes::AltitudeForm;
using modes::ErrorKind;

Q_DECLARE_METATYPE(modes::ErrorKind)
Q_DECLARE_METATYPE(modes::AddressType)
Q_DECLARE_METATYPE(modes::Source)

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

// A squitter as squitter() builds it, with `bit` (numbered from 1) set to `value`.
std::string squitterWithBit(QRandomGenerator& random, int df, int cf, std::uint32_t address,
                            int typeCode, int ac12, int bit, int value) {
    auto bits = randomBits(random, 112);
    modesref::put(bits, 1, 5, static_cast<std::uint32_t>(df));
    modesref::put(bits, 6, 8, static_cast<std::uint32_t>(cf));
    modesref::put(bits, 9, 32, address);
    modesref::put(bits, 33, 37, static_cast<std::uint32_t>(typeCode));
    modesref::put(bits, 41, 52, static_cast<std::uint32_t>(ac12));
    modesref::put(bits, bit, bit, static_cast<std::uint32_t>(value));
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
    void everySingleBitFlipIsRefusedOrUnconfirmed_data();
    void everySingleBitFlipIsRefusedOrUnconfirmed();
    void typeCodeZero_data();
    void typeCodeZero();
    void df18ControlFields_data();
    void df18ControlFields();
    void addressLists_data();
    void addressLists();
    void badAddressLists_data();
    void badAddressLists();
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

void TestModesMessage::everySingleBitFlipIsRefusedOrUnconfirmed_data() {
    QTest::addColumn<int>("df");
    QTest::addColumn<int>("cf");
    QTest::addColumn<bool>("squitterSeen");
    QTest::newRow("DF17, squitter not seen") << 17 << 0 << false;
    QTest::newRow("DF17, squitter seen first") << 17 << 0 << true;
    QTest::newRow("DF18 CF 0, squitter seen first") << 18 << 0 << true;
    QTest::newRow("DF18 CF 6, squitter not seen") << 18 << 6 << false;
}

// Each flip is refused by its parity or format, or decodes as a reply whose
// address is the parity's and is not confirmed: the flipped squitter's
// invented address is not the one seen, whether the squitter was or not.
void TestModesMessage::everySingleBitFlipIsRefusedOrUnconfirmed() {
    QFETCH(int, df);
    QFETCH(int, cf);
    QFETCH(bool, squitterSeen);
    QRandomGenerator random(static_cast<quint32>(6000 + df + cf + (squitterSeen ? 1 : 0)));
    int decoded = 0;
    for (int trial = 0; trial < 20; ++trial) {
        const std::string hex =
            squitterWithBit(random, df, cf, random.bounded(1u << 24),
                            9 + static_cast<int>(random.bounded(10)), 0xC38, 40, 0);
        modes::ConfirmedAddresses seen;
        if (squitterSeen)
            QVERIFY(seen.confirm(modes::ReadMessage(hex)));
        for (int bit = 1; bit <= 112; ++bit) {
            const std::string damaged = flipped(hex, bit);
            const QByteArray where =
                QByteArray::fromStdString(damaged) + " bit " + QByteArray::number(bit);
            try {
                // Read, not decoded: the invented reply's field is whatever bits stand there.
                const auto message = modes::ReadMessage(damaged);
                QVERIFY2(message.parity == modes::Parity::Address, where);
                QVERIFY2(!seen.confirm(message), where);
                ++decoded;
            } catch (const modes::Error& e) {
                QVERIFY2(e.kind() == ErrorKind::BadCrc || e.kind() == ErrorKind::FormatUnsupported,
                         where + ": " + e.what());
            }
        }
    }
    // DF17 (10001) becomes DF21 at bit 3 and DF16 at bit 5; DF18 (10010) DF16 at bit 4.
    QCOMPARE(decoded, 20 * (df == 17 ? 2 : 1));
}

void TestModesMessage::typeCodeZero_data() {
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("ac12");
    QTest::addColumn<int>("feet"); // -99999: no altitude
    QTest::newRow("type code 0, zero field") << 0 << 0 << -99999;
    // 1111111 Q=1 0010: N = 11111110010 = 2034, 25 x 2034 - 1000.
    QTest::newRow("type code 0, Q=1") << 0 << 0xFF2 << 49850;
    QTest::newRow("type code 0, Gillham")
        << 0 << modesref::gillhamField(modesref::kAc12, "00101000010") << 23000;
    QTest::newRow("type code 20, GNSS height") << 20 << 0xC38 << -99999;
    QTest::newRow("type code 22, GNSS height") << 22 << 0xC38 << -99999;
}

void TestModesMessage::typeCodeZero() {
    QFETCH(int, typeCode);
    QFETCH(int, ac12);
    QFETCH(int, feet);
    QRandomGenerator random(static_cast<quint32>(7000 + typeCode + ac12));
    const auto message = modes::DecodeMessage(squitter(random, 17, 0, 0x554D7E, typeCode, ac12));
    QCOMPARE(message.typeCode, typeCode);
    if (feet == -99999) {
        QVERIFY(!message.field);
        QVERIFY(!message.altitude);
    } else {
        QCOMPARE(message.field, std::optional(modes::FieldKind::Ac12));
        QCOMPARE(message.altitude->feet, feet);
    }
    QCOMPARE(modes::CarriesGnssHeight(typeCode), typeCode >= 20);
}

void TestModesMessage::df18ControlFields_data() {
    QTest::addColumn<int>("cf");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("bit"); // a message bit set to `value`
    QTest::addColumn<int>("value");
    QTest::addColumn<modes::Source>("source");
    QTest::addColumn<modes::AddressType>("addressType");
    using modes::AddressType;
    using modes::Source;
    // In position messages the address type (IMF) is ME bit 8, message bit 40;
    // in velocity messages ME bit 9, message bit 41.
    QTest::newRow("CF 0") << 0 << 11 << 40 << 1 << Source::NonTransponder << AddressType::Icao;
    QTest::newRow("CF 1") << 1 << 11 << 40 << 0 << Source::NonTransponder << AddressType::NonIcao;
    QTest::newRow("CF 2, IMF 0") << 2 << 11 << 40 << 0 << Source::FineTisB << AddressType::Icao;
    QTest::newRow("CF 2, IMF 1") << 2 << 18 << 40 << 1 << Source::FineTisB << AddressType::NonIcao;
    QTest::newRow("CF 2, type code 0, IMF 1")
        << 2 << 0 << 40 << 1 << Source::FineTisB << AddressType::NonIcao;
    QTest::newRow("CF 2, velocity, IMF 0")
        << 2 << 19 << 41 << 0 << Source::FineTisB << AddressType::Icao;
    QTest::newRow("CF 2, velocity, IMF 1")
        << 2 << 19 << 41 << 1 << Source::FineTisB << AddressType::NonIcao;
    QTest::newRow("CF 2, identification")
        << 2 << 4 << 40 << 0 << Source::FineTisB << AddressType::Unstated;
    QTest::newRow("CF 5, bit 40 clear")
        << 5 << 11 << 40 << 0 << Source::FineTisB << AddressType::NonIcao;
    QTest::newRow("CF 6, IMF 0") << 6 << 9 << 40 << 0 << Source::AdsR << AddressType::Icao;
    QTest::newRow("CF 6, IMF 1") << 6 << 11 << 40 << 1 << Source::AdsR << AddressType::NonIcao;
    QTest::newRow("CF 6, GNSS height, IMF 1")
        << 6 << 20 << 40 << 1 << Source::AdsR << AddressType::NonIcao;
}

void TestModesMessage::df18ControlFields() {
    QFETCH(int, cf);
    QFETCH(int, typeCode);
    QFETCH(int, bit);
    QFETCH(int, value);
    QFETCH(modes::Source, source);
    QFETCH(modes::AddressType, addressType);
    QRandomGenerator random(static_cast<quint32>(8000 + cf * 64 + typeCode * 2 + value));
    for (int trial = 0; trial < 50; ++trial) {
        const std::uint32_t address = random.bounded(1u << 24);
        const int ac13 = randomAc13(random);
        const int ac12 =
            modesref::fieldOf(modesref::kAc12, modesref::pulses(modesref::kAc13, ac13));
        const std::string hex =
            squitterWithBit(random, 18, cf, address, typeCode, ac12, bit, value);
        const QByteArray where = QByteArray::fromStdString(hex);
        const auto message = modes::DecodeMessage(hex);
        QVERIFY2(message.cf == cf && message.address == address, where);
        QVERIFY2(message.source == source, where);
        QVERIFY2(message.addressType == addressType, where);
        if (typeCode >= 9 && typeCode <= 18)
            expectAltitude(message, modesref::altitude(modesref::kAc12, ac12), where);
        else if (typeCode != 0)
            QVERIFY2(!message.altitude, where);
    }
}

void TestModesMessage::addressLists_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<quint32>>("addresses");
    QTest::newRow("one") << false << "ABCDEF" << QList<quint32>{0xABCDEF};
    QTest::newRow("list, lower case, blanks")
        << false << " 3c6586 ,000001" << QList<quint32>{0x3C6586, 1};
    QTest::newRow("file with comments and blanks")
        << true << "# bench\n\n  3C6586  \r\n40621d # the test set\n\t\nFFFFFF"
        << QList<quint32>{0x3C6586, 0x40621D, 0xFFFFFF};
    QTest::newRow("empty file") << true << "" << QList<quint32>{};
}

void TestModesMessage::addressLists() {
    QFETCH(bool, file);
    QFETCH(QString, text);
    QFETCH(QList<quint32>, addresses);
    const std::string bytes = text.toStdString();
    const auto read = file ? modes::ParseAddressFile(bytes) : modes::ParseAddressList(bytes);
    QCOMPARE(QList<quint32>(read.begin(), read.end()), addresses);
    // Each shown as six upper-case digits, leading zeros kept, and read back as it was.
    for (const quint32 address : addresses) {
        const std::string shown = modes::AddressText(address);
        QCOMPARE(shown.size(), std::size_t{6});
        QCOMPARE(QString::fromStdString(shown), QString::fromStdString(shown).toUpper());
        QCOMPARE(modes::ParseAddress(shown), address);
    }
}

void TestModesMessage::badAddressLists_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("five digits") << false << "ABCDE"
                                 << "'ABCDE' is not an address (six hex digits)";
    QTest::newRow("seven digits") << false << "ABCDEF0"
                                  << "'ABCDEF0' is not an address (six hex digits)";
    QTest::newRow("not hex") << false << "ABCDEG"
                             << "'ABCDEG' is not an address (six hex digits)";
    QTest::newRow("0x prefix") << false << "0xABCD"
                               << "'0xABCD' is not an address (six hex digits)";
    QTest::newRow("trailing comma") << false << "ABCDEF,"
                                    << "'' is not an address (six hex digits)";
    QTest::newRow("file, third line") << true << "ABCDEF\n# ok\nAB CDEF\n123456"
                                      << "line 3: 'AB CDEF' is not an address (six hex digits)";
    QTest::newRow("file, control byte") << true << "\x1b[2J"
                                        << "line 1: '\\x1b[2J' is not an address (six hex "
                                           "digits)";
}

void TestModesMessage::badAddressLists() {
    QFETCH(bool, file);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::string bytes = text.toStdString();
    try {
        if (file)
            modes::ParseAddressFile(bytes);
        else
            modes::ParseAddressList(bytes);
        QFAIL("accepted");
    } catch (const modes::Error& e) {
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.kind(), ErrorKind::AddressNotHex);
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
    QTest::newRow("DF11 parity beyond an interrogator code")
        << "5D4840D6A8A4A1" << ErrorKind::BadCrc
        << "bad CRC: DF11 parity leaves more than an interrogator code; not repaired";
    QTest::newRow("military squitter")
        << QString::fromStdString(squitter(random, 19, 0, 1, 11, 0xC38))
        << ErrorKind::FormatUnsupported
        << "DF19 is not decoded here (DF0, 4, 5, 11, 16, 17, 18, 20, 21 are)";
    QTest::newRow("DF4 of 28 digits") << "20000000000000000000000000AB" << ErrorKind::LengthMismatch
                                      << "DF4 has 14 hex digits, not 28";
    QTest::newRow("DF17 of 14 digits")
        << "8D40621D58C382" << ErrorKind::LengthMismatch << "DF17 has 28 hex digits, not 14";
    QTest::newRow("DF18 CF 3") << QString::fromStdString(squitter(random, 18, 3, 1, 11, 0xC38))
                               << ErrorKind::CfUnsupported
                               << "DF18 CF 3 (coarse TIS-B) is not decoded here (CF 0, 1, 2, 5 "
                                  "and 6 are)";
    QTest::newRow("DF18 CF 4") << QString::fromStdString(squitter(random, 18, 4, 1, 11, 0xC38))
                               << ErrorKind::CfUnsupported
                               << "DF18 CF 4 (TIS-B and ADS-R management) is not decoded here "
                                  "(CF 0, 1, 2, 5 and 6 are)";
    QTest::newRow("DF18 CF 7") << QString::fromStdString(squitter(random, 18, 7, 1, 11, 0xC38))
                               << ErrorKind::CfUnsupported
                               << "DF18 CF 7 (reserved) is not decoded here (CF 0, 1, 2, 5 and 6 "
                                  "are)";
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
