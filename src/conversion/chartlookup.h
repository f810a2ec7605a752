#pragma once

// An altitude through the chart's own lookup: the altitude rounded to 100 ft
// as the conversion window rounds its entry, then the code of the chart row,
// so the serial, ARINC 429 and parallel views show the same code.

#include "conversion/chart.h"
#include "store/chartstore.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace conversion {

struct ChartCode {
    std::int32_t altitude = 0; // the chart row's altitude, after rounding
    GillhamCode code;

    friend bool operator==(const ChartCode&, const ChartCode&) = default;
};

// The chart is read once: a serial line brings many messages, each looked up.
class ChartLookup {
public:
    explicit ChartLookup(Chart chart) : chart_(std::move(chart)) {}
    // Reads the chart of `appDir`; raises store::Error when it cannot be
    // opened, or when its rows cannot be read ("the chart lookup failed: "
    // and what the store said, of the store's own kind).
    explicit ChartLookup(const store::AppDirectory& appDir);

    // Nothing for an altitude the chart has no row for.
    std::optional<ChartCode> lookup(std::int32_t altitude) const;
    const Chart& chart() const { return chart_; }

private:
    Chart chart_;
};

} // namespace conversion
