// The altimeter system check's sections worked by hand from 14 CFR 43
// Appendix E's tables (and 25.1325(c)(2) for the static system): each
// tolerance at its edge (exactly at it within, a foot past it outside, both
// signs), the plans of three maxima with and without pressurization, the
// pressures the test set holds, the sections and steps refused with their
// reasons, and the result rule with a lower altitude tested to.

#include "corrtest/sections.h"
#include "testheader.h"

#include <QtTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using corrtest::Section;
using corrtest::StepVerdict;

Q_DECLARE_METATYPE(corrtest::Section)
Q_DECLARE_METATYPE(corrtest::StepVerdict)
Q_DECLARE_METATYPE(corrtest::SectionState)

namespace {

// 35,000 ft, field at sea level, pressurized to 8.60 psi, the barometric
// scale 28.10 to 30.99 inHg: every section applies.
corrtest::TestHeader wholeHeader() {
    corrtest::TestHeader h = fixture::testHeader("N35PX", 35000);
    h.system = {{}, true, 860, 2810, 3099};
    return h;
}

corrtest::TestRecord recordOf(const corrtest::TestHeader& header) {
    corrtest::TestRecord r;
    r.id = 1;
    r.header = header;
    r.header.system.sections = corrtest::AskedSections(header);
    r.plan = corrtest::PlanSteps(r.header, {{0, false}, {1000, false}});
    return r;
}

corrtest::StepEntry entry(Section section, std::optional<std::int32_t> set, std::int32_t first,
                          std::optional<std::int32_t> second = std::nullopt) {
    corrtest::StepEntry e;
    e.section = section;
    if (section == Section::BaroScale)
        e.setting = set;
    else
        e.set = set;
    e.first = first;
    e.second = second;
    return e;
}

void record(corrtest::TestRecord& r, const corrtest::StepEntry& e) {
    r.steps.push_back(corrtest::MakeStep(r, e));
}

// A plan as "section altitude/tolerance" words, '-' for no tolerance and
// the setting in place of the altitude for the barometric scale.
QString planWords(const std::vector<corrtest::PlannedStep>& plan) {
    QStringList words;
    for (const corrtest::PlannedStep& p : plan) {
        const QString at = p.section == Section::BaroScale
                               ? QString::fromStdString(corrtest::SettingText(p.setting))
                               : QString::number(p.altitude);
        words << QString("%1 %2/%3")
                     .arg(corrtest::SectionName(p.section), at,
                          p.tolerance ? QString::number(*p.tolerance) : "-");
    }
    return words.join(", ");
}

} // namespace

class TestSections : public QObject {
    Q_OBJECT

private slots:
    void verdictsAtTheTolerance_data();
    void verdictsAtTheTolerance();
    void plans_data();
    void plans();
    void pressures_data();
    void pressures();
    void leakLimit_data();
    void leakLimit();
    void sectionsRefused_data();
    void sectionsRefused();
    void stepsRefused_data();
    void stepsRefused();
    void stepsKeepTheirNumbers();
    void result();
    void sectionStateWords_data();
    void sectionStateWords();
};

