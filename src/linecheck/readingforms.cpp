#include "linecheck/readingforms.h"

#include "a429/a429error.h"
#include "a429/a429word.h"
#include "conversion/chartlookup.h"
#include "conversion/conversionrequest.h"
#include "conversion/entrytext.h"
#include "conversion/resultmessages.h"
#include "modes/modeserror.h"
#include "modes/modesfield.h"
#include "modes/modesmessage.h"
#include "serial/serialformat.h"

#include <array>
#include <cctype>

namespace linecheck::forms {

namespace {

// The pulses a code found, and the altitude of its chart row.
FormReading ofPulses(const conversion::Chart& chart, conversion::GillhamCode code) {
    FormReading found;
    found.lines = GillhamLines::Pulses;
    found.pulses = code;
    if (const conversion::Chart::Row* row = chart.withCode(code))
        found.altitude = row->altitude;
    else
        found.noAltitude = conversion::ToolTextFor(conversion::ResultCode::NotFound,
                                                   conversion::kModeCodeToAltitude);
    return found;
}

// The pulses of four octal digits A B C D; nothing when D1 is set.
std::optional<conversion::GillhamCode> squawkPulses(std::string_view digits) {
    using conversion::Pulse;
    constexpr std::array<std::array<Pulse, 3>, 3> kGroups = {{{Pulse::A1, Pulse::A2, Pulse::A4},
                                                              {Pulse::B1, Pulse::B2, Pulse::B4},
                                                              {Pulse::C1, Pulse::C2, Pulse::C4}}};
    conversion::GillhamCode code;
    for (std::size_t g = 0; g < kGroups.size(); ++g)
        for (std::size_t b = 0; b < 3; ++b)
            code = code.with(kGroups[g][b], ((digits[g] - '0') >> b & 1) != 0);
    const int d = digits[3] - '0';
    if ((d & 1) != 0)
        return std::nullopt;
    return code.with(Pulse::D2, (d & 2) != 0).with(Pulse::D4, (d & 4) != 0);
}

FormReading ofField(modes::FieldKind kind, std::uint16_t field) {
    FormReading found;
    if (modes::MBitSet(kind, field)) {
        found.lines = GillhamLines::Metric;
    } else if (modes::QBitSet(kind, field)) {
        found.lines = GillhamLines::Feet25;
    } else {
        found.lines = GillhamLines::Pulses;
        found.pulses = modes::GillhamPulses(kind, field);
    }
    try {
        const modes::Altitude altitude =
            kind == modes::FieldKind::Ac12 ? modes::DecodeAc12(field) : modes::DecodeAc13(field);
        switch (altitude.form) {
        case modes::AltitudeForm::NotAvailable:
            found.noAltitude = "the Mode S altitude field is all zeros: no altitude available";
            break;
        case modes::AltitudeForm::Metric:
            found.noAltitude = "the Mode S altitude is metric (M=1), a coding not defined for use";
            break;
        case modes::AltitudeForm::Feet25:
        case modes::AltitudeForm::Gillham:
            found.altitude = altitude.feet;
            break;
        }
    } catch (const modes::Error& e) {
        // Q=0 pulses of no chart altitude: still the pulses the lines sent.
        found.noAltitude = e.what();
    }
    return found;
}

// An altitude as a display shows the lines: only a chart altitude is one.
FormReading shownAltitude(const conversion::Chart& chart, std::int32_t feet) {
    FormReading found;
    found.altitude = feet;
    found.lines = chart.atAltitude(feet) ? GillhamLines::Shown : GillhamLines::OffChart;
    return found;
}

} // namespace

bool CarriesGillhamLines(GillhamLines lines) {
    return lines == GillhamLines::Pulses || lines == GillhamLines::Shown;
}

std::string_view WithoutFeet(std::string_view text) {
    if (text.size() > 2 && std::tolower(static_cast<unsigned char>(text[text.size() - 2])) == 'f' &&
        std::tolower(static_cast<unsigned char>(text.back())) == 't')
        text.remove_suffix(2);
    return text;
}

FormReading Readout(const conversion::Chart& chart, std::string_view text) {
    text = WithoutFeet(text);
    const auto feet = conversion::ReadWholeFeet(text);
    if (!feet)
        throw Refused(Why::NotFeet, "the altitude readout " + conversion::WholeFeetRefusal(text));
    return shownAltitude(chart, *feet);
}

FormReading Squawk(const conversion::Chart& chart, std::string_view text) {
    using conversion::ResultCode;
    constexpr std::uint8_t kMode = conversion::kModeSquawkToAltitude;
    switch (conversion::CheckSquawkEntry(text)) {
    case conversion::SquawkCheck::NotANumber:
        throw Refused(Why::SquawkNotDigits, conversion::ToolTextFor(ResultCode::NotANumber, kMode));
    case conversion::SquawkCheck::NotOctal:
        throw Refused(Why::SquawkNotOctal,
                      conversion::ToolTextFor(ResultCode::NotOctal, kMode, text));
    case conversion::SquawkCheck::TooLong:
        throw Refused(Why::SquawkTooLong,
                      conversion::ToolTextFor(ResultCode::TooLong, kMode, text));
    case conversion::SquawkCheck::Ok:
        break;
    }
    FormReading found;
    found.lines = GillhamLines::Pulses;
    found.pulses = squawkPulses(text);
    if (const conversion::Chart::Row* row = chart.withSquawk(text))
        found.altitude = row->altitude;
    else
        found.noAltitude = conversion::ToolTextFor(ResultCode::NotFound, kMode, text);
    return found;
}

FormReading Code(const conversion::Chart& chart, std::string_view text) {
    const auto code = conversion::GillhamCode::Parse(text);
    if (!code)
        throw Refused(Why::CodeNotBits, conversion::ToolTextFor(conversion::ResultCode::NotBits,
                                                                conversion::kModeCodeToAltitude));
    return ofPulses(chart, *code);
}

FormReading Pulses(const conversion::Chart& chart, std::string_view text) {
    std::string states;
    for (const char c : text)
        if (c != ' ')
            states += c;
    if (states.size() != conversion::kPulseCount ||
        states.find_first_not_of("01") != std::string::npos)
        throw Refused(
            Why::PulsesNotStates,
            "pulses must be eleven 0/1 states in the order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4");
    conversion::GillhamCode code;
    for (std::size_t i = 0; i < conversion::kPulseCount; ++i)
        code = code.with(conversion::kDisplayOrder[i], states[i] == '1');
    return ofPulses(chart, code);
}

FormReading ModeSField(std::string_view text) {
    try {
        return ofField(modes::FieldKind::Ac13, modes::ParseField(modes::FieldKind::Ac13, text));
    } catch (const modes::Error& e) {
        throw Refused(Why::ModeSUnread, e.what());
    }
}

FormReading ModeSMessage(std::string_view text) {
    modes::Message message;
    try {
        message = modes::ReadMessage(text);
    } catch (const modes::Error& e) {
        throw Refused(Why::ModeSUnread, e.what());
    }
    if (!message.field || *message.field == modes::FieldKind::Id13)
        throw Refused(message.field ? Why::ModeSIdentity : Why::ModeSNoField,
                      "the Mode S message carries no altitude (DF" + std::to_string(message.df) +
                          ")",
                      message.df, message.typeCode);
    FormReading found = ofField(*message.field, message.fieldValue);
    found.address = message.address;
    return found;
}

FormReading A429Word(const conversion::Chart& chart, std::string_view text) {
    a429::Decoded decoded;
    try {
        decoded = a429::Decode(a429::ParseWord(text));
    } catch (const a429::Error& e) {
        throw Refused(Why::A429Unread, e.what());
    }
    if (decoded.verdict != a429::Verdict::Altitude)
        throw Refused(Why::A429Unread, a429::Refusal(decoded));
    if (decoded.label != a429::kLabelPressureAltitude)
        throw Refused(Why::A429Label204, "label 204, baro-corrected altitude; the Gillham lines "
                                         "carry the pressure altitude of label 203");
    return shownAltitude(chart, decoded.feet);
}

FormReading SerialLine(const conversion::Chart& chart, std::string_view line,
                       std::string_view formatName) {
    serial::Message message;
    if (formatName.empty()) {
        message = serial::ParseAnyMessage(line);
    } else {
        const auto format = serial::FormatFromName(formatName);
        if (!format)
            throw Refused(Why::SerialRefused, "unknown serial format '" + std::string(formatName) +
                                                  "' (icarus, garmin, magellan or shadin)");
        message = serial::ParseMessage(*format, line);
    }
    if (message.verdict != serial::Verdict::Good || !message.altitude)
        throw Refused(Why::SerialRefused, serial::DescribeVerdict(message));
    FormReading found;
    found.lines = GillhamLines::Serial;
    if (const auto row = conversion::ChartLookup(chart).lookup(*message.altitude))
        found.altitude = row->altitude;
    else
        found.noAltitude = "the chart has no row for the serial altitude " +
                           std::to_string(*message.altitude) + " ft";
    return found;
}

} // namespace linecheck::forms
