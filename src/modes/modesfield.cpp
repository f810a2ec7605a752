#include "modes/modesfield.h"

#include "common/textutil.h"
#include "modes/modeserror.h"

#include <algorithm>

namespace modes {

namespace {

constexpr std::array<const char*, 13> kAc13Labels = {"C1", "A1", "C2", "A2", "C4", "A4", "M",
                                                     "B1", "Q",  "B2", "D2", "B4", "D4"};
constexpr std::array<const char*, 13> kAc12Labels = {"C1", "A1", "C2", "A2", "C4", "A4", "B1",
                                                     "Q",  "B2", "D2", "B4", "D4", ""};
constexpr std::array<const char*, 13> kId13Labels = {"C1", "A1", "C2", "A2", "C4", "A4", "X",
                                                     "B1", "D1", "B2", "D2", "B4", "D4"};

// AC13 bit values (bit 12 is C1) of the pulses in code string order
// D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
constexpr std::array kAc13CodeBits = {2, 0, 11, 9, 7, 5, 3, 1, 12, 10, 8};
static_assert(kAc13CodeBits.size() == conversion::kPulseCount);
constexpr std::uint16_t kAc13M = 1u << 6;
constexpr std::uint16_t kAc13Q = 1u << 4;

// AC12 is AC13 without the M bit.
constexpr std::uint16_t ac13OfAc12(std::uint16_t field) {
    return static_cast<std::uint16_t>(((field & 0xFC0u) << 1) | (field & 0x3Fu));
}
constexpr std::uint16_t ac12OfAc13(std::uint16_t field) {
    return static_cast<std::uint16_t>(((field >> 1) & 0xFC0u) | (field & 0x3Fu));
}

conversion::GillhamCode pulsesOf(std::uint16_t ac13) {
    conversion::GillhamCode code;
    for (std::size_t i = 0; i < kAc13CodeBits.size(); ++i)
        code = code.with(conversion::kCodeOrder[i], ((ac13 >> kAc13CodeBits[i]) & 1) != 0);
    return code;
}

Altitude decode(std::uint16_t ac13, bool hasM) {
    Altitude result;
    result.q = (ac13 & kAc13Q) ? 1 : 0;
    if (hasM)
        result.m = (ac13 & kAc13M) ? 1 : 0;
    if ((ac13 & 0x1FFF) == 0)
        return result;
    if (ac13 & kAc13M) {
        result.form = AltitudeForm::Metric;
        return result;
    }
    if (result.q) {
        const int n = ((ac13 & 0x1F80) >> 2) | ((ac13 & 0x20) >> 1) | (ac13 & 0x0F);
        result.form = AltitudeForm::Feet25;
        result.feet = 25 * n - 1000;
        return result;
    }
    const conversion::GillhamCode code = pulsesOf(ac13);
    const std::string pulses = code.text();
    const auto feet = conversion::StandardAltitude(code);
    if (!feet)
        throw Error(ErrorKind::GillhamInvalid, "Gillham pulses " + pulses + " (Q=0): C1 C2 C4 = " +
                                                   pulses.substr(8) + " is no 100-ft state");
    if (*feet < conversion::kChartBottom)
        throw Error(ErrorKind::GillhamBelowChart,
                    "Gillham pulses " + pulses + " (Q=0) stand for " + std::to_string(*feet) +
                        " ft, below the chart's " + std::to_string(conversion::kChartBottom) +
                        " ft");
    result.form = AltitudeForm::Gillham;
    result.feet = *feet;
    result.code = code;
    return result;
}

// Why `feet` is off a form's grid: outside the form's range, or in range
// and between its steps.
std::string offGrid(int feet, int step, int lowest, int highest, int q) {
    const std::string form = " (Q=" + std::to_string(q) + ")";
    if (feet < lowest || feet > highest)
        return "outside " + std::to_string(lowest) + " to " + std::to_string(highest) + " ft" +
               form;
    return "not a multiple of " + std::to_string(step) + form;
}

std::string feet25OffGrid(int feet) {
    return offGrid(feet, 25, kFeet25Lowest, kFeet25Highest, 1);
}

std::string gillhamOffGrid(int feet) {
    return offGrid(feet, 100, conversion::kChartBottom, conversion::kTopOfCode, 0);
}

bool onFeet25Grid(int feet) {
    return feet >= kFeet25Lowest && feet <= kFeet25Highest && feet % 25 == 0;
}

bool onGillhamGrid(int feet) {
    return feet >= conversion::kChartBottom && feet <= conversion::kTopOfCode && feet % 100 == 0;
}

} // namespace

int FieldWidth(FieldKind kind) {
    return kind == FieldKind::Ac12 ? 12 : 13;
}

const char* FieldName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Ac13:
        return "ac13";
    case FieldKind::Ac12:
        return "ac12";
    case FieldKind::Id13:
        return "id13";
    }
    return "";
}

const std::array<const char*, 13>& FieldLabels(FieldKind kind) {
    switch (kind) {
    case FieldKind::Ac12:
        return kAc12Labels;
    case FieldKind::Id13:
        return kId13Labels;
    case FieldKind::Ac13:
        break;
    }
    return kAc13Labels;
}

Altitude DecodeAc13(std::uint16_t field) {
    return decode(field & 0x1FFF, true);
}

Altitude DecodeAc12(std::uint16_t field) {
    return decode(ac13OfAc12(field & 0xFFF), false);
}

conversion::GillhamCode GillhamPulses(FieldKind kind, std::uint16_t field) {
    return pulsesOf(kind == FieldKind::Ac12 ? ac13OfAc12(field & 0xFFF) : field);
}

