#pragma once

// What a technician notes at one test altitude: the altitude set on the
// pitot-static tester and what the transponder or test set reported there.

#include "linecheck/faultmodel.h"

#include <cstdint>
#include <string_view>

namespace linecheck {

struct Observation {
    std::int32_t setAltitude = 0;
    Reading reading;

    friend bool operator==(const Observation&, const Observation&) = default;
};

// A reading's form follows from its text, blanks around it dropped, by the
// first rule that fits:
//   "none" or "invalid", in any case     no reply / invalid
//   a sign first, or "ft" last           an altitude: "+5000", "-500", "5000ft"
//   four characters                      a squawk of four octal digits; so
//                                        "0000" and "1011" are squawks
//   eleven characters                    a code of eleven 0/1 digits in the
//                                        order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
//   0x and eight hex digits, 32 0/1      an ARINC 429 word of label 203,
//   digits, or LABEL:SDI:DATA:SSM:P      read as the altitude it reports
//   thirteen 0/1 digits, or 0x and hex   a Mode S AC13 field
//   *HEX; or @TIMESTAMPHEX; or 14 or 28  a Mode S message carrying AC13 or AC12
//   hex digits, not all 0/1
//                                        For both, a Q=0 field is read as its
//                                        Gillham pulses; Q=1 and M=1 are refused
//   seven or more 0/1 digits             a code of the wrong length (refused)
//   other digits                         an altitude: "800", "23000"
// A four-digit altitude therefore needs its sign or "ft". Each form is then
// read by its decoder in readingforms.h, and a reading that carries no
// Gillham lines is refused: so altitudes must be chart altitudes. Raises
// Error for anything else.
Reading ParseReading(const conversion::Chart& chart, std::string_view text);

// "ALT=READING", ALT a chart altitude in feet (sign and "ft" allowed). Raises
// Error naming observation `number` (1-based) and its text.
Observation ParseObservation(const conversion::Chart& chart, std::string_view text, int number);

} // namespace linecheck
