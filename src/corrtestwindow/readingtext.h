#pragma once

// What the window shows and hands on for a test's readings: the words of a
// reading form, and a reading as the Encoder Line Check reads readings.
// No widget code.

#include "corrtest/corrtest.h"

#include <optional>
#include <string>

namespace corrtestwindow {

// "Altitude readout", "Squawk", ... as the form's list names them.
std::string FormCaption(corrtest::ReadingForm form);

// The reading as the line check takes it: an eleven-digit code in its order
// (D2 D4 A1 ... C4), a squawk's four digits, or an altitude with "ft" for the
// forms that give only an altitude (readout, Mode S, serial). Nothing when
// there is no altitude and no code to hand on.
std::optional<std::string> LineCheckReading(const corrtest::Reading& reading,
                                            std::optional<std::int32_t> decoded);

} // namespace corrtestwindow
