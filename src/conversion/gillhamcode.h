#pragma once

// The standard Gillham altitude code by its definition, for checking a chart:
// the 500-ft pulses D1 D2 D4 A1 A2 A4 B1 B2 B4 are the reflected Gray code of
// the step (altitude + 1200) div 500, and C1 C2 C4 run through five states,
// upward in even steps and downward in odd ones.

#include "pulseorder.h"

#include <optional>
#include <string>

namespace conversion {

// The code string (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4) of an altitude from
// -1200 to 126700 ft in steps of 100; nothing otherwise.
std::optional<std::string> StandardCode(int altitude);

// The altitude of a code string, or nothing when its C pulses are no state
// of the code or it is not eleven 0/1 characters.
std::optional<int> StandardAltitude(const std::string& code);

} // namespace conversion