void TestSections::verdictsAtTheTolerance_data() {
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second"); // leak and case leak: the reading after the minute
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("error");
    QTest::addColumn<StepVerdict>("verdict");
    const auto W = StepVerdict::Within;
    const auto O = StepVerdict::Outside;
    // Table I.
    QTest::newRow("scale 10000 +80") << Section::Scale << 10000 << 10080 << 0 << 80 << 80 << W;
    QTest::newRow("scale 10000 +81") << Section::Scale << 10000 << 10081 << 0 << 80 << 81 << O;
    QTest::newRow("scale 10000 -80") << Section::Scale << 10000 << 9920 << 0 << 80 << -80 << W;
    QTest::newRow("scale 10000 -81") << Section::Scale << 10000 << 9919 << 0 << 80 << -81 << O;
    QTest::newRow("scale -1000 +20") << Section::Scale << -1000 << -980 << 0 << 20 << 20 << W;
    QTest::newRow("scale -1000 -21") << Section::Scale << -1000 << -1021 << 0 << 20 << -21 << O;
    QTest::newRow("scale 1500 -25") << Section::Scale << 1500 << 1475 << 0 << 25 << -25 << W;
    QTest::newRow("scale 1500 +26") << Section::Scale << 1500 << 1526 << 0 << 25 << 26 << O;
    QTest::newRow("scale 35000 +205") << Section::Scale << 35000 << 35205 << 0 << 205 << 205 << W;
    QTest::newRow("scale 35000 -206") << Section::Scale << 35000 << 34794 << 0 << 205 << -206 << O;
    // Table III: the change on vibration.
    QTest::newRow("friction 1000 +70") << Section::Friction << 1000 << 70 << 0 << 70 << 70 << W;
    QTest::newRow("friction 1000 -71") << Section::Friction << 1000 << -71 << 0 << 70 << -71 << O;
    QTest::newRow("friction 35000 -160")
        << Section::Friction << 35000 << -160 << 0 << 160 << -160 << W;
    QTest::newRow("friction 35000 +161")
        << Section::Friction << 35000 << 161 << 0 << 160 << 161 << O;
    // Table II: case leak at 18,000 ft, plus or minus 100 ft in the minute.
    QTest::newRow("caseleak -100") << Section::CaseLeak << 0 << 18000 << 17900 << 100 << -100 << W;
    QTest::newRow("caseleak -101") << Section::CaseLeak << 0 << 18000 << 17899 << 100 << -101 << O;
    QTest::newRow("caseleak +100") << Section::CaseLeak << 0 << 18000 << 18100 << 100 << 100 << W;
    QTest::newRow("caseleak +101") << Section::CaseLeak << 0 << 18000 << 18101 << 100 << 101 << O;
    // 8.60 psi: 8.60 x 68.9476 = 592.95 hPa off 1013.25 leaves 420.30 hPa,
    // 22,421 ft; 2 percent of it is 448.4, so 448 ft, above 100 ft.
    QTest::newRow("leak -448") << Section::Leak << 0 << 22421 << 21973 << 448 << -448 << W;
    QTest::newRow("leak -449") << Section::Leak << 0 << 22421 << 21972 << 448 << -449 << O;
    QTest::newRow("leak +448") << Section::Leak << 0 << 22421 << 22869 << 448 << 448 << W;
    QTest::newRow("leak +449") << Section::Leak << 0 << 22421 << 22870 << 448 << 449 << O;
    // Table II, hysteresis: 50 percent of 35,000 ft is 17,500 (not in Table
    // I: its scale reading is taken for this, 17,520), 40 percent 14,000
    // (Table I's own row, read 14,010).
    QTest::newRow("hysteresis 17500 +75")
        << Section::Hysteresis << 17500 << 17595 << 0 << 75 << 75 << W;
    QTest::newRow("hysteresis 17500 +76")
        << Section::Hysteresis << 17500 << 17596 << 0 << 75 << 76 << O;
    QTest::newRow("hysteresis 17500 -75")
        << Section::Hysteresis << 17500 << 17445 << 0 << 75 << -75 << W;
    QTest::newRow("hysteresis 14000 -76")
        << Section::Hysteresis << 14000 << 13934 << 0 << 75 << -76 << O;
    // Table II, after effect: against the reading before the tests, 20 ft.
    QTest::newRow("aftereffect +30") << Section::AfterEffect << 0 << 50 << 0 << 30 << 30 << W;
    QTest::newRow("aftereffect +31") << Section::AfterEffect << 0 << 51 << 0 << 30 << 31 << O;
    QTest::newRow("aftereffect -30") << Section::AfterEffect << 0 << -10 << 0 << 30 << -30 << W;
    QTest::newRow("aftereffect -31") << Section::AfterEffect << 0 << -11 << 0 << 30 << -31 << O;
    // Table IV: 28.10 inHg moves the pointer -1,727 ft, 30.99 inHg +974 ft, 25 ft either way.
    QTest::newRow("baroscale 28.10 +25")
        << Section::BaroScale << 2810 << -1702 << 0 << 25 << 25 << W;
    QTest::newRow("baroscale 28.10 +26")
        << Section::BaroScale << 2810 << -1701 << 0 << 25 << 26 << O;
    QTest::newRow("baroscale 28.10 -25")
        << Section::BaroScale << 2810 << -1752 << 0 << 25 << -25 << W;
    QTest::newRow("baroscale 30.99 +26")
        << Section::BaroScale << 3099 << 1000 << 0 << 25 << 26 << O;
    QTest::newRow("baroscale 29.92 -25")
        << Section::BaroScale << 2992 << -25 << 0 << 25 << -25 << W;
}

