#pragma once

// The Gillham code: the eleven reply pulses D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
// (D1 is always 0), their code string, the squawk they spell, and the
// standard code by its definition: the 500-ft pulses D1 D2 D4 A1 A2 A4 B1 B2
// B4 are the reflected Gray code of the step (altitude + 1200) div 500, and
// C1 C2 C4 run through five states, upward in even steps and downward in odd
// ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace conversion {

// The code's range: without D1 it ends at 126700 ft; it begins at -1200 ft.
inline constexpr std::int32_t kLowestCode = -1200;
inline constexpr std::int32_t kTopOfCode = 126700;
// The chart begins at -1000 ft, so the codes of -1200 and -1100 ft are in no
// chart row. Its last rows, above the top of the code, repeat lower codes
// and are never shown.
inline constexpr std::int32_t kChartBottom = -1000;

// The pulses in the order of the code string and of the chart's fields.
enum class Pulse : std::uint8_t { D2, D4, A1, A2, A4, B1, B2, B4, C1, C2, C4 };
inline constexpr std::size_t kPulseCount = 11;

inline constexpr std::array<Pulse, kPulseCount> kCodeOrder = {
    Pulse::D2, Pulse::D4, Pulse::A1, Pulse::A2, Pulse::A4, Pulse::B1,
    Pulse::B2, Pulse::B4, Pulse::C1, Pulse::C2, Pulse::C4};

// The order a harness lists its lines and the window shows its bit row, A1
// first. The window's row shows D1, always 0, between C4 and D2.
inline constexpr std::array<Pulse, kPulseCount> kDisplayOrder = {
    Pulse::A1, Pulse::A2, Pulse::A4, Pulse::B1, Pulse::B2, Pulse::B4,
    Pulse::C1, Pulse::C2, Pulse::C4, Pulse::D2, Pulse::D4};

// "A1" to "D4".
constexpr const char* PulseName(Pulse pulse) {
    constexpr std::array<const char*, kPulseCount> kNames = {"D2", "D4", "A1", "A2", "A4", "B1",
                                                             "B2", "B4", "C1", "C2", "C4"};
    return kNames[static_cast<std::size_t>(pulse)];
}

// The pulse of that name; nothing for D1 or any other text.
std::optional<Pulse> PulseNamed(std::string_view name);

class GillhamCode {
public:
    constexpr GillhamCode() = default;

    // Bit i is the pulse at position i of the code string (bit 0 is D2).
    static constexpr GillhamCode FromBits(std::uint16_t bits) {
        GillhamCode code;
        code.bits_ = static_cast<std::uint16_t>(bits & kAllPulses);
        return code;
    }
    // Exactly eleven 0/1 characters, D2 first; nothing for any other text.
    static std::optional<GillhamCode> Parse(std::string_view text);

    constexpr std::uint16_t bits() const { return bits_; }
    constexpr bool operator[](Pulse pulse) const { return (bits_ & mask(pulse)) != 0; }
    constexpr GillhamCode with(Pulse pulse, bool on) const {
        return FromBits(
            static_cast<std::uint16_t>(on ? bits_ | mask(pulse) : bits_ & ~mask(pulse)));
    }

    // "00101000010": D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
    std::string text() const;
    // The four octal digits A B C D, each its group's pulses 4, 2 and 1
    // (D1 always 0): "5020".
    std::string squawk() const;

    friend constexpr bool operator==(GillhamCode, GillhamCode) = default;

    static constexpr std::uint16_t kAllPulses = (1U << kPulseCount) - 1;

private:
    static constexpr std::uint16_t mask(Pulse pulse) {
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(pulse));
    }
    std::uint16_t bits_ = 0;
};

// The standard code of an altitude from kLowestCode to kTopOfCode in steps
// of 100; nothing otherwise.
std::optional<GillhamCode> StandardCode(std::int32_t altitude);

// The altitude of a code, or nothing when its C pulses are no state of the code.
std::optional<std::int32_t> StandardAltitude(GillhamCode code);

// The code of the chart's row at `altitude`, as the generator fills it: the
// standard code from the bottom of the chart to the top of the code, then
// three rows that run on past it and repeat, mirrored, the codes below it
// (126800 ft has the code of 126700 ft, 126900 of 126600, 127000 of 126500);
// nothing for any other altitude.
std::optional<GillhamCode> ChartRowCode(std::int32_t altitude);

} // namespace conversion
