#pragma once

// One decoder for each form in which a bench shows a reading, shared by the
// line check (which first tells the form from the text) and the
// correspondence test (which is told the form). Each gives what the reading
// reports and what it says about the parallel Gillham lines of the harness;
// what each caller accepts, and the words it refuses with, stay its own.
//
// What each form carries of the Gillham lines:
//   squawk, code, pulses           the pulses themselves (a squawk with D1
//                                  set spells no pulses: D1 is never sent)
//   a Mode S Q=0 field (AC13/AC12) the pulses themselves, whatever altitude
//                                  they spell, even none
//   an altitude readout            the altitude a test set shows for the
//                                  pulses it received, when that is a chart
//                                  altitude: a Gillham reply reads as one
//   an ARINC 429 label 203 word    likewise, when a chart altitude: a
//                                  Gillham-to-ARINC converter on the harness
//                                  writes the altitude the lines spell
//   a Mode S Q=1 or M=1 reply      nothing: a digital altitude, not the lines
//   a serial encoder line          nothing: the encoder's own digital output
//   any altitude off the chart's   nothing: no Gillham reply reads as it
//   rows (readout, label 203 word)

#include "conversion/chart.h"
#include "conversion/gillhamcode.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace linecheck::forms {

// What a reading says about the Gillham lines, and when nothing, why not.
enum class GillhamLines {
    Pulses,   // the pulses themselves
    Shown,    // the chart altitude a display shows for the pulses
    OffChart, // an altitude no chart row has
    Feet25,   // a Mode S reply with Q=1
    Metric,   // a Mode S AC13 field with M=1
    Serial,   // a serial encoder line
};
bool CarriesGillhamLines(GillhamLines lines);

struct FormReading {
    // The altitude the reading reports; nothing when it reports none.
    std::optional<std::int32_t> altitude;
    // Why it reports no altitude, in the decoder's words; empty with one.
    std::string noAltitude;
    // The pulses, for GillhamLines::Pulses (but a squawk with D1 set).
    std::optional<conversion::GillhamCode> pulses;
    GillhamLines lines = GillhamLines::Pulses;
    // A Mode S message's 24-bit address, as the modes library reads it (the
    // AA field, or what the AP field leaves); nothing for the other forms.
    std::optional<std::uint32_t> address;
};

// Why a text is no reading of its form.
enum class Why {
    NotFeet,         // a readout that is no whole number of feet
    SquawkNotDigits, // a non-digit, or nothing, among the first four characters
    SquawkNotOctal,  // an 8 or 9 among the first four, before any non-digit
    SquawkTooLong,   // more than four characters, the first four octal
    CodeNotBits,     // not eleven 0/1 digits
    PulsesNotStates, // not eleven 0/1 states
    ModeSUnread,     // the Mode S decoder refused the text
    ModeSNoField,    // a Mode S message without an altitude or identity field
    ModeSIdentity,   // a Mode S message carrying the identity
    A429Unread,      // the ARINC 429 decoder refused the text, or its verdict is no altitude
    A429Label204,    // baro-corrected altitude, which the Gillham lines never carry
    SerialRefused,   // a serial line that is no good message, or of no known format
};

// `what()` is the decoder's own words, as the correspondence test shows
// them; the line check words each Why itself. `df` and `typeCode` are the
// Mode S message's, for ModeSNoField and ModeSIdentity.
class Refused : public std::runtime_error {
public:
    Refused(Why why, const std::string& words, int df = -1, int typeCode = -1)
        : std::runtime_error(words), why_(why), df_(df), typeCode_(typeCode) {}
    Why why() const noexcept { return why_; }
    int df() const noexcept { return df_; }
    int typeCode() const noexcept { return typeCode_; }

private:
    Why why_;
    int df_;
    int typeCode_;
};

// Each decoder takes its text with blanks around it already dropped (a
// serial line is taken as received) and raises Refused.

// A whole number of feet, "ft" after it in any case allowed.
FormReading Readout(const conversion::Chart& chart, std::string_view text);
// `text` without a last "ft" in any case, when there is something before it.
std::string_view WithoutFeet(std::string_view text);

// Four octal digits A B C D; the chart gives the altitude.
FormReading Squawk(const conversion::Chart& chart, std::string_view text);
// Eleven 0/1 digits D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
FormReading Code(const conversion::Chart& chart, std::string_view text);
// Eleven 0/1 states in harness order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4,
// blanks between them allowed.
FormReading Pulses(const conversion::Chart& chart, std::string_view text);

// An AC13 field as 13 0/1 digits or 0x and hex digits.
FormReading ModeSField(std::string_view text);
// A Mode S message carrying AC13 or AC12, bare hex or in receiver framing.
FormReading ModeSMessage(std::string_view text);

// An ARINC 429 word of label 203 in any of its three forms.
FormReading A429Word(const conversion::Chart& chart, std::string_view text);

// One serial encoder line in `formatName` ("icarus", ...), or, when that is
// empty, the format its own start names. The transponder sends the chart
// row the serial altitude rounds to, as the serial window shows it.
FormReading SerialLine(const conversion::Chart& chart, std::string_view line,
                       std::string_view formatName);

} // namespace linecheck::forms