void TestSections::verdictsAtTheTolerance() {
    QFETCH(Section, section);
    QFETCH(int, set);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, tolerance);
    QFETCH(int, error);
    QFETCH(StepVerdict, verdict);
    corrtest::TestRecord r = recordOf(wholeHeader());
    // What the step is compared with, recorded first.
    if (section == Section::Hysteresis)
        record(r, entry(Section::Scale, set, set == 17500 ? 17520 : 14010));
    if (section == Section::AfterEffect)
        record(r, entry(Section::AfterEffect, std::nullopt, 20));
    const bool leak = section == Section::Leak || section == Section::CaseLeak;
    const bool withSet = section == Section::Scale || section == Section::Hysteresis ||
                         section == Section::Friction || section == Section::BaroScale;
    record(r, entry(section, withSet ? std::optional(set) : std::nullopt, first,
                    leak ? std::optional(second) : std::nullopt));
    const corrtest::JudgedStep judged = corrtest::JudgeStep(r, r.steps.back());
    QCOMPARE(judged.planned.section, section);
    QCOMPARE(judged.planned.tolerance, std::optional(tolerance));
    QCOMPARE(judged.error, std::optional(error));
    QCOMPARE(judged.verdict, verdict);
}

void TestSections::plans_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("differential"); // hundredths of a psi, 0 unpressurized
    QTest::addColumn<int>("baroLowest");   // hundredths of an inHg, 0 for none
    QTest::addColumn<int>("baroHighest");
    QTest::addColumn<QString>("plan");
    // Unpressurized: the system evacuated to 1,000 ft above the field, 100
    // ft. Table I up to 12,000 with the hysteresis points 6,250 and 5,000
    // (50 and 40 percent, neither in the table) read without a verdict of
    // their own; Table III up to 10,000; no case leak below 18,000 ft; no
    // barometric scale without its range.
    QTest::newRow("12500") << 12500 << 0 << 0 << 0 << 0
                           << "leak 1000/100, scale -1000/20, scale 0/20, scale 500/20, "
                              "scale 1000/20, scale 1500/25, scale 2000/30, scale 3000/30, "
                              "scale 4000/35, scale 5000/-, scale 6000/40, scale 6250/-, "
                              "scale 8000/60, scale 10000/80, scale 12000/90, "
                              "hysteresis 6250/75, hysteresis 5000/75, aftereffect 0/-, "
                              "aftereffect 0/30, friction 1000/70, friction 2000/70, "
                              "friction 3000/70, friction 5000/70, friction 10000/80, "
                              "correspondence 0/125, correspondence 1000/125";
    // Pressurized to 4.00 psi at a field of 1,500 ft: 959.5 hPa less 275.8
    // is 683.7 hPa, 10,488 ft; 4.00 psi off sea level is 8,531 ft, 2
    // percent 170 ft. Hysteresis at 9,000 and 7,200; the case leak at
    // 18,000; Table IV from 28.50 to 30.90 within the scale's range.
    QTest::newRow("18000 pressurized")
        << 18000 << 1500 << 400 << 2850 << 3090
        << "leak 10488/170, scale -1000/20, scale 0/20, scale 500/20, scale 1000/20, "
           "scale 1500/25, scale 2000/30, scale 3000/30, scale 4000/35, scale 6000/40, "
           "scale 7200/-, scale 8000/60, scale 9000/-, scale 10000/80, scale 12000/90, "
           "scale 14000/100, scale 16000/110, scale 18000/120, hysteresis 9000/75, "
           "hysteresis 7200/75, aftereffect 1500/-, aftereffect 1500/30, friction 1000/70, "
           "friction 2000/70, friction 3000/70, friction 5000/70, friction 10000/80, "
           "friction 15000/90, caseleak 18000/100, baroscale 28.50/25, baroscale 29.00/25, "
           "baroscale 29.50/25, baroscale 29.92/25, baroscale 30.50/25, baroscale 30.90/25, "
           "correspondence 0/125, correspondence 1000/125";
    // 35,000 ft unpressurized: 40 percent is Table I's 14,000, so only
    // 17,500 is read beside the table.
    QTest::newRow("35000") << 35000 << 0 << 0 << 2810 << 3100
                           << "leak 1000/100, scale -1000/20, scale 0/20, scale 500/20, "
                              "scale 1000/20, scale 1500/25, scale 2000/30, scale 3000/30, "
                              "scale 4000/35, scale 6000/40, scale 8000/60, scale 10000/80, "
                              "scale 12000/90, scale 14000/100, scale 16000/110, "
                              "scale 17500/-, scale 18000/120, scale 20000/130, "
                              "scale 22000/140, scale 25000/155, scale 30000/180, "
                              "scale 35000/205, hysteresis 17500/75, hysteresis 14000/75, "
                              "aftereffect 0/-, aftereffect 0/30, friction 1000/70, "
                              "friction 2000/70, friction 3000/70, friction 5000/70, "
                              "friction 10000/80, friction 15000/90, friction 20000/100, "
                              "friction 25000/120, friction 30000/140, friction 35000/160, "
                              "caseleak 18000/100, baroscale 28.10/25, baroscale 28.50/25, "
                              "baroscale 29.00/25, baroscale 29.50/25, baroscale 29.92/25, "
                              "baroscale 30.50/25, baroscale 30.90/25, baroscale 30.99/25, "
                              "correspondence 0/125, correspondence 1000/125";
    // Above Table I's 50,000 ft only the static system and the
    // correspondence apply (and the barometric scale, where its range is given).
    QTest::newRow("60000") << 60000 << 0 << 0 << 0 << 0
                           << "leak 1000/100, correspondence 0/125, correspondence 1000/125";
}

