// How typed texts are read: the altitude entry and its rounding, the squawk
// checks, and the digit a code bit box keeps.

#include "conversion/entrytext.h"

#include <QtTest>

using conversion::AltitudeEntry;
using conversion::SquawkCheck;

Q_DECLARE_METATYPE(conversion::SquawkCheck)

class TestEntryText : public QObject {
    Q_OBJECT

private slots:
    void altitudeEntries_data();
    void altitudeEntries();
    void refusedAltitudeEntries_data();
    void refusedAltitudeEntries();
    void squawkChecks_data();
    void squawkChecks();
    void bitTexts_data();
    void bitTexts();
    void wholeFeet_data();
    void wholeFeet();
    void nearestHundred_data();
    void nearestHundred();
};

void TestEntryText::altitudeEntries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("box"); // what the box shows afterwards
    QTest::addColumn<bool>("keptAsTyped");

    QTest::newRow("150 rounds up") << "150" << 200 << "200" << false;
    QTest::newRow("149 rounds down") << "149" << 100 << "100" << false;
    QTest::newRow("-150 rounds away from zero") << "-150" << -200 << "-200" << false;
    QTest::newRow("-149 rounds toward zero") << "-149" << -100 << "-100" << false;
    QTest::newRow("23049") << "23049" << 23000 << "23000" << false;
    QTest::newRow("75 becomes 100") << "75" << 100 << "100" << false;
    QTest::newRow("50 becomes 100") << "50" << 100 << "100" << false;
    QTest::newRow("49 becomes 0") << "49" << 0 << "0" << false;
    QTest::newRow("0 stays 0") << "0" << 0 << "0" << false;
    QTest::newRow("-49 becomes 0") << "-49" << 0 << "0" << false;
    QTest::newRow("-50 becomes -100") << "-50" << -100 << "-100" << false;
    QTest::newRow("-99 becomes -100") << "-99" << -100 << "-100" << false;
    QTest::newRow("1200 as typed") << "1200" << 1200 << "1200" << true;
    QTest::newRow("+1200 as typed") << "+1200" << 1200 << "+1200" << true;
    QTest::newRow("01200 as typed") << "01200" << 1200 << "01200" << true;
    QTest::newRow("leading blanks as typed") << "  1200" << 1200 << "  1200" << true;
    QTest::newRow("leading blanks rounded") << "  1249" << 1200 << "1200" << false;
    QTest::newRow("127049") << "127049" << 127000 << "127000" << false;
    QTest::newRow("127050") << "127050" << 127100 << "127100" << false;
    QTest::newRow("-1050") << "-1050" << -1100 << "-1100" << false;
    QTest::newRow("-1100 as typed") << "-1100" << -1100 << "-1100" << true;
    QTest::newRow("000 is zero") << "000" << 0 << "0" << false;
    QTest::newRow("largest 32-bit value") << "2147483647" << 2147483600 << "2147483600" << false;
    QTest::newRow("smallest 32-bit value")
        << "-2147483648" << -2147483600 << "-2147483600" << false;
    // Not plain whole numbers: rounded by value, never by characters.
    QTest::newRow("fraction") << "1234.5" << 1200 << "1200" << false;
    QTest::newRow("fraction at a half") << "1250.0" << 1300 << "1300" << false;
    QTest::newRow("fraction below a half") << "1249.99" << 1200 << "1200" << false;
    QTest::newRow("trailing blank") << "1249 " << 1200 << "1200" << false;
    QTest::newRow("blanks around") << " 1200 " << 1200 << "1200" << false;
    QTest::newRow("negative fraction") << "-150.2" << -200 << "-200" << false;
    QTest::newRow("bare fraction") << ".5" << 0 << "0" << false;
    QTest::newRow("trailing point") << "75." << 100 << "100" << false;
}

void TestEntryText::altitudeEntries() {
    QFETCH(QString, text);
    QFETCH(int, target);
    QFETCH(QString, box);
    QFETCH(bool, keptAsTyped);
    const auto entry = conversion::ReadAltitudeEntry(text.toStdString());
    QVERIFY(entry);
    QCOMPARE(entry->target, target);
    QCOMPARE(entry->boxText ? QString::fromStdString(*entry->boxText) : text, box);
    QCOMPARE(entry->keptAsTyped, keptAsTyped);
}

void TestEntryText::refusedAltitudeEntries_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("digits then letters") << "12ab";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("point alone") << ".";
    QTest::newRow("blank after sign") << "- 50";
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("grouping") << "1,000";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("beyond 32 bits") << "2147483648";
    QTest::newRow("below 32 bits") << "-2147483649";
    QTest::newRow("beyond 32 bits with fraction") << "99999999999.5";
    QTest::newRow("hexadecimal") << "0x10";
}

void TestEntryText::refusedAltitudeEntries() {
    QFETCH(QString, text);
    QVERIFY(!conversion::ReadAltitudeEntry(text.toStdString()));
}

