#pragma once

// A serial altitude through the chart's own lookup: the altitude rounded to
// 100 ft as the conversion window rounds its entry, then the code and squawk
// of the chart row, so the serial and parallel views show the same code.

#include "chartstore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace serial {

struct ChartCode {
    std::int32_t altitude = 0; // the chart row's altitude, after rounding
    std::string code;          // D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
    std::string squawk;

    friend bool operator==(const ChartCode&, const ChartCode&) = default;
};

class ChartLookup {
public:
    // Opens the chart of `appDir` read-only; raises store::Error when it cannot.
    explicit ChartLookup(const store::AppDirectory& appDir);

    // Nothing for an altitude the chart has no row for; raises Error when the
    // chart cannot be read.
    std::optional<ChartCode> lookup(std::int32_t altitude);

private:
    store::ChartWindowState window_;
};

} // namespace serial