void TestSections::plans() {
    QFETCH(int, maximum);
    QFETCH(int, field);
    QFETCH(int, differential);
    QFETCH(int, baroLowest);
    QFETCH(int, baroHighest);
    QFETCH(QString, plan);
    corrtest::TestHeader h = fixture::testHeader("N1", maximum);
    h.fieldElevation = field;
    h.system = {};
    if (differential != 0) {
        h.system.pressurized = true;
        h.system.cabinDifferential = differential;
    }
    if (baroLowest != 0) {
        h.system.baroLowest = baroLowest;
        h.system.baroHighest = baroHighest;
    }
    const auto steps = corrtest::PlanSteps(h, {{0, false}, {1000, false}});
    QCOMPARE(planWords(steps), plan);
    for (std::size_t i = 0; i < steps.size(); ++i)
        QCOMPARE(steps[i].number, static_cast<int>(i + 1));
}

void TestSections::pressures_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QString>("inHg");
    QTest::addColumn<QString>("hpa");
    // Table I's own pressure column, and hPa as 33.86389 hPa to the inHg.
    QTest::newRow("-1000") << -1000 << "31.018"
                           << "1050.4";
    QTest::newRow("0") << 0 << "29.921"
                       << "1013.2";
    QTest::newRow("10000") << 10000 << "20.577"
                           << "696.8";
    QTest::newRow("18000") << 18000 << "14.942"
                           << "506.0";
    QTest::newRow("35000") << 35000 << "7.041"
                           << "238.4";
    // The hysteresis points beside the table, from the troposphere's law
    // p = 1013.25 (1 - 0.0065 h / 288.15)^5.25588, h in metres.
    QTest::newRow("5000") << 5000 << "24.896"
                          << "843.1";
    QTest::newRow("6250") << 6250 << "23.753"
                          << "804.4";
    QTest::newRow("17500") << 17500 << "15.253"
                           << "516.5";
}

void TestSections::pressures() {
    QFETCH(int, altitude);
    QFETCH(QString, inHg);
    QFETCH(QString, hpa);
    corrtest::PlannedStep step;
    step.section = Section::Scale;
    step.role = corrtest::StepRole::Scale;
    step.altitude = altitude;
    QCOMPARE(QString::fromStdString(corrtest::InHgText(corrtest::StepPressureInHg(step))), inHg);
    QCOMPARE(QString::fromStdString(corrtest::HpaText(corrtest::StepPressureHpa(step))), hpa);
    // A barometric scale step shows its setting.
    step.section = Section::BaroScale;
    step.role = corrtest::StepRole::BaroScale;
    step.setting = 2810;
    QCOMPARE(QString::fromStdString(corrtest::InHgText(corrtest::StepPressureInHg(step))),
             QString("28.100"));
    QCOMPARE(QString::fromStdString(corrtest::HpaText(corrtest::StepPressureHpa(step))),
             QString("951.6"));
}

