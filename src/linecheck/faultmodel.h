#pragma once

// The single faults of a parallel encoder harness, and what a test set
// reports through each of them. A fault maps the line states the encoder sends
// to the states the transponder receives: one line stuck at 0 (open, never
// active) or at 1 (stuck active), or two lines swapped, each carrying the
// other's state. D1 is never sent, so it cannot fail.

#include "chartfields.h"
#include "linechart.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace linecheck {

// The eleven lines in pulse order, as a harness lists them.
inline constexpr std::size_t kLineCount = 11;
inline constexpr std::array<const char*, kLineCount> kLineNames = {
    "A1", "A2", "A4", "B1", "B2", "B4", "C1", "C2", "C4", "D2", "D4"};
// Where each line's state stands in the code string, from the chart's field table.
inline constexpr std::array<int, kLineCount> kCodePosition = [] {
    std::array<int, kLineCount> positions{};
    for (std::size_t line = 0; line < kLineCount; ++line)
        for (const store::ChartField& field : store::kCodeFields)
            if (std::string_view(field.pulse) == kLineNames[line])
                positions[line] = field.codePosition;
    return positions;
}();

enum class FaultKind { None, StuckAt0, StuckAt1, Swapped };

struct Fault {
    FaultKind kind = FaultKind::None;
    int line = -1;  // index into kLineNames
    int other = -1; // the second line of a swap, after `line`

    friend bool operator==(const Fault&, const Fault&) = default;
};

// "no fault", then each line stuck at 0 and at 1, then every swap: 78 in all,
// always in this order.
const std::vector<Fault>& AllFaults();
// "no fault", "A1 stuck at 0", "C4 stuck at 1", "A1 and D4 swapped".
std::string FaultName(const Fault& fault);
// The lines the fault is on: none, one or two.
std::vector<int> FaultLines(const Fault& fault);

CodeBits ReceivedCode(const Fault& fault, CodeBits sent);

// The four octal digits A B C D that a code spells (D1 always 0).
std::string SquawkOf(CodeBits code);

enum class ReadingForm {
    Code,     // the eleven pulses
    Squawk,   // the four octal digits they spell
    Altitude, // the altitude the chart gives for them
    NoReply,  // no reply, or a code no chart row has
};

// What a test set reports for one reply.
struct Reading {
    ReadingForm form = ReadingForm::NoReply;
    std::string text;          // the code string or the squawk
    std::int32_t altitude = 0; // the altitude shown

    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading CodeReading(CodeBits code);
Reading SquawkReading(std::string squawk);
Reading AltitudeReading(std::int32_t altitude);
Reading NoReply();

// "code 00101000010", "squawk 5020", "23000 ft", "no reply / invalid".
std::string DescribeReading(const Reading& reading);

// What the set reports, in `form`, for a received code: an altitude reading
// of a code no chart row has is no reply.
Reading ReadingOf(const Chart& chart, CodeBits received, ReadingForm form);

// The reading the set gives at `setAltitude` through `fault`; nothing when
// the chart has no row for that altitude.
std::optional<Reading> PredictReading(const Chart& chart, const Fault& fault,
                                      std::int32_t setAltitude, ReadingForm form);

} // namespace linecheck
