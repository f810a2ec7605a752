#pragma once

// The chart read once, for answering many entries in a row without a fresh
// recordset each: direct indexes by altitude / 100, by the 12-bit squawk and
// by the 11-bit code, each pointing at the row a conversion request's scan
// would leave in the boxes (the last match in ascending altitude).

#include "conversionrequest.h"
#include "textview.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

class ChartSnapshot {
public:
    // One chart row as the request writes it into the boxes.
    struct Row {
        std::string altitudeText;
        std::array<std::string, 11> bits; // the bit fields, in code-string order
        std::string squawk;
        std::string code;
        std::int32_t altitude = 0;
    };

    // Reads the chart through `connection` as a request does. Nothing when a
    // row holds a value the request would read otherwise than as a plain
    // integer altitude, text code and squawk, and bit fields: the caller then
    // runs requests instead.
    static std::optional<ChartSnapshot> Read(store::Connection& connection);

    // The answer to one entry of `mode`, the boxes left as the request would
    // leave them when it found a row.
    struct Answer {
        RequestResult result;
        const Row* row = nullptr;
        // For an altitude entry, the altitude box afterwards.
        std::string altitudeBox;
    };
    Answer altitude(std::string_view entry) const;
    Answer squawk(std::string_view entry) const;
    // `bits` must be eleven 0/1 characters.
    Answer code(std::string_view bits) const;

    // The boxes after a request that found `answer.row`, starting from a
    // fresh view.
    static void Fill(std::uint8_t mode, std::string_view entry, const Answer& answer,
                     TextView& view);

    const std::vector<Row>& rows() const { return rows_; }

private:
    static constexpr std::int32_t kNone = -1;
    static constexpr std::int32_t kLowestIndexed = -1200;
    static bool directlyIndexed(std::int32_t altitude);

    std::vector<Row> rows_;
    // Rows at multiples of 100 ft from kLowestIndexed to the top of the code.
    std::vector<std::int32_t> byAltitude_;
    // Rows at other altitudes up to the top of the code, as (altitude, row),
    // ascending.
    std::vector<std::pair<std::int32_t, std::int32_t>> otherAltitudes_;
    std::array<std::int32_t, 4096> bySquawk_{};
    std::array<std::int32_t, 2048> byCode_{};
};

} // namespace conversion
