// The line check on a real chart: every single fault isolated by following
// the suggested test altitudes, faults that a range cannot tell apart, two
// faults at once that nothing explains, and the rule the suggestion follows.

#include "chartfixture.h"
#include "faultnames.h"
#include "linecheck/linechart.h"
#include "linecheck/linecheck.h"
#include "linecheck/linecheckerror.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <map>

using linecheck::AltitudeRange;
using linecheck::Fault;
using linecheck::FaultKind;
using linecheck::Observation;
using linecheck::ReadingForm;
using linecheck::Readout;

Q_DECLARE_METATYPE(linecheck::Fault)
Q_DECLARE_METATYPE(linecheck::ReadingForm)
Q_DECLARE_METATYPE(linecheck::Readout)
Q_DECLARE_METATYPE(linecheck::AltitudeRange)

namespace {

using fixture::faultNamed;

// Each reading should at least halve the doubt: 78 faults need seven halvings.
constexpr int kMostReadings = 7;

const AltitudeRange kWholeChart{-1000, 126700};
// A tester that reaches 50000 ft: D2 first goes on at 62800 ft.
const AltitudeRange kTester{-1000, 50000};

QString names(const std::vector<Fault>& faults) {
    QStringList list;
    for (const Fault& fault : faults)
        list << QString::fromStdString(linecheck::FaultName(fault));
    return list.join(" = ");
}

QStringList sharedGroups(const linecheck::LineCheck& check) {
    QStringList groups;
    for (const auto& group : check.groups)
        if (group.size() > 1)
            groups << names(group);
    return groups;
}

// Two faults on the harness at once: the first acts on what the encoder
// sends, the second on what the first leaves.
linecheck::Reading doubleFaultReading(const conversion::Chart& chart, const Fault& first,
                                      const Fault& second, int altitude, ReadingForm form) {
    const auto sent = chart.atAltitude(altitude)->code;
    return linecheck::ReadingOf(
        chart, linecheck::ReceivedCode(second, linecheck::ReceivedCode(first, sent)), form);
}

} // namespace

class TestLineCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void isolation_data();
    void isolation();
    void indistinguishable_data();
    void indistinguishable();
    void rightReadings_data();
    void rightReadings();
    void doubleFaults_data();
    void doubleFaults();
    void contradictoryReadings();
    void suggestionRule_data();
    void suggestionRule();
    void readoutFollowsTheLastReading();
    void emptyRanges_data();
    void emptyRanges();

private:
    conversion::Chart chart_;
    // Most readings any fault needed, by configuration.
    std::map<QString, int> worst_;
};

void TestLineCheck::initTestCase() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    chart_ = linecheck::LoadChart(fixture::makeChart(dir));
}

void TestLineCheck::cleanupTestCase() {
    for (const auto& [configuration, readings] : worst_)
        qInfo("worst case, %s: %d readings", qPrintable(configuration), readings);
}

void TestLineCheck::isolation_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<AltitudeRange>("range");
    QTest::addColumn<QString>("configuration");
    const std::array<std::pair<ReadingForm, const char*>, 2> forms = {
        {{ReadingForm::Code, "code readout"}, {ReadingForm::Altitude, "altitude readout"}}};
    const std::array<std::pair<AltitudeRange, const char*>, 2> ranges = {
        {{kWholeChart, "whole chart"}, {kTester, "-1000 to 50000 ft"}}};
    for (const auto& [range, rangeName] : ranges)
        for (const auto& [form, formName] : forms) {
            const QString configuration = QStringLiteral("%1, %2").arg(formName, rangeName);
            for (const Fault& fault : linecheck::AllFaults())
                QTest::addRow("%s, %s", linecheck::FaultName(fault).c_str(),
                              qPrintable(configuration))
                    << fault << form << range << configuration;
        }
}

// A technician follows the suggestions from the very first reading; the
// readings are what the harness with this fault would give.
void TestLineCheck::isolation() {
    QFETCH(Fault, fault);
    QFETCH(ReadingForm, form);
    QFETCH(AltitudeRange, range);
    QFETCH(QString, configuration);
    std::vector<Observation> observations;
    auto check = linecheck::CheckLines(chart_, observations, range);
    while (!check.isolated() && static_cast<int>(observations.size()) < kMostReadings) {
        QVERIFY(check.nextAltitude);
        const int altitude = *check.nextAltitude;
        QVERIFY(altitude >= range.from && altitude <= range.to && altitude % 100 == 0);
        observations.push_back(
            {altitude, *linecheck::PredictReading(chart_, fault, altitude, form)});
        check = linecheck::CheckLines(chart_, observations, range);
    }
    QVERIFY2(check.isolated(), qPrintable(QString("%1 groups left after %2 readings")
                                              .arg(check.groups.size())
                                              .arg(observations.size())));
    QVERIFY(!check.nextAltitude);
    const auto& group = check.groups.front();
    QVERIFY(std::find(group.begin(), group.end(), fault) != group.end());
    // What is left together must really read alike everywhere in range.
    for (const Fault& other : group)
        for (int altitude = range.from; altitude <= range.to; altitude += 100)
            QCOMPARE(linecheck::PredictReading(chart_, other, altitude, form),
                     linecheck::PredictReading(chart_, fault, altitude, form));
    int& worst = worst_[configuration];
    worst = std::max(worst, static_cast<int>(observations.size()));
}

