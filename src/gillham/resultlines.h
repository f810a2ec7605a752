#pragma once

// The result line of `alt`, `squawk` and `code` for a row found: as text
// (altitude, the pulses as the window's bit row shows them, the code and the
// squawk) or as one JSON object that also holds the input as typed.

#include "conversion/chart.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The line of `row`, with its '\n', appended to `line`.
void AppendResultLine(std::string& line, bool json, std::string_view input,
                      const conversion::Chart::Row& row);

// The lines of a batch: each row's line made once, on its first answer, and
// written from then on as made, with the input between its two halves under
// --json. Only for rows of a chart read whole (one row per 100-ft step).
class ResultLines {
public:
    explicit ResultLines(bool json);
    // The same bytes as AppendResultLine(line, json, input, row).
    void append(std::string& line, std::string_view input, const conversion::Chart::Row& row);

private:
    struct Made {
        std::string line; // empty until made; under --json without its input
        std::size_t inputAt = 0;
    };
    bool json_;
    std::vector<Made> byStep_;
};

} // namespace cli
