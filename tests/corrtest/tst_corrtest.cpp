// The correspondence test's values: hand-worked readings in every form with
// their verdicts, the overall result, transitions, due dates, test sets past
// calibration, the header's fields and altitudes refused with their words,
// and the proposed points judged by the line check's model.

#include "chartfixture.h"
#include "corrtest/corrtest.h"
#include "faultnames.h"
#include "linecheck/linechart.h"
#include "linecheck/linecheck.h"
#include "modes/modeserror.h"
#include "modes/modesmessage.h"
#include "testheader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <utility>
#include <vector>

using corrtest::ErrorKind;
using corrtest::Reading;
using corrtest::ReadingForm;

Q_DECLARE_METATYPE(corrtest::ReadingForm)
Q_DECLARE_METATYPE(corrtest::ErrorKind)

class TestCorrTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pointVerdicts_data();
    void pointVerdicts();
    void refusedReadings_data();
    void refusedReadings();
    void overallResult_data();
    void overallResult();
    void transitions_data();
    void transitions();
    void nextDueDate_data();
    void nextDueDate();
    void badDates_data();
    void badDates();
    void testSetPastCalibrationIsRefused_data();
    void testSetPastCalibrationIsRefused();
    void incompleteHeaderIsRefused_data();
    void incompleteHeaderIsRefused();
    void everyTextFieldRefusesHiddenCharacters();
    void planAltitudes_data();
    void planAltitudes();
    void altitudesOutsideTheTestRange_data();
    void altitudesOutsideTheTestRange();
    void proposedPointsChangeEveryLine();
    void proposedPointsAreTheFewest();
    void proposedPointsByHand();
    void proposedPointsFromAFieldElevation_data();
    void proposedPointsClearOfCodeTransitions_data();
    void proposedPointsClearOfCodeTransitions();
    void proposedPointsFromAFieldElevation();
    void failedPointsGoToTheLineCheck_data();
    void failedPointsGoToTheLineCheck();
    void handOverLeavesOutReadingsWithoutGillhamLines();

private:
    QTemporaryDir dir_;
    conversion::Chart chart_;
};

void TestCorrTest::initTestCase() {
    chart_ = linecheck::LoadChart(fixture::makeChart(dir_));
}

void TestCorrTest::pointVerdicts_data() {
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("serialFormat");
    QTest::addColumn<int>("altimeter");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<int>("difference");
    QTest::addColumn<bool>("within");
    // 23000 ft: step (23000 + 1200) div 500 = 48, Gray 000101000 (A1 A4),
    // C state 2 of 5 (C2): squawk 5020, code 00101000010.
    // 5000 ft: step 12, Gray 000001010 (A4 B2), C2: squawk 4220.
    QTest::newRow("readout +125") << ReadingForm::Altitude << "23125"
                                  << "" << 23000 << 23125 << 125 << true;
    QTest::newRow("readout +126") << ReadingForm::Altitude << "23126"
                                  << "" << 23000 << 23126 << 126 << false;
    QTest::newRow("readout -125") << ReadingForm::Altitude << "22875 ft"
                                  << "" << 23000 << 22875 << -125 << true;
    QTest::newRow("readout -126") << ReadingForm::Altitude << "22874"
                                  << "" << 23000 << 22874 << -126 << false;
    // "ft" in any case, as the line check reads it.
    QTest::newRow("readout in Ft") << ReadingForm::Altitude << "23000Ft"
                                   << "" << 23000 << 23000 << 0 << true;
    QTest::newRow("readout below zero") << ReadingForm::Altitude << "-500"
                                        << "" << -450 << -500 << -50 << true;
    QTest::newRow("squawk +125") << ReadingForm::Squawk << "5020"
                                 << "" << 22875 << 23000 << 125 << true;
    QTest::newRow("squawk +126") << ReadingForm::Squawk << "5020"
                                 << "" << 22874 << 23000 << 126 << false;
    QTest::newRow("squawk 5000 ft") << ReadingForm::Squawk << " 4220 "
                                    << "" << 5010 << 5000 << -10 << true;
    QTest::newRow("code -125") << ReadingForm::Code << "00101000010"
                               << "" << 23125 << 23000 << -125 << true;
    QTest::newRow("code -126") << ReadingForm::Code << "00101000010"
                               << "" << 23126 << 23000 << -126 << false;
    QTest::newRow("code 5000 ft") << ReadingForm::Code << "00001010010"
                                  << "" << 5000 << 5000 << 0 << true;
    QTest::newRow("pulses harness order") << ReadingForm::Pulses << "10100001000"
                                          << "" << 23040 << 23000 << -40 << true;
    QTest::newRow("pulses with blanks") << ReadingForm::Pulses << "001 010 010 00"
                                        << "" << 5130 << 5000 << -130 << false;
    // A public airborne-position squitter reporting 38000 ft.
    QTest::newRow("mode s squitter") << ReadingForm::ModeS << "8D40621D58C382D690C8AC2863A7"
                                     << "" << 38010 << 38000 << -10 << true;
    QTest::newRow("mode s framed") << ReadingForm::ModeS << "*8D40621D58C382D690C8AC2863A7;"
                                   << "" << 37874 << 38000 << 126 << false;
    // A serial altitude reaches the transponder as the chart row it rounds to.
    QTest::newRow("serial icarus rounded") << ReadingForm::Serial << "ALT 23040"
                                           << "" << 23126 << 23000 << -126 << false;
    QTest::newRow("serial garmin named") << ReadingForm::Serial << "#AL +05200T+25D8"
                                         << "garmin" << 5200 << 5200 << 0 << true;
}

