// Serial encoder lines: any bytes split into lines and read in every format
// and with the format guessed. Each verdict must agree with what the message
// carries, and a good message must be what formatting its values gives back.

#include "serial/serialerror.h"
#include "serial/serialformat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "serial message: %s\n", what);
    std::abort();
}

void check(const serial::Message& message, const std::string& line) {
    using serial::Verdict;
    if (message.raw != line)
        broken("the raw text is not the line");
    switch (message.verdict) {
    case Verdict::Good:
        if (!message.altitude || message.status)
            broken("a good message without its altitude, or with a status");
        if (serial::HasChecksum(*message.format) && message.checksum != message.expectedChecksum)
            broken("a good message whose checksum is wrong");
        break;
    case Verdict::Status:
        if (message.altitude || !message.status || message.format != serial::Format::Garmin)
            broken("a status message with an altitude, or outside the garmin format");
        if (message.checksum != message.expectedChecksum)
            broken("a status message whose checksum is wrong");
        break;
    case Verdict::BadChecksum:
        if (message.checksum == message.expectedChecksum || message.checksum.size() != 2)
            broken("a bad checksum that is right");
        break;
    case Verdict::LowerCaseChecksum:
        if (message.checksum == message.expectedChecksum ||
            message.checksum.find_first_of("abcdef") == std::string::npos)
            broken("a lower-case checksum that is right as written, or has no lower case");
        break;
    case Verdict::OutOfRange:
        if (!message.altitude || message.status ||
            (*message.altitude >= serial::kLowestEncoderAltitude &&
             *message.altitude <= serial::kHighestEncoderAltitude))
            broken("an out-of-range message without its altitude, or within the range");
        break;
    case Verdict::NotAMessage:
        if (message.altitude || message.temperature || message.status || message.problem.empty())
            broken("not a message, yet with values, or without a reason");
        break;
    }
    if (message.verdict != Verdict::Good)
        return;
    const std::int32_t altitude = *message.altitude;
    const int temperature = message.temperature.value_or(0);
    if (altitude < conversion::kChartBottom || altitude > 99999)
        return;
    // Icarus reads "ALT -00500" as well as the "ALT -0500" it writes.
    const std::string again = serial::FormatMessage(*message.format, altitude, temperature);
    const serial::Message back = serial::ParseMessage(*message.format, again);
    if (back.verdict != Verdict::Good || back.altitude != message.altitude ||
        back.temperature != message.temperature)
        broken("a good message does not survive formatting its values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    serial::LineSplitter splitter;
    auto lines = splitter.feed(bytes);
    if (auto last = splitter.finish())
        lines.push_back(*last);
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos)
            broken("a line keeps its line ending");
        for (const serial::Format format : serial::AllFormats())
            check(serial::ParseMessage(format, line), line);
        check(serial::ParseAnyMessage(line), line);
    }
    return 0;
}
