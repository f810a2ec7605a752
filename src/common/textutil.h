#pragma once

// How text read from outside is trimmed, how hex digits are read, and how
// text is shown in a message.

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The text without the white space around it.
inline std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Hex digit values by byte; -1 for anything else. A table: a receiver's
// capture is read a digit at a time.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
    std::array<signed char, 256> values{};
    for (auto& value : values)
        value = -1;
    for (int c = '0'; c <= '9'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'A' + 10);
    return values;
}();

// The value of a hex digit (0-9, a-f, A-F), or -1 for any other character.
inline int HexDigitValue(char c) {
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

// Where the first character of `text` that is no hex digit stands; npos when
// every one is.
inline std::size_t FirstNonHexDigit(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (HexDigitValue(text[i]) < 0)
            return i;
    return std::string_view::npos;
}

// `digits` read as a hex number of at most `bits` bits (leading zeros
// allowed); nothing when there are no digits, one is no hex digit, or the
// value needs more bits. What a prefix such as 0x or a length means is the
// format's own rule.
inline std::optional<std::uint64_t> ReadHex(std::string_view digits, int bits = 64) {
    if (digits.empty() || bits < 1 || bits > 64)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || value >> 60 != 0) // not a digit, or past 64 bits
            return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
        if (bits < 64 && value >> bits != 0)
            return std::nullopt;
    }
    return value;
}

// `text` with control bytes shown as \xNN, fit for a message on a terminal.
inline std::string EscapeForMessage(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
            shown += escaped.data();
        } else {
            shown += c;
        }
    }
    return shown;
}

// The most of an entry a message quotes.
inline constexpr std::size_t kShownInputLength = 80;

// An entry as a message quotes it: escaped, and one longer than
// kShownInputLength cut there (at a character's start) with its length.
inline std::string ShownInput(std::string_view text) {
    if (text.size() <= kShownInputLength)
        return EscapeForMessage(text);
    std::size_t cut = kShownInputLength;
    // Back up over UTF-8 continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return EscapeForMessage(text.substr(0, cut)) + "... (" + std::to_string(text.size()) +
           " bytes)";
}

} // namespace common
