#pragma once

// The altimeter system check of 14 CFR 91.411 as sections of a test record:
// the static pressure system test of Part 43 Appendix E (a), the altimeter
// tests of (b) and the correspondence test of (c). The plan of each section
// follows from the header (the maximum altitude, the field, whether the
// aircraft is pressurized, the barometric scale's range), every tolerance
// from the regulation's tables (atmosphere/appendixe.h), every pressure
// from the standard atmosphere (atmosphere/atmosphere.h). No tolerance is
// ever interpolated: a step is a table's row or it is refused.
//
// The verdict of a step: its error is the reading minus what it should read,
// and it is within when |error| <= its tolerance. What it should read:
//   leak, caseleak   the start indication; the reading is the one after the minute
//   scale            the set altitude (Table I)
//   hysteresis       the scale error run's reading at the same altitude (Table II)
//   aftereffect      the reading at atmospheric pressure before the tests (Table II)
//   friction         no change on vibration (Table III)
//   baroscale        Table IV's pressure-altitude difference for the setting
//
// The static system's limit, (a) as 14 CFR 25.1325(c)(2) words it: 100 ft
// in one minute unpressurized, evacuated to 1,000 ft above the field; for a
// pressurized aircraft, evacuated by the maximum cabin differential, the
// larger of 100 ft and 2 percent of the altitude equivalent to that
// differential (the pressure altitude of the standard sea-level pressure
// less the differential), in whole feet, rounded down.

#include "corrtest/corrtest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corrtest {

// "leak", "scale", "hysteresis", "aftereffect", "friction", "caseleak",
// "baroscale", "correspondence".
const char* SectionName(Section section);
std::optional<Section> SectionNamed(std::string_view name);
// The role's stored name: "leak", "scale", "scaleReference", ...
const char* RoleName(StepRole role);
std::optional<StepRole> RoleNamed(std::string_view name);

// The altitude a pressurized aircraft's limit is 2 percent of, and the
// pressure it stands for.
inline constexpr int kLeakPercent = 2;                    // 25.1325(c)(2)(ii)
inline constexpr std::int32_t kLeakToleranceFeet = 100;   // 25.1325(c)(2)(i) and (ii)
inline constexpr std::int32_t kLeakAboveFieldFeet = 1000; // 25.1325(c)(2)(i)
inline constexpr double kHpaPerPsi = 68.94757293168;      // 1 lbf/in2
// The scale error table's top: the altimeter sections need a maximum within it.
inline constexpr std::int32_t kAltimeterTablesTop = 50000;
// The largest reading, start or change a section takes, either sign, in feet.
inline constexpr std::int32_t kReadingLimit = 200000;

// A section that does not apply to a header, and why, in words the plan shows.
struct SectionNote {
    Section section;
    std::string why;
};
// The sections that apply to `header`, in kSections order; `notes`, when
// given, gets the reason of each that does not (case leak below 18,000 ft,
// no barometric range, a maximum above Table I).
std::vector<Section> SectionsThatApply(const TestHeader& header,
                                       std::vector<SectionNote>* notes = nullptr);
// The sections the header asks for: its own list, or every one that
// applies. Raises Error (HeaderIncomplete) for a section that cannot apply
// (with the reason), one asked twice, a barometric range outside Table IV's
// or upside down, a cabin differential without pressurization or missing
// with it.
std::vector<Section> AskedSections(const TestHeader& header);

// The leak section's altitude and tolerance for `header`; raises Error
// (HeaderIncomplete) for a differential the standard atmosphere cannot hold.
std::int32_t LeakAltitude(const TestHeader& header);
std::int32_t LeakTolerance(const AltimeterSystem& system);

// The plan of every asked section, numbered from 1 in kSections order; the
// correspondence section takes `proposed` (ProposePoints) as its steps.
// Raises Error (HeaderIncomplete) as AskedSections does.
std::vector<PlannedStep> PlanSteps(const TestHeader& header,
                                   const std::vector<PlannedPoint>& proposed);

// The pressure the test set holds for a step, or the scale setting of a
// barometric scale step: in inHg, and in hPa.
double StepPressureInHg(const PlannedStep& step);
double StepPressureHpa(const PlannedStep& step);
// "20.577", "1013.2": the pressures as the plan shows them.
std::string InHgText(double inHg);
std::string HpaText(double hpa);
// A setting in hundredths: "28.10".
std::string SettingText(std::int32_t hundredths);
// A barometric scale setting as typed, in inHg to two decimals ("28.10") or
// with its unit ("28.10inHg", "951.6 hPa"), as hundredths of an inHg.
// Raises Error (BadStep) with the reason for text that is none; a setting
// between Table IV's is MakeStep's to refuse.
std::int32_t ReadSetting(std::string_view text);

