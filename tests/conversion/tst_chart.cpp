// The chart value the lookups read: which row each index names when rows
// repeat a key (the last in ascending altitude, as a full scan leaves it),
// the rows above the top of the code that are never shown, and the rows it
// refuses to read as chart rows.

#include "chartfixture.h"
#include "conversion/chart.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>
#include <QtTest>

using conversion::Chart;
using conversion::GillhamCode;

namespace {

Chart::Row row(std::int32_t altitude, const char* code, const char* squawk) {
    return {altitude, *GillhamCode::Parse(code), squawk};
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    void lastMatchInAscendingAltitudeWins();
    void emptyChartFindsNothing();
    void rowsAboveTheCodeAreNeverShown();
    void generatorChart();
    void damagedRowsAreRefused_data();
    void damagedRowsAreRefused();
};

// Given out of order: two rows at 23000 ft (the second read is the one a scan
// shows), a squawk carried by two altitudes, a code by two, a row off the
// 100-ft grid and a squawk that is no squawk.
void TestChart::lastMatchInAscendingAltitudeWins() {
    const Chart chart({row(40000, "00101000110", "5020"), row(23000, "00101000010", "5020"),
                       row(23050, "00101000110", "5030"), row(23000, "00101000110", "5030"),
                       row(500, "00000001001", "12345")});
    QCOMPARE(chart.atAltitude(23000)->code.text(), std::string("00101000110"));
    QCOMPARE(chart.atAltitude(23050)->squawk, std::string("5030"));
    QCOMPARE(chart.atAltitude(23100), nullptr);
    QCOMPARE(chart.atAltitude(-1000), nullptr);
    QCOMPARE(chart.withSquawk("5020")->altitude, 40000);
    QCOMPARE(chart.withSquawk("5030")->altitude, 23050);
    QCOMPARE(chart.withSquawk("12345"), nullptr);
    QCOMPARE(chart.withSquawk("5O20"), nullptr);
    QCOMPARE(chart.withCode(*GillhamCode::Parse("00101000110"))->altitude, 40000);
    QCOMPARE(chart.withCode(*GillhamCode::Parse("00101000010"))->altitude, 23000);
    QCOMPARE(chart.lowest(), 500);
    QCOMPARE(chart.highest(), 40000);
}

// A chart of no rows, as a reading in feet is decoded with when it needs no
// chart: no altitude of the grid, no squawk and no code is in it.
void TestChart::emptyChartFindsNothing() {
    for (const Chart& chart : {Chart(), Chart(std::vector<Chart::Row>{})}) {
        for (const std::int32_t altitude : {-1000, 0, 23000, 126700})
            QCOMPARE(chart.atAltitude(altitude), nullptr);
        QCOMPARE(chart.withSquawk("0000"), nullptr);
        QCOMPARE(chart.withSquawk("5020"), nullptr);
        QCOMPARE(chart.withCode(*GillhamCode::Parse("00000000000")), nullptr);
        QCOMPARE(chart.withCode(*GillhamCode::Parse("00101000110")), nullptr);
    }
}

void TestChart::rowsAboveTheCodeAreNeverShown() {
    const Chart chart({row(126700, "10000000001", "0042"), row(126800, "10000000001", "0042")});
    QCOMPARE(chart.atAltitude(126800), nullptr);
    QCOMPARE(chart.withSquawk("0042")->altitude, 126700);
    QCOMPARE(chart.withCode(*GillhamCode::Parse("10000000001"))->altitude, 126700);
    QCOMPARE(chart.highest(), 126700);
    QCOMPARE(chart.rows().size(), std::size_t(2));
    QVERIFY(Chart().empty());
    QVERIFY(Chart({row(126800, "10000000001", "0042")}).empty());
}

// Two generator runs: every row twice, each key naming the second of its pair.
void TestChart::generatorChart() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::GenerateChart(appDir);
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    const Chart chart = Chart::Read(*connection);
    QCOMPARE(chart.rows().size(), std::size_t(2562));
    QCOMPARE(chart.lowest(), -1000);
    QCOMPARE(chart.highest(), 126700);
    const Chart::Row* at = chart.atAltitude(23000);
    QVERIFY(at);
    QCOMPARE(at, &chart.rows()[(23000 + 1000) / 100 * 2 + 1]);
    QCOMPARE(chart.withSquawk("5020"), at);
    QCOMPARE(chart.withCode(at->code), at);
    // Every step of the grid, its ends and the altitudes beside it.
    for (std::int32_t feet = -1000; feet <= 126700; feet += 100)
        QCOMPARE(chart.atAltitude(feet), &chart.rows()[(feet + 1000) / 100 * 2 + 1]);
    for (const std::int32_t feet : {-1200, -1100, -1050, 23050, 23001, 126750, 126800, 127000})
        QCOMPARE(chart.atAltitude(feet), nullptr);
}

