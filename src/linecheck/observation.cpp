#include "linecheck/observation.h"

#include "linecheck/linecheckerror.h"
#include "linecheck/readingforms.h"

#include "a429/a429word.h"
#include "common/textutil.h"
#include "conversion/entrytext.h"

#include <algorithm>
#include <cctype>

namespace linecheck {

namespace {

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool allOf(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

bool endsInFeet(std::string_view text) {
    return lowered(text).ends_with("ft");
}

std::string chartSpan(const conversion::Chart& chart) {
    return "(" + std::to_string(chart.lowest()) + " to " + std::to_string(chart.highest()) + " ft)";
}

std::string offChart(const conversion::Chart& chart) {
    return "not a multiple of 100 within the chart " + chartSpan(chart);
}

bool isAc13Field(std::string_view text) {
    return (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
           (text.size() == 13 && allOf(text, "01"));
}

bool isModeSMessage(std::string_view text) {
    if (text.front() == '*' || text.front() == '@')
        return true;
    return (text.size() == 14 || text.size() == 28) && allOf(text, "0123456789abcdefABCDEF") &&
           !allOf(text, "01");
}

// The reading the line check takes from what a form's decoder found: a
// squawk as typed, the pulses of the other forms that carry them, the
// altitude a display showed for them. A reading that carries no Gillham
// lines is refused.
Reading lineReading(const conversion::Chart& chart, const forms::FormReading& found,
                    const std::string& word) {
    using forms::GillhamLines;
    switch (found.lines) {
    case GillhamLines::Pulses:
        // Only a squawk has four characters; one with D1 set spells no pulses.
        return word.size() == 4 || !found.pulses ? SquawkReading(word) : CodeReading(*found.pulses);
    case GillhamLines::Shown:
        return AltitudeReading(*found.altitude);
    case GillhamLines::Metric:
        throw Error(ErrorKind::ModeSNotGillham,
                    "reading " + word +
                        " reports metric altitude (M=1): no Gillham lines to check");
    case GillhamLines::Feet25:
        throw Error(ErrorKind::ModeSNotGillham,
                    "reading " + word +
                        " reports 25-ft altitude from a digital source: no Gillham lines to check");
    case GillhamLines::OffChart:
    case GillhamLines::Serial: // the line check reads no serial line
        break;
    }
    // An ARINC 429 word off the rows has its own words (decodeByText).
    throw Error(ErrorKind::ReportedAltitudeOffChart,
                "reported altitude " + word + " is " + offChart(chart));
}

// The line check's own words for a text its form's decoder refused.
Error refusal(const forms::Refused& e, const std::string& word) {
    using forms::Why;
    switch (e.why()) {
    case Why::SquawkNotDigits:
    case Why::SquawkTooLong:
        return {ErrorKind::SquawkNotDigits, "squawk '" + word + "' is not four octal digits"};
    case Why::SquawkNotOctal:
        return {ErrorKind::SquawkNotOctal,
                "squawk " + word + " has an 8 or 9; squawk digits are octal (0 to 7)"};
    case Why::CodeNotBits:
    case Why::PulsesNotStates:
        return {ErrorKind::CodeNotBinary, "code '" + word + "' is not eleven 0/1 digits"};
    case Why::ModeSUnread:
        return {ErrorKind::ModeSRefused, "reading " + word + ": " + e.what()};
    case Why::ModeSNoField:
        return {ErrorKind::ModeSNoAltitude, "message " + word + " (DF" + std::to_string(e.df()) +
                                                " type code " + std::to_string(e.typeCode()) +
                                                ") carries no barometric altitude"};
    case Why::ModeSIdentity:
        return {ErrorKind::ModeSNoAltitude, "message " + word + " (DF" + std::to_string(e.df()) +
                                                ") carries the identity, not an altitude"};
    case Why::A429Unread:
        return {ErrorKind::A429Refused, "reading " + word + ": " + e.what()};
    case Why::A429Label204:
        return {ErrorKind::A429Refused, "reading " + word + " is " + e.what()};
    case Why::NotFeet:
    case Why::SerialRefused:
        break;
    }
    return {ErrorKind::UnknownReading,
            "reading '" + word + "' is not a code, a squawk, an altitude or none"};
}

// The form a reading's text shows, by the rules of ParseReading, and what
// that form's decoder found in it.
forms::FormReading decodeByText(const conversion::Chart& chart, std::string_view text) {
    if (text.front() == '+' || text.front() == '-' || endsInFeet(text))
        return forms::Readout(chart, text);
    if (text.size() == 4)
        return forms::Squawk(chart, text);
    if (text.size() == conversion::kPulseCount)
        return forms::Code(chart, text);
    if (a429::HasWordShape(text)) {
        forms::FormReading found = forms::A429Word(chart, text);
        if (found.lines == forms::GillhamLines::OffChart)
            throw Error(ErrorKind::A429OffChart, "reading " + std::string(text) + " reports " +
                                                     std::to_string(*found.altitude) + " ft, " +
                                                     offChart(chart));
        return found;
    }
    if (isAc13Field(text))
        return forms::ModeSField(text);
    if (isModeSMessage(text))
        return forms::ModeSMessage(text);
    if (allOf(text, "01") && text.size() >= 7)
        throw Error(ErrorKind::CodeWrongLength,
                    "code " + std::string(text) + " has " + std::to_string(text.size()) +
                        " digits; a code has 11 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)");
    return forms::Readout(chart, text);
}

} // namespace

Reading ParseReading(const conversion::Chart& chart, std::string_view text) {
    text = common::Trimmed(text);
    if (text.empty())
        throw Error(ErrorKind::EmptyReading, "the reading is empty");
    const std::string lower = lowered(text);
    if (lower == "none" || lower == "invalid")
        return NoReply();
    const std::string word(text);
    try {
        return lineReading(chart, decodeByText(chart, text), word);
    } catch (const forms::Refused& e) {
        throw refusal(e, word);
    }
}

Observation ParseObservation(const conversion::Chart& chart, std::string_view text, int number) {
    text = common::Trimmed(text);
    const std::string entry(text);
    const auto separator = text.find('=');
    if (separator == std::string_view::npos)
        throw Error(ErrorKind::NotAnObservation, "expected ALT=READING", number, entry);
    const std::string_view altitudeText = common::Trimmed(text.substr(0, separator));
    try {
        const auto feet = conversion::ReadWholeFeet(forms::WithoutFeet(altitudeText));
        if (!feet)
            throw Error(ErrorKind::SetAltitudeNotANumber,
                        "set altitude " + conversion::WholeFeetRefusal(altitudeText));
        if (!chart.atAltitude(*feet))
            throw Error(ErrorKind::SetAltitudeOffChart,
                        "set altitude " + std::string(altitudeText) + " is " + offChart(chart));
        Observation observation;
        observation.setAltitude = *feet;
        observation.reading = ParseReading(chart, text.substr(separator + 1));
        return observation;
    } catch (const Error& e) {
        throw Error(e.kind(), e.detail(), number, entry);
    }
}

} // namespace linecheck
