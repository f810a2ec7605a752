/*
 * Turns a test header into a numbered plan of steps, matches typed readings to that plan, and
 * judges the recorded readings up to one pass or fail. AskedSections checks the header and
 * PlanSteps builds the plan from it; MakeStep then gives a reading its own number plus the number
 * of the planned step it fills. Judging and section progress follow that link from Step::planned
 * to PlannedStep::number. Errors are worked out from the record on each call, so adding or
 * removing one reading can change the verdict of another. Nothing here alters the record: storing
 * a plan or step is left to the caller.
 */
#include "corrtest/sections.h"

#include "atmosphere/appendixe.h"
#include "atmosphere/atmosphere.h"
#include "common/textutil.h"
#include "corrtest/pointtable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace corrtest {

namespace {

namespace ae = atmosphere::appendixe;

// Serves both directions of lookup. The count is explicit, so raising it without adding an entry
// would leave a pair with a null name for SectionNamed to compare against.
constexpr std::array<std::pair<Section, const char*>, 8> kSectionNames = {{
    {Section::Leak, "leak"},
    {Section::Scale, "scale"},
    {Section::Hysteresis, "hysteresis"},
    {Section::AfterEffect, "aftereffect"},
    {Section::Friction, "friction"},
    {Section::CaseLeak, "caseleak"},
    {Section::BaroScale, "baroscale"},
    {Section::Correspondence, "correspondence"},
}};

// RoleNamed matches these texts exactly, case included, so a changed text makes names stored under
// the old one unreadable.
constexpr std::array<std::pair<StepRole, const char*>, 11> kRoleNames = {{
    {StepRole::Leak, "leak"},
    {StepRole::Scale, "scale"},
    {StepRole::ScaleReference, "scaleReference"},
    {StepRole::HysteresisFirst, "hysteresisFirst"},
    {StepRole::HysteresisSecond, "hysteresisSecond"},
    {StepRole::AfterEffectBefore, "aftereffectBefore"},
    {StepRole::AfterEffectAfter, "aftereffectAfter"},
    {StepRole::Friction, "friction"},
    {StepRole::CaseLeak, "caseleak"},
    {StepRole::BaroScale, "baroscale"},
    {StepRole::Point, "point"},
}};

// Being noreturn lets LeakTolerance and LeakAltitude end a catch block with this call and no
// return value.
[[noreturn]] void badHeader(const std::string& message) {
    throw Error(ErrorKind::HeaderIncomplete, message);
}

[[noreturn]] void badStep(const std::string& message) {
    throw Error(ErrorKind::BadStep, message);
}

std::string feet(std::int64_t value) {
    return std::to_string(value) + " ft";
}

// A Table IV setting as the table prints it, in hundredths of an inHg.
std::int32_t hundredths(double inHg) {
    // Rounds to nearest, because a product such as 2809.9999 must become 2810; cutting it to 2809
    // would keep a typed 28.10 from matching its row.
    return static_cast<std::int32_t>(std::lround(inHg * 100.0));
}

bool hasSection(const std::vector<Section>& sections, Section section) {
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

// These sections are planned from tables that end at kAltimeterTablesTop. Leak, barometric scale
// and correspondence are not held to that limit.
bool altimeterSection(Section s) {
    return s == Section::Scale || s == Section::Hysteresis || s == Section::AfterEffect ||
           s == Section::Friction || s == Section::CaseLeak;
}

// Multiplies before dividing, since percent / 100 alone would be 0 in whole numbers: 35,000 at 40
// percent is 1,400,000 / 100 = 14,000. The product has to fit 32 bits.
std::int32_t hysteresisAltitude(std::int32_t maximum, int percent) {
    // The maximum is on the 100-ft grid, so either point is a whole foot.
    return maximum * percent / 100;
}

// Only an exact row counts. An altitude between two rows is absent, and PlanSteps then plans a
// reference reading for it.
bool inTableI(std::int32_t altitude) {
    return std::any_of(ae::kScaleError.begin(), ae::kScaleError.end(),
                       [&](const ae::ScaleErrorRow& r) { return r.feet == altitude; });
}

// The roles whose pressure does not follow from the maximum: a finish
// tested to a lower altitude still needs them.
bool neededAtAnyAltitude(StepRole role) {
    // SectionStates needs steps of the other roles only at or below the altitude tested to.
    // Without this exception a field lying above that altitude would drop the after effect and
    // barometric scale steps, which are planned at the field elevation.
    return role == StepRole::Leak || role == StepRole::AfterEffectBefore ||
           role == StepRole::AfterEffectAfter || role == StepRole::BaroScale;
}

// The pointer leads into record.plan and lasts only while that vector is unchanged. It is null
// when no step has the number, as in a record without a plan.
const PlannedStep* plannedNumbered(const TestRecord& record, int number) {
    for (const PlannedStep& p : record.plan)
        if (p.number == number)
            return &p;
    return nullptr;
}

// The recorded step that fills the planned step `planned`.
const Step* recordedNumbered(const TestRecord& record, int planned) {
    // The first match is enough, because MakeStep refuses to fill a planned step that already has
    // a reading.
    for (const Step& s : record.steps)
        if (s.planned == planned)
            return &s;
    return nullptr;
}

// The number the next step or point of `record` takes: after every one it
// holds and every one removed.
int nextNumber(const TestRecord& record) {
    // Steps and points share one run of numbers. With 7 removed, points up to 4 and steps up to 6,
    // the next is 8, so a removed number is not given to a different reading.
    int last = record.highestRemoved;
    for (const int n : record.pointNumbers)
        last = std::max(last, n);
    for (const Step& s : record.steps)
        last = std::max(last, s.number);
    return last + 1;
}

// The recorded step of `role` at `altitude`, if any.
const Step* recordedAt(const TestRecord& record, std::initializer_list<StepRole> roles,
                       std::optional<std::int32_t> altitude) {
    // Searches the plan, since role and altitude are taken from the planned step. A planned step
    // that fits but has no reading is passed over and the search goes on; an empty altitude
    // accepts any.
    for (const PlannedStep& p : record.plan) {
        if (std::find(roles.begin(), roles.end(), p.role) == roles.end())
            continue;
        if (altitude && p.altitude != *altitude)
            continue;
        if (const Step* s = recordedNumbered(record, p.number))
            return s;
    }
    return nullptr;
}

std::string fixed(double value, int decimals) {
    // Holds 31 characters and the closing null; snprintf cuts longer text instead of writing past
    // the end.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

} // namespace

// The text is a literal and needs no freeing. A value absent from the table gives an empty string,
// not null.
const char* SectionName(Section section) {
    for (const auto& [s, name] : kSectionNames)
        if (s == section)
            return name;
    return "";
}

std::optional<Section> SectionNamed(std::string_view name) {
    for (const auto& [s, n] : kSectionNames)
        if (name == n)
            return s;
    return std::nullopt;
}

const char* RoleName(StepRole role) {
    for (const auto& [r, name] : kRoleNames)
        if (r == role)
            return name;
    return "";
}

std::optional<StepRole> RoleNamed(std::string_view name) {
    for (const auto& [r, n] : kRoleNames)
        if (name == n)
            return r;
    return std::nullopt;
}

// Each section ends either in the returned list or with exactly one note, because the first reason
// that fits skips the remaining checks. AskedSections relies on this to find a reason for every
// section left out. Notes are appended, so earlier contents of the vector stay.
std::vector<Section> SectionsThatApply(const TestHeader& header, std::vector<SectionNote>* notes) {
    std::vector<Section> applying;
    const auto note = [&](Section s, std::string why) {
        if (notes)
            notes->push_back({s, std::move(why)});
    };
    const std::int32_t maximum = header.maximumAltitude;
    for (const Section s : kSections) {
        // A maximum of exactly 50,000 ft still applies; 50,100 ft rules out all the altimeter
        // sections.
        if (altimeterSection(s) && maximum > kAltimeterTablesTop) {
            note(s, "the maximum " + feet(maximum) + " lies above Table I's last altitude, " +
                        feet(kAltimeterTablesTop));
            continue;
        }
        // Below the first friction row the section would be planned with no steps at all. A
        // maximum equal to that row's altitude keeps it.
        if (s == Section::Friction && maximum < ae::kFriction.front().feet) {
            note(s, "the maximum " + feet(maximum) + " lies below Table III's first altitude, " +
                        feet(ae::kFriction.front().feet));
            continue;
        }
        if (s == Section::CaseLeak && maximum < ae::kCaseLeakFeet) {
            note(s, "the maximum " + feet(maximum) + " does not reach " + feet(ae::kCaseLeakFeet));
            continue;
        }
        // Testing the lowest setting is enough on the way through AskedSections, which has already
        // made sure that both limits are given or neither.
        if (s == Section::BaroScale && !header.system.baroLowest) {
            note(s, "the description gives no barometric scale range");
            continue;
        }
        applying.push_back(s);
    }
    return applying;
}

// The header's own values are checked before any section is considered, because later steps build
// on them: PlanSteps dereferences both barometric limits without testing them again.
std::vector<Section> AskedSections(const TestHeader& header) {
    const AltimeterSystem& sys = header.system;
    // One comparison catches both mismatches, pressurized without a differential and a
    // differential without pressurization; the flag then picks the message.
    if (sys.pressurized != sys.cabinDifferential.has_value())
        badHeader(sys.pressurized ? "a pressurized aircraft needs its maximum cabin differential"
                                  : "a maximum cabin differential is given only for a "
                                    "pressurized aircraft");
    if (sys.cabinDifferential && *sys.cabinDifferential <= 0)
        badHeader("the maximum cabin differential must be above 0 psi");
    if (sys.baroLowest.has_value() != sys.baroHighest.has_value())
        badHeader("the barometric scale range needs both its lowest and its highest setting");
    if (sys.baroLowest) {
        // Takes the first and last rows as the lowest and highest settings, so the table has to
        // stay in ascending order.
        const std::int32_t low = hundredths(ae::kBarometricScale.front().inHg);
        const std::int32_t high = hundredths(ae::kBarometricScale.back().inHg);
        if (*sys.baroLowest >= *sys.baroHighest)
            badHeader("the barometric scale's lowest setting must lie below its highest");
        // Only a range wholly outside the table is refused. One that reaches past either end is
        // accepted, and PlanSteps takes the rows inside it.
        if (*sys.baroHighest < low || *sys.baroLowest > high)
            badHeader("the barometric scale range " + SettingText(*sys.baroLowest) + " to " +
                      SettingText(*sys.baroHighest) + " inHg holds no setting of Table IV (" +
                      SettingText(low) + " to " + SettingText(high) + " inHg)");
    }
    std::vector<SectionNote> notes;
    std::vector<Section> applying = SectionsThatApply(header, &notes);
    // An empty list means no choice was made, so everything that applies is tested and the notes
    // on the rest are dropped without an error.
    if (sys.sections.empty())
        return applying;
    std::vector<Section> asked;
    for (const Section s : kSections) {
        // Walking kSections instead of the header's list gives the result, and so the plan's
        // numbers, a fixed order however the header lists its sections.
        const auto n = std::count(sys.sections.begin(), sys.sections.end(), s);
        if (n > 1)
            badHeader(std::string("the section ") + SectionName(s) + " is asked for twice");
        if (n == 0)
            continue;
        // A section that does not apply has its note, so this loop ends by throwing and the
        // section never reaches the push below.
        if (!hasSection(applying, s))
            for (const SectionNote& note : notes)
                if (note.section == s)
                    badHeader(std::string("the section ") + SectionName(s) +
                              " cannot be tested: " + note.why);
        asked.push_back(s);
    }
    return asked;
}

std::int32_t LeakTolerance(const AltimeterSystem& system) {
    if (!system.pressurized || !system.cabinDifferential)
        return kLeakToleranceFeet;
    // The differential is held in hundredths of a psi: 900 is 9.00 psi, which takes about 620.5
    // hPa off the sea-level pressure.
    const double hpa = atmosphere::kSeaLevelHpa - *system.cabinDifferential / 100.0 * kHpaPerPsi;
    try {
        const double equivalent = atmosphere::PressureAltitudeFeet(hpa);
        // Rounding down keeps the limit from growing past the 2 percent: 24,060 ft gives 481.2, so
        // 481 ft. Below 5,000 ft the share is under 100 and the fixed 100 ft applies instead.
        const auto percent = static_cast<std::int32_t>(std::floor(equivalent * kLeakPercent / 100));
        return std::max(kLeakToleranceFeet, percent);
    } catch (const atmosphere::Error& e) {
        // Turns the atmosphere's error into HeaderIncomplete, so callers meet a single kind of
        // error for a header that cannot be planned.
        badHeader("the maximum cabin differential " + SettingText(*system.cabinDifferential) +
                  " psi leaves no pressure the standard atmosphere holds: " + e.what());
    }
}

std::int32_t LeakAltitude(const TestHeader& header) {
    const AltimeterSystem& sys = header.system;
    // Unpressurized, the altitude is simply the field plus 1,000 ft: a field at 620 ft gives 1,620
    // ft.
    if (!sys.pressurized || !sys.cabinDifferential)
        return header.fieldElevation + kLeakAboveFieldFeet;
    try {
        // Starts from the pressure at the field, whereas LeakTolerance takes the same differential
        // off the sea-level pressure. The two results differ for a field away from sea level, so
        // one cannot stand in for the other.
        const double field = atmosphere::PressureHpa(header.fieldElevation);
        const double hpa = field - *sys.cabinDifferential / 100.0 * kHpaPerPsi;
        return static_cast<std::int32_t>(std::lround(atmosphere::PressureAltitudeFeet(hpa)));
    } catch (const atmosphere::Error& e) {
        badHeader("the maximum cabin differential " + SettingText(*sys.cabinDifferential) +
                  " psi below the field's pressure leaves no pressure the standard atmosphere "
                  "holds: " +
                  e.what());
    }
}

// Section order, then the order of the add calls within a section, fixes the numbers that recorded
// steps refer to. Changing either renumbers the plan, and a record has to keep the plan its steps
// were numbered against.
std::vector<PlannedStep> PlanSteps(const TestHeader& header,
                                   const std::vector<PlannedPoint>& proposed) {
    const std::vector<Section> asked = AskedSections(header);
    const std::int32_t maximum = header.maximumAltitude;
    const std::int32_t field = header.fieldElevation;
    std::vector<PlannedStep> plan;
    // The returned reference points into the plan and may dangle after the next add, so the extra
    // fields of a step are set at once, before another is added.
    const auto add = [&](Section section, StepRole role, std::int32_t altitude,
                         std::optional<std::int32_t> tolerance) -> PlannedStep& {
        PlannedStep step;
        // Taken from the size before the push, so numbers start at 1 and run on across sections
        // without gaps.
        step.number = static_cast<int>(plan.size()) + 1;
        step.section = section;
        step.role = role;
        step.altitude = altitude;
        step.tolerance = tolerance;
        plan.push_back(step);
        return plan.back();
    };
    // Both altitudes are computed once and used for the scale and the hysteresis steps alike.
    // JudgeStep pairs the two by exactly equal altitude, so they must not be derived in different
    // ways.
    const std::int32_t first = hysteresisAltitude(maximum, ae::kHysteresisFirstPercent);
    const std::int32_t second = hysteresisAltitude(maximum, ae::kHysteresisSecondPercent);
    const bool hysteresis = hasSection(asked, Section::Hysteresis);
    for (const Section s : asked) {
        switch (s) {
        case Section::Leak:
            add(s, StepRole::Leak, LeakAltitude(header), LeakTolerance(header.system));
            break;
        case Section::Scale: {
            // Table I up to the maximum, and a reading at each hysteresis
            // point the table lacks, in altitude order.
            std::vector<std::pair<std::int32_t, std::optional<std::int32_t>>> rows;
            for (const ae::ScaleErrorRow& r : ae::kScaleError)
                if (r.feet <= maximum)
                    rows.emplace_back(r.feet, r.toleranceFeet);
            // The extra readings serve only the hysteresis comparison, so they are left out when
            // that section is not asked for.
            if (hysteresis)
                for (const std::int32_t at : {second, first})
                    if (!inTableI(at))
                        rows.emplace_back(at, std::nullopt);
            // The extra points are appended after the table rows; sorting puts them in their place
            // so that step numbers rise with altitude.
            std::sort(rows.begin(), rows.end());
            // The missing tolerance is what marks an extra point: it becomes a ScaleReference
            // step, which JudgeStep gives no error.
            for (const auto& [at, tolerance] : rows)
                add(s, tolerance ? StepRole::Scale : StepRole::ScaleReference, at, tolerance);
            break;
        }
        case Section::Hysteresis:
            // kTestTolerances is read by position: 0 for case leak, 1 and 2 for the two hysteresis
            // points, 3 for the after effect. Reordering that table would silently swap the
            // limits.
            add(s, StepRole::HysteresisFirst, first, ae::kTestTolerances[1].toleranceFeet);
            add(s, StepRole::HysteresisSecond, second, ae::kTestTolerances[2].toleranceFeet);
            break;
        case Section::AfterEffect:
            // The reading before the tests has no tolerance because it only serves the one after.
            // It must be planned first, since MakeStep fills the earliest open step of this
            // section.
            add(s, StepRole::AfterEffectBefore, field, std::nullopt);
            add(s, StepRole::AfterEffectAfter, field, ae::kTestTolerances[3].toleranceFeet);
            break;
        case Section::Friction:
            for (const ae::FrictionRow& r : ae::kFriction)
                if (r.feet <= maximum)
                    add(s, StepRole::Friction, r.feet, r.toleranceFeet);
            break;
        case Section::CaseLeak:
            add(s, StepRole::CaseLeak, ae::kCaseLeakFeet, ae::kTestTolerances[0].toleranceFeet);
            break;
        case Section::BaroScale:
            for (const ae::BarometricScaleRow& r : ae::kBarometricScale) {
                const std::int32_t setting = hundredths(r.inHg);
                // Both ends count as inside the range. The limits can be dereferenced because
                // AskedSections lets this section through only when both are present.
                if (setting < *header.system.baroLowest || setting > *header.system.baroHighest)
                    continue;
                // The altitude is only the field elevation here; the step is told apart by its
                // setting, and expected holds the difference it should show.
                PlannedStep& step =
                    add(s, StepRole::BaroScale, field, ae::kBarometricScaleToleranceFeet);
                step.setting = setting;
                step.expected = r.differenceFeet;
            }
            break;
        case Section::Correspondence:
            // With no proposed points this section plans nothing, yet SectionStates still asks for
            // one recorded point.
            for (const PlannedPoint& p : proposed)
                add(s, StepRole::Point, p.altitude, kTolerance).forLines = p.forLines;
            break;
        }
    }
    return plan;
}

// A barometric scale step carries the field elevation as its altitude, so its pressure has to come
// from the setting: 2810 is 28.10 inHg.
double StepPressureInHg(const PlannedStep& step) {
    if (step.role == StepRole::BaroScale)
        return step.setting / 100.0;
    return atmosphere::PressureInHg(step.altitude);
}

double StepPressureHpa(const PlannedStep& step) {
    return atmosphere::ToHpa(StepPressureInHg(step), atmosphere::PressureUnit::InHg);
}

std::string InHgText(double inHg) {
    return fixed(inHg, 3);
}

std::string HpaText(double hpa) {
    return fixed(hpa, 1);
}

std::string SettingText(std::int32_t hundredths) {
    return fixed(hundredths / 100.0, 2);
}

// An empty list means the section takes no step entries, which matches MakeStep refusing the
// correspondence section.
std::vector<const char*> StepFieldNames(Section section) {
    switch (section) {
    case Section::Leak:
    case Section::CaseLeak:
        return {"start", "after"};
    case Section::Scale:
    case Section::Hysteresis:
        return {"set", "reading"};
    case Section::AfterEffect:
        return {"reading"};
    case Section::Friction:
        return {"set", "change"};
    case Section::BaroScale:
        return {"setting", "reading"};
    case Section::Correspondence:
        break;
    }
    return {};
}

std::int32_t ReadSetting(std::string_view text) {
    const std::string typed(text);
    // Text that cannot be read as typed is tried once more with inHg added, which is how a bare
    // 28.10 gets its unit.
    auto pressure = atmosphere::ReadPressure(typed);
    if (!pressure)
        pressure = atmosphere::ReadPressure(typed + "inHg");
    // The 0.0 is only a placeholder for text that could not be read; the check below refuses it.
    const double inHg =
        pressure ? atmosphere::FromHpa(pressure->hpa(), atmosphere::PressureUnit::InHg) : 0.0;
    const double hundredths = std::round(inHg * 100.0);
    // The margin of 0.001 of a hundredth allows for floating-point conversion and nothing more:
    // 28.105 becomes 2810.5, which is 0.5 from a whole hundredth, and is refused. The bound of 40
    // also keeps the cast within range, at 4000 or less.
    if (!pressure || inHg <= 0 || inHg > 40 || std::abs(inHg * 100.0 - hundredths) > 1e-3)
        badStep("setting: '" + common::EscapeForMessage(typed) +
                "' is no barometric scale setting in inHg to two decimals, such as 28.10");
    return static_cast<std::int32_t>(hundredths);
}

// Returns the step without storing it. The caller has to add it to the record before asking again,
// or the next call will offer the same number and planned step.
Step MakeStep(const TestRecord& record, const StepEntry& entry) {
    const char* name = SectionName(entry.section);
    if (record.finished)
        throw Error(ErrorKind::TestFinished,
                    "test " + std::to_string(record.id) +
                        " is finished and cannot be changed; start a new test that supersedes it");
    if (entry.section == Section::Correspondence)
        badStep("a correspondence reading is recorded with test point");
    // Looks at the header's list as stored, where an empty list means no section, unlike in
    // AskedSections. The record's header must therefore hold the resolved list.
    if (!hasSection(record.header.system.sections, entry.section))
        badStep("test " + std::to_string(record.id) + " does not ask for the section " + name);
    // Widened to 64 bits before abs, because the most negative 32-bit value has no positive
    // counterpart. Exactly 200,000 ft either way is accepted.
    for (const std::optional<std::int32_t> value :
         {std::optional(entry.first), entry.second, entry.set})
        if (value && std::abs(static_cast<std::int64_t>(*value)) > kReadingLimit)
            badStep(std::string(name) + ": " + feet(*value) + " lies past " +
                    std::to_string(kReadingLimit) + " ft either way");
    // The planned steps of the section the entry may fill.
    std::vector<const PlannedStep*> candidates;
    std::string offered;
    for (const PlannedStep& p : record.plan) {
        if (p.section != entry.section)
            continue;
        const std::string at = entry.section == Section::BaroScale ? SettingText(p.setting)
                                                                   : std::to_string(p.altitude);
        // Leak, after effect and case leak entries are not chosen by altitude, so listing
        // altitudes in the error message would not help there.
        if (entry.section != Section::Leak && entry.section != Section::AfterEffect &&
            entry.section != Section::CaseLeak)
            offered += (offered.empty() ? "" : ", ") + at;
        // A barometric scale entry must give a setting that equals a planned one. Elsewhere a
        // given altitude must match exactly, and without one every step of the section is a
        // candidate, so a caller that means a certain altitude has to fill in set.
        const bool matches = entry.section == Section::BaroScale
                                 ? entry.setting && *entry.setting == p.setting
                             : entry.set ? *entry.set == p.altitude
                                         : true;
        if (matches)
            candidates.push_back(&p);
    }
    if (candidates.empty()) {
        const std::string unit = entry.section == Section::BaroScale ? " inHg" : " ft";
        const std::string given = entry.section == Section::BaroScale
                                      ? SettingText(entry.setting.value_or(0)) + " inHg"
                                      : feet(entry.set.value_or(0));
        badStep(std::string(name) + ": " + given + " is not a step of its plan" +
                (offered.empty() ? std::string() : " (" + offered + unit + ")"));
    }
    // The first of them not recorded yet (the after effect's reading before
    // the tests, then the one after them).
    for (const PlannedStep* p : candidates)
        if (!recordedNumbered(record, p->number))
            return {nextNumber(record), p->number, entry.section, entry.first, entry.second};
    // Reached only when every candidate has a reading, so the lookup below cannot return null. For
    // the after effect, the last candidate is the reading after the tests.
    const PlannedStep& taken = *candidates.back();
    const std::string number = std::to_string(recordedNumbered(record, taken.number)->number);
    // The altitude or setting is named only when it singled out one step; leak and after effect
    // entries never choose by it.
    const bool named = candidates.size() == 1 && entry.section != Section::Leak &&
                       entry.section != Section::AfterEffect;
    const std::string at = entry.section == Section::BaroScale
                               ? SettingText(taken.setting) + " inHg"
                               : feet(taken.altitude);
    badStep("step " + number + " (" + name + (named ? " at " + at : std::string()) +
            ") is recorded; remove it first with test remove " + std::to_string(record.id) + " " +
            number + " to take the reading again");
}

const char* VerdictName(StepVerdict verdict) {
    switch (verdict) {
    case StepVerdict::Within:
        return "within";
    case StepVerdict::Outside:
        return "outside";
    case StepVerdict::Reference:
        return "reference";
    case StepVerdict::Pending:
        return "pending";
    }
    return "";
}

// Each role either yields an error or leaves it empty, and an empty error keeps the default
// verdict, Pending. The result depends on the other readings in the record, so it should not be
// kept once they change.
JudgedStep JudgeStep(const TestRecord& record, const Step& step) {
    JudgedStep judged;
    judged.step = step;
    const PlannedStep* planned = plannedNumbered(record, step.planned);
    if (!planned)
        return judged; // pending: no plan to judge it by
    judged.planned = *planned;
    std::optional<std::int64_t> shouldRead;
    switch (planned->role) {
    case StepRole::Leak:
    case StepRole::CaseLeak:
        // The reading after the minute against the one at its start.
        if (step.second) {
            // A start of 18,000 ft and 17,960 ft after the minute give -40. Without the second
            // reading there is no error and the step stays pending.
            judged.error = static_cast<std::int32_t>(std::int64_t{*step.second} - step.first);
        }
        break;
    case StepRole::Scale:
        shouldRead = planned->altitude;
        break;
    case StepRole::ScaleReference:
    case StepRole::AfterEffectBefore:
        // Returned before any error is computed; SystemResult accepts this verdict beside Within.
        judged.verdict = StepVerdict::Reference;
        return judged;
    case StepRole::HysteresisFirst:
    case StepRole::HysteresisSecond:
        if (const Step* scale =
                recordedAt(record, {StepRole::Scale, StepRole::ScaleReference}, planned->altitude))
            shouldRead = scale->first;
        break;
    case StepRole::AfterEffectAfter:
        // No altitude is needed, as the plan holds a single reading of this role.
        if (const Step* before = recordedAt(record, {StepRole::AfterEffectBefore}, std::nullopt))
            shouldRead = before->first;
        break;
    case StepRole::Friction:
        // The entry already holds the change in feet, so it is its own error.
        shouldRead = 0;
        break;
    case StepRole::BaroScale:
        // Both values are differences in feet and may be negative: an expected -1727 read as -1700
        // gives +27.
        shouldRead = planned->expected;
        break;
    case StepRole::Point:
        // Points are judged through OverallResult from record.points, not as steps.
        return judged;
    }
    if (shouldRead)
        judged.error = static_cast<std::int32_t>(step.first - *shouldRead);
    if (!judged.error || !planned->tolerance)
        return judged;
    // The limit itself is within: with a tolerance of 100, an error of -100 passes and 101 does
    // not.
    judged.verdict = std::abs(std::int64_t{*judged.error}) <= *planned->tolerance
                         ? StepVerdict::Within
                         : StepVerdict::Outside;
    return judged;
}

std::vector<JudgedStep> JudgedSteps(const TestRecord& record) {
    std::vector<JudgedStep> judged;
    judged.reserve(record.steps.size());
    for (const Step& s : record.steps)
        judged.push_back(JudgeStep(record, s));
    return judged;
}

std::optional<int> RecordedAs(const TestRecord& record, const PlannedStep& planned) {
    // Points carry no planned number, so they are matched by set altitude. Where pointNumbers is
    // shorter than points, the position counts instead: index 2 becomes number 3.
    if (planned.section == Section::Correspondence) {
        for (std::size_t i = 0; i < record.points.size(); ++i)
            if (record.points[i].setAltitude == planned.altitude)
                return i < record.pointNumbers.size() ? record.pointNumbers[i]
                                                      : static_cast<int>(i + 1);
        return std::nullopt;
    }
    if (const Step* s = recordedNumbered(record, planned.number))
        return s->number;
    return std::nullopt;
}

std::vector<SectionState> SectionStates(const TestRecord& record,
                                        std::optional<std::int32_t> testedTo) {
    const std::int32_t limit = testedTo.value_or(record.header.maximumAltitude);
    std::vector<SectionState> states;
    for (const Section s : record.header.system.sections) {
        SectionState state;
        state.section = s;
        if (s == Section::Correspondence) {
            for (const PlannedStep& p : record.plan)
                state.planned += p.section == s ? 1 : 0;
            // One recorded point completes this section however many were proposed, and the
            // altitude tested to plays no part.
            state.needed = 1;
            state.recorded = static_cast<int>(record.points.size());
            state.complete = !record.points.empty();
            state.neededRecorded = state.complete ? 1 : 0;
            states.push_back(state);
            continue;
        }
        int neededRecorded = 0;
        for (const PlannedStep& p : record.plan) {
            if (p.section != s)
                continue;
            ++state.planned;
            const bool recorded = recordedNumbered(record, p.number) != nullptr;
            state.recorded += recorded ? 1 : 0;
            // Tested to 20,000 ft, a scale step at 25,000 ft stays planned but is not needed; a
            // reading taken there adds to recorded and not to neededRecorded.
            if (neededAtAnyAltitude(p.role) || p.altitude <= limit) {
                ++state.needed;
                neededRecorded += recorded ? 1 : 0;
            }
        }
        state.neededRecorded = neededRecorded;
        // A section with nothing needed counts as complete, as case leak does when the altitude
        // tested to lies below its own.
        state.complete = neededRecorded == state.needed;
        states.push_back(state);
    }
    return states;
}

std::string SectionStateWords(const SectionState& state) {
    const std::string done = state.complete ? "complete" : "not complete";
    if (state.section == Section::Correspondence)
        return std::string(SectionName(state.section)) + ": " + std::to_string(state.recorded) +
               (state.recorded == 1 ? " point" : " points") + " recorded (" +
               (state.planned == 0 ? std::string("none") : std::to_string(state.planned)) +
               " proposed), " + done;
    // Counts all planned steps, not just the needed ones, so a test finished to a lower altitude
    // can read 10 recorded of 14 planned and still be complete.
    return std::string(SectionName(state.section)) + ": " + std::to_string(state.recorded) +
           " recorded of " + std::to_string(state.planned) + " planned, " + done;
}

std::int32_t TestedTo(const TestRecord& record) {
    return record.testedTo.value_or(record.header.maximumAltitude);
}

void CheckTestedTo(const TestRecord& record, std::int32_t testedTo) {
    // The maximum itself is refused, because leaving testedTo unset already stands for it. The
    // chart's bottom is the lowest altitude accepted.
    if (testedTo >= record.header.maximumAltitude || testedTo < conversion::kChartBottom)
        throw Error(ErrorKind::BadPoint,
                    "the altitude tested to must lie below the test's maximum, " +
                        feet(record.header.maximumAltitude) + ", and not below " +
                        feet(conversion::kChartBottom));
}

Result SystemResult(const TestRecord& record) {
    // A Fail from the points counts only if there are points or refusals, or correspondence was
    // asked for. Otherwise a test of other sections alone would fail for having no points.
    if (OverallResult(record.points, record.refusals) == Result::Fail &&
        (!record.points.empty() || !record.refusals.empty() ||
         hasSection(record.header.system.sections, Section::Correspondence)))
        return Result::Fail;
    for (const SectionState& state : SectionStates(record, record.testedTo))
        if (!state.complete)
            return Result::Fail;
    // Pending fails just as Outside does. Every recorded step is judged, so a reading out of
    // tolerance above the altitude tested to still fails the test.
    for (const JudgedStep& j : JudgedSteps(record))
        if (j.verdict != StepVerdict::Within && j.verdict != StepVerdict::Reference)
            return Result::Fail;
    return Result::Pass;
}

std::string PlannedWhere(const PlannedStep& p) {
    if (p.role == StepRole::BaroScale)
        return "setting " + SettingText(p.setting) + " inHg (" + HpaText(StepPressureHpa(p)) +
               " hPa), difference " + SignedFeet(p.expected) + " ft";
    return "at " + std::to_string(p.altitude) + " ft (" + InHgText(StepPressureInHg(p)) +
           " inHg, " + HpaText(StepPressureHpa(p)) + " hPa)";
}

std::string StepWords(const JudgedStep& j) {
    std::string line = "step " + std::to_string(j.step.number) + ": " +
                       SectionName(j.step.section) + ' ' + PlannedWhere(j.planned);
    // A second reading is what marks a leak or case leak step, and both readings are then shown in
    // place of one.
    if (j.step.second)
        line += ", start " + std::to_string(j.step.first) + " ft, after " +
                std::to_string(*j.step.second) + " ft";
    else
        line += std::string(j.step.section == Section::Friction ? ", change " : ", reading ") +
                std::to_string(j.step.first) + " ft";
    if (j.error)
        line += ", error " + SignedFeet(*j.error) + " ft";
    switch (j.verdict) {
    case StepVerdict::Within:
        // The tolerance can be dereferenced here and for Outside, because JudgeStep gives these
        // two verdicts only to a step that has one.
        return line + ", within " + std::to_string(*j.planned.tolerance) + " ft";
    case StepVerdict::Outside:
        return line + ", OUT by more than " + std::to_string(*j.planned.tolerance) + " ft";
    case StepVerdict::Reference:
        return line + ", a reference reading (no verdict of its own)";
    case StepVerdict::Pending:
        break;
    }
    return line + ", waiting for the reading it is compared with";
}

} // namespace corrtest
