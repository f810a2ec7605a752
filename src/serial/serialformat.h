#pragma once

// The serial altitude formats of encoders, navigators and transponders, all
// 8 data bits, 1 stop bit, no parity, one message a line:
//   icarus    "ALT 05200"            9600 baud, no temperature, no checksum
//   garmin    "#AL +05200T+25D8"     1200 baud, status codes in place of the altitude
//   magellan  "$MGL+05200T+250C"     1200 baud
//   shadin    "RMS +05200T+251A"     9600 baud
// The checksum is the sum of bytes 1 to 14 modulo 256 as two upper-case hex
// digits. Pure functions of the text.

#include "conversion/gillhamcode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serial {

enum class Format { Icarus, Garmin, Magellan, Shadin };

inline constexpr int kLowestTemperature = -99;
inline constexpr int kHighestTemperature = 99;

// "icarus", "garmin", "magellan", "shadin".
std::string FormatName(Format format);
// A name as FormatName gives it, in any case; nothing for another.
std::optional<Format> FormatFromName(std::string_view name);
const std::vector<Format>& AllFormats();
int DefaultBaud(Format format);
bool HasTemperature(Format format);
bool HasChecksum(Format format);
// The characters of one message, its line ending not counted.
int MessageLength(Format format);

// The two hex digits of the sum of the first 14 bytes; the text must have them.
std::string Checksum(std::string_view text);

// The encoder status codes sent in place of the altitude (garmin format).
enum class Status { HeaterNotReady, HardwareFault, OutOfRange };
const std::vector<Status>& AllStatuses();
// "-09980", "-09981", "-09982".
std::string StatusCode(Status status);
// "heater not ready (warm-up or loss of signal)", ...
std::string StatusMeaning(Status status);
// The status of "heater", "fault" or "range": the names the send command takes.
std::optional<Status> StatusFromName(std::string_view name);

enum class Verdict {
    Good,              // a whole message, its checksum right where it has one
    BadChecksum,       // a whole message whose checksum is not the sum of its bytes
    LowerCaseChecksum, // the right sum, in lower-case hex digits
    Status,            // a status code in place of the altitude (garmin format)
    OutOfRange,        // an altitude no encoder reports: below -1000 ft or above the range
    NotAMessage,       // not a message of the format
};

// The altitudes an encoder of any of these formats reports. Each also
// drives the parallel Gillham lines, whose code ends at 126700 ft; the
// chart begins at -1000 ft. A value outside is a status or a fault, never
// an altitude (-09980 in a format without status codes).
inline constexpr std::int32_t kLowestEncoderAltitude = conversion::kChartBottom;
inline constexpr std::int32_t kHighestEncoderAltitude = conversion::kTopOfCode;

struct Message {
    std::optional<Format> format; // nothing when no format was selected or found
    Verdict verdict = Verdict::NotAMessage;
    std::optional<std::int32_t> altitude;
    std::optional<int> temperature;
    std::optional<Status> status;
    std::string checksum;         // as received; empty for a format without one
    std::string expectedChecksum; // the sum of the bytes, where there is a checksum
    std::string problem;          // for NotAMessage: what is wrong, e.g. "too short"
    std::string raw;              // the line as received, noise before the message kept

    friend bool operator==(const Message&, const Message&) = default;
};

// One line (its line ending removed) read as a message of `format`. Noise
// before the message's first character and blanks after it are ignored.
Message ParseMessage(Format format, std::string_view line);
// The same, the format found from the line's own start ("ALT ", "#AL ",
// "$MGL", "RMS "); a line with none of them is not a message.
Message ParseAnyMessage(std::string_view line);

// "good", "bad checksum D7 (expected D8)", "checksum correct but written in
// lower case; ...", "status -09980: heater not ready ...", "-9980 ft out of
// range (...)", "not a message of the garmin format (too short)".
std::string DescribeVerdict(const Message& message);

// The message for an altitude (and temperature where the format has one),
// without a line ending. Raises Error for an altitude outside -1000 to 126700
// or beyond the format's five characters, or a temperature outside -99 to 99.
std::string FormatMessage(Format format, std::int32_t altitude, int temperature = 0);
// A status message; garmin format only (Error otherwise).
std::string FormatStatusMessage(Format format, Status status, int temperature = 0);

// Checks of an altitude and a temperature to be sent; Error for one out of
// range. Altitudes run over the chart, from its bottom to the top of the code.
void CheckAltitude(long long altitude);
void CheckTemperature(long long temperature);

// Splits bytes as they arrive into lines at CR, LF or CRLF. Lines that hold
// nothing printable (idle line noise, a break) are dropped.
class LineSplitter {
public:
    // Appends the bytes; returns the lines they complete.
    std::vector<std::string> feed(std::string_view bytes);
    // The line left without an ending, if it holds anything printable.
    std::optional<std::string> finish();

private:
    std::string pending_;
};

} // namespace serial
