#include "conversion/entrytext.h"

#include "common/textutil.h"

#include <charconv>
#include <cstdlib>

namespace conversion {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// An optional sign, then digits, then optionally '.' and more digits; at
// least one digit in all. Blanks are allowed around it when `blanksAround`.
struct NumberText {
    bool negative = false;
    std::string_view whole;    // digits before the point
    std::string_view fraction; // digits after it
    bool hasPoint = false;
    bool trailingBlanks = false;
};

std::optional<NumberText> scanNumber(std::string_view s) {
    NumberText n;
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        n.negative = s[i++] == '-';
    const std::size_t wholeStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    n.whole = s.substr(wholeStart, i - wholeStart);
    if (i < s.size() && s[i] == '.') {
        n.hasPoint = true;
        const std::size_t fracStart = ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        n.fraction = s.substr(fracStart, i - fracStart);
    }
    const std::size_t end = i;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i != s.size() || (n.whole.empty() && n.fraction.empty()))
        return std::nullopt;
    n.trailingBlanks = end != s.size();
    return n;
}

// The magnitude of a digit string, or nothing when it exceeds `limit`.
std::optional<std::int64_t> magnitude(std::string_view digits, std::int64_t limit) {
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

constexpr std::int64_t kInt32Max = 2147483647;

std::optional<std::int32_t> toInt32(const NumberText& n) {
    const auto m = magnitude(n.whole, kInt32Max + 1);
    if (!m || (!n.negative && *m > kInt32Max))
        return std::nullopt;
    return static_cast<std::int32_t>(n.negative ? -*m : *m);
}

// A whole-number text (blanks, a sign, digits) rounded by its characters:
// the last two are the tens and units, the rest carries the sign and the
// hundreds. Values of one or two digits are settled first.
AltitudeEntry readWholeNumber(std::int32_t v) {
    AltitudeEntry entry;
    const std::int64_t magnitude = v < 0 ? -static_cast<std::int64_t>(v) : v;
    const std::int64_t sign = v < 0 ? -1 : 1;
    if (magnitude <= 49) {
        entry.boxText = "0";
    } else if (magnitude <= 99) {
        entry.target = static_cast<std::int32_t>(sign * 100);
        entry.boxText = v < 0 ? "-100" : "100";
    } else if (magnitude % 100 == 0) {
        entry.target = v;
        entry.keptAsTyped = true;
    } else {
        const std::int64_t units = magnitude % 100;
        const std::int64_t target = sign * (magnitude - units + (units >= 50 ? 100 : 0));
        entry.target = static_cast<std::int32_t>(target);
        entry.boxText = std::to_string(target);
    }
    return entry;
}

} // namespace

std::optional<AltitudeEntry> ReadAltitudeEntry(std::string_view text) {
    const auto number = scanNumber(text);
    if (!number)
        return std::nullopt;
    const auto v = toInt32(*number);
    if (!v)
        return std::nullopt;
    if (!number->hasPoint && !number->trailingBlanks && !number->whole.empty())
        return readWholeNumber(*v);

    // A decimal fraction or trailing blanks: round the value itself. The
    // fraction cannot move a remainder across 50, so the whole part decides.
    const std::int64_t whole = *magnitude(number->whole, kInt32Max + 1);
    const std::int64_t remainder = whole % 100;
    std::int64_t rounded = whole - remainder + (remainder >= 50 ? 100 : 0);
    if (number->negative)
        rounded = -rounded;
    AltitudeEntry entry;
    entry.target = static_cast<std::int32_t>(rounded);
    entry.boxText = std::to_string(rounded);
    return entry;
}

SquawkCheck CheckSquawkEntry(std::string_view text) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (i >= text.size() || !isDigit(text[i]))
            return SquawkCheck::NotANumber;
        if (text[i] >= '8')
            return SquawkCheck::NotOctal;
    }
    return text.size() > 4 ? SquawkCheck::TooLong : SquawkCheck::Ok;
}

std::string NormaliseBitText(std::string_view text, std::string_view previousDigit) {
    if (text.empty())
        return "0";
    const auto number = scanNumber(text);
    if (!number)
        return previousDigit == "1" ? "1" : "0";
    constexpr std::int64_t kLimit = 1'000'000; // far beyond 16 bits
    auto whole = magnitude(number->whole, kLimit);
    if (!whole) // beyond 16 bits: follows its sign
        return number->negative ? "0" : "1";
    // Round half to even, as the standard conversion does.
    const bool firstFractionDigitIsFive = !number->fraction.empty() && number->fraction[0] == '5';
    const bool aboveHalf =
        !number->fraction.empty() &&
        (number->fraction[0] > '5' ||
         (firstFractionDigitIsFive &&
          number->fraction.substr(1).find_first_not_of('0') != std::string_view::npos));
    const bool exactlyHalf =
        firstFractionDigitIsFive &&
        number->fraction.substr(1).find_first_not_of('0') == std::string_view::npos;
    if (aboveHalf || (exactlyHalf && *whole % 2 == 1))
        ++*whole;
    const std::int64_t value = number->negative ? -*whole : *whole;
    return value >= 1 ? "1" : "0";
}

std::optional<std::int32_t> ReadWholeFeet(std::string_view text) {
    text = common::Trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-5" is no number.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::int64_t NearestHundred(std::int64_t feet) {
    const std::int64_t rounded = (std::abs(feet) + 50) / 100 * 100;
    return feet < 0 ? -rounded : rounded;
}

std::string WholeFeetRefusal(std::string_view text) {
    return "'" + common::ShownInput(text) + "' is not a whole number of feet";
}

} // namespace conversion