void TestLineCheck::indistinguishable_data() {
    QTest::addColumn<AltitudeRange>("range");
    QTest::addColumn<Readout>("readout");
    QTest::addColumn<QStringList>("shared");
    QTest::addColumn<QString>("note");
    QTest::newRow("whole chart, code") << kWholeChart << Readout::Code << QStringList{}
                                       << "cannot be told apart within -1000 to 126700 ft";
    QTest::newRow("whole chart, altitude")
        << kWholeChart << Readout::Altitude << QStringList{}
        << "cannot be told apart by the altitude shown within -1000 to 126700 ft";
    QTest::newRow("below 62800 ft, code")
        << AltitudeRange{-1000, 62700} << Readout::Code << QStringList{"no fault = D2 stuck at 0"}
        << "cannot be told apart within -1000 to 62700 ft";
    // D2 stays on from 62800 ft to the top of the code.
    QTest::newRow("from 62800 ft, code")
        << AltitudeRange{62800, 126700} << Readout::Code << QStringList{"no fault = D2 stuck at 1"}
        << "cannot be told apart within 62800 to 126700 ft";
    QTest::newRow("tester, altitude")
        << kTester << Readout::Altitude << QStringList{"no fault = D2 stuck at 0"}
        << "cannot be told apart by the altitude shown within -1000 to 50000 ft";
    // Both D lines stay off below 30800 ft.
    QTest::newRow("0 to 20000 ft, code")
        << AltitudeRange{0, 20000} << Readout::Code
        << QStringList{"no fault = D2 stuck at 0 = D4 stuck at 0 = D2 and D4 swapped"}
        << "cannot be told apart within 0 to 20000 ft";
}

void TestLineCheck::indistinguishable() {
    QFETCH(AltitudeRange, range);
    QFETCH(Readout, readout);
    QFETCH(QStringList, shared);
    QFETCH(QString, note);
    const auto check = linecheck::CheckLines(chart_, {}, range, readout);
    QCOMPARE(check.candidates, linecheck::AllFaults());
    QCOMPARE(sharedGroups(check), shared);
    QCOMPARE(QString::fromStdString(linecheck::CannotTellApartNote(check)), note);
    QVERIFY(check.nextAltitude);
}

void TestLineCheck::rightReadings_data() {
    QTest::addColumn<AltitudeRange>("range");
    QTest::addColumn<QString>("left");
    QTest::newRow("whole chart") << kWholeChart << "no fault";
    QTest::newRow("tester") << kTester << "no fault = D2 stuck at 0";
}

// An encoder and harness without a fault: "no fault" is what is left, with
// what the range cannot show.
void TestLineCheck::rightReadings() {
    QFETCH(AltitudeRange, range);
    QFETCH(QString, left);
    std::vector<Observation> observations;
    auto check = linecheck::CheckLines(chart_, observations, range);
    while (check.nextAltitude && static_cast<int>(observations.size()) < kMostReadings) {
        observations.push_back(
            {*check.nextAltitude,
             linecheck::SquawkReading(chart_.atAltitude(*check.nextAltitude)->code.squawk())});
        check = linecheck::CheckLines(chart_, observations, range);
    }
    QVERIFY(check.isolated());
    QCOMPARE(names(check.groups.front()), left);
}

void TestLineCheck::doubleFaults_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<ReadingForm>("form");
    QTest::newRow("two stuck lines, code") << "A1 stuck at 1"
                                           << "C4 stuck at 0" << ReadingForm::Code;
    QTest::newRow("two stuck lines, altitude") << "B2 stuck at 1"
                                               << "D4 stuck at 0" << ReadingForm::Altitude;
    QTest::newRow("stuck and swapped, squawk") << "A4 stuck at 0"
                                               << "B1 and C2 swapped" << ReadingForm::Squawk;
    QTest::newRow("two swaps, code") << "A1 and A2 swapped"
                                     << "C1 and D4 swapped" << ReadingForm::Code;
}

// Readings every 2300 ft through the whole chart, from a harness with two
// faults: no one fault gives them all.
void TestLineCheck::doubleFaults() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(ReadingForm, form);
    std::vector<Observation> observations;
    for (int altitude = -1000; altitude <= 126700; altitude += 2300)
        observations.push_back({altitude, doubleFaultReading(chart_, faultNamed(first),
                                                             faultNamed(second), altitude, form)});
    const auto check = linecheck::CheckLines(chart_, observations, kWholeChart);
    QVERIFY2(!check.explained(), qPrintable("left: " + names(check.candidates)));
    QVERIFY(check.groups.empty());
    QVERIFY(!check.isolated());
    QVERIFY(!check.nextAltitude);
    QCOMPARE(QString::fromStdString(linecheck::NextAltitudeNote(check)), QStringLiteral("none"));
}

