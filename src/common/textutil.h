#pragma once

// How text read from outside is trimmed, and how it is shown in a message.

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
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
