#pragma once

#include "common/textutil.h"

#include <stdexcept>
#include <string>

namespace linecheck {

enum class ErrorKind {
    NotAnObservation, // no '=' between the set altitude and the reading
    SetAltitudeNotANumber,
    SetAltitudeOffChart, // not a multiple of 100 within the chart
    EmptyReading,
    CodeWrongLength,
    CodeNotBinary,
    SquawkNotOctal,  // an 8 or 9
    SquawkNotDigits, // four characters, not all digits
    ReportedAltitudeOffChart,
    UnknownReading,
    ModeSRefused,    // a Mode S message or AC13 field the Mode S decode refuses
    ModeSNoAltitude, // a message that carries an identity or no barometric altitude
    ModeSNotGillham, // Q=1 or M=1: the altitude came in digital form
    A429Refused,     // an ARINC 429 word unread, or with bad parity, another label or SSM
    A429OffChart,    // a label 203 word whose altitude is no chart altitude
    RangeEmpty,      // no chart altitude within the test range
    ChartMalformed,  // a chart row whose code string is not eleven 0/1 digits
    ChartEmpty,
};

// The one error of the line check. `what()` is the whole message, naming the
// observation when there is one ("observation 2 (5000=12a4): ..."), with
// control bytes escaped and a long entry cut; `detail()` is the reason
// alone, for a place that already shows the entry.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& detail, int observation = 0,
          const std::string& entry = {})
        : std::runtime_error(observation > 0 ? "observation " + std::to_string(observation) + " (" +
                                                   common::ShownInput(entry) +
                                                   "): " + common::EscapeForMessage(detail)
                                             : common::EscapeForMessage(detail)),
          kind_(kind), detail_(detail), observation_(observation) {}

    ErrorKind kind() const noexcept { return kind_; }
    const std::string& detail() const noexcept { return detail_; }
    // 1-based; 0 when the error is not about one observation.
    int observation() const noexcept { return observation_; }

private:
    ErrorKind kind_;
    std::string detail_;
    int observation_;
};

} // namespace linecheck
