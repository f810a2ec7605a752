#pragma once

// The Mode S altitude and identity fields, MSB first:
//   AC13  C1 A1 C2 A2 C4 A4 M B1 Q B2 D2 B4 D4   (DF0, DF4, DF16, DF20)
//   AC12  C1 A1 C2 A2 C4 A4 B1 Q B2 D2 B4 D4     (DF17/DF18 airborne position)
//   ID13  C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4  (DF5, DF21)
// Q=1: the other bits (less M) are a binary N, altitude 25 N - 1000 ft.
// Q=0: the bits are the Gillham pulses with D1 = 0, read as the chart reads them.

#include "conversion/gillhamcode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modes {

enum class FieldKind { Ac13, Ac12, Id13 };

// 13 or 12.
int FieldWidth(FieldKind kind);
// "ac13", "ac12", "id13".
const char* FieldName(FieldKind kind);
// The pulse name of each bit, MSB first; the last entry is empty for AC12.
const std::array<const char*, 13>& FieldLabels(FieldKind kind);

// The 25-ft range; the Gillham range is the chart's, from its bottom to the
// top of the code.
inline constexpr int kFeet25Lowest = -1000;
inline constexpr int kFeet25Highest = 50175;

enum class AltitudeForm {
    NotAvailable, // the field is all zeros
    Metric,       // M=1: a coding not defined for use; no number
    Feet25,       // Q=1
    Gillham,      // Q=0
};

struct Altitude {
    AltitudeForm form = AltitudeForm::NotAvailable;
    int feet = 0;                 // Feet25 and Gillham only
    int q = 0;                    // the Q bit
    std::optional<int> m;         // the M bit; AC12 has none
    conversion::GillhamCode code; // Gillham only: the pulses, with the squawk they spell

    friend bool operator==(const Altitude&, const Altitude&) = default;
};

// Decode an AC13 or AC12 field (the low bits of `field`). Raises Error for a
// Q=0 field whose pulses are no chart altitude.
Altitude DecodeAc13(std::uint16_t field);
Altitude DecodeAc12(std::uint16_t field);

// The Gillham pulses of an AC13 or AC12 field, whatever its Q and M bits say.
conversion::GillhamCode GillhamPulses(FieldKind kind, std::uint16_t field);

// The Q bit of an AC13 or AC12 field, and the M bit of an AC13 field (AC12
// has none: false).
bool QBitSet(FieldKind kind, std::uint16_t field);
bool MBitSet(FieldKind kind, std::uint16_t field);

// The squawk A B C D of an ID13 field; X is not part of it.
std::string DecodeId13(std::uint16_t field);

// Q=1 where the altitude is a multiple of 25 from -1000 to 50175 ft, else 0.
int DefaultQ(int feet);
// Raises Error (AltitudeOffGrid) saying why: outside the form's range, or
// not a multiple of its step.
std::uint16_t EncodeAc13(int feet, int q);
std::uint16_t EncodeAc12(int feet, int q);
// An AC13 or AC12 field with the Q given, or DefaultQ; with no Q given, an
// altitude on neither grid is refused saying why for both.
std::uint16_t EncodeAltitude(FieldKind kind, int feet, std::optional<int> q);
// Raises Error (SquawkNotOctal).
std::uint16_t EncodeId13(std::string_view squawk);

// A field typed as 0/1 digits of its width, or hex after "0x"; blanks around
// it ignored. Raises Error.
std::uint16_t ParseField(FieldKind kind, std::string_view text);
// The field as 0/1 digits, MSB first.
std::string FieldBits(FieldKind kind, std::uint16_t field);
// "0x" and four upper-case hex digits.
std::string FieldHex(std::uint16_t field);

} // namespace modes
