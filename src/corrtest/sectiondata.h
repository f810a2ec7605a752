#pragma once

// The plain data of the altimeter system check beside the correspondence
// test (14 CFR 91.411; Part 43 Appendix E): the sections a test record may
// hold, what the description says of the static system and the instrument,
// the planned steps and the recorded ones. The rules that plan and judge
// them are in sections.h.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace corrtest {

enum class Section {
    Leak,           // (a): the static pressure system
    Scale,          // (b)(1)(i), Table I
    Hysteresis,     // (b)(1)(ii), Table II
    AfterEffect,    // (b)(1)(iii), Table II
    Friction,       // (b)(1)(iv), Table III
    CaseLeak,       // (b)(1)(v), Table II
    BaroScale,      // (b)(1)(vi), Table IV
    Correspondence, // (c), 125 ft
};
// Every section, in this order wherever they are listed, planned or stored.
inline constexpr std::array<Section, 8> kSections = {
    Section::Leak,     Section::Scale,    Section::Hysteresis, Section::AfterEffect,
    Section::Friction, Section::CaseLeak, Section::BaroScale,  Section::Correspondence};

// What the description says of the static system and the altimeter.
struct AltimeterSystem {
    // The sections asked for, in kSections order; empty asks for every one
    // that applies (SectionsThatApply). A stored test holds them resolved.
    std::vector<Section> sections;
    bool pressurized = false;
    // Pressurized only: the maximum cabin differential the aircraft is type
    // certificated for, in hundredths of a psi (8.60 psi is 860).
    std::optional<std::int32_t> cabinDifferential;
    // The barometric scale's range of adjustment, in hundredths of an inHg
    // (28.10 is 2810); both or neither.
    std::optional<std::int32_t> baroLowest;
    std::optional<std::int32_t> baroHighest;
    friend bool operator==(const AltimeterSystem&, const AltimeterSystem&) = default;
};

// What a planned step is for.
enum class StepRole {
    Leak,              // the indication at the start and after one minute
    Scale,             // a Table I altitude
    ScaleReference,    // a hysteresis point not in Table I: no scale verdict of its own
    HysteresisFirst,   // 50 percent of the maximum
    HysteresisSecond,  // 40 percent of the maximum
    AfterEffectBefore, // the reading at atmospheric pressure before the tests
    AfterEffectAfter,  // the reading at atmospheric pressure after the hysteresis test
    Friction,          // a Table III altitude: the change of reading on vibration
    CaseLeak,          // 18,000 ft: the indication at the start and after one minute
    BaroScale,         // a Table IV setting within the instrument's range
    Point,             // a proposed correspondence point
};

// A step of the plan, stored with the test when it starts, numbered from 1
// in plan order.
struct PlannedStep {
    int number = 0;
    Section section = Section::Leak;
    StepRole role = StepRole::Leak;
    // The pressure altitude the test set holds, in feet (for the barometric
    // scale and the after effect, the field's atmospheric pressure).
    std::int32_t altitude = 0;
    // BaroScale only: the scale setting in hundredths of an inHg, and the
    // pressure-altitude difference it must show.
    std::int32_t setting = 0;
    std::int32_t expected = 0;
    // In feet, plus or minus; none for a reading taken only as a reference.
    std::optional<std::int32_t> tolerance;
    // Point only: proposed so a Gillham line changes state.
    bool forLines = false;
    friend bool operator==(const PlannedStep&, const PlannedStep&) = default;
};

// A recorded step: the readings as typed, in feet. `first` is the start
// indication (leak, case leak), the reading (scale, hysteresis, after
// effect, barometric scale) or the change on vibration (friction); `second`
// the indication after the minute (leak, case leak).
struct Step {
    // Its number in the record: one sequence with the correspondence points,
    // in the order recorded; removing a step or point never moves another.
    int number = 0;
    int planned = 0; // the number of the planned step it fills
    Section section = Section::Leak;
    std::int32_t first = 0;
    std::optional<std::int32_t> second;
    friend bool operator==(const Step&, const Step&) = default;
};

} // namespace corrtest
