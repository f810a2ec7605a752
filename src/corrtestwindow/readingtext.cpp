#include "corrtestwindow/readingtext.h"

#include <algorithm>
#include <cctype>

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

namespace {

std::string withoutSpaces(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) == 0)
            kept += c;
    return kept;
}

bool isBits(const std::string& text) {
    return text.size() == 11 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

} // namespace

std::string LineCheckText(const linecheck::Reading& reading) {
    switch (reading.form) {
    case linecheck::ReadingForm::Code:
        return reading.code.text();
    case linecheck::ReadingForm::Squawk:
        return reading.squawk;
    case linecheck::ReadingForm::Altitude:
        return std::to_string(reading.altitude) + "ft";
    case linecheck::ReadingForm::NoReply:
        break;
    }
    return "none";
}

std::optional<std::string> RefusedCodeText(const corrtest::Reading& reading) {
    using corrtest::ReadingForm;
    const std::string text = withoutSpaces(reading.text);
    switch (reading.form) {
    case ReadingForm::Squawk:
        if (text.size() == 4)
            return text;
        break;
    case ReadingForm::Code:
        if (isBits(text))
            return text;
        break;
    case ReadingForm::Pulses:
        // The harness order ends in D2 D4; the line check's code starts with them.
        if (isBits(text))
            return text.substr(9, 2) + text.substr(0, 9);
        break;
    case ReadingForm::Altitude:
    case ReadingForm::ModeS:
    case ReadingForm::Serial:
        break;
    }
    return std::nullopt;
}

} // namespace corrtestwindow
