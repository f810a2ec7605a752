#pragma once

// The words the window shows for a reading form. No widget code.

#include "corrtest/corrtest.h"

#include <string>

namespace corrtestwindow {

// "Altitude readout", "Squawk", ... as the form's list names them.
std::string FormCaption(corrtest::ReadingForm form);

} // namespace corrtestwindow
