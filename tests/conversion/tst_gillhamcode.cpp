// The standard Gillham code that the health check judges a chart by, against
// the tests' own reference, and what it refuses.

#include "gillhamcode.h"
#include "gillhamreference.h"

#include <QtTest>

class TestGillhamCode : public QObject {
    Q_OBJECT

private slots:
    void agreesWithTheReference();
    void refusedAltitudes_data();
    void refusedAltitudes();
    void refusedCodes_data();
    void refusedCodes();
};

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
