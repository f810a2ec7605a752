// The chart lookup of an altitude from outside the conversion window (a
// serial encoder's message, an ARINC 429 word): rounded as the window rounds
// an altitude entry, checked against the code's definition and squawks worked
// by hand; no row outside the chart; and a chart whose rows cannot be read
// refused with what the store said.

#include "chartfixture.h"
#include "conversion/chartlookup.h"
#include "conversion/gillhamcode.h"
#include "store/storeerror.h"

#include <QTemporaryDir>
#include <QtTest>

class TestChartLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lookup_data();
    void lookup();
    void noRow_data();
    void noRow();
    void unreadableChart();

private:
    QTemporaryDir dir_;
};

void TestChartLookup::initTestCase() {
    QVERIFY(dir_.isValid());
    fixture::makeChart(dir_);
}

// The window rounds an entry to the nearest 100 ft, halves away from zero;
// the code of the rounded altitude is the code's own definition, and its
// squawk is worked by hand.
void TestChartLookup::lookup_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<QString>("squawk");
    QTest::newRow("a chart altitude") << 5200 << 5200 << "4210";
    QTest::newRow("just below a half") << 5249 << 5200 << "4210";
    QTest::newRow("a half rounds up") << 5250 << 5300 << "4610";
    QTest::newRow("negative half rounds down") << -550 << -600 << "0430";
    QTest::newRow("negative") << -500 << -500 << "0420";
    QTest::newRow("bottom of the range") << -1000 << -1000 << "0020";
    QTest::newRow("top of the code") << 126700 << 126700 << "0042";
    QTest::newRow("five digits") << 99999 << 100000 << "5722";
}

void TestChartLookup::lookup() {
    QFETCH(int, altitude);
    QFETCH(int, rounded);
    QFETCH(QString, squawk);
    const conversion::ChartLookup chart(fixture::appDir(dir_));
    const auto code = chart.lookup(altitude);
    QVERIFY(code);
    QCOMPARE(code->altitude, rounded);
    const auto standard = conversion::StandardCode(rounded);
    QVERIFY(standard);
    QCOMPARE(code->code.text(), standard->text());
    QCOMPARE(QString::fromStdString(code->code.squawk()), squawk);
}

void TestChartLookup::noRow_data() {
    QTest::addColumn<int>("altitude");
    QTest::newRow("below the chart") << -9980;
    QTest::newRow("above the code") << 126750;
}

void TestChartLookup::noRow() {
    QFETCH(int, altitude);
    const conversion::ChartLookup chart(fixture::appDir(dir_));
    QCOMPARE(chart.lookup(altitude), std::nullopt);
}

// A damaged row: the store's own error, of the store's kind, under the
// lookup's words.
void TestChartLookup::unreadableChart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(appDir,
                     "UPDATE tblGillhamChart SET txtSquawk = '5030' WHERE lngAltitude = 23000");
    try {
        const conversion::ChartLookup chart(appDir);
        QFAIL("a damaged chart was read");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), store::ErrorKind::TypeMismatch);
        QCOMPARE(QString(e.what()),
                 "the chart lookup failed: the chart row at 23000 ft has the squawk '5030', not "
                 "the 5020 its code spells ('gillham check' lists the damaged rows)");
    }
}

QTEST_GUILESS_MAIN(TestChartLookup)
#include "tst_chartlookup.moc"
