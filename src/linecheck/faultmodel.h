#pragma once

// The single faults of a parallel encoder harness, and what a test set
// reports through each of them. A fault maps the line states the encoder sends
// to the states the transponder receives: one line stuck at 0 (open, never
// active) or at 1 (stuck active), or two lines swapped, each carrying the
// other's state. D1 is never sent, so it cannot fail.

#include "conversion/chart.h"
#include "conversion/gillhamcode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace linecheck {

enum class FaultKind { None, StuckAt0, StuckAt1, Swapped };

struct Fault {
    FaultKind kind = FaultKind::None;
    conversion::Pulse line{};  // the line of a stuck or swapped fault
    conversion::Pulse other{}; // the second line of a swap, after `line` in harness order

    friend bool operator==(const Fault&, const Fault&) = default;
};

// "no fault", then each line in harness order stuck at 0 and at 1, then every
// swap: 78 in all, always in this order.
const std::vector<Fault>& AllFaults();
// "no fault", "A1 stuck at 0", "C4 stuck at 1", "A1 and D4 swapped".
std::string FaultName(const Fault& fault);
// The lines the fault is on: none, one or two.
std::vector<conversion::Pulse> FaultLines(const Fault& fault);

conversion::GillhamCode ReceivedCode(const Fault& fault, conversion::GillhamCode sent);

enum class ReadingForm {
    Code,     // the eleven pulses
    Squawk,   // the four octal digits they spell
    Altitude, // the altitude the chart gives for them
    NoReply,  // no reply, or a code no chart row has
};

// What a test set reports for one reply.
struct Reading {
    ReadingForm form = ReadingForm::NoReply;
    conversion::GillhamCode code; // Code
    // Squawk: four octal digits as read; a typed one may have D1 set, which
    // no code sends.
    std::string squawk;
    std::int32_t altitude = 0; // Altitude: the altitude shown

    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading CodeReading(conversion::GillhamCode code);
Reading SquawkReading(std::string squawk);
Reading AltitudeReading(std::int32_t altitude);
Reading NoReply();

// "code 00101000010", "squawk 5020", "23000 ft", "no reply / invalid".
std::string DescribeReading(const Reading& reading);

// What the set reports, in `form`, for a received code: an altitude reading
// of a code no chart row has is no reply.
Reading ReadingOf(const conversion::Chart& chart, conversion::GillhamCode received,
                  ReadingForm form);

// The reading the set gives at `setAltitude` through `fault`; nothing when
// the chart has no row for that altitude.
std::optional<Reading> PredictReading(const conversion::Chart& chart, const Fault& fault,
                                      std::int32_t setAltitude, ReadingForm form);

} // namespace linecheck
