#pragma once

// What the window shows and hands on for a test's readings: the words of a
// reading form, and readings as the Encoder Line Check's table takes them.
// No widget code.

#include "corrtest/corrtest.h"
#include "linecheck/faultmodel.h"

#include <optional>
#include <string>

namespace corrtestwindow {

// "Altitude readout", "Squawk", ... as the form's list names them.
std::string FormCaption(corrtest::ReadingForm form);

// A line check reading as the technician types it into the line check:
// the code's eleven digits, the squawk, an altitude with "ft", or "none".
std::string LineCheckText(const linecheck::Reading& reading);

// A refused reading that still carries a code (a squawk, the code, the
// pulses) as the line check takes it, pulses in its code order D2 D4 A1 ...
// C4; nothing for the other forms, which carry no code to look at.
std::optional<std::string> RefusedCodeText(const corrtest::Reading& reading);

} // namespace corrtestwindow