void TestLineCheck::contradictoryReadings() {
    // The same altitude read twice, differently: no harness does that.
    const std::vector<Observation> observations = {{23000, linecheck::AltitudeReading(23000)},
                                                   {23000, linecheck::AltitudeReading(22800)}};
    QVERIFY(!linecheck::CheckLines(chart_, observations, kWholeChart).explained());
}

void TestLineCheck::suggestionRule_data() {
    QTest::addColumn<QList<int>>("altitudes"); // readings taken through the fault, in this order
    QTest::addColumn<QString>("fault");
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<AltitudeRange>("range");
    QTest::newRow("nothing read yet")
        << QList<int>{} << "no fault" << ReadingForm::Code << kWholeChart;
    QTest::newRow("one right reading")
        << QList<int>{23000} << "no fault" << ReadingForm::Code << kWholeChart;
    QTest::newRow("one altitude reading")
        << QList<int>{23000} << "A1 stuck at 1" << ReadingForm::Altitude << kWholeChart;
    QTest::newRow("invalid reading")
        << QList<int>{-800} << "C1 stuck at 0" << ReadingForm::Altitude << kWholeChart;
    QTest::newRow("narrow range") << QList<int>{} << "no fault" << ReadingForm::Code
                                  << AltitudeRange{30000, 31500};
    QTest::newRow("range off the grid") << QList<int>{1200} << "B4 and C4 swapped"
                                        << ReadingForm::Squawk << AltitudeRange{-950, 20050};
}

// The suggestion minimises the largest set of groups sharing one predicted
// reading, then maximises the distinct readings, then takes the lowest
// altitude; checked here against every altitude of the range.
void TestLineCheck::suggestionRule() {
    QFETCH(QList<int>, altitudes);
    QFETCH(QString, fault);
    QFETCH(ReadingForm, form);
    QFETCH(AltitudeRange, range);
    std::vector<Observation> observations;
    for (int altitude : altitudes)
        observations.push_back(
            {altitude, *linecheck::PredictReading(chart_, faultNamed(fault), altitude, form)});
    const auto check = linecheck::CheckLines(chart_, observations, range);
    QVERIFY(check.groups.size() >= 2);
    QVERIFY(check.nextAltitude);

    auto split = [&](int altitude) {
        std::map<std::string, int> sharing;
        for (const auto& group : check.groups)
            ++sharing[linecheck::DescribeReading(
                *linecheck::PredictReading(chart_, group.front(), altitude, form))];
        int largest = 0;
        for (const auto& [reading, count] : sharing)
            largest = std::max(largest, count);
        return std::pair{largest, -static_cast<int>(sharing.size())};
    };
    const auto chosen = split(*check.nextAltitude);
    for (const conversion::Chart::Row& row : chart_.rows()) {
        const int altitude = row.altitude;
        if (altitude < range.from || altitude > range.to || chart_.atAltitude(altitude) != &row)
            continue;
        const auto other = split(altitude);
        QVERIFY2(!(other < chosen), qPrintable(QString("%1 ft splits better").arg(altitude)));
        if (other == chosen)
            QVERIFY2(altitude >= *check.nextAltitude,
                     qPrintable(QString("%1 ft splits as well and is lower").arg(altitude)));
    }
}

void TestLineCheck::readoutFollowsTheLastReading() {
    std::vector<Observation> observations;
    QCOMPARE(linecheck::CheckLines(chart_, observations, kWholeChart).readout, Readout::Code);
    observations.push_back({5000, linecheck::AltitudeReading(5000)});
    QCOMPARE(linecheck::CheckLines(chart_, observations, kWholeChart).readout, Readout::Altitude);
    observations.push_back({23000, linecheck::SquawkReading("5020")});
    QCOMPARE(linecheck::CheckLines(chart_, observations, kWholeChart).readout, Readout::Code);
    observations.push_back({-800, linecheck::NoReply()});
    QCOMPARE(linecheck::CheckLines(chart_, observations, kWholeChart).readout, Readout::Altitude);
}

void TestLineCheck::emptyRanges_data() {
    QTest::addColumn<AltitudeRange>("range");
    QTest::addColumn<QString>("message");
    QTest::newRow("upside down") << AltitudeRange{50000, 40000}
                                 << "the test range 50000 to 40000 ft holds no chart altitude";
    QTest::newRow("above the code") << AltitudeRange{126800, 130000}
                                    << "the test range 126800 to 130000 ft holds no chart altitude";
    QTest::newRow("between two rows")
        << AltitudeRange{5010, 5090} << "the test range 5010 to 5090 ft holds no chart altitude";
}

void TestLineCheck::emptyRanges() {
    QFETCH(AltitudeRange, range);
    QFETCH(QString, message);
    try {
        linecheck::CheckLines(chart_, {}, range);
        QFAIL("an empty range was accepted");
    } catch (const linecheck::Error& e) {
        QCOMPARE(e.kind(), linecheck::ErrorKind::RangeEmpty);
        QCOMPARE(QString(e.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestLineCheck)
#include "tst_linecheck.moc"
