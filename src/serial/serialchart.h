#pragma once

// A serial altitude through the chart's own lookup: the altitude rounded to
// 100 ft as the conversion window rounds its entry, then the code of the
// chart row, so the serial and parallel views show the same code.

#include "conversion/chart.h"
#include "store/chartstore.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace serial {

struct ChartCode {
    std::int32_t altitude = 0; // the chart row's altitude, after rounding
    conversion::GillhamCode code;

    friend bool operator==(const ChartCode&, const ChartCode&) = default;
};

// The chart is read once: a serial line brings many messages, each looked up.
class ChartLookup {
public:
    explicit ChartLookup(conversion::Chart chart) : chart_(std::move(chart)) {}
    // Reads the chart of `appDir`; raises store::Error when it cannot be
    // opened, and Error when its rows cannot be read.
    explicit ChartLookup(const store::AppDirectory& appDir);

    // Nothing for an altitude the chart has no row for.
    std::optional<ChartCode> lookup(std::int32_t altitude) const;
    const conversion::Chart& chart() const { return chart_; }

private:
    conversion::Chart chart_;
};

} // namespace serial