void TestSections::leakLimit_data() {
    QTest::addColumn<int>("differential");
    QTest::addColumn<int>("tolerance");
    // 2 percent of the pressure altitude of 1013.25 hPa less the differential.
    QTest::newRow("unpressurized") << 0 << 100;
    QTest::newRow("1.00 psi: 1,937 ft, 38 ft, so 100") << 100 << 100;
    QTest::newRow("4.00 psi: 8,531 ft") << 400 << 170;
    QTest::newRow("8.60 psi: 22,421 ft") << 860 << 448;
    QTest::newRow("9.40 psi: 25,670 ft") << 940 << 513;
}

void TestSections::leakLimit() {
    QFETCH(int, differential);
    QFETCH(int, tolerance);
    corrtest::AltimeterSystem system;
    if (differential != 0) {
        system.pressurized = true;
        system.cabinDifferential = differential;
    }
    QCOMPARE(corrtest::LeakTolerance(system), tolerance);
}

void TestSections::sectionsRefused_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("pressurized");
    QTest::addColumn<int>("differential");
    QTest::addColumn<int>("baroLowest");
    QTest::addColumn<int>("baroHighest");
    QTest::addColumn<QString>("message");
    QTest::newRow("case leak below 18000")
        << 12500 << "caseleak" << false << 0 << 0 << 0
        << "the section caseleak cannot be tested: the maximum 12500 ft does not reach 18000 ft";
    QTest::newRow("barometric scale without its range")
        << 12500 << "baroscale" << false << 0 << 0 << 0
        << "the section baroscale cannot be tested: the description gives no barometric scale "
           "range";
    QTest::newRow("scale above Table I")
        << 51000 << "scale" << false << 0 << 0 << 0
        << "the section scale cannot be tested: the maximum 51000 ft lies above Table I's last "
           "altitude, 50000 ft";
    QTest::newRow("asked twice") << 12500 << "scale scale" << false << 0 << 0 << 0
                                 << "the section scale is asked for twice";
    QTest::newRow("pressurized without differential")
        << 12500 << "" << true << 0 << 0 << 0
        << "a pressurized aircraft needs its maximum cabin differential";
    QTest::newRow("differential unpressurized")
        << 12500 << "" << false << 600 << 0 << 0
        << "a maximum cabin differential is given only for a pressurized aircraft";
    QTest::newRow("range outside Table IV")
        << 12500 << "" << false << 0 << 3100 << 3200
        << "the barometric scale range 31.00 to 32.00 inHg holds no setting of Table IV (28.10 "
           "to 30.99 inHg)";
    QTest::newRow("range upside down")
        << 12500 << "" << false << 0 << 3050 << 2900
        << "the barometric scale's lowest setting must lie below its highest";
}

void TestSections::sectionsRefused() {
    QFETCH(int, maximum);
    QFETCH(QString, asked);
    QFETCH(bool, pressurized);
    QFETCH(int, differential);
    QFETCH(int, baroLowest);
    QFETCH(int, baroHighest);
    QFETCH(QString, message);
    corrtest::TestHeader h = fixture::testHeader("N1", maximum);
    h.system = {};
    for (const QString& name : asked.split(' ', Qt::SkipEmptyParts))
        h.system.sections.push_back(*corrtest::SectionNamed(name.toStdString()));
    h.system.pressurized = pressurized;
    if (differential != 0)
        h.system.cabinDifferential = differential;
    if (baroLowest != 0) {
        h.system.baroLowest = baroLowest;
        h.system.baroHighest = baroHighest;
    }
    try {
        corrtest::PlanSteps(h, {});
        QFAIL("the sections were taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), corrtest::ErrorKind::HeaderIncomplete);
        QCOMPARE(QString(e.what()), message);
    }
}

void TestSections::stepsRefused_data() {
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("message");
    QTest::newRow("altitude not in Table I")
        << Section::Scale << 11000
        << "scale: 11000 ft is not a step of its plan (-1000, 0, 500, 1000, 1500, 2000, 3000, "
           "4000, 5000, 6000, 6250, 8000, 10000, 12000 ft)";
    QTest::newRow("friction above the maximum")
        << Section::Friction << 15000
        << "friction: 15000 ft is not a step of its plan (1000, 2000, 3000, 5000, 10000 ft)";
    QTest::newRow("setting not in Table IV")
        << Section::BaroScale << 2820
        << "baroscale: 28.20 inHg is not a step of its plan (28.50, 29.00, 29.50, 29.92, "
           "30.50, 30.90 inHg)";
    QTest::newRow("setting outside the instrument's range")
        << Section::BaroScale << 2810
        << "baroscale: 28.10 inHg is not a step of its plan (28.50, 29.00, 29.50, 29.92, "
           "30.50, 30.90 inHg)";
    QTest::newRow("section not asked")
        << Section::CaseLeak << 18000 << "test 1 does not ask for the section caseleak";
    QTest::newRow("correspondence") << Section::Correspondence << 1000
                                    << "a correspondence reading is recorded with test point";
    QTest::newRow("recorded twice")
        << Section::Scale << 10000
        << "step 1 (scale at 10000 ft) is recorded; remove it first with test remove 1 1 to "
           "take the reading again";
    QTest::newRow("reading past the limit")
        << Section::Scale << 10000 << "scale: 200001 ft lies past 200000 ft either way";
}

void TestSections::stepsRefused() {
    QFETCH(Section, section);
    QFETCH(int, set);
    QFETCH(QString, message);
    corrtest::TestHeader h = fixture::testHeader("N1", 12500);
    h.system = {{Section::Scale, Section::Hysteresis, Section::Friction, Section::BaroScale,
                 Section::Correspondence},
                false,
                {},
                2850,
                3090};
    corrtest::TestRecord r = recordOf(h);
    record(r, entry(Section::Scale, 10000, 10010));
    const std::vector<corrtest::Step> before = r.steps;
    const std::int32_t reading = QTest::currentDataTag() == QString("reading past the limit")
                                     ? corrtest::kReadingLimit + 1
                                     : set;
    try {
        corrtest::MakeStep(r, entry(section, set, reading));
        QFAIL("the step was taken");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), corrtest::ErrorKind::BadStep);
        QCOMPARE(QString(e.what()), message);
    }
    QCOMPARE(r.steps, before);
}

