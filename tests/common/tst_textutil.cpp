// The one hex reader that Mode S messages and fields and ARINC 429 words go
// through: which characters are digits, where the first that is not stands,
// and which digit strings give a value of how many bits.

#include "common/textutil.h"

#include <QtTest>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

Q_DECLARE_METATYPE(std::optional<std::uint64_t>)

class TestTextUtil : public QObject {
    Q_OBJECT

private slots:
    void hexDigits();
    void readHex_data();
    void readHex();
};

void TestTextUtil::hexDigits() {
    // Every byte: only 0-9, a-f and A-F are digits, with their values.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        int expected = -1;
        if (byte >= '0' && byte <= '9')
            expected = byte - '0';
        else if (byte >= 'a' && byte <= 'f')
            expected = byte - 'a' + 10;
        else if (byte >= 'A' && byte <= 'F')
            expected = byte - 'A' + 10;
        QCOMPARE(common::HexDigitValue(c), expected);
    }
    QCOMPARE(common::FirstNonHexDigit("8D40621d"), std::string_view::npos);
    QCOMPARE(common::FirstNonHexDigit(""), std::string_view::npos);
    QCOMPARE(common::FirstNonHexDigit("8D4g62"), std::size_t{3});
    QCOMPARE(common::FirstNonHexDigit(std::string_view("12\0"
                                                       "3",
                                                       4)),
             std::size_t{2});
    QCOMPARE(common::FirstNonHexDigit("0x12"), std::size_t{1});
}

void TestTextUtil::readHex_data() {
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("bits");
    QTest::addColumn<std::optional<std::uint64_t>>("value");
    using Value = std::optional<std::uint64_t>;
    QTest::newRow("one digit") << QByteArray("a") << 64 << Value(10);
    QTest::newRow("either case") << QByteArray("62cEC0c1") << 32 << Value(0x62CEC0C1);
    QTest::newRow("32 bits, full") << QByteArray("FFFFFFFF") << 32 << Value(0xFFFFFFFFu);
    QTest::newRow("33 bits") << QByteArray("1FFFFFFFF") << 32 << Value();
    QTest::newRow("13 bits, full") << QByteArray("1FFF") << 13 << Value(0x1FFF);
    QTest::newRow("14 bits") << QByteArray("2000") << 13 << Value();
    QTest::newRow("leading zeros past the width")
        << QByteArray("0000000001FFF") << 13 << Value(0x1FFF);
    QTest::newRow("64 bits, full")
        << QByteArray("FFFFFFFFFFFFFFFF") << 64 << Value(0xFFFFFFFFFFFFFFFFu);
    QTest::newRow("65 bits") << QByteArray("10000000000000000") << 64 << Value();
    QTest::newRow("seventeen zeros and a one")
        << QByteArray("000000000000000001") << 64 << Value(1);
    QTest::newRow("none") << QByteArray() << 64 << Value();
    QTest::newRow("a letter past f") << QByteArray("12g4") << 64 << Value();
    QTest::newRow("a prefix is the format's") << QByteArray("0x12") << 64 << Value();
    QTest::newRow("a sign") << QByteArray("-1") << 64 << Value();
    QTest::newRow("a blank") << QByteArray("12 34") << 64 << Value();
    QTest::newRow("a NUL") << QByteArray("12\0"
                                         "3",
                                         4)
                           << 64 << Value();
    QTest::newRow("a byte above 0x7f") << QByteArray("1\xc3\xa9") << 64 << Value();
}

void TestTextUtil::readHex() {
    QFETCH(QByteArray, digits);
    QFETCH(int, bits);
    QFETCH(std::optional<std::uint64_t>, value);
    const auto read = common::ReadHex(
        std::string_view(digits.constData(), static_cast<std::size_t>(digits.size())), bits);
    QCOMPARE(read.has_value(), value.has_value());
    if (value)
        QCOMPARE(*read, *value);
}

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