bool QBitSet(FieldKind kind, std::uint16_t field) {
    // Q sits at the same place from the end in both fields.
    return kind != FieldKind::Id13 && (field & kAc13Q) != 0;
}

bool MBitSet(FieldKind kind, std::uint16_t field) {
    return kind == FieldKind::Ac13 && (field & kAc13M) != 0;
}

std::string DecodeId13(std::uint16_t field) {
    auto bit = [&](int index) { return (field >> (12 - index)) & 1; };
    // Indexes in C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4.
    const int a = bit(5) * 4 + bit(3) * 2 + bit(1);
    const int b = bit(11) * 4 + bit(9) * 2 + bit(7);
    const int c = bit(4) * 4 + bit(2) * 2 + bit(0);
    const int d = bit(12) * 4 + bit(10) * 2 + bit(8);
    return {static_cast<char>('0' + a), static_cast<char>('0' + b), static_cast<char>('0' + c),
            static_cast<char>('0' + d)};
}

int DefaultQ(int feet) {
    return onFeet25Grid(feet) ? 1 : 0;
}

std::uint16_t EncodeAc13(int feet, int q) {
    if (q == 1) {
        if (!onFeet25Grid(feet))
            throw Error(ErrorKind::AltitudeOffGrid,
                        "altitude " + std::to_string(feet) + " ft is " + feet25OffGrid(feet));
        const int n = (feet + 1000) / 25;
        return static_cast<std::uint16_t>(((n & 0x7E0) << 2) | ((n & 0x10) << 1) | kAc13Q |
                                          (n & 0x0F));
    }
    if (!onGillhamGrid(feet))
        throw Error(ErrorKind::AltitudeOffGrid,
                    "altitude " + std::to_string(feet) + " ft is " + gillhamOffGrid(feet));
    const auto code = conversion::StandardCode(feet);
    std::uint16_t field = 0;
    for (std::size_t i = 0; i < kAc13CodeBits.size(); ++i)
        if ((*code)[conversion::kCodeOrder[i]])
            field = static_cast<std::uint16_t>(field | (1u << kAc13CodeBits[i]));
    return field;
}

std::uint16_t EncodeAc12(int feet, int q) {
    return ac12OfAc13(EncodeAc13(feet, q));
}

std::uint16_t EncodeAltitude(FieldKind kind, int feet, std::optional<int> q) {
    if (!q && !onFeet25Grid(feet) && !onGillhamGrid(feet))
        throw Error(ErrorKind::AltitudeOffGrid, "altitude " + std::to_string(feet) + " ft is " +
                                                    feet25OffGrid(feet) + " and " +
                                                    gillhamOffGrid(feet));
    const int chosen = q ? *q : DefaultQ(feet);
    return kind == FieldKind::Ac12 ? EncodeAc12(feet, chosen) : EncodeAc13(feet, chosen);
}

std::uint16_t EncodeId13(std::string_view squawk) {
    squawk = common::Trimmed(squawk);
    if (squawk.size() != 4 || squawk.find_first_not_of("01234567") != std::string_view::npos)
        throw Error(ErrorKind::SquawkNotOctal,
                    "squawk '" + std::string(squawk) + "' is not four octal digits");
    const int a = squawk[0] - '0', b = squawk[1] - '0', c = squawk[2] - '0', d = squawk[3] - '0';
    // C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4, each group's digit bits 1, 2, 4.
    const std::array<int, 13> bits = {
        c & 1, a & 1, (c >> 1) & 1, (a >> 1) & 1, (c >> 2) & 1, (a >> 2) & 1, 0,
        b & 1, d & 1, (b >> 1) & 1, (d >> 1) & 1, (b >> 2) & 1, (d >> 2) & 1};
    std::uint16_t field = 0;
    for (int bit : bits)
        field = static_cast<std::uint16_t>(field << 1 | bit);
    return field;
}

std::uint16_t ParseField(FieldKind kind, std::string_view text) {
    text = common::Trimmed(text);
    const int width = FieldWidth(kind);
    const std::string name = FieldName(kind);
    const std::string word(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        if (common::FirstNonHexDigit(digits) != std::string_view::npos)
            throw Error(ErrorKind::FieldNotHex, name + " field '" + word + "' is not hex after 0x");
        const auto value = common::ReadHex(digits, width);
        if (!value)
            throw Error(ErrorKind::FieldTooWide, name + " field " + word + " is wider than " +
                                                     std::to_string(width) + " bits");
        return static_cast<std::uint16_t>(*value);
    }
    if (text.empty() || text.find_first_not_of("01") != std::string_view::npos)
        throw Error(ErrorKind::FieldNotBinary, name + " field '" + word + "' is neither " +
                                                   std::to_string(width) +
                                                   " 0/1 digits nor hex after 0x");
    if (static_cast<int>(text.size()) != width)
        throw Error(ErrorKind::FieldWrongLength, name + " field " + word + " has " +
                                                     std::to_string(text.size()) +
                                                     " digits; it has " + std::to_string(width));
    std::uint16_t value = 0;
    for (char c : text)
        value = static_cast<std::uint16_t>(value << 1 | (c - '0'));
    return value;
}

std::string FieldBits(FieldKind kind, std::uint16_t field) {
    const int width = FieldWidth(kind);
    std::string bits(static_cast<std::size_t>(width), '0');
    for (int i = 0; i < width; ++i)
        if ((field >> (width - 1 - i)) & 1)
            bits[static_cast<std::size_t>(i)] = '1';
    return bits;
}

std::string FieldHex(std::uint16_t field) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string hex = "0x0000";
    for (int i = 0; i < 4; ++i)
        hex[static_cast<std::size_t>(5 - i)] = kDigits[(field >> (4 * i)) & 0xF];
    return hex;
}

} // namespace modes
