#include "serial/serialformat.h"

#include "serial/serialerror.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace serial {

namespace {

struct FormatInfo {
    Format format;
    const char* name;
    const char* header;
    int baud;
};

// Each header is the message's first four characters.
constexpr std::array<FormatInfo, 4> kFormats = {{
    {Format::Icarus, "icarus", "ALT ", 9600},
    {Format::Garmin, "garmin", "#AL ", 1200},
    {Format::Magellan, "magellan", "$MGL", 1200},
    {Format::Shadin, "shadin", "RMS ", 9600},
}};

constexpr std::size_t kHeaderLength = 4;
constexpr std::size_t kSummedBytes = 14;
constexpr int kLargestField = 99999;

const FormatInfo& info(Format format) {
    return *std::find_if(kFormats.begin(), kFormats.end(),
                         [format](const FormatInfo& f) { return f.format == format; });
}

struct StatusInfo {
    Status status;
    const char* code;
    const char* name;
    const char* meaning;
};

constexpr std::array<StatusInfo, 3> kStatuses = {{
    {Status::HeaterNotReady, "-09980", "heater", "heater not ready (warm-up or loss of signal)"},
    {Status::HardwareFault, "-09981", "fault",
     "possible hardware fault (over 55 \u00b0C or invalid data)"},
    {Status::OutOfRange, "-09982", "range", "altitude out of the encoder's range"},
}};

const StatusInfo& statusInfo(Status status) {
    return *std::find_if(kStatuses.begin(), kStatuses.end(),
                         [status](const StatusInfo& s) { return s.status == status; });
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

int digitsValue(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// A sign and `digits` digits; nothing when the text is not that.
std::optional<int> signedField(std::string_view text, std::size_t digits) {
    if (text.size() != digits + 1 || (text[0] != '+' && text[0] != '-') ||
        !allDigits(text.substr(1)))
        return std::nullopt;
    const int value = digitsValue(text.substr(1));
    return text[0] == '-' ? -value : value;
}

Message notAMessage(Message message, std::string problem) {
    message.verdict = Verdict::NotAMessage;
    message.altitude.reset();
    message.temperature.reset();
    message.status.reset();
    message.checksum.clear();
    message.expectedChecksum.clear();
    message.problem = std::move(problem);
    return message;
}

std::string_view trimTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole message's altitude: good within what an encoder reports, else out of range.
Message withRange(Message message) {
    const std::int32_t altitude = *message.altitude;
    message.verdict = altitude < kLowestEncoderAltitude || altitude > kHighestEncoderAltitude
                          ? Verdict::OutOfRange
                          : Verdict::Good;
    return message;
}

// Upper-case hex: the two digits as the checksum is written.
std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Five characters after "ALT ": five digits, or a minus sign in place of the
// first digit; a minus before five digits is read too.
Message parseIcarus(Message message, std::string_view body) {
    if (body.size() < 5)
        return notAMessage(std::move(message), "too short");
    if (allDigits(body) && body.size() == 5) {
        message.altitude = digitsValue(body);
    } else if (body[0] == '-' && (body.size() == 5 || body.size() == 6) &&
               allDigits(body.substr(1))) {
        message.altitude = -digitsValue(body.substr(1));
    } else if (body.size() > 6 || (body.size() == 6 && body[0] != '-') ||
               (allDigits(body.substr(0, 5)) && body.size() > 5)) {
        return notAMessage(std::move(message), "too long");
    } else {
        return notAMessage(std::move(message), "altitude is not five digits");
    }
    return withRange(std::move(message));
}

// Sign and five digits, "T", sign and two digits, two checksum digits.
Message parseWithChecksum(Message message, std::string_view text) {
    const auto length = static_cast<std::size_t>(MessageLength(*message.format));
    if (text.size() < length)
        return notAMessage(std::move(message), "too short");
    if (text.size() > length)
        return notAMessage(std::move(message), "too long");
    const std::string_view field = text.substr(kHeaderLength, 6);
    const auto altitude = signedField(field, 5);
    if (!altitude)
        return notAMessage(std::move(message), "altitude is not a sign and five digits");
    if (text[10] != 'T')
        return notAMessage(std::move(message), "no T before the temperature");
    const auto temperature = signedField(text.substr(11, 3), 2);
    if (!temperature)
        return notAMessage(std::move(message), "temperature is not a sign and two digits");

    message.temperature = *temperature;
    message.checksum = std::string(text.substr(kSummedBytes, 2));
    message.expectedChecksum = Checksum(text);
    if (message.checksum != message.expectedChecksum) {
        // Lower case is an encoder's setting, not damage on the line: tell the two apart.
        message.verdict = upperCase(message.checksum) == message.expectedChecksum
                              ? Verdict::LowerCaseChecksum
                              : Verdict::BadChecksum;
        message.altitude = *altitude;
        return message;
    }
    if (message.format == Format::Garmin) {
        for (const StatusInfo& status : kStatuses)
            if (field == status.code) {
                message.verdict = Verdict::Status;
                message.status = status.status;
                return message;
            }
    }
    message.altitude = *altitude;
    return withRange(std::move(message));
}

std::string signedDigits(int value, int digits) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%c%0*d", value < 0 ? '-' : '+', digits,
                  std::abs(value));
    return text.data();
}

} // namespace

std::string FormatName(Format format) {
    return info(format).name;
}

std::optional<Format> FormatFromName(std::string_view name) {
    for (const FormatInfo& f : kFormats) {
        const std::string_view known = f.name;
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return f.format;
    }
    return std::nullopt;
}

