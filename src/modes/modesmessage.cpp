#include "modes/modesmessage.h"

#include "common/textutil.h"
#include "modes/crc24.h"
#include "modes/modeserror.h"

#include <array>

namespace modes {

namespace {

constexpr std::size_t kTimestampDigits = 12;

// Bits `first` to `last` (at most 32 of them) of the message, numbered from 1
// as the formats are.
std::uint32_t bitsOf(const std::uint8_t* bytes, int first, int last) {
    const int firstByte = (first - 1) / 8;
    const int lastByte = (last - 1) / 8;
    std::uint64_t window = 0;
    for (int i = firstByte; i <= lastByte; ++i)
        window = window << 8 | bytes[i];
    window >>= 7 - (last - 1) % 8;
    return static_cast<std::uint32_t>(window & ((std::uint64_t{1} << (last - first + 1)) - 1));
}

// Bits in each format; 0 for a format not decoded here.
int formatBits(int df) {
    switch (df) {
    case 0:
    case 4:
    case 5:
    case 11:
        return 56;
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
        return 112;
    default:
        return 0;
    }
}

// The DF18 control fields decoded here, by where the message comes from.
struct ControlField {
    Source source;
    AddressType addressType; // Unstated: the IMF bit says, where the message has one
};

std::optional<ControlField> controlField(int cf) {
    switch (cf) {
    case 0:
        return ControlField{Source::NonTransponder, AddressType::Icao};
    case 1:
        return ControlField{Source::NonTransponder, AddressType::NonIcao};
    case 2:
        return ControlField{Source::FineTisB, AddressType::Unstated};
    case 5:
        return ControlField{Source::FineTisB, AddressType::NonIcao};
    case 6:
        return ControlField{Source::AdsR, AddressType::Unstated};
    default:
        return std::nullopt;
    }
}

std::string cfRefusal(int cf) {
    const char* what = cf == 3   ? "coarse TIS-B"
                       : cf == 4 ? "TIS-B and ADS-R management"
                                 : "reserved";
    return "DF18 CF " + std::to_string(cf) + " (" + what +
           ") is not decoded here (CF 0, 1, 2, 5 and 6 are)";
}

// The bit of a TIS-B or ADS-R message's ME field that says what its address
// is (IMF, 0 for an ICAO address): bit 8 in position messages, where a
// squitter has its NIC supplement, and bit 9 in velocity messages.
std::optional<int> imfBit(int typeCode) {
    if (typeCode == kNoPositionTypeCode || (typeCode >= 9 && typeCode <= 18) ||
        CarriesGnssHeight(typeCode))
        return 8;
    if (typeCode == 19)
        return 9;
    return std::nullopt;
}

} // namespace

bool CarriesGnssHeight(int typeCode) {
    return typeCode >= 20 && typeCode <= 22;
}

const char* SourceText(Source source) {
    switch (source) {
    case Source::Transponder:
        return "transponder";
    case Source::NonTransponder:
        return "ADS-B";
    case Source::FineTisB:
        return "fine TIS-B";
    case Source::AdsR:
        return "ADS-R";
    }
    return "";
}

const char* AddressTypeText(AddressType type) {
    switch (type) {
    case AddressType::Icao:
        return "ICAO address";
    case AddressType::NonIcao:
        return "non-ICAO address";
    case AddressType::Unstated:
        return "address type not stated";
    }
    return "";
}

void AppendNoFieldText(std::string& out, const Message& message) {
    if (message.df == 11) {
        out += "all-call reply";
        return;
    }
    out += "type code ";
    out += std::to_string(message.typeCode);
    if (message.typeCode == kNoPositionTypeCode)
        out += ", no position, no altitude";
    else if (CarriesGnssHeight(message.typeCode))
        out += ", GNSS height, no barometric altitude";
    else
        out += ", no barometric altitude";
}

std::string NoFieldText(const Message& message) {
    std::string text;
    AppendNoFieldText(text, message);
    return text;
}

std::string_view MessageHex(std::string_view text) {
    text = common::Trimmed(text);
    if (!text.empty() && (text.front() == '*' || text.front() == '@')) {
        const char opening = text.front();
        if (text.back() != ';')
            throw Error(ErrorKind::MessageFraming,
                        std::string("framing '") + opening + "' without the closing ';'");
        text = text.substr(1, text.size() - 2);
        if (opening == '@') {
            if (text.size() < kTimestampDigits)
                throw Error(ErrorKind::MessageFraming,
                            "framing '@' needs a 12-digit timestamp before the message");
            if (common::FirstNonHexDigit(text.substr(0, kTimestampDigits)) !=
                std::string_view::npos)
                throw Error(ErrorKind::MessageFraming, "timestamp after '@' is not 12 hex digits");
            text.remove_prefix(kTimestampDigits);
        }
        text = common::Trimmed(text);
    }
    if (text.empty())
        throw Error(ErrorKind::MessageEmpty, "no message digits");
    return text;
}

namespace {

struct MessageBytes {
    std::array<std::uint8_t, 14> bytes{};
    std::size_t length = 0;
};

MessageBytes readBytes(std::string_view text) {
    const std::string_view hex = MessageHex(text);
    if (const std::size_t i = common::FirstNonHexDigit(hex); i != std::string_view::npos)
        throw Error(ErrorKind::MessageNotHex, "'" + std::string(1, hex[i]) + "' at digit " +
                                                  std::to_string(i + 1) + " is not a hex digit");
    if (hex.size() != 14 && hex.size() != 28)
        throw Error(ErrorKind::MessageWrongLength,
                    "message has " + std::to_string(hex.size()) +
                        " hex digits; a Mode S message has 14 or 28");
    MessageBytes message;
    message.length = hex.size() / 2;
    for (std::size_t i = 0; i < message.length; ++i)
        message.bytes[i] = static_cast<std::uint8_t>(common::HexDigitValue(hex[2 * i]) << 4 |
                                                     common::HexDigitValue(hex[2 * i + 1]));
    return message;
}

void putBits(std::uint8_t* bytes, int first, int last, std::uint32_t value) {
    for (int bit = last; bit >= first; --bit, value >>= 1) {
        const int index = bit - 1;
        const auto mask = static_cast<std::uint8_t>(0x80u >> (index % 8));
        bytes[index / 8] = static_cast<std::uint8_t>((value & 1) ? bytes[index / 8] | mask
                                                                 : bytes[index / 8] & ~mask);
    }
}

} // namespace

Message ReadMessage(std::string_view text) {
    const MessageBytes read = readBytes(text);
    const auto& bytes = read.bytes;
    const std::size_t length = read.length;

    Message message;
    message.df = static_cast<int>(bytes[0] >> 3);
    const int bits = formatBits(message.df);
    if (bits == 0)
        throw Error(ErrorKind::FormatUnsupported,
                    "DF" + std::to_string(message.df) +
                        " is not decoded here (DF0, 4, 5, 11, 16, 17, 18, 20, 21 are)");
    if (bits != static_cast<int>(length) * 8)
        throw Error(ErrorKind::LengthMismatch, "DF" + std::to_string(message.df) + " has " +
                                                   std::to_string(bits / 4) + " hex digits, not " +
                                                   std::to_string(length * 2));
    const std::uint32_t parity = bitsOf(bytes.data(), bits - 23, bits);
    const std::uint32_t remainder = Crc24(bytes.data(), length - 3) ^ parity;

    if (message.df == 11) {
        // The parity leaves the interrogator code in its low seven bits; more is damage.
        if (remainder > 0x7F)
            throw Error(ErrorKind::BadCrc,
                        "bad CRC: DF11 parity leaves more than an interrogator code; not repaired");
        message.parity = remainder == 0 ? Parity::Ok : Parity::Interrogator;
        message.interrogatorCode = static_cast<int>(remainder);
        message.address = bitsOf(bytes.data(), 9, 32);
        return message;
    }
    if (message.df == 17 || message.df == 18) {
        if (remainder != 0)
            throw Error(ErrorKind::BadCrc, "bad CRC: DF" + std::to_string(message.df) +
                                               " parity leaves a remainder; not repaired");
        message.parity = Parity::Ok;
        message.address = bitsOf(bytes.data(), 9, 32);
        message.typeCode = static_cast<int>(bitsOf(bytes.data(), 33, 37));
        if (message.df == 18) {
            message.cf = static_cast<int>(bitsOf(bytes.data(), 6, 8));
            const auto control = controlField(message.cf);
            if (!control)
                throw Error(ErrorKind::CfUnsupported, cfRefusal(message.cf));
            message.source = control->source;
            message.addressType = control->addressType;
            if (message.addressType == AddressType::Unstated) {
                if (const auto imf = imfBit(message.typeCode))
                    message.addressType = bitsOf(bytes.data(), 32 + *imf, 32 + *imf) == 0
                                              ? AddressType::Icao
                                              : AddressType::NonIcao;
            }
        }
        const auto ac12 = static_cast<std::uint16_t>(bitsOf(bytes.data(), 41, 52));
        // Type code 0 has no position, and an altitude only when its field is not zero.
        if ((message.typeCode >= 9 && message.typeCode <= 18) ||
            (message.typeCode == kNoPositionTypeCode && ac12 != 0)) {
            message.field = FieldKind::Ac12;
            message.fieldValue = ac12;
        }
        return message;
    }
    message.parity = Parity::Address;
    message.address = remainder;
    message.field = message.df == 5 || message.df == 21 ? FieldKind::Id13 : FieldKind::Ac13;
    message.fieldValue = static_cast<std::uint16_t>(bitsOf(bytes.data(), 20, 32));
    return message;
}

std::string WithField(std::string_view text, std::uint16_t field) {
    const Message message = ReadMessage(text);
    if (!message.field)
        throw Error(ErrorKind::FormatUnsupported,
                    "the message carries no altitude or identity field");
    MessageBytes read = readBytes(text);
    std::uint8_t* bytes = read.bytes.data();
    const int bits = static_cast<int>(read.length) * 8;
    if (*message.field == FieldKind::Ac12)
        putBits(bytes, 41, 52, field & 0xFFFu);
    else
        putBits(bytes, 20, 32, field & 0x1FFFu);
    std::uint32_t parity = Crc24(bytes, read.length - 3);
    if (message.parity == Parity::Address)
        parity ^= message.address;
    putBits(bytes, bits - 23, bits, parity);
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < read.length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xF];
    }
    return hex;
}

void DecodeField(Message& message) {
    if (!message.field)
        return;
    switch (*message.field) {
    case FieldKind::Ac13:
        message.altitude = DecodeAc13(message.fieldValue);
        break;
    case FieldKind::Ac12:
        message.altitude = DecodeAc12(message.fieldValue);
        break;
    case FieldKind::Id13:
        message.identity = DecodeId13(message.fieldValue);
        break;
    }
}

Message DecodeMessage(std::string_view text) {
    Message message = ReadMessage(text);
    DecodeField(message);
    return message;
}

} // namespace modes
