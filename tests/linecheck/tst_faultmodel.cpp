// The single faults of the harness and what a test set reports through them,
// on the chart of a real database, judged against the standard Gillham code.

#include "chartfixture.h"
#include "faultnames.h"
#include "linecheck/faultmodel.h"
#include "linecheck/linechart.h"
#include "linecheck/linecheckerror.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>

using conversion::GillhamCode;
using conversion::Pulse;
using linecheck::Fault;
using linecheck::FaultKind;
using linecheck::ReadingForm;

Q_DECLARE_METATYPE(linecheck::Fault)
Q_DECLARE_METATYPE(linecheck::ReadingForm)
Q_DECLARE_METATYPE(linecheck::ErrorKind)

namespace {

using fixture::faultNamed;

// A harness lists its lines A1 first, D2 and D4 last.
int harnessPosition(Pulse line) {
    static const QStringList kHarness = {"A1", "A2", "A4", "B1", "B2", "B4",
                                         "C1", "C2", "C4", "D2", "D4"};
    return static_cast<int>(kHarness.indexOf(conversion::PulseName(line)));
}

// The rows a lookup shows: one per altitude, none above the top of the code.
std::vector<const conversion::Chart::Row*> shownRows(const conversion::Chart& chart) {
    std::vector<const conversion::Chart::Row*> rows;
    for (const conversion::Chart::Row& row : chart.rows())
        if (chart.atAltitude(row.altitude) == &row)
            rows.push_back(&row);
    return rows;
}

} // namespace

class TestFaultModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadedChartIsTheStandardCode();
    void repeatedRunLoadsTheSameChart();
    void damagedChartIsRefused_data();
    void damagedChartIsRefused();
    void missingDatabaseIsAStoreError();
    void everySingleFaultOnce();
    void faultNames_data();
    void faultNames();
    void predictions_data();
    void predictions();
    void squawkSpellsTheChartSquawk();
    void stuckGrayLinesLookPlausible_data();
    void stuckGrayLinesLookPlausible();
    void stuckHundredsLines_data();
    void stuckHundredsLines();

private:
    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    conversion::Chart chart_;
};

void TestFaultModel::initTestCase() {
    QVERIFY(dir_.isValid());
    appDir_ = fixture::makeChart(dir_);
    chart_ = linecheck::LoadChart(appDir_);
}

void TestFaultModel::loadedChartIsTheStandardCode() {
    // The three rows above the top of the code repeat lower codes and stay out.
    QCOMPARE(shownRows(chart_).size(), std::size_t(1278));
    QCOMPARE(chart_.lowest(), -1000);
    QCOMPARE(chart_.highest(), 126700);
    for (int altitude = -1000; altitude <= 126700; altitude += 100) {
        const auto expected = conversion::StandardCode(altitude);
        QVERIFY(expected);
        const conversion::Chart::Row* row = chart_.atAltitude(altitude);
        QVERIFY(row);
        QCOMPARE(row->code.text(), expected->text());
        QVERIFY(chart_.withCode(*expected));
        QCOMPARE(chart_.withCode(*expected)->altitude, altitude);
    }
    QVERIFY(!chart_.atAltitude(126800));
    // C1 C2 C4 all clear is no altitude's code.
    QVERIFY(!chart_.withCode(GillhamCode{}));
}

void TestFaultModel::repeatedRunLoadsTheSameChart() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::GenerateChart(appDir);
    // Whatever rows the second run leaves, the line check sees the same chart.
    const conversion::Chart again = linecheck::LoadChart(appDir);
    const auto before = shownRows(chart_);
    const auto after = shownRows(again);
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        QVERIFY(*after[i] == *before[i]);
}

void TestFaultModel::damagedChartIsRefused_data() {
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<linecheck::ErrorKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("code of ten digits")
        << QByteArray(
               "UPDATE tblGillhamChart SET txtGillham = '0000000012' WHERE lngAltitude = 500")
        << linecheck::ErrorKind::ChartMalformed
        << "the chart row at 500 ft has the code '0000000012', not eleven 0/1 digits ('gillham "
           "check' lists the damaged rows)";
    QTest::newRow("pulse field not 0 or 1")
        << QByteArray("UPDATE tblGillhamChart SET bytC1 = 2 WHERE lngAltitude = 500")
        << linecheck::ErrorKind::ChartMalformed
        << "the chart row at 500 ft has 2 in bytC1, not 0 or 1 ('gillham check' lists the "
           "damaged rows)";
    QTest::newRow("a missing row")
        << QByteArray("DELETE FROM tblGillhamChart WHERE lngAltitude = 5000")
        << linecheck::ErrorKind::ChartMalformed
        << "the chart has no row at 5000 ft ('gillham check' lists the damaged rows)";
    // Only the repeated rows above the top of the code are left.
    QTest::newRow("no row up to the top of the code")
        << QByteArray("DELETE FROM tblGillhamChart WHERE lngAltitude <= 126700")
        << linecheck::ErrorKind::ChartEmpty << "the chart holds no rows up to 126700 ft";
}