void TestSections::stepsKeepTheirNumbers() {
    corrtest::TestRecord r = recordOf(wholeHeader());
    // Numbered in the order recorded, after the points; the after effect's
    // first reading is the one before the tests.
    r.points.push_back(corrtest::MakePoint(0, 0, {}, 0));
    r.pointNumbers.push_back(1);
    const corrtest::Step before = corrtest::MakeStep(r, entry(Section::AfterEffect, {}, 20));
    QCOMPARE(before.number, 2);
    r.steps.push_back(before);
    const corrtest::Step after = corrtest::MakeStep(r, entry(Section::AfterEffect, {}, 40));
    QCOMPARE(after.number, 3);
    QCOMPARE(after.planned, before.planned + 1);
    r.steps.push_back(after);
    QCOMPARE(corrtest::JudgeStep(r, after).error, std::optional(20));
    // What fills each planned step: the point at its altitude, the step of its number.
    const auto planned = [&](int number) { return r.plan.at(std::size_t(number - 1)); };
    const auto pointAt = [&](std::int32_t altitude) {
        return *std::find_if(r.plan.begin(), r.plan.end(), [&](const corrtest::PlannedStep& p) {
            return p.role == corrtest::StepRole::Point && p.altitude == altitude;
        });
    };
    QCOMPARE(corrtest::RecordedAs(r, pointAt(0)), std::optional(1));
    QCOMPARE(corrtest::RecordedAs(r, pointAt(1000)), std::nullopt);
    QCOMPARE(corrtest::RecordedAs(r, planned(before.planned)), std::optional(2));
    QCOMPARE(corrtest::RecordedAs(r, planned(after.planned)), std::optional(3));
    QCOMPARE(corrtest::RecordedAs(r, planned(1)), std::nullopt); // the leak
    // Removing the first and taking it again fills the same planned step
    // under a new number; the other keeps its own.
    r.steps.erase(r.steps.begin());
    const corrtest::Step again = corrtest::MakeStep(r, entry(Section::AfterEffect, {}, 35));
    QCOMPARE(again.number, 4);
    QCOMPARE(again.planned, before.planned);
    QCOMPARE(corrtest::RecordedAs(r, planned(before.planned)), std::nullopt);
    r.steps.push_back(again);
    QCOMPARE(corrtest::RecordedAs(r, planned(before.planned)), std::optional(4));
    QCOMPARE(corrtest::JudgeStep(r, after).error, std::optional(5));
    // With the reading before the tests removed, the one after waits for it.
    r.steps.pop_back();
    QCOMPARE(corrtest::JudgeStep(r, after).verdict, StepVerdict::Pending);
    // Nor is a removed number given again: the next follows the highest removed.
    r.highestRemoved = 4;
    QCOMPARE(corrtest::MakeStep(r, entry(Section::AfterEffect, {}, 35)).number, 5);
}

