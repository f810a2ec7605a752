#pragma once

// The code's pulses in the order of the code string (D2 D4 A1 A2 A4 B1 B2 B4
// C1 C2 C4), each with the window box and chart field it goes with, and the
// squawk a code string spells. Both come from the chart's field table.

#include "chartfields.h"

#include <array>
#include <string>
#include <string_view>

namespace conversion {

enum class Box { Altitude, Squawk, A1, A2, A4, B1, B2, B4, C1, C2, C4, D1, D2, D4 };

// The box that shows a pulse ("A1" to "D4"); the altitude box for any other name.
constexpr Box BoxOfPulse(std::string_view pulse) {
    constexpr std::array<std::pair<std::string_view, Box>, 12> kBoxes = {{{"A1", Box::A1},
                                                                          {"A2", Box::A2},
                                                                          {"A4", Box::A4},
                                                                          {"B1", Box::B1},
                                                                          {"B2", Box::B2},
                                                                          {"B4", Box::B4},
                                                                          {"C1", Box::C1},
                                                                          {"C2", Box::C2},
                                                                          {"C4", Box::C4},
                                                                          {"D1", Box::D1},
                                                                          {"D2", Box::D2},
                                                                          {"D4", Box::D4}}};
    for (const auto& [name, box] : kBoxes)
        if (name == pulse)
            return box;
    return Box::Altitude;
}

struct BitField {
    Box box;
    const char* field;
    const char* pulse;
};

// The eleven bit boxes with their chart fields, in the order of the code
// string, which is also the order the lookups write them.
inline constexpr std::array<BitField, store::kCodeLength> kCodeBits = [] {
    std::array<BitField, store::kCodeLength> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = {BoxOfPulse(store::kCodeFields[i].pulse), store::kCodeFields[i].name,
                   store::kCodeFields[i].pulse};
    return bits;
}();

// The four octal digits A B C D that an eleven-digit 0/1 code string spells
// (D1 always 0); the empty text for anything else.
std::string SquawkOfCode(std::string_view code);

} // namespace conversion