void TestCorrTest::pointVerdicts() {
    QFETCH(ReadingForm, form);
    QFETCH(QString, text);
    QFETCH(QString, serialFormat);
    QFETCH(int, altimeter);
    QFETCH(int, decoded);
    QFETCH(int, difference);
    QFETCH(bool, within);
    const Reading reading{form, text.toStdString(), serialFormat.toStdString()};
    const int got = corrtest::DecodeReading(chart_, reading);
    QCOMPARE(got, decoded);
    const corrtest::Point point = corrtest::MakePoint(altimeter, altimeter, reading, got);
    QCOMPARE(point.difference, difference);
    QCOMPARE(point.within, within);
    // A form that reads no chart decodes alike without one (gillham test
    // point then opens none); one that does finds no row in an empty chart.
    try {
        QCOMPARE(corrtest::DecodeReading(conversion::Chart(), reading), decoded);
        QVERIFY(!corrtest::ReadsChart(form));
    } catch (const corrtest::Error& e) {
        QVERIFY2(corrtest::ReadsChart(form), e.what());
    }
}

void TestCorrTest::refusedReadings_data() {
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("serialFormat");
    QTest::addColumn<QString>("message");
    QTest::newRow("readout not a number")
        << ReadingForm::Altitude << "23a00"
        << ""
        << "the altitude readout '23a00' is not a whole number of feet";
    QTest::newRow("readout off the chart")
        << ReadingForm::Altitude << "126800"
        << ""
        << "the altitude readout must be a whole number of feet from -1000 to 126700, such as "
           "23000 or -500";
    QTest::newRow("squawk not octal")
        << ReadingForm::Squawk << "5080"
        << ""
        << "The squawk codes represent Octal Numbers and cannot exceed the value of 7";
    QTest::newRow("squawk too long") << ReadingForm::Squawk << "50200"
                                     << ""
                                     << "The squawk code can only consist of 4 digits";
    QTest::newRow("code too short")
        << ReadingForm::Code << "0010100001"
        << ""
        << "code must be eleven 0/1 digits in the order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4";
    QTest::newRow("code with no c state")
        << ReadingForm::Code << "00101000000"
        << ""
        << "The Code selection does not correspond to a known Gillham Gray Code Value";
    QTest::newRow("pulses too short")
        << ReadingForm::Pulses << "1010000100"
        << ""
        << "pulses must be eleven 0/1 states in the order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4";
    QTest::newRow("mode s identity reply") << ReadingForm::ModeS << "28BF2AAA75361D"
                                           << ""
                                           << "the Mode S message carries no altitude (DF5)";
    QTest::newRow("mode s bad crc") << ReadingForm::ModeS << "8D40621D58C382D690C8AC2863A6"
                                    << ""
                                    << "bad CRC: DF17 parity leaves a remainder; not repaired";
    QTest::newRow("serial bad checksum") << ReadingForm::Serial << "#AL +05200T+25D9"
                                         << "garmin"
                                         << "bad checksum D9 (expected D8)";
    QTest::newRow("serial unknown format")
        << ReadingForm::Serial << "ALT 05200"
        << "ascii"
        << "unknown serial format 'ascii' (icarus, garmin, magellan or shadin)";
}

