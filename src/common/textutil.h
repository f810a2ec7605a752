#pragma once

// How text read from outside is trimmed, how hex digits are read, which
// characters show nothing, and how text is shown in a message.

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace common {

// The text without the white space around it.
inline std::string_view Trimmed(std::string_view text) {
    // The C locale's white space, spelt out: no call into the locale per character.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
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

// One character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;
};

// The character `text` starts with; nothing when its first bytes are no
// well-formed UTF-8 (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a character cut short).
inline std::optional<Utf8Character> FirstUtf8Character(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return Utf8Character{lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1FU;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0FU;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07U;
        lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        code = code << 6 | (byte(i) & 0x3FU);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return Utf8Character{code, length};
}

// The format characters (general category Cf) of Unicode 15: the soft
// hyphen, the bidirectional marks, embeddings, overrides and isolates, the
// zero-width space and joiners, the word joiner and invisible operators, the
// byte order mark, the interlinear annotation marks, the tag characters and
// the rest, each drawn as nothing or reordering the text around it.
inline constexpr std::array<std::pair<char32_t, char32_t>, 21> kFormatCharacters = {{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

// Whether `code` is a character that shows no glyph of its own: a control
// character (general category Cc: U+0000 to U+001F, U+007F to U+009F) or a
// format character (Cf), such as U+202E, which turns the text after it
// around, or U+200B, which is drawn as nothing.
inline bool IsHiddenCharacter(char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return true;
    if (code < kFormatCharacters.front().first)
        return false;
    for (const auto& [first, last] : kFormatCharacters)
        if (code >= first && code <= last)
            return true;
    return false;
}

// The first hidden character (IsHiddenCharacter) of UTF-8 `text`; nothing
// when there is none. A byte that is no well-formed UTF-8 is passed over.
inline std::optional<char32_t> FirstHiddenCharacter(std::string_view text) {
    while (!text.empty()) {
        const auto c = FirstUtf8Character(text);
        if (c && IsHiddenCharacter(c->code))
            return c->code;
        text.remove_prefix(c ? c->length : 1);
    }
    return std::nullopt;
}

// A code point as Unicode names it: "U+202E", "U+0000", "U+E0041".
inline std::string CodePointName(char32_t code) {
    std::array<char, 12> name{};
    std::snprintf(name.data(), name.size(), "U+%04X", static_cast<unsigned>(code));
    return name.data();
}

// `text` fit for a message on a terminal or a printed page: a control byte
// shown as \xNN, and any other hidden character (IsHiddenCharacter) as
// \uNNNN or \UNNNNNNNN, so that nothing in it is drawn as nothing, moves the
// cursor or turns the text around. Every other byte is kept as it is.
inline std::string EscapeForMessage(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = FirstUtf8Character(text);
        const std::size_t length = c ? c->length : 1;
        if (c && IsHiddenCharacter(c->code)) {
            std::array<char, 12> escaped{};
            if (c->code < 0x80)
                std::snprintf(escaped.data(), escaped.size(), "\\x%02x",
                              static_cast<unsigned>(c->code));
            else if (c->code <= 0xFFFF)
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                              static_cast<unsigned>(c->code));
            else
                std::snprintf(escaped.data(), escaped.size(), "\\U%08x",
                              static_cast<unsigned>(c->code));
            shown += escaped.data();
        } else {
            shown += text.substr(0, length);
        }
        text.remove_prefix(length);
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