void TestFaultModel::damagedChartIsRefused() {
    QFETCH(QByteArray, damage);
    QFETCH(linecheck::ErrorKind, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(appDir, damage.constData());
    try {
        linecheck::LoadChart(appDir);
        QFAIL("a damaged chart was accepted");
    } catch (const linecheck::Error& e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(QString(e.what()), message);
    }
}

void TestFaultModel::missingDatabaseIsAStoreError() {
    QTemporaryDir empty;
    QVERIFY_THROWS_EXCEPTION(store::Error, linecheck::LoadChart(fixture::appDir(empty)));
}

void TestFaultModel::everySingleFaultOnce() {
    const auto& faults = linecheck::AllFaults();
    QCOMPARE(faults.front(), Fault{});
    std::set<std::string> names;
    std::set<std::pair<int, int>> swaps;
    std::map<int, std::set<FaultKind>> stuck;
    for (const Fault& fault : faults) {
        QVERIFY(names.insert(linecheck::FaultName(fault)).second);
        if (fault.kind == FaultKind::Swapped)
            QVERIFY(
                swaps.insert({harnessPosition(fault.line), harnessPosition(fault.other)}).second &&
                harnessPosition(fault.line) < harnessPosition(fault.other));
        else if (fault.kind != FaultKind::None)
            stuck[harnessPosition(fault.line)].insert(fault.kind);
    }
    QCOMPARE(swaps.size(), std::size_t(55)); // every pair of the eleven lines
    QCOMPARE(stuck.size(), std::size_t(11));
    for (const auto& [line, kinds] : stuck)
        QCOMPARE(kinds.size(), std::size_t(2));
    QCOMPARE(faults.size(), std::size_t(1 + 22 + 55));
}

void TestFaultModel::faultNames_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << Fault{} << "no fault" << QStringList{};
    QTest::newRow("open") << Fault{FaultKind::StuckAt0, Pulse::A1, {}} << "A1 stuck at 0"
                          << QStringList{"A1"};
    QTest::newRow("active") << Fault{FaultKind::StuckAt1, Pulse::C4, {}} << "C4 stuck at 1"
                            << QStringList{"C4"};
    QTest::newRow("swap") << Fault{FaultKind::Swapped, Pulse::B2, Pulse::D4} << "B2 and D4 swapped"
                          << QStringList{"B2", "D4"};
}

void TestFaultModel::faultNames() {
    QFETCH(Fault, fault);
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QCOMPARE(QString::fromStdString(linecheck::FaultName(fault)), name);
    QStringList named;
    for (const Pulse line : linecheck::FaultLines(fault))
        named << conversion::PulseName(line);
    QCOMPARE(named, lines);
}

void TestFaultModel::predictions_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("setAltitude");
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<QString>("reading");
    // Worked by hand from the code's definition: a stuck or swapped line makes
    // another valid code, or one whose 100-ft part is no state at all.
    QTest::newRow("right code") << "no fault" << 23000 << ReadingForm::Code << "code 00101000010";
    QTest::newRow("right squawk") << "no fault" << 23000 << ReadingForm::Squawk << "squawk 5020";
    QTest::newRow("right altitude") << "no fault" << 23000 << ReadingForm::Altitude << "23000 ft";
    QTest::newRow("A1 active, code")
        << "A1 stuck at 1" << 5000 << ReadingForm::Code << "code 00101010010";
    QTest::newRow("A1 active, squawk")
        << "A1 stuck at 1" << 5000 << ReadingForm::Squawk << "squawk 5220";
    QTest::newRow("A1 active, far too high")
        << "A1 stuck at 1" << 5000 << ReadingForm::Altitude << "24500 ft";
    QTest::newRow("A1 active where A1 is on anyway")
        << "A1 stuck at 1" << 23000 << ReadingForm::Altitude << "23000 ft";
    QTest::newRow("C2 and C4 swapped, code")
        << "C2 and C4 swapped" << 23000 << ReadingForm::Code << "code 00101000001";
    QTest::newRow("C2 and C4 swapped, squawk")
        << "C2 and C4 swapped" << 23000 << ReadingForm::Squawk << "squawk 5040";
    QTest::newRow("C2 and C4 swapped, 200 ft low")
        << "C2 and C4 swapped" << 23000 << ReadingForm::Altitude << "22800 ft";
    QTest::newRow("D2 open, 100 ft low")
        << "D2 stuck at 0" << 62800 << ReadingForm::Altitude << "62700 ft";
    QTest::newRow("D2 open, squawk")
        << "D2 stuck at 0" << 62800 << ReadingForm::Squawk << "squawk 0044";
    QTest::newRow("D2 active at sea level")
        << "D2 stuck at 1" << 0 << ReadingForm::Altitude << "125500 ft";
    QTest::newRow("C1 open, no pulses")
        << "C1 stuck at 0" << -800 << ReadingForm::Code << "code 00000000000";
    QTest::newRow("C1 open, invalid")
        << "C1 stuck at 0" << -800 << ReadingForm::Altitude << "no reply / invalid";
    QTest::newRow("C1 open, no reply form")
        << "C1 stuck at 0" << -800 << ReadingForm::NoReply << "no reply / invalid";
    QTest::newRow("bottom row") << "C4 stuck at 1" << -1000 << ReadingForm::Squawk << "squawk 0060";
    QTest::newRow("top of code") << "B4 stuck at 1" << 126700 << ReadingForm::Code
                                 << "code 10000001001";
}

