// The one hex reader that Mode S messages and fields and ARINC 429 words go
// through: which characters are digits, where the first that is not stands,
// and which digit strings give a value of how many bits. And the one rule of
// which characters show nothing, checked against Qt's own Unicode tables,
// with the escape every message and printout shows them by.

#include "common/textutil.h"

#include <QChar>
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
    void hiddenCharactersAreControlsAndFormats();
    void firstHiddenCharacter_data();
    void firstHiddenCharacter();
    void escapeForMessage_data();
    void escapeForMessage();
    void shownInputEscapesAndCuts();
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

void TestTextUtil::hiddenCharactersAreControlsAndFormats() {
    // Every code point: hidden exactly when Qt's tables give it general
    // category Cc or Cf, or (for a format character of a newer Unicode than
    // Qt's) leave it unassigned.
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QChar::Category category = QChar::category(code);
        const bool controlOrFormat =
            category == QChar::Other_Control || category == QChar::Other_Format;
        const bool hidden = common::IsHiddenCharacter(code);
        if (hidden != controlOrFormat && !(hidden && category == QChar::Other_NotAssigned))
            QFAIL(qPrintable(QStringLiteral("%1: hidden %2, Qt's category %3")
                                 .arg(QString::fromStdString(common::CodePointName(code)))
                                 .arg(hidden)
                                 .arg(int(category))));
    }
    // The bidirectional and invisible characters by name, whatever the tables say.
    for (const char32_t code :
         {0x061CU, 0x200BU, 0x200CU, 0x200DU, 0x200EU, 0x200FU, 0x202AU, 0x202BU, 0x202CU,
          0x202DU, 0x202EU, 0x2060U, 0x2061U, 0x2062U, 0x2063U, 0x2064U, 0x2066U, 0x2067U,
          0x2068U, 0x2069U, 0xFEFFU, 0x0000U, 0x001BU, 0x007FU, 0x0085U, 0x009FU})
        QVERIFY2(common::IsHiddenCharacter(code), common::CodePointName(code).c_str());
    for (const char32_t code : {0x0020U, 0x0041U, 0x00A0U, 0x00E9U, 0x0627U, 0x2028U, 0xFFFDU})
        QVERIFY2(!common::IsHiddenCharacter(code), common::CodePointName(code).c_str());
}

void TestTextUtil::firstHiddenCharacter_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("found");
    QTest::newRow("plain") << QByteArray("N123AB") << "";
    QTest::newRow("letters of other scripts") << QByteArray("\xc3\xa9\xd8\xa7 \xe2\x82\xac") << "";
    QTest::newRow("right-to-left override") << QByteArray("N\xe2\x80\xae"
                                                          "123")
                                            << "U+202E";
    QTest::newRow("zero-width space") << QByteArray("\xe2\x80\x8b"
                                                    "N123")
                                      << "U+200B";
    QTest::newRow("first of two") << QByteArray("A\xe2\x81\xa6"
                                                "B\xe2\x80\xae")
                                  << "U+2066";
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf"
                                                   "N123")
                                     << "U+FEFF";
    QTest::newRow("arabic letter mark") << QByteArray("N\xd8\x9c") << "U+061C";
    QTest::newRow("a NUL") << QByteArray("N\0"
                                         "1",
                                         3)
                           << "U+0000";
    QTest::newRow("a tab") << QByteArray("N\t1") << "U+0009";
    QTest::newRow("a C1 control") << QByteArray("N\xc2\x85") << "U+0085";
    QTest::newRow("a tag character") << QByteArray("N\xf3\xa0\x81\x81") << "U+E0041";
    // No UTF-8: passed over, not read as a character.
    QTest::newRow("a stray byte") << QByteArray("N\x85"
                                                "1")
                                  << "";
    QTest::newRow("an overlong NUL") << QByteArray("N\xc0\x80") << "";
    QTest::newRow("cut short, then an override") << QByteArray("\xe2\x80"
                                                               "A\xe2\x80\xae")
                                                 << "U+202E";
}

void TestTextUtil::firstHiddenCharacter() {
    QFETCH(QByteArray, text);
    QFETCH(QString, found);
    const auto hidden = common::FirstHiddenCharacter(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(hidden ? QString::fromStdString(common::CodePointName(*hidden)) : QString(), found);
}

void TestTextUtil::escapeForMessage_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("N123AB") << QByteArray("N123AB");
    QTest::newRow("letters of other scripts")
        << QByteArray("Jos\xc3\xa9 \xd8\xa7") << QByteArray("Jos\xc3\xa9 \xd8\xa7");
    QTest::newRow("right-to-left override") << QByteArray("N\xe2\x80\xae"
                                                          "123")
                                            << QByteArray(R"(N\u202e123)");
    QTest::newRow("isolates and joiners") << QByteArray("\xe2\x81\xa7"
                                                        "A\xe2\x80\x8d"
                                                        "B\xe2\x81\xa9")
                                          << QByteArray(R"(\u2067A\u200dB\u2069)");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf"
                                                   "1")
                                     << QByteArray(R"(\ufeff1)");
    QTest::newRow("control bytes") << QByteArray("\x1b[2J\x7f\0"
                                                 "A",
                                                 7)
                                   << QByteArray(R"(\x1b[2J\x7f\x00A)");
    QTest::newRow("a C1 control") << QByteArray("A\xc2\x9b"
                                                "2J")
                                  << QByteArray(R"(A\u009b2J)");
    QTest::newRow("a tag character")
        << QByteArray("N\xf3\xa0\x81\x81") << QByteArray(R"(N\U000e0041)");
    // Bytes that are no UTF-8 stay as they are, as before.
    QTest::newRow("a stray byte") << QByteArray("N\x9b"
                                                "1")
                                  << QByteArray("N\x9b"
                                                "1");
    QTest::newRow("cut short") << QByteArray("N\xe2\x80") << QByteArray("N\xe2\x80");
}

void TestTextUtil::escapeForMessage() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    const std::string escaped = common::EscapeForMessage(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(QByteArray::fromStdString(escaped), shown);
}

void TestTextUtil::shownInputEscapesAndCuts() {
    // The cut falls at a character's start, counted before the escape.
    const std::string longText = "N\xe2\x80\xae" + std::string(100, '1');
    QCOMPARE(common::ShownInput(longText),
             "N\\u202e" + std::string(common::kShownInputLength - 4, '1') + "... (104 bytes)");
    const std::string cut = std::string(79, 'A') + "\xe2\x80\xae" + "B";
    QCOMPARE(common::ShownInput(cut), std::string(79, 'A') + "... (83 bytes)");
    QCOMPARE(common::ShownInput("A\xe2\x80\xae"), std::string("A\\u202e"));
}

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
