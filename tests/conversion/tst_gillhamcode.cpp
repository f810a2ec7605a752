// The standard Gillham code that the health check judges a chart by, against
// the tests' own reference, and what it refuses.

#include "gillhamcode.h"
#include "gillhamreference.h"

#include <QtTest>

class TestGillhamCode : public QObject {
    Q_OBJECT

private slots:
    void handWorkedRows_data();
    void handWorkedRows();
    void agreesWithTheReference();
    void refusedAltitudes_data();
    void refusedAltitudes();
    void refusedCodes_data();
    void refusedCodes();
};

// Worked by hand from the code's definition: n = (altitude + 1200) div 500;
// D2 D4 A1 A2 A4 B1 B2 B4 are the eight low bits of n xor (n >> 1); the
// 100-ft step within n runs C1 C2 C4 through 001 011 010 110 100 for an even
// n and backwards for an odd one; the squawk digits are A4A2A1 B4B2B1 C4C2C1
// D4D2D1 read as octal.
void TestGillhamCode::handWorkedRows_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("squawk");
    // n = 48 (gray 40 = 00101000), step 2 of an even n: 010.
    QTest::newRow("23000 ft") << 23000 << "00101000010"
                              << "5020";
    // n = 0, step 2: 010.
    QTest::newRow("-1000 ft") << -1000 << "00000000010"
                              << "0020";
    // n = 128 (gray 192 = 11000000), step 0 of an even n: 001.
    QTest::newRow("62800 ft") << 62800 << "11000000001"
                              << "0046";
    // n = 255 (gray 128 = 10000000), step 4 of an odd n, backwards: 001.
    QTest::newRow("126700 ft, the top of the code") << 126700 << "10000000001"
                                                    << "0042";
}

void TestGillhamCode::handWorkedRows() {
    QFETCH(int, altitude);
    QFETCH(QString, code);
    QFETCH(QString, squawk);
    QCOMPARE(QString::fromStdString(conversion::StandardCode(altitude).value_or("none")), code);
    QCOMPARE(conversion::StandardAltitude(code.toStdString()).value_or(-1), altitude);
    QCOMPARE(QString::fromStdString(conversion::SquawkOfCode(code.toStdString())), squawk);
}

void TestGillhamCode::agreesWithTheReference() {
    for (int altitude = -1200; altitude <= 126700; altitude += 100) {
        const auto code = conversion::StandardCode(altitude);
        const auto standard = reference::encode(altitude);
        const QByteArray where = QByteArray::number(altitude) + " ft";
        QVERIFY2(code && *code == standard->bits, where);
        QVERIFY2(conversion::StandardAltitude(*code) == altitude, where);
        QVERIFY2(conversion::SquawkOfCode(*code) == standard->squawk, where);
    }
}

void TestGillhamCode::refusedAltitudes_data() {
    QTest::addColumn<int>("altitude");
    QTest::newRow("above the code") << 126800;
    QTest::newRow("below the code") << -1300;
    QTest::newRow("not a multiple of 100") << 150;
}

void TestGillhamCode::refusedAltitudes() {
    QFETCH(int, altitude);
    QCOMPARE(conversion::StandardCode(altitude), std::nullopt);
}

void TestGillhamCode::refusedCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << "";
    QTest::newRow("ten digits") << "0000001101";
    QTest::newRow("not binary") << "0000001101x";
    QTest::newRow("C pulses all clear") << "00101000000";
    QTest::newRow("C pulses all set") << "00101000111";
    QTest::newRow("C1 and C4 without C2") << "00101000101";
}

void TestGillhamCode::refusedCodes() {
    QFETCH(QString, code);
    QCOMPARE(conversion::StandardAltitude(code.toStdString()), std::nullopt);
    if (code.size() != 11 || code.contains('x'))
        QCOMPARE(conversion::SquawkOfCode(code.toStdString()), std::string());
}

QTEST_GUILESS_MAIN(TestGillhamCode)
#include "tst_gillhamcode.moc"
