#pragma once

// How the texts a person types are read: the altitude entry with its rounding
// to 100 ft, the squawk entry's checks, and a code bit box's digit. Pure
// functions of the text, so the windows, the tool and the fuzzers share them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace conversion {

struct AltitudeEntry {
    std::int32_t target = 0;
    // The text the altitude box must show now; empty when it keeps its text.
    std::optional<std::string> boxText;
    // The entry already named a multiple of 100 and stays as typed; a failed
    // lookup then selects it.
    bool keptAsTyped = false;
};

// Whole-number texts (leading blanks, a sign, digits) are rounded by their
// characters; a decimal fraction or blanks after the number are rounded by
// value. Both round to the nearest 100 ft, halves away from zero. Anything
// else, or a value beyond 32 bits, gives nothing.
std::optional<AltitudeEntry> ReadAltitudeEntry(std::string_view text);

// A whole number of feet as typed, blanks around it and a leading '+'
// allowed; anything else, or a value beyond 32 bits, gives nothing. Every
// entry of feet, in the windows and the tool alike, is read by it.
std::optional<std::int32_t> ReadWholeFeet(std::string_view text);
// The 100-ft value an encoder reports at `feet`: the nearest multiple of
// 100, halves away from zero (23050 gives 23100, -50 gives -100).
std::int64_t NearestHundred(std::int64_t feet);

// The words for a text ReadWholeFeet refuses: "'TEXT' is not a whole number
// of feet", the text quoted as common::ShownInput shows it.
std::string WholeFeetRefusal(std::string_view text);

enum class SquawkCheck {
    Ok,         // four octal digits
    NotANumber, // a non-digit (or nothing) among the first four characters
    NotOctal,   // an 8 or 9 among the first four, before any non-digit
    TooLong,    // more than four characters, the first four octal
};
SquawkCheck CheckSquawkEntry(std::string_view text);

// The digit a code bit box keeps after an edit: "1" for a value of 1 or more,
// "0" for an empty box, 0 or a negative value. A fraction rounds half to even
// first; a value beyond 16 bits follows its sign; a text that is no number
// gives back the previous digit.
std::string NormaliseBitText(std::string_view text, std::string_view previousDigit);

} // namespace conversion
