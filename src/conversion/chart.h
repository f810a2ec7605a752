#pragma once

// The chart as the lookups read it: every row in ascending altitude, with
// indexes by altitude (on the 100-ft grid of the code), squawk and code.
// Each index names the row a full scan of the chart leaves shown: the last
// match in ascending altitude. Rows above the top of the code repeat lower
// codes and are never shown.

#include "conversion/gillhamcode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class Connection;
} // namespace store

namespace conversion {

class Chart {
public:
    struct Row {
        std::int32_t altitude = 0;
        GillhamCode code;
        std::string squawk; // as stored
        friend bool operator==(const Row&, const Row&) = default;
    };

    // No rows: every lookup finds none.
    Chart() : Chart(std::vector<Row>{}) {}
    // Rows in the order a scan meets them, put in ascending altitude; rows
    // of one altitude keep their order.
    explicit Chart(std::vector<Row> rows);

    // Reads every row of the chart query over `connection`. Raises
    // store::Error for a damaged row: an altitude that is no 32-bit integer
    // or no row of the chart, a pulse field that is not 0 or 1, a code text
    // other than its pulse fields, a code other than the standard code of
    // its altitude (the three rows above the top of the code repeat lower
    // codes, as the generator makes them), or a squawk other than the one
    // its code spells; and a chart that lacks a row of the code, unless it
    // has none up to the top of the code (an empty chart).
    static Chart Read(store::Connection& connection);

    // The shown row of each key, or null.
    const Row* atAltitude(std::int32_t altitude) const;
    // Any text; only four octal digits can name a row.
    const Row* withSquawk(std::string_view squawk) const;
    const Row* withCode(GillhamCode code) const;

    // Every row, the repeated ones above the top of the code among them.
    const std::vector<Row>& rows() const { return rows_; }
    // The lowest and highest shown altitudes; 0 for an empty chart.
    std::int32_t lowest() const;
    std::int32_t highest() const;
    bool empty() const { return shown_ == 0; }

private:
    static constexpr std::int32_t kNone = -1;
    static constexpr std::size_t kGridSteps = (kTopOfCode - kLowestCode) / 100 + 1;

    std::vector<Row> rows_;
    // Rows up to the top of the code: a prefix of rows_.
    std::size_t shown_ = 0;
    // The shown rows on the 100-ft grid from kLowestCode, by step.
    std::array<std::int32_t, kGridSteps> byAltitude_{};
    std::array<std::int32_t, 4096> bySquawk_{};
    std::array<std::int32_t, 1U << kPulseCount> byCode_{};
};

} // namespace conversion
