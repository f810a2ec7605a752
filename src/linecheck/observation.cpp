#include "linecheck/observation.h"

#include "linecheck/linecheckerror.h"

#include "a429/a429error.h"
#include "a429/a429word.h"
#include "common/textutil.h"
#include "conversion/entrytext.h"
#include "modes/modeserror.h"
#include "modes/modesfield.h"
#include "modes/modesmessage.h"

#include <algorithm>
#include <cctype>
#include <limits>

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

// A whole number of feet, then blanks and "ft" if wanted.
std::optional<std::int64_t> readFeet(std::string_view text) {
    if (endsInFeet(text))
        text = text.substr(0, text.size() - 2);
    return conversion::ReadWholeFeet(text);
}

std::string chartSpan(const conversion::Chart& chart) {
    return "(" + std::to_string(chart.lowest()) + " to " + std::to_string(chart.highest()) + " ft)";
}

std::int32_t chartAltitude(const conversion::Chart& chart, std::int64_t value,
                           std::string_view text, ErrorKind kind, const char* what) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max() ||
        !chart.atAltitude(static_cast<std::int32_t>(value)))
        throw Error(kind, std::string(what) + " " + std::string(text) +
                              " is not a multiple of 100 within the chart " + chartSpan(chart));
    return static_cast<std::int32_t>(value);
}

Reading reportedAltitude(const conversion::Chart& chart, std::string_view text) {
    const auto value = readFeet(text);
    if (!value)
        throw Error(ErrorKind::UnknownReading,
                    "reading '" + std::string(text) +
                        "' is not a code, a squawk, an altitude or none");
    return AltitudeReading(chartAltitude(chart, *value, text, ErrorKind::ReportedAltitudeOffChart,
                                         "reported altitude"));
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

// The Gillham pulses a Mode S transponder sent in its AC13 or AC12 field.
Reading modeSReading(std::string_view text) {
    const std::string word(text);
    modes::FieldKind kind = modes::FieldKind::Ac13;
    std::uint16_t field = 0;
    try {
        if (isAc13Field(text)) {
            field = modes::ParseField(kind, text);
        } else {
            const modes::Message message = modes::ReadMessage(text);
            if (!message.field)
                throw Error(ErrorKind::ModeSNoAltitude,
                            "message " + word + " (DF" + std::to_string(message.df) +
                                " type code " + std::to_string(message.typeCode) +
                                ") carries no barometric altitude");
            if (*message.field == modes::FieldKind::Id13)
                throw Error(ErrorKind::ModeSNoAltitude,
                            "message " + word + " (DF" + std::to_string(message.df) +
                                ") carries the identity, not an altitude");
            kind = *message.field;
            field = message.fieldValue;
        }
    } catch (const modes::Error& e) {
        throw Error(ErrorKind::ModeSRefused, "reading " + word + ": " + e.what());
    }
    if (modes::MBitSet(kind, field))
        throw Error(ErrorKind::ModeSNotGillham,
                    "reading " + word +
                        " reports metric altitude (M=1): no Gillham lines to check");
    if (modes::QBitSet(kind, field))
        throw Error(ErrorKind::ModeSNotGillham,
                    "reading " + word +
                        " reports 25-ft altitude from a digital source: no Gillham lines to check");
    return CodeReading(modes::GillhamPulses(kind, field));
}

// The altitude a label 203 word carries, as an altitude display shows it: a
// converter fed by the Gillham lines writes the altitude they spell.
Reading a429Reading(const conversion::Chart& chart, std::string_view text) {
    const std::string word(text);
    a429::Decoded decoded;
    try {
        decoded = a429::Decode(a429::ParseWord(text));
    } catch (const a429::Error& e) {
        throw Error(ErrorKind::A429Refused, "reading " + word + ": " + e.what());
    }
    if (decoded.verdict != a429::Verdict::Altitude)
        throw Error(ErrorKind::A429Refused, "reading " + word + ": " + a429::Refusal(decoded));
    if (decoded.label != a429::kLabelPressureAltitude)
        throw Error(ErrorKind::A429Refused,
                    "reading " + word +
                        " is label 204, baro-corrected altitude; the Gillham lines carry the "
                        "pressure altitude of label 203");
    if (!chart.atAltitude(decoded.feet))
        throw Error(ErrorKind::A429OffChart,
                    "reading " + word + " reports " + std::to_string(decoded.feet) +
                        " ft, not a multiple of 100 within the chart " + chartSpan(chart));
    return AltitudeReading(decoded.feet);
}

} // namespace

Reading ParseReading(const conversion::Chart& chart, std::string_view text) {
    text = common::Trimmed(text);
    if (text.empty())
        throw Error(ErrorKind::EmptyReading, "the reading is empty");
    const std::string lower = lowered(text);
    if (lower == "none" || lower == "invalid")
        return NoReply();
    if (text.front() == '+' || text.front() == '-' || endsInFeet(text))
        return reportedAltitude(chart, text);
    const std::string word(text);
    if (text.size() == 4) {
        if (!allOf(text, "0123456789"))
            throw Error(ErrorKind::SquawkNotDigits,
                        "squawk '" + word + "' is not four octal digits");
        if (!allOf(text, "01234567"))
            throw Error(ErrorKind::SquawkNotOctal,
                        "squawk " + word + " has an 8 or 9; squawk digits are octal (0 to 7)");
        return SquawkReading(word);
    }
    if (text.size() == conversion::kPulseCount) {
        const auto code = conversion::GillhamCode::Parse(text);
        if (!code)
            throw Error(ErrorKind::CodeNotBinary, "code '" + word + "' is not eleven 0/1 digits");
        return CodeReading(*code);
    }
    if (a429::HasWordShape(text))
        return a429Reading(chart, text);
    if (isAc13Field(text) || isModeSMessage(text))
        return modeSReading(text);
    if (allOf(text, "01") && text.size() >= 7)
        throw Error(ErrorKind::CodeWrongLength,
                    "code " + word + " has " + std::to_string(text.size()) +
                        " digits; a code has 11 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)");
    return reportedAltitude(chart, text);
}

Observation ParseObservation(const conversion::Chart& chart, std::string_view text, int number) {
    text = common::Trimmed(text);
    const std::string entry(text);
    const auto separator = text.find('=');
    if (separator == std::string_view::npos)
        throw Error(ErrorKind::NotAnObservation, "expected ALT=READING", number, entry);
    const std::string_view altitudeText = common::Trimmed(text.substr(0, separator));
    try {
        const auto feet = readFeet(altitudeText);
        if (!feet)
            throw Error(ErrorKind::SetAltitudeNotANumber, "set altitude '" +
                                                              std::string(altitudeText) +
                                                              "' is not a whole number of feet");
        Observation observation;
        observation.setAltitude = chartAltitude(chart, *feet, altitudeText,
                                                ErrorKind::SetAltitudeOffChart, "set altitude");
        observation.reading = ParseReading(chart, text.substr(separator + 1));
        return observation;
    } catch (const Error& e) {
        throw Error(e.kind(), e.detail(), number, entry);
    }
}

} // namespace linecheck
