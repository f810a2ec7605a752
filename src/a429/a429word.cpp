#include "a429/a429word.h"

#include "common/textutil.h"

#include <array>
#include <bit>

namespace a429 {

namespace {

constexpr std::uint32_t kSsmShift = 29;  // bits 30-31
constexpr std::uint32_t kDataShift = 10; // bits 11-29
constexpr std::uint32_t kFeetShift = 11; // bits 12-29, sign included
constexpr std::uint32_t kFeetMask = 0x3FFFF;
constexpr std::uint32_t kParityBit = 0x80000000u;

// The label's bits stand in the word in the reverse of their written order.
constexpr std::uint32_t reversed8(std::uint32_t byte) {
    std::uint32_t out = 0;
    for (int i = 0; i < 8; ++i)
        out |= ((byte >> i) & 1u) << (7 - i);
    return out;
}

bool allOf(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

std::uint32_t binary(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits)
        value = (value << 1) | static_cast<std::uint32_t>(c - '0');
    return value;
}

std::string shown(std::string_view text) {
    return "'" + common::ShownInput(text) + "'";
}

// "0x" and eight hex digits, no more and no fewer.
std::uint32_t parseHex(std::string_view text) {
    const std::string_view digits = text.substr(2);
    const auto value = digits.size() == 8 ? common::ReadHex(digits, 32) : std::nullopt;
    if (!value)
        throw Error(ErrorKind::WordNotHex,
                    "word " + shown(text) + " is not 0x and eight hex digits");
    return static_cast<std::uint32_t>(*value);
}

std::uint32_t parseFields(std::string_view text) {
    std::array<std::string_view, 5> parts;
    std::size_t count = 0;
    std::string_view rest = text;
    for (;;) {
        const auto colon = rest.find(':');
        if (count == parts.size())
            throw Error(ErrorKind::FieldsMalformed,
                        "word " + shown(text) + " has more than five parts (LABEL:SDI:DATA:SSM:P)");
        parts[count++] = common::Trimmed(rest.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    if (count != parts.size())
        throw Error(ErrorKind::FieldsMalformed, "word " + shown(text) + " has " +
                                                    std::to_string(count) +
                                                    " parts; the form is LABEL:SDI:DATA:SSM:P");
    const auto [label, sdi, data, ssm, parity] = parts;
    if (label.size() != 3 || !allOf(label, "01234567") || label[0] > '3')
        throw Error(ErrorKind::LabelNotOctal,
                    "label " + shown(label) + " is not three octal digits from 000 to 377");
    if (sdi.size() != 1 || !allOf(sdi, "0123"))
        throw Error(ErrorKind::SdiOutOfRange, "SDI " + shown(sdi) + " is not 0, 1, 2 or 3");
    if (data.size() != 19 || !allOf(data, "01"))
        throw Error(ErrorKind::FieldsMalformed,
                    "data " + shown(data) + " is not 19 0/1 digits (bits 29 to 11)");
    if (ssm.size() != 2 || !allOf(ssm, "01"))
        throw Error(ErrorKind::FieldsMalformed,
                    "SSM " + shown(ssm) + " is not two 0/1 digits (bits 31 and 30)");
    if (parity.size() != 1 || !allOf(parity, "01"))
        throw Error(ErrorKind::FieldsMalformed,
                    "parity " + shown(parity) + " is not one 0/1 digit (bit 32)");
    const auto labelValue = static_cast<std::uint32_t>(((label[0] - '0') << 6) |
                                                       ((label[1] - '0') << 3) | (label[2] - '0'));
    return (binary(parity) << 31) | (binary(ssm) << kSsmShift) | (binary(data) << kDataShift) |
           (static_cast<std::uint32_t>(sdi[0] - '0') << 8) | reversed8(labelValue);
}

} // namespace

int Label(std::uint32_t word) {
    return static_cast<int>(reversed8(word & 0xFFu));
}

int Sdi(std::uint32_t word) {
    return static_cast<int>((word >> 8) & 3u);
}

Ssm SsmOf(std::uint32_t word) {
    return static_cast<Ssm>((word >> kSsmShift) & 3u);
}

bool ParityOk(std::uint32_t word) {
    return std::popcount(word) % 2 == 1;
}

std::int32_t BnrFeet(std::uint32_t word) {
    const std::uint32_t field = (word >> kFeetShift) & kFeetMask;
    // Bit 29 (the field's top bit) is the sign: -131072 ft.
    return static_cast<std::int32_t>(field & 0x1FFFFu) -
           static_cast<std::int32_t>(field & 0x20000u);
}

std::string LabelText(int label) {
    const std::array<char, 3> digits = {static_cast<char>('0' + ((label >> 6) & 3)),
                                        static_cast<char>('0' + ((label >> 3) & 7)),
                                        static_cast<char>('0' + (label & 7))};
    return {digits.data(), digits.size()};
}

const char* SsmName(Ssm ssm) {
    switch (ssm) {
    case Ssm::FailureWarning:
        return "warning";
    case Ssm::NoComputedData:
        return "ncd";
    case Ssm::FunctionalTest:
        return "test";
    case Ssm::NormalOperation:
        return "normal";
    }
    return "";
}

const char* SsmMeaning(Ssm ssm) {
    switch (ssm) {
    case Ssm::FailureWarning:
        return "failure warning";
    case Ssm::NoComputedData:
        return "no computed data";
    case Ssm::FunctionalTest:
        return "functional test";
    case Ssm::NormalOperation:
        return "normal operation";
    }
    return "";
}

std::optional<Ssm> SsmFromName(std::string_view name) {
    for (const Ssm ssm :
         {Ssm::FailureWarning, Ssm::NoComputedData, Ssm::FunctionalTest, Ssm::NormalOperation})
        if (name == SsmName(ssm))
            return ssm;
    return std::nullopt;
}

Decoded Decode(std::uint32_t word) {
    Decoded decoded;
    decoded.word = word;
    decoded.label = Label(word);
    decoded.sdi = Sdi(word);
    decoded.ssm = SsmOf(word);
    decoded.parityOk = ParityOk(word);
    if (!decoded.parityOk)
        decoded.verdict = Verdict::BadParity;
    else if (decoded.label != kLabelPressureAltitude && decoded.label != kLabelBaroCorrected)
        decoded.verdict = Verdict::NotAltitudeLabel;
    else if (decoded.ssm != Ssm::NormalOperation)
        decoded.verdict = Verdict::SsmNotNormal;
    else {
        decoded.verdict = Verdict::Altitude;
        decoded.feet = BnrFeet(word);
    }
    return decoded;
}

std::string Refusal(const Decoded& decoded) {
    switch (decoded.verdict) {
    case Verdict::Altitude:
        return {};
    case Verdict::BadParity:
        return "parity error: " + WordHex(decoded.word) + " has an even number of 1 bits (" +
               std::to_string(std::popcount(decoded.word)) + ")";
    case Verdict::NotAltitudeLabel:
        return "label " + LabelText(decoded.label) + " is not an altitude label (203 or 204)";
    case Verdict::SsmNotNormal: {
        const auto bits = static_cast<int>(decoded.ssm);
        return "SSM " + std::to_string(bits >> 1) + std::to_string(bits & 1) + " (" +
               SsmMeaning(decoded.ssm) + "), not normal operation: no valid altitude";
    }
    }
    return {};
}

std::uint32_t Encode(std::int32_t feet, int label, int sdi, Ssm ssm) {
    if (label != kLabelPressureAltitude && label != kLabelBaroCorrected)
        throw Error(ErrorKind::LabelNotAltitude,
                    "label " + LabelText(label) + " is not an altitude label (203 or 204)");
    if (sdi < 0 || sdi > 3)
        throw Error(ErrorKind::SdiOutOfRange,
                    "SDI " + std::to_string(sdi) + " is not 0, 1, 2 or 3");
    if (feet < kLowestFeet || feet > kHighestFeet)
        throw Error(ErrorKind::AltitudeOutOfRange,
                    "altitude " + std::to_string(feet) +
                        " ft is beyond the word's range (-131072 to 131071 ft)");
    std::uint32_t word = reversed8(static_cast<std::uint32_t>(label)) |
                         (static_cast<std::uint32_t>(sdi) << 8) |
                         ((static_cast<std::uint32_t>(feet) & kFeetMask) << kFeetShift) |
                         (static_cast<std::uint32_t>(ssm) << kSsmShift);
    if (!ParityOk(word))
        word |= kParityBit;
    return word;
}

std::uint32_t ParseWord(std::string_view text) {
    text = common::Trimmed(text);
    if (text.empty())
        throw Error(ErrorKind::WordEmpty, "the word is empty");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseHex(text);
    if (text.find(':') != std::string_view::npos)
        return parseFields(text);
    if (text.size() == 32 && allOf(text, "01"))
        return binary(text);
    throw Error(ErrorKind::WordNotBinary,
                "word " + shown(text) +
                    " is neither 0x and eight hex digits, 32 0/1 digits nor LABEL:SDI:DATA:SSM:P");
}

bool HasWordShape(std::string_view text) {
    text = common::Trimmed(text);
    return (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
           (text.size() == 32 && allOf(text, "01")) || text.find(':') != std::string_view::npos;
}

std::string WordHex(std::uint32_t word) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kDigits[(word >> shift) & 0xFu];
    return out;
}

std::string WordBits(std::uint32_t word) {
    std::string out(32, '0');
    for (int bit = 0; bit < 32; ++bit)
        if ((word >> bit) & 1u)
            out[static_cast<std::size_t>(31 - bit)] = '1';
    return out;
}

std::string WordFields(std::uint32_t word) {
    const std::string bits = WordBits(word);
    // WordBits holds bit 32 at index 0, so bit n at index 32 - n.
    return LabelText(Label(word)) + ":" + std::to_string(Sdi(word)) + ":" + bits.substr(3, 19) +
           ":" + bits.substr(1, 2) + ":" + bits.substr(0, 1);
}

} // namespace a429