void TestChart::damagedRowsAreRefused_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("a pulse field of 7")
        << "UPDATE tblGillhamChart SET bytA1 = 7 WHERE lngAltitude = 600"
        << "the chart row at 600 ft has 7 in bytA1, not 0 or 1";
    QTest::newRow("a pulse field of -1")
        << "UPDATE tblGillhamChart SET bytD2 = -1 WHERE lngAltitude = 600"
        << "the chart row at 600 ft has -1 in bytD2, not 0 or 1";
    QTest::newRow("a code that is no code")
        << "UPDATE tblGillhamChart SET txtGillham = '0000000012' WHERE lngAltitude = 500"
        << "the chart row at 500 ft has the code '0000000012', not eleven 0/1 digits";
    QTest::newRow("a code its pulse fields do not spell")
        << "UPDATE tblGillhamChart SET txtGillham = '00101000110' WHERE lngAltitude = 23000"
        << "the chart row at 23000 ft has the code '00101000110', but its pulse fields say "
           "00101000010";
    // Whole rows that agree with themselves but not with the code.
    QTest::newRow("two rows swapped")
        << "UPDATE tblGillhamChart SET lngAltitude = -lngAltitude WHERE lngAltitude IN (23000, "
           "23100); UPDATE tblGillhamChart SET lngAltitude = 23100 WHERE lngAltitude = -23000; "
           "UPDATE tblGillhamChart SET lngAltitude = 23000 WHERE lngAltitude = -23100"
        << "the chart row at 23000 ft has the code 00101000110, not the standard 00101000010 of "
           "its altitude";
    QTest::newRow("a squawk its code does not spell")
        << "UPDATE tblGillhamChart SET txtSquawk = '5030' WHERE lngAltitude = 23000"
        << "the chart row at 23000 ft has the squawk '5030', not the 5020 its code spells";
    QTest::newRow("a row off the 100-ft grid")
        << "UPDATE tblGillhamChart SET lngAltitude = 23050 WHERE lngAltitude = 23000"
        << "the chart row at 23050 ft has an altitude that is no row of the chart";
    QTest::newRow("a row below the chart")
        << "UPDATE tblGillhamChart SET lngAltitude = -1100 WHERE lngAltitude = -1000"
        << "the chart row at -1100 ft has an altitude that is no row of the chart";
    // A chart without a row of the code, at the bottom, within, or among the
    // repeated rows above its top.
    QTest::newRow("the bottom row missing")
        << "DELETE FROM tblGillhamChart WHERE lngAltitude = -1000"
        << "the chart has no row at -1000 ft";
    QTest::newRow("a row within missing") << "DELETE FROM tblGillhamChart WHERE lngAltitude = 5000"
                                          << "the chart has no row at 5000 ft";
    QTest::newRow("a repeated row above the top missing")
        << "DELETE FROM tblGillhamChart WHERE lngAltitude = 127000"
        << "the chart has no row at 127000 ft";
    QTest::newRow("the lowest of several missing")
        << "DELETE FROM tblGillhamChart WHERE lngAltitude IN (9900, 700, 126900)"
        << "the chart has no row at 700 ft";
}

void TestChart::damagedRowsAreRefused() {
    const QString pointer = " ('gillham check' lists the damaged rows)";
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(appDir, damage.toStdString().c_str());
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    try {
        (void)Chart::Read(*connection);
        QFAIL("a damaged row was read");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), store::ErrorKind::TypeMismatch);
        QCOMPARE(QString(e.what()), message + pointer);
    }
}

QTEST_GUILESS_MAIN(TestChart)
#include "tst_chart.moc"