const std::vector<Format>& AllFormats() {
    static const std::vector<Format> formats = {Format::Icarus, Format::Garmin, Format::Magellan,
                                                Format::Shadin};
    return formats;
}

int DefaultBaud(Format format) {
    return info(format).baud;
}

bool HasTemperature(Format format) {
    return format != Format::Icarus;
}

bool HasChecksum(Format format) {
    return format != Format::Icarus;
}

int MessageLength(Format format) {
    return format == Format::Icarus ? 9 : 16;
}

std::string Checksum(std::string_view text) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < kSummedBytes && i < text.size(); ++i)
        sum += static_cast<unsigned char>(text[i]);
    std::array<char, 3> digits{};
    std::snprintf(digits.data(), digits.size(), "%02X", sum % 256U);
    return digits.data();
}

const std::vector<Status>& AllStatuses() {
    static const std::vector<Status> statuses = {Status::HeaterNotReady, Status::HardwareFault,
                                                 Status::OutOfRange};
    return statuses;
}

std::string StatusCode(Status status) {
    return statusInfo(status).code;
}

std::string StatusMeaning(Status status) {
    return statusInfo(status).meaning;
}

std::optional<Status> StatusFromName(std::string_view name) {
    for (const StatusInfo& s : kStatuses)
        if (name == s.name)
            return s.status;
    return std::nullopt;
}

Message ParseMessage(Format format, std::string_view line) {
    Message message;
    message.format = format;
    message.raw = std::string(line);
    const std::size_t start = line.find(info(format).header);
    if (start == std::string_view::npos)
        return notAMessage(std::move(message),
                           std::string("no \"") + info(format).header + "\" in the line");
    const std::string_view text = trimTrailingBlanks(line.substr(start));
    // Blanks after the header are trimmed with the rest, so the header may be cut short.
    if (format == Format::Icarus)
        return parseIcarus(std::move(message), text.size() > kHeaderLength
                                                   ? text.substr(kHeaderLength)
                                                   : std::string_view());
    return parseWithChecksum(std::move(message), text);
}

Message ParseAnyMessage(std::string_view line) {
    std::optional<Format> found;
    std::size_t earliest = std::string_view::npos;
    for (const FormatInfo& f : kFormats) {
        const std::size_t at = line.find(f.header);
        if (at < earliest) {
            earliest = at;
            found = f.format;
        }
    }
    if (found)
        return ParseMessage(*found, line);
    Message message;
    message.raw = std::string(line);
    message.problem = "no message of any format";
    return message;
}

std::string DescribeVerdict(const Message& message) {
    switch (message.verdict) {
    case Verdict::Good:
        return "good";
    case Verdict::BadChecksum:
        return "bad checksum " + message.checksum + " (expected " + message.expectedChecksum + ")";
    case Verdict::LowerCaseChecksum:
        return "checksum correct but written in lower case; the installation manuals give upper "
               "case";
    case Verdict::OutOfRange:
        return "out of range (encoders report " + std::to_string(kLowestEncoderAltitude) + " to " +
               std::to_string(kHighestEncoderAltitude) + " ft)";
    case Verdict::Status:
        return "status " + StatusCode(*message.status) + ": " + StatusMeaning(*message.status);
    case Verdict::NotAMessage:
        break;
    }
    if (!message.format)
        return "not a message of any format";
    return "not a message of the " + FormatName(*message.format) + " format (" + message.problem +
           ")";
}

void CheckAltitude(long long altitude) {
    if (altitude < conversion::kChartBottom || altitude > conversion::kTopOfCode)
        throw Error("altitude " + std::to_string(altitude) + " ft is outside " +
                    std::to_string(conversion::kChartBottom) + " to " +
                    std::to_string(conversion::kTopOfCode) + " ft");
}

void CheckTemperature(long long temperature) {
    if (temperature < kLowestTemperature || temperature > kHighestTemperature)
        throw Error("temperature " + std::to_string(temperature) + " \u00b0C is outside " +
                    std::to_string(kLowestTemperature) + " to " +
                    std::to_string(kHighestTemperature) + " \u00b0C");
}

std::string FormatMessage(Format format, std::int32_t altitude, int temperature) {
    CheckAltitude(altitude);
    CheckTemperature(temperature);
    if (altitude > kLargestField)
        throw Error("altitude " + std::to_string(altitude) +
                    " ft does not fit the five digits of the " + FormatName(format) + " format");
    std::string text = info(format).header;
    if (format == Format::Icarus) {
        std::array<char, 16> digits{};
        if (altitude < 0)
            std::snprintf(digits.data(), digits.size(), "-%04d", -altitude);
        else
            std::snprintf(digits.data(), digits.size(), "%05d", altitude);
        return text + digits.data();
    }
    text += signedDigits(altitude, 5) + 'T' + signedDigits(temperature, 2);
    return text + Checksum(text);
}

std::string FormatStatusMessage(Format format, Status status, int temperature) {
    if (format != Format::Garmin)
        throw Error("status codes are sent in the garmin format only");
    CheckTemperature(temperature);
    std::string text =
        std::string(info(format).header) + StatusCode(status) + 'T' + signedDigits(temperature, 2);
    return text + Checksum(text);
}

std::vector<std::string> LineSplitter::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            pending_ += c;
            continue;
        }
        if (auto line = finish())
            lines.push_back(std::move(*line));
    }
    return lines;
}

std::optional<std::string> LineSplitter::finish() {
    std::string line;
    line.swap(pending_);
    const bool printable = std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
    if (!printable)
        return std::nullopt;
    return line;
}

} // namespace serial
