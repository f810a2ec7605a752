#include "corrtestwindow/readingtext.h"

namespace corrtestwindow {

std::string FormCaption(corrtest::ReadingForm form) {
    using corrtest::ReadingForm;
    switch (form) {
    case ReadingForm::Altitude:
        return "Altitude readout";
    case ReadingForm::Squawk:
        return "Squawk";
    case ReadingForm::Code:
        return "Code (D2 D4 A1 ... C4)";
    case ReadingForm::Pulses:
        return "Pulses (A1 A2 ... D2 D4)";
    case ReadingForm::ModeS:
        return "Mode S reply (hex)";
    case ReadingForm::Serial:
        return "Serial line";
    }
    return {};
}

} // namespace corrtestwindow