void TestCorrTest::refusedReadings() {
    QFETCH(ReadingForm, form);
    QFETCH(QString, text);
    QFETCH(QString, serialFormat);
    QFETCH(QString, message);
    try {
        corrtest::DecodeReading(chart_, {form, text.toStdString(), serialFormat.toStdString()});
        QFAIL("the reading was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::ReadingRefused);
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

void TestCorrTest::overallResult_data() {
    QTest::addColumn<QList<int>>("differences");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("result");
    QTest::newRow("all within") << QList<int>{0, 125, -125, 40} << false << "PASS";
    QTest::newRow("one +126") << QList<int>{0, 126, -10} << false << "FAIL";
    QTest::newRow("one -126") << QList<int>{-126} << false << "FAIL";
    QTest::newRow("within but a reading refused") << QList<int>{0, 10} << true << "FAIL";
    QTest::newRow("no points") << QList<int>{} << false << "FAIL";
}

void TestCorrTest::overallResult() {
    QFETCH(QList<int>, differences);
    QFETCH(bool, refused);
    QFETCH(QString, result);
    std::vector<corrtest::Point> points;
    for (const int d : differences)
        points.push_back(
            corrtest::MakePoint(5000, 5000, {ReadingForm::Altitude, "x", ""}, 5000 + d));
    std::vector<corrtest::Refusal> refusals;
    if (refused)
        refusals.push_back({5000, {ReadingForm::Squawk, "5080", ""}, "refused"});
    QCOMPARE(QString(corrtest::ResultName(corrtest::OverallResult(points, refusals))), result);
}

void TestCorrTest::transitions_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("nominal");
    QTest::newRow("22900 to 23000") << 22900 << 22950;
    QTest::newRow("-100 to 0") << -100 << -50;
    QTest::newRow("-1000 to -900") << -1000 << -950;
}

void TestCorrTest::transitions() {
    QFETCH(int, from);
    QFETCH(int, nominal);
    const corrtest::Transition t{from, nominal + 10, nominal - 20};
    corrtest::CheckTransition(t);
    QCOMPARE(corrtest::Nominal(t), nominal);
    try {
        corrtest::CheckTransition({from + 50, nominal, std::nullopt});
        QFAIL("a transition off the 100-ft grid was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::BadTransition);
    }
    try {
        corrtest::CheckTransition({from, std::nullopt, std::nullopt});
        QFAIL("a transition without an indication was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::BadTransition);
    }
}

void TestCorrTest::nextDueDate_data() {
    QTest::addColumn<QString>("tested");
    QTest::addColumn<QString>("due");
    QTest::newRow("christmas") << "2026-12-25"
                               << "2028-12-31";
    QTest::newRow("first of january") << "2026-01-01"
                                      << "2028-01-31";
    QTest::newRow("leap day to february") << "2024-02-29"
                                          << "2026-02-28";
    QTest::newRow("into a leap february") << "2026-02-15"
                                          << "2028-02-29";
    QTest::newRow("end of april") << "2027-04-30"
                                  << "2029-04-30";
}

void TestCorrTest::nextDueDate() {
    QFETCH(QString, tested);
    QFETCH(QString, due);
    QCOMPARE(QString::fromStdString(corrtest::DateText(
                 corrtest::NextDueDate(corrtest::ParseDate(tested.toStdString())))),
             due);
}

void TestCorrTest::badDates_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no leap day") << "2027-02-29";
    QTest::newRow("month 13") << "2026-13-01";
    QTest::newRow("day 0") << "2026-05-00";
    QTest::newRow("day first") << "25-12-2026";
    QTest::newRow("signed month") << "2026-+1-01";
    QTest::newRow("empty") << "";
}

void TestCorrTest::badDates() {
    QFETCH(QString, text);
    try {
        corrtest::ParseDate(text.toStdString());
        QFAIL("the date was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::BadDate);
        QCOMPARE(QString::fromStdString(e.what()),
                 "'" + text + "' is no calendar date written YYYY-MM-DD");
    }
}

void TestCorrTest::testSetPastCalibrationIsRefused_data() {
    QTest::addColumn<QString>("pitotDue");
    QTest::addColumn<QString>("transponderDue");
    QTest::addColumn<QString>("message");
    QTest::newRow("both due on the test date") << "2026-12-25"
                                               << "2026-12-25"
                                               << "";
    QTest::newRow("pitot-static set a day past")
        << "2026-12-24"
        << "2027-01-15"
        << "the pitot-static test set DPS1000 serial PS-301 was due for calibration on "
           "2026-12-24, before the test date 2026-12-25; a test set past its calibration date "
           "cannot be used";
    QTest::newRow("transponder set a year past")
        << "2027-03-31"
        << "2025-12-25"
        << "the transponder test set IFR 6000 serial TS-772 was due for calibration on "
           "2025-12-25, before the test date 2026-12-25; a test set past its calibration date "
           "cannot be used";
}

void TestCorrTest::testSetPastCalibrationIsRefused() {
    QFETCH(QString, pitotDue);
    QFETCH(QString, transponderDue);
    QFETCH(QString, message);
    corrtest::TestHeader h = fixture::testHeader();
    h.pitotStaticSet.calibrationDue = corrtest::ParseDate(pitotDue.toStdString());
    h.transponderSet.calibrationDue = corrtest::ParseDate(transponderDue.toStdString());
    try {
        corrtest::CheckHeader(h);
        QVERIFY2(message.isEmpty(), "a test set past calibration was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::TestSetOutOfCalibration);
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

void TestCorrTest::incompleteHeaderIsRefused_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("registration") << 0 << "the test needs the aircraft's registration";
    QTest::newRow("encoder serial") << 1 << "the test needs the encoder's serial number";
    QTest::newRow("certificate") << 2 << "the test needs the technician's certificate number";
    QTest::newRow("maximum at the ground")
        << 3
        << "the maximum altitude must lie above the field elevation, within -1000 to 126700 ft";
    QTest::newRow("step of 50 ft") << 4 << "the step between points must be 100 ft or more";
}

void TestCorrTest::incompleteHeaderIsRefused() {
    QFETCH(int, field);
    QFETCH(QString, message);
    corrtest::TestHeader h = fixture::testHeader();
    switch (field) {
    case 0:
        h.aircraft.registration = "  ";
        break;
    case 1:
        h.encoder.serial.clear();
        break;
    case 2:
        h.certificate.clear();
        break;
    case 3:
        h.maximumAltitude = h.fieldElevation;
        break;
    default:
        h.step = 50;
        break;
    }
    try {
        corrtest::CheckHeader(h);
        QFAIL("the header was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::HeaderIncomplete);
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

namespace {

// Every text field of a header, with the words a refusal names it by.
std::vector<std::pair<std::string*, std::string>> textFields(corrtest::TestHeader& h) {
    std::vector<std::pair<std::string*, std::string>> fields = {
        {&h.aircraft.registration, "aircraft's registration"},
        {&h.aircraft.makeModel, "aircraft's make and model"},
        {&h.aircraft.serial, "aircraft's serial number"}};
    for (auto [item, name] : {std::pair{&h.transponder, "transponder"},
                              {&h.encoder, "encoder"},
                              {&h.altimeter, "altimeter"}}) {
        fields.emplace_back(&item->make, std::string(name) + "'s make");
        fields.emplace_back(&item->model, std::string(name) + "'s model");
        fields.emplace_back(&item->serial, std::string(name) + "'s serial number");
    }
    for (auto [set, name] : {std::pair{&h.pitotStaticSet, "pitot-static test set"},
                             {&h.transponderSet, "transponder test set"}}) {
        fields.emplace_back(&set->model, std::string(name) + "'s model");
        fields.emplace_back(&set->serial, std::string(name) + "'s serial number");
    }
    fields.emplace_back(&h.technician, "technician's name");
    fields.emplace_back(&h.certificate, "technician's certificate number");
    return fields;
}

// What CheckHeader says of `h`; empty when it takes it.
QString headerRefusal(const corrtest::TestHeader& h) {
    try {
        corrtest::CheckHeader(h);
    } catch (const corrtest::Error& e) {
        return QString::number(int(e.kind())) + ": " + QString::fromStdString(e.what());
    }
    return {};
}

} // namespace

void TestCorrTest::everyTextFieldRefusesHiddenCharacters() {
    // Each character in the middle of each field, and at its start where a
    // trim would not see it: refused, named as U+XXXX with the field.
    const QList<std::pair<std::string, QString>> hidden = {
        {"\u202e", "U+202E"}, {"\u202a", "U+202A"},     {"\u2066", "U+2066"},
        {"\u2069", "U+2069"}, {"\u200b", "U+200B"},     {"\u200f", "U+200F"},
        {"\u2060", "U+2060"}, {"\u2064", "U+2064"},     {"\ufeff", "U+FEFF"},
        {"\u061c", "U+061C"}, {"\u00ad", "U+00AD"},     {std::string(1, '\0'), "U+0000"},
        {"\t", "U+0009"},     {"\x1b", "U+001B"},       {"\x7f", "U+007F"},
        {"\u0085", "U+0085"}, {"\U000E0041", "U+E0041"}};
    const QString kind = QString::number(int(ErrorKind::HeaderIncomplete));
    const std::size_t count = [] {
        corrtest::TestHeader h;
        return textFields(h).size();
    }();
    QCOMPARE(count, std::size_t{18});
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& [character, name] : hidden) {
            for (const bool atStart : {false, true}) {
                corrtest::TestHeader h = fixture::testHeader();
                auto [field, words] = textFields(h)[i];
                *field = atStart ? character + *field
                                 : field->substr(0, 1) + character + field->substr(1);
                QCOMPARE(headerRefusal(h),
                         kind + ": the " + QString::fromStdString(words) + " holds " + name +
                             ", a control or invisible formatting character, which a record "
                             "cannot keep");
            }
        }
        // Letters of any script, a no-break space and a line of another
        // direction are text, and taken.
        corrtest::TestHeader h = fixture::testHeader();
        *textFields(h)[i].first += "\u00e9 \u00a0\u05d0\u05d1 \u0627";
        QCOMPARE(headerRefusal(h), QString());
    }
}

void TestCorrTest::planAltitudes_data() {
    QTest::addColumn<int>("ground");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    // Words after "the maximum altitude must lie above <ground>, within": the ground's name is
    // "the field elevation" in the header and "the ground" in the plan.
    QTest::addColumn<QString>("message");
    const QString above = "the maximum altitude must lie above %1, within -1000 to 126700 ft";
    const QString grid = "the maximum altitude must be a multiple of 100 ft, such as 14000";
    const QString stepGrid = "the step between points must be a multiple of 100 ft up to 127700 ft";
    const QString stepLow = "the step between points must be 100 ft or more";
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    QTest::newRow("maximum 14000") << 0 << 14000 << 1000 << "";
    QTest::newRow("maximum 14050") << 0 << 14050 << 1000 << grid;
    QTest::newRow("maximum 14001") << 0 << 14001 << 1000 << grid;
    QTest::newRow("maximum 14100") << 0 << 14100 << 1000 << "";
    QTest::newRow("maximum at the top") << 0 << 126700 << 1000 << "";
    QTest::newRow("maximum past the top") << 0 << 126800 << 1000 << above;
    QTest::newRow("maximum of 32 bits") << 0 << kMax << 1000 << above;
    QTest::newRow("field of 55 ft") << 55 << 14000 << 1000 << "";
    QTest::newRow("field at the bottom") << -1000 << 14000 << 1000 << "";
    QTest::newRow("field below the bottom") << -1001 << 14000 << 1000 << above;
    QTest::newRow("field of 32 bits below") << kMin << 14000 << 1000 << above;
    QTest::newRow("field at the maximum") << 14000 << 14000 << 1000 << above;
    QTest::newRow("field of 32 bits") << kMax << 14000 << 1000 << above;
    QTest::newRow("step 100") << 0 << 14000 << 100 << "";
    QTest::newRow("step 150") << 0 << 14000 << 150 << stepGrid;
    QTest::newRow("step 50") << 0 << 14000 << 50 << stepLow;
    QTest::newRow("step 0") << 0 << 14000 << 0 << stepLow;
    QTest::newRow("step -1000") << 0 << 14000 << -1000 << stepLow;
    QTest::newRow("step the whole range") << 0 << 14000 << 127700 << "";
    QTest::newRow("step past the whole range") << 0 << 14000 << 127800 << stepGrid;
    QTest::newRow("step of 32 bits") << 0 << 14000 << kMax << stepGrid;
}

void TestCorrTest::planAltitudes() {
    QFETCH(int, ground);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(QString, message);
    const QString kind = QString::number(int(ErrorKind::HeaderIncomplete)) + ": ";
    const auto naming = [&](const char* ground) {
        return message.contains("%1") ? message.arg(ground) : message;
    };
    corrtest::TestHeader h = fixture::testHeader();
    h.fieldElevation = ground;
    h.maximumAltitude = maximum;
    h.step = step;
    QCOMPARE(headerRefusal(h),
             message.isEmpty() ? QString() : kind + naming("the field elevation"));
    // The plan takes the same values, and names the field elevation its ground.
    try {
        const corrtest::Plan plan = corrtest::ProposePoints(chart_, ground, maximum, step);
        QVERIFY2(message.isEmpty(), "the plan took what the header refuses");
        QCOMPARE(plan.points.front().altitude, ground);
        QCOMPARE(plan.points.back().altitude, maximum);
        for (std::size_t i = 1; i < plan.points.size(); ++i) {
            const int a = plan.points[i].altitude;
            QVERIFY2(a > ground && a <= maximum && a % 100 == 0, qPrintable(QString::number(a)));
        }
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::HeaderIncomplete);
        QCOMPARE(QString::fromStdString(e.what()), naming("the ground"));
    }
}

void TestCorrTest::altitudesOutsideTheTestRange_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("feet");
    QTest::addColumn<bool>("taken");
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    for (const char* what :
         {"set altitude", "altimeter indication", "climbing indication", "descending indication"})
        for (const auto& [feet, taken] : {std::pair{kMin, false},
                                          {-1001, false},
                                          {-1000, true},
                                          {55, true},
                                          {126700, true},
                                          {126701, false},
                                          {kMax, false}})
            QTest::addRow("%s %d", what, feet) << what << feet << taken;
}

void TestCorrTest::altitudesOutsideTheTestRange() {
    QFETCH(QString, what);
    QFETCH(int, feet);
    QFETCH(bool, taken);
    const QString words = QStringLiteral("the %1 %2 ft lies outside the test's range, -1000 to "
                                         "126700 ft")
                              .arg(what)
                              .arg(feet);
    const Reading reading{ReadingForm::Altitude, "5000", ""};
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kTolerance = corrtest::kTolerance;
    try {
        if (what == "set altitude" || what == "altimeter indication") {
            const bool set = what == "set altitude";
            const int altimeter = set ? 5000 : feet;
            const corrtest::Point p =
                corrtest::MakePoint(set ? feet : 5000, altimeter, reading, 5000);
            // The difference as a hand works it, however far apart the two are.
            QCOMPARE(std::int64_t{p.difference}, std::int64_t{5000} - altimeter);
            // A decoded value at either end of 32 bits is far out, never wrapped round.
            const corrtest::Point below = corrtest::MakePoint(5000, altimeter, reading, kMin);
            QVERIFY(below.difference < -kTolerance && !below.within);
            const corrtest::Point above = corrtest::MakePoint(5000, altimeter, reading, kMax);
            QVERIFY(above.difference > kTolerance && !above.within);
        } else {
            corrtest::Transition t{4900, std::nullopt, std::nullopt};
            (what == "climbing indication" ? t.climbing : t.descending) = feet;
            corrtest::CheckTransition(t);
        }
        QVERIFY2(taken, qPrintable(words));
    } catch (const corrtest::Error& e) {
        QVERIFY2(!taken, e.what());
        QCOMPARE(e.kind(), what.contains("indication") && what != "altimeter indication"
                               ? ErrorKind::BadTransition
                               : ErrorKind::BadPoint);
        QCOMPARE(QString::fromStdString(e.what()), words);
    }
}

namespace {

// The fault-free code readings at the planned points.
std::vector<linecheck::Observation> observationsAt(const conversion::Chart& chart,
                                                   const corrtest::Plan& plan) {
    std::vector<linecheck::Observation> observations;
    for (const corrtest::PlannedPoint& p : plan.points)
        observations.push_back(
            {p.altitude, *linecheck::PredictReading(chart, linecheck::Fault{}, p.altitude,
                                                    linecheck::ReadingForm::Code)});
    return observations;
}

linecheck::Fault stuck(conversion::Pulse line, bool on) {
    return {on ? linecheck::FaultKind::StuckAt1 : linecheck::FaultKind::StuckAt0, line, {}};
}

// A line changed state in the readings when neither of its stuck faults
// explains them all.
bool changedState(const conversion::Chart& chart,
                  const std::vector<linecheck::Observation>& observations, conversion::Pulse line) {
    for (const bool on : {false, true}) {
        const bool explained =
            std::all_of(observations.begin(), observations.end(), [&](const auto& o) {
                return linecheck::Explains(chart, stuck(line, on), o);
            });
        if (explained)
            return false;
    }
    return true;
}

// Whether some chart altitude within the range makes the line change state.
bool canChangeWithin(const conversion::Chart& chart, int from, int to, conversion::Pulse line) {
    corrtest::Plan every;
    for (int a = from; a <= to; a += 100)
        every.points.push_back({a, false});
    return changedState(chart, observationsAt(chart, every), line);
}

} // namespace

void TestCorrTest::proposedPointsChangeEveryLine() {
    for (int maximum = 5000; maximum <= 50000; maximum += 1000) {
        const corrtest::Plan plan = corrtest::ProposePoints(chart_, 0, maximum);
        const auto observations = observationsAt(chart_, plan);
        // The check of the line check itself: no stuck line is left among its candidates.
        const linecheck::LineCheck check =
            linecheck::CheckLines(chart_, observations, {0, maximum}, linecheck::Readout::Code);
        for (const conversion::Pulse line : conversion::kDisplayOrder) {
            const bool steady = std::find(plan.steadyLines.begin(), plan.steadyLines.end(), line) !=
                                plan.steadyLines.end();
            const QString where =
                QStringLiteral("maximum %1, line %2").arg(maximum).arg(conversion::PulseName(line));
            QVERIFY2(steady == !canChangeWithin(chart_, 0, maximum, line), qPrintable(where));
            if (steady)
                continue;
            QVERIFY2(changedState(chart_, observations, line), qPrintable(where));
            for (const bool on : {false, true})
                QVERIFY2(std::find(check.candidates.begin(), check.candidates.end(),
                                   stuck(line, on)) == check.candidates.end(),
                         qPrintable(where));
        }
        QVERIFY(
            std::is_sorted(plan.points.begin(), plan.points.end(),
                           [](const auto& a, const auto& b) { return a.altitude < b.altitude; }));
    }
}

void TestCorrTest::proposedPointsAreTheFewest() {
    // Every 1000 ft from the ground at 0 ft is C state 2 (C2 alone) and no
    // C state has C1 and C4 without C2, so two extra points is the least;
    // the steps already reach every even 500-ft step, where each higher
    // line turns on and off. So the plan has two, and no single extra
    // altitude, whichever it is, makes every line that can change do so.
    for (int maximum = 5000; maximum <= 50000; maximum += 1000) {
        const corrtest::Plan plan = corrtest::ProposePoints(chart_, 0, maximum);
        corrtest::Plan base;
        for (const corrtest::PlannedPoint& p : plan.points)
            if (!p.forLines)
                base.points.push_back(p);
        QCOMPARE(plan.points.size() - base.points.size(), std::size_t{2});
        for (int a = 0; a <= maximum; a += 100) {
            corrtest::Plan one = base;
            one.points.push_back({a, true});
            const auto observations = observationsAt(chart_, one);
            bool allChanged = true;
            for (const conversion::Pulse line : conversion::kDisplayOrder)
                if (canChangeWithin(chart_, 0, maximum, line))
                    allChanged = allChanged && changedState(chart_, observations, line);
            QVERIFY2(
                !allChanged,
                qPrintable(QStringLiteral("maximum %1: %2 ft alone would do").arg(maximum).arg(a)));
        }
    }
}

void TestCorrTest::proposedPointsByHand() {
    // From 0 ft the C states (C1 C2 C4) run 010 at 0, 110 at 100, 100 at
    // 200 and 300, 110 at 400, 010 at 500, 011 at 600, 001 at 700 ft. C1
    // needs 100 or 200 ft, C4 600 or 700 ft, C2 off 200 or 700 ft: the
    // lowest pair is 100 and 700 ft. Below 5000 ft (step 12) A2 (from step
    // 16), A1, D4 and D2 cannot change.
    const corrtest::Plan plan = corrtest::ProposePoints(chart_, 0, 5000);
    QList<int> altitudes;
    QList<int> extras;
    for (const auto& p : plan.points) {
        altitudes << p.altitude;
        if (p.forLines)
            extras << p.altitude;
    }
    QCOMPARE(altitudes, (QList<int>{0, 100, 700, 1000, 2000, 3000, 4000, 5000}));
    QCOMPARE(extras, (QList<int>{100, 700}));
    QStringList steady;
    for (const conversion::Pulse line : plan.steadyLines)
        steady << conversion::PulseName(line);
    QCOMPARE(steady, (QStringList{"A1", "A2", "D2", "D4"}));
    // A step that is no divisor of the maximum ends at the maximum itself.
    const corrtest::Plan odd = corrtest::ProposePoints(chart_, 0, 5500, 2000);
    QList<int> base;
    for (const auto& p : odd.points)
        if (!p.forLines)
            base << p.altitude;
    QCOMPARE(base, (QList<int>{0, 2000, 4000, 5500}));
}

void TestCorrTest::proposedPointsFromAFieldElevation_data() {
    QTest::addColumn<int>("ground");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("base");
    // The ground point is the field, at whatever foot it lies; the steps are
    // the multiples of the step above it, below the ground as above it.
    QTest::newRow("645 ft") << 645 << 3000 << 1000 << QList<int>{645, 1000, 2000, 3000};
    QTest::newRow("55 ft") << 55 << 3000 << 1000 << QList<int>{55, 1000, 2000, 3000};
    QTest::newRow("55 ft, step 100") << 55 << 500 << 100 << QList<int>{55, 100, 200, 300, 400, 500};
    QTest::newRow("55 ft, step 1500")
        << 55 << 5000 << 1500 << QList<int>{55, 1500, 3000, 4500, 5000};
    QTest::newRow("on a step") << 1000 << 3000 << 1000 << QList<int>{1000, 2000, 3000};
    QTest::newRow("-550 ft") << -550 << 2000 << 1000 << QList<int>{-550, 0, 1000, 2000};
    QTest::newRow("-1000 ft, step 300")
        << -1000 << 500 << 300 << QList<int>{-1000, -900, -600, -300, 0, 300, 500};
    QTest::newRow("-1 ft, step 200") << -1 << 400 << 200 << QList<int>{-1, 0, 200, 400};
}

void TestCorrTest::proposedPointsFromAFieldElevation() {
    QFETCH(int, ground);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(QList<int>, base);
    // No extra point lies below the ground, and every one lies on the 100-ft grid.
    const corrtest::Plan plan = corrtest::ProposePoints(chart_, ground, maximum, step);
    QCOMPARE(plan.points.front().altitude, ground);
    QList<int> steps;
    for (const auto& p : plan.points) {
        QVERIFY(p.altitude >= ground && p.altitude <= maximum);
        if (!p.forLines)
            steps << p.altitude;
        else
            QVERIFY2(p.altitude > ground && p.altitude % 100 == 0,
                     qPrintable(QString::number(p.altitude)));
    }
    QCOMPARE(steps, base);
}

void TestCorrTest::proposedPointsClearOfCodeTransitions_data() {
    QTest::addColumn<int>("ground");
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<QList<int>>("extras");
    // Up to 5000 ft, step 1000. The steps 1000 (B1 B2 C2), 2000 (B1 B4 C2),
    // 3000 (A4 B1 C2), 4000 (A4 B1 B2 B4 C2) and 5000 (A4 B2 C2) turn A4, B1,
    // B2 and B4 each on and off, and show C2 on and C1 and C4 off. Still
    // wanted: C1 on (100 ft: C1 C2; 200: C1; 1100: C1 C2), C2 off and C4 on
    // (700 ft: C4 alone); no C state has C1 and C4 without C2, so two extras.
    //
    // A field at 650 ft is midway between 600 (C2 C4) and 700 (C4): an
    // encoder may send either there, so it shows no line's state and 700 ft
    // is proposed beside it (the plan once took C2 off and C4 on from the
    // field alone). The same at 50 ft, between 0 (C2) and 100 (C1 C2), and
    // at -50 ft, between -100 (C2 C4) and 0.
    QTest::newRow("650 ft") << 650 << QList<int>{650, 700, 1000, 1100, 2000, 3000, 4000, 5000}
                            << QList<int>{700, 1100};
    QTest::newRow("50 ft") << 50 << QList<int>{50, 100, 700, 1000, 2000, 3000, 4000, 5000}
                           << QList<int>{100, 700};
    QTest::newRow("-50 ft") << -50 << QList<int>{-50, 0, 100, 700, 1000, 2000, 3000, 4000, 5000}
                            << QList<int>{100, 700};
    // Below zero the plan passes 0 ft as a step: -500 (B4 C2) and 0 (B2 B4
    // C2); -400 (C2 C4) turns C4 on and 200 (C1) C1 on and C2 off.
    QTest::newRow("-500 ft") << -500 << QList<int>{-500, -400, 0, 200, 1000, 2000, 3000, 4000, 5000}
                             << QList<int>{-400, 200};
    // A field clear of a transition counts: at 620 ft an encoder sends 600
    // (C2 C4), which turns C4 on; 1200 ft (C1 alone) turns C1 on and C2 off.
    QTest::newRow("620 ft") << 620 << QList<int>{620, 1000, 1200, 2000, 3000, 4000, 5000}
                            << QList<int>{1200};
}

void TestCorrTest::proposedPointsClearOfCodeTransitions() {
    QFETCH(int, ground);
    QFETCH(QList<int>, points);
    QFETCH(QList<int>, extras);
    const corrtest::Plan plan = corrtest::ProposePoints(chart_, ground, 5000);
    QList<int> altitudes;
    QList<int> forLines;
    for (const auto& p : plan.points) {
        altitudes << p.altitude;
        if (p.forLines)
            forLines << p.altitude;
    }
    QCOMPARE(altitudes, points);
    QCOMPARE(forLines, extras);
}

void TestCorrTest::failedPointsGoToTheLineCheck_data() {
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decoded");
    // 5000 ft sends A4 B2 C2 (squawk 4220); with A1 stuck active the set
    // shows A1 A4 B2 C2, squawk 5220, which the chart reads as 24500 ft.
    QTest::newRow("squawk") << ReadingForm::Squawk << "5220" << 24500;
    QTest::newRow("pulses") << ReadingForm::Pulses << "10101001000" << 24500;
    QTest::newRow("readout") << ReadingForm::Altitude << "24500" << 24500;
}

void TestCorrTest::failedPointsGoToTheLineCheck() {
    QFETCH(ReadingForm, form);
    QFETCH(QString, text);
    QFETCH(int, decoded);
    const Reading reading{form, text.toStdString(), ""};
    const corrtest::Point point =
        corrtest::MakePoint(5000, 5000, reading, corrtest::DecodeReading(chart_, reading));
    QCOMPARE(point.decoded, decoded);
    QVERIFY(!point.within);
    const linecheck::LineCheck check =
        linecheck::CheckLines(chart_, corrtest::LineCheckHandOver(chart_, {point}).observations,
                              linecheck::WholeChart(chart_));
    QCOMPARE(check.candidates, std::vector<linecheck::Fault>{fixture::faultNamed("A1 stuck at 1")});
}

// Only the readings that carry the Gillham lines go to the line check; a
// 25-ft Mode S reply, a serial line or a readout on no chart row says
// nothing about the harness and is left out, named with why.
void TestCorrTest::handOverLeavesOutReadingsWithoutGillhamLines() {
    const auto point = [&](std::int32_t set, ReadingForm form, const char* text) {
        const Reading reading{form, text, ""};
        return corrtest::MakePoint(set, set, reading, corrtest::DecodeReading(chart_, reading));
    };
    const std::vector<corrtest::Point> points = {
        // Squawk 5220: A4 A1, B2, C2, D 0, so D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
        // = 0 0 1 0 1 0 1 0 0 1 0.
        point(5000, ReadingForm::Squawk, "5220"),
        // DF4 reply, AC13 0x0C80: Q=0, the pulses of 23000 ft.
        point(23000, ReadingForm::ModeS, "272D8C80BCC3B0"),
        // Airborne position squitter, AC12 with Q=1: 38000 ft in 25-ft steps.
        point(38000, ReadingForm::ModeS, "8D40621D58C382D690C8AC2863A7"),
        point(23000, ReadingForm::Serial, "ALT 23040"),
        point(23000, ReadingForm::Altitude, "23000"),
        point(23000, ReadingForm::Altitude, "23040"),
        // A set altitude an older version stored below the test's range:
        // -1150 ft sends the value of -1200 ft, below the chart.
        [&] {
            corrtest::Point old = point(-1000, ReadingForm::Altitude, "-1000");
            old.setAltitude = -1150;
            return old;
        }(),
    };
    const corrtest::HandOver handOver = corrtest::LineCheckHandOver(chart_, points);
    const std::vector<linecheck::Observation> expected = {
        {5000, linecheck::CodeReading(*conversion::GillhamCode::Parse("00101010010"))},
        {23000, linecheck::CodeReading(*conversion::GillhamCode::Parse("00101000010"))},
        {23000, linecheck::AltitudeReading(23000)},
    };
    QCOMPARE(handOver.observations, expected);
    QStringList leftOut;
    for (const corrtest::LeftOutReading& left : handOver.leftOut)
        leftOut << QString::number(left.point) + ": " + QString::fromStdString(left.why);
    QCOMPARE(leftOut,
             QStringList({"2: the 25-ft Mode S reply at 38000 ft carries no Gillham lines",
                          "3: the serial line at 23000 ft carries no Gillham lines",
                          "5: the readout 23040 ft at 23000 ft, on no chart row, carries no "
                          "Gillham lines",
                          "6: the set altitude -1150 ft is on no chart row"}));
    QCOMPARE(QString::fromStdString(corrtest::LeftOutSummary(handOver)),
             "4 readings left out: the 25-ft Mode S reply at 38000 ft carries no Gillham lines; "
             "the serial line at 23000 ft carries no Gillham lines; the readout 23040 ft at 23000 "
             "ft, on no chart row, carries no Gillham lines; the set altitude -1150 ft is on no "
             "chart row.");

    const corrtest::HandOver whole = corrtest::LineCheckHandOver(chart_, {points[0], points[1]});
    QCOMPARE(whole.observations.size(), std::size_t(2));
    QVERIFY(whole.leftOut.empty());
    QCOMPARE(corrtest::LeftOutSummary(whole), std::string());
    const corrtest::HandOver one = corrtest::LineCheckHandOver(chart_, {points[3]});
    QCOMPARE(corrtest::LeftOutSummary(one),
             std::string("1 reading left out: the serial line at 23000 ft carries no Gillham "
                         "lines."));
}

QTEST_GUILESS_MAIN(TestCorrTest)
#include "tst_corrtest.moc"