void TestEntryText::squawkChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<SquawkCheck>("expected");
    QTest::newRow("four octal digits") << "0620" << SquawkCheck::Ok;
    QTest::newRow("all sevens") << "7777" << SquawkCheck::Ok;
    QTest::newRow("eight at the end") << "1238" << SquawkCheck::NotOctal;
    QTest::newRow("lone eight") << "8" << SquawkCheck::NotOctal;
    QTest::newRow("nine first") << "9abc" << SquawkCheck::NotOctal;
    QTest::newRow("nine in a long entry") << "12934567" << SquawkCheck::NotOctal;
    QTest::newRow("lone seven") << "7" << SquawkCheck::NotANumber;
    QTest::newRow("three digits") << "123" << SquawkCheck::NotANumber;
    QTest::newRow("letter inside") << "12a4" << SquawkCheck::NotANumber;
    QTest::newRow("letter before a nine") << "1a94" << SquawkCheck::NotANumber;
    QTest::newRow("empty") << "" << SquawkCheck::NotANumber;
    QTest::newRow("blank inside") << "12 4" << SquawkCheck::NotANumber;
    QTest::newRow("sign") << "-123" << SquawkCheck::NotANumber;
    QTest::newRow("five digits") << "12345" << SquawkCheck::TooLong;
    QTest::newRow("eight after the fourth") << "00428" << SquawkCheck::TooLong;
    QTest::newRow("letter after the fourth") << "0042x" << SquawkCheck::TooLong;
}

void TestEntryText::squawkChecks() {
    QFETCH(QString, text);
    QFETCH(SquawkCheck, expected);
    QCOMPARE(conversion::CheckSquawkEntry(text.toStdString()), expected);
}

void TestEntryText::bitTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << "0"
                          << "1"
                          << "0";
    QTest::newRow("one") << "1"
                         << "0"
                         << "1";
    QTest::newRow("seven") << "7"
                           << "0"
                           << "1";
    QTest::newRow("nine") << "9"
                          << "0"
                          << "1";
    QTest::newRow("typed after a zero") << "07"
                                        << "0"
                                        << "1";
    QTest::newRow("twelve") << "12"
                            << "0"
                            << "1";
    QTest::newRow("minus five") << "-5"
                                << "1"
                                << "0";
    QTest::newRow("empty") << ""
                           << "1"
                           << "0";
    QTest::newRow("above a half") << "0.6"
                                  << "0"
                                  << "1";
    QTest::newRow("exactly a half rounds to even") << "0.5"
                                                   << "1"
                                                   << "0";
    QTest::newRow("one and a half rounds to even") << "1.5"
                                                   << "0"
                                                   << "1";
    QTest::newRow("below a half") << "0.4"
                                  << "1"
                                  << "0";
    QTest::newRow("blanks around") << " 1 "
                                   << "0"
                                   << "1";
    QTest::newRow("beyond 16 bits") << "40000"
                                    << "0"
                                    << "1";
    QTest::newRow("far beyond 16 bits") << "99999999999999999999"
                                        << "0"
                                        << "1";
    QTest::newRow("below 16 bits") << "-40000"
                                   << "1"
                                   << "0";
    QTest::newRow("letter keeps one") << "a"
                                      << "1"
                                      << "1";
    QTest::newRow("letter keeps zero") << "x"
                                       << "0"
                                       << "0";
    QTest::newRow("lone sign") << "-"
                               << "1"
                               << "1";
    QTest::newRow("lone point") << "."
                                << "0"
                                << "0";
    QTest::newRow("blank") << " "
                           << "1"
                           << "1";
    QTest::newRow("digit then letter") << "1a"
                                       << "0"
                                       << "0";
}

void TestEntryText::bitTexts() {
    QFETCH(QString, text);
    QFETCH(QString, previous);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(
                 conversion::NormaliseBitText(text.toStdString(), previous.toStdString())),
             expected);
}

// The Mode S and ARINC 429 windows' whole-foot entry; -1 stands for refused.
void TestEntryText::wholeFeet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("feet");
    QTest::newRow("plain") << "23000" << qint64{23000};
    QTest::newRow("plus sign and blanks") << " +23049 " << qint64{23049};
    QTest::newRow("negative") << "-1000" << qint64{-1000};
    QTest::newRow("largest") << "2147483647" << qint64{2147483647};
    QTest::newRow("beyond 32 bits") << "2147483648" << qint64{-1};
    QTest::newRow("fraction") << "23000.5" << qint64{-1};
    QTest::newRow("unit") << "23000ft" << qint64{-1};
    QTest::newRow("two signs") << "+-5" << qint64{-1};
    QTest::newRow("sign alone") << "+" << qint64{-1};
    QTest::newRow("empty") << "" << qint64{-1};
}

void TestEntryText::wholeFeet() {
    QFETCH(QString, text);
    QFETCH(qint64, feet);
    const auto read = conversion::ReadWholeFeet(text.toStdString());
    QCOMPARE(read ? qint64{*read} : qint64{-1}, feet);
}

// Worked by hand: the nearest multiple of 100, a half going away from zero.
void TestEntryText::nearestHundred_data() {
    QTest::addColumn<qint64>("feet");
    QTest::addColumn<qint64>("reported");
    QTest::newRow("on the grid") << qint64(23000) << qint64(23000);
    QTest::newRow("49 below a half") << qint64(23049) << qint64(23000);
    QTest::newRow("a half up") << qint64(23050) << qint64(23100);
    QTest::newRow("-49") << qint64(-49) << qint64(0);
    QTest::newRow("-50 away from zero") << qint64(-50) << qint64(-100);
    QTest::newRow("-1150") << qint64(-1150) << qint64(-1200);
    QTest::newRow("the word's top, 131071") << qint64(131071) << qint64(131100);
    QTest::newRow("beyond 32 bits") << qint64(2147483647) << qint64(2147483600);
}

void TestEntryText::nearestHundred() {
    QFETCH(qint64, feet);
    QFETCH(qint64, reported);
    QCOMPARE(conversion::NearestHundred(feet), reported);
}

QTEST_GUILESS_MAIN(TestEntryText)
#include "tst_entrytext.moc"