void TestFaultModel::predictions() {
    QFETCH(QString, fault);
    QFETCH(int, setAltitude);
    QFETCH(ReadingForm, form);
    QFETCH(QString, reading);
    const auto predicted = linecheck::PredictReading(chart_, faultNamed(fault), setAltitude, form);
    QVERIFY(predicted);
    QCOMPARE(QString::fromStdString(linecheck::DescribeReading(*predicted)), reading);
}

void TestFaultModel::squawkSpellsTheChartSquawk() {
    auto connection = store::OpenChartConnection(appDir_, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *connection);
    int rows = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++rows) {
        const auto code = GillhamCode::Parse(rs.Fields("txtGillham").toText());
        QVERIFY(code);
        const auto received = linecheck::ReadingOf(chart_, *code, ReadingForm::Squawk);
        QCOMPARE(received.squawk, rs.Fields("txtSquawk").toText());
    }
    QCOMPARE(rows, 1281);
    QVERIFY(!linecheck::PredictReading(chart_, Fault{}, 126800, ReadingForm::Squawk));
}

void TestFaultModel::stuckGrayLinesLookPlausible_data() {
    QTest::addColumn<QString>("fault");
    for (const char* line : {"A1", "A2", "A4", "B1", "B2", "B4", "D2", "D4"})
        for (const char* state : {"0", "1"}) {
            const QString name = QStringLiteral("%1 stuck at %2").arg(line, state);
            QTest::newRow(qPrintable(name)) << name;
        }
}

// A stuck A, B or D line sends only valid codes, and reads right over about
// half the chart: the fault a glance at the readout misses.
void TestFaultModel::stuckGrayLinesLookPlausible() {
    QFETCH(QString, fault);
    const Fault stuck = faultNamed(fault);
    int right = 0;
    const auto shown = shownRows(chart_);
    for (const conversion::Chart::Row* row : shown) {
        const GillhamCode received = linecheck::ReceivedCode(stuck, row->code);
        const auto decoded = conversion::StandardAltitude(received);
        QVERIFY2(
            decoded,
            qPrintable(QString("%1 ft sends %2").arg(row->altitude).arg(received.text().c_str())));
        if (*decoded == row->altitude)
            ++right;
    }
    const int rows = static_cast<int>(shown.size());
    QVERIFY2(std::abs(2 * right - rows) <= rows / 50,
             qPrintable(QString("%1 of %2 readings right").arg(right).arg(rows)));
}

void TestFaultModel::stuckHundredsLines_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("showsInvalid");
    QTest::newRow("C1 open") << "C1 stuck at 0" << true;
    QTest::newRow("C1 active") << "C1 stuck at 1" << true;
    QTest::newRow("C2 open") << "C2 stuck at 0" << true;
    // Forcing C2 on turns 001 into 011 and 100 into 110: states still.
    QTest::newRow("C2 active") << "C2 stuck at 1" << false;
    QTest::newRow("C4 open") << "C4 stuck at 0" << true;
    QTest::newRow("C4 active") << "C4 stuck at 1" << true;
}

void TestFaultModel::stuckHundredsLines() {
    QFETCH(QString, fault);
    QFETCH(bool, showsInvalid);
    const Fault stuck = faultNamed(fault);
    int invalid = 0;
    for (const conversion::Chart::Row* row : shownRows(chart_))
        if (linecheck::PredictReading(chart_, stuck, row->altitude, ReadingForm::Altitude)->form ==
            ReadingForm::NoReply)
            ++invalid;
    QCOMPARE(invalid > 0, showsInvalid);
}

QTEST_GUILESS_MAIN(TestFaultModel)
#include "tst_faultmodel.moc"