void TestSections::result() {
    // 12,500 ft, leak, scale and hysteresis only, with one correspondence point.
    corrtest::TestHeader h = fixture::testHeader("N1", 12500);
    h.system.sections = {Section::Leak, Section::Scale, Section::Hysteresis,
                         Section::Correspondence};
    corrtest::TestRecord r = recordOf(h);
    r.points.push_back(corrtest::MakePoint(1000, 1000, {}, 1000));
    record(r, entry(Section::Leak, {}, 1000, 950));
    const std::vector<int> scaleAltitudes = {-1000, 0,    500,  1000, 1500, 2000, 3000,
                                             4000,  5000, 6000, 6250, 8000, 10000};
    for (const int at : scaleAltitudes)
        record(r, entry(Section::Scale, at, at + 10));
    record(r, entry(Section::Hysteresis, 6250, 6300));
    record(r, entry(Section::Hysteresis, 5000, 5050));
    // Scale at 12,000 ft is missing.
    QCOMPARE(corrtest::SystemResult(r), corrtest::Result::Fail);
    const auto states = corrtest::SectionStates(r);
    QCOMPARE(states.size(), std::size_t{4});
    QCOMPARE(states[1].section, Section::Scale);
    QCOMPARE(states[1].planned, 14);
    QCOMPARE(states[1].recorded, 13);
    QVERIFY(!states[1].complete);
    // Tested to 11,000 ft, the scale needs no step above it.
    r.testedTo = 11000;
    QVERIFY(corrtest::SectionStates(r, r.testedTo)[1].complete);
    QCOMPARE(corrtest::SystemResult(r), corrtest::Result::Pass);
    // A step outside its tolerance fails it, and so does a refused reading.
    record(r, entry(Section::Scale, 12000, 12091));
    QCOMPARE(corrtest::SystemResult(r), corrtest::Result::Fail);
    r.steps.pop_back();
    r.refusals.push_back({3000, {}, "refused"});
    QCOMPARE(corrtest::SystemResult(r), corrtest::Result::Fail);
    r.refusals.clear();
    // A hysteresis reading whose scale reading is gone waits, and fails.
    std::erase_if(r.steps, [&](const corrtest::Step& s) {
        return s.section == Section::Scale && r.plan[s.planned - 1].altitude == 5000;
    });
    QCOMPARE(corrtest::JudgedSteps(r).back().verdict, StepVerdict::Pending);
    QCOMPARE(corrtest::SystemResult(r), corrtest::Result::Fail);
    // The tested-to altitude lies below the maximum.
    QVERIFY_THROWS_EXCEPTION(corrtest::Error, corrtest::CheckTestedTo(r, 12500));
    corrtest::CheckTestedTo(r, 12400);
}

// Each section's state in words: the correspondence section's points are
// advice, so its words count points recorded beside those proposed.
void TestSections::sectionStateWords_data() {
    QTest::addColumn<corrtest::SectionState>("state");
    QTest::addColumn<QString>("words");
    QTest::newRow("correspondence, complete")
        << corrtest::SectionState{Section::Correspondence, 6, 1, 2, 1, true}
        << "correspondence: 2 points recorded (6 proposed), complete";
    QTest::newRow("correspondence, one point, more than proposed")
        << corrtest::SectionState{Section::Correspondence, 0, 1, 1, 1, true}
        << "correspondence: 1 point recorded (none proposed), complete";
    QTest::newRow("correspondence, none recorded")
        << corrtest::SectionState{Section::Correspondence, 4, 1, 0, 0, false}
        << "correspondence: 0 points recorded (4 proposed), not complete";
    QTest::newRow("scale, tested to a lower altitude")
        << corrtest::SectionState{Section::Scale, 14, 13, 13, 13, true}
        << "scale: 13 recorded of 14 planned, complete";
    QTest::newRow("leak, not complete") << corrtest::SectionState{Section::Leak, 1, 1, 0, 0, false}
                                        << "leak: 0 recorded of 1 planned, not complete";
}

void TestSections::sectionStateWords() {
    QFETCH(corrtest::SectionState, state);
    QFETCH(QString, words);
    QCOMPARE(QString::fromStdString(corrtest::SectionStateWords(state)), words);
}

QTEST_APPLESS_MAIN(TestSections)
#include "tst_sections.moc"