// A reading as typed for a section, before it is a step of the record.
struct StepEntry {
    Section section = Section::Leak;
    std::optional<std::int32_t> set;     // scale, hysteresis, friction
    std::optional<std::int32_t> setting; // baroscale, hundredths of an inHg
    std::int32_t first = 0;
    std::optional<std::int32_t> second; // leak, caseleak
};
// The fields a section's step takes, each needed, as `gillham test record`
// and the window name them: leak and caseleak "start" "after"; scale and
// hysteresis "set" "reading"; aftereffect "reading"; friction "set"
// "change"; baroscale "setting" "reading". None for the correspondence
// section, whose readings are points. "set" and "setting" say which step
// (StepEntry::set, ::setting), "start", "reading" and "change" are
// StepEntry::first, "after" is ::second.
std::vector<const char*> StepFieldNames(Section section);

// The step of `record`'s plan that `entry` fills, numbered as planned.
// Raises Error (BadStep) with the reason: a section not asked for, the
// correspondence section (its points are recorded as points), an altitude or
// setting that is not a step of the section's plan (naming those that are),
// a step already recorded (remove it first), a reading past kReadingLimit;
// and (TestFinished) for a finished test.
Step MakeStep(const TestRecord& record, const StepEntry& entry);

enum class StepVerdict {
    Within,
    Outside,
    Reference, // taken for another step's comparison only
    Pending,   // the reading it is compared with is not recorded
};
// "within", "outside", "reference", "pending".
const char* VerdictName(StepVerdict verdict);

struct JudgedStep {
    PlannedStep planned;
    Step step;
    std::optional<std::int32_t> error;
    StepVerdict verdict = StepVerdict::Pending;
    friend bool operator==(const JudgedStep&, const JudgedStep&) = default;
};
// A recorded step of `record` judged against its plan and the other steps.
JudgedStep JudgeStep(const TestRecord& record, const Step& step);
std::vector<JudgedStep> JudgedSteps(const TestRecord& record);
// The number of the step or point of `record` that fills the planned step
// `planned`: for a correspondence point, the first recorded point at its
// altitude (the technician may take a point twice); none while it waits.
std::optional<int> RecordedAs(const TestRecord& record, const PlannedStep& planned);

// How far a section is: its planned steps, those a finish needs (every one,
// or only those at or below the altitude tested to), and those recorded.
struct SectionState {
    Section section = Section::Leak;
    int planned = 0;
    int needed = 0;
    int recorded = 0;
    int neededRecorded = 0; // of those a finish needs
    bool complete = false;
    friend bool operator==(const SectionState&, const SectionState&) = default;
};
// Every asked section of `record`, tested to `testedTo` when given (else to
// its maximum). The correspondence section is complete with a recorded
// point: its proposed points are advice the technician may move (Appendix E
// (c) asks for a sufficient number).
std::vector<SectionState> SectionStates(const TestRecord& record,
                                        std::optional<std::int32_t> testedTo = std::nullopt);
// A section's state as the tool, the worksheet and the window word it:
// "scale: 13 recorded of 14 planned, not complete"; the correspondence
// section's points as the advice they are, "correspondence: 2 points
// recorded (6 proposed), complete".
std::string SectionStateWords(const SectionState& state);

// The maximum altitude to which the altimeters and the altitude reporting
// system were tested, in feet: the altitude 14 CFR 91.411(d) allows no IFR
// flight in controlled airspace above. Every record and worksheet takes it
// from here: the one stated at its finish, or the test's maximum.
std::int32_t TestedTo(const TestRecord& record);
// Raises Error (BadPoint) for an altitude tested to that is not below the
// maximum, or below the test's range.
void CheckTestedTo(const TestRecord& record, std::int32_t testedTo);

// PASS only when every asked section is complete (to the altitude tested
// to), every recorded step and point is within its tolerance, no step waits
// for its comparison, and no reading was refused. A record of an older
// program, with no plan, is judged on its points as OverallResult does.
Result SystemResult(const TestRecord& record);

// Where a planned step is: "at 10000 ft (20.577 inHg, 696.8 hPa)", or
// "setting 28.10 inHg (951.6 hPa), difference -1727 ft".
std::string PlannedWhere(const PlannedStep& step);
// A recorded step as the tool and the worksheet tell it: "step 5: scale at
// 10000 ft (20.577 inHg, 696.8 hPa), reading 10060 ft, error +60 ft, within 80 ft".
std::string StepWords(const JudgedStep& step);

} // namespace corrtest
