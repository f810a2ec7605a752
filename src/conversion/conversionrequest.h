#pragma once

// One conversion request: the chart read through a fresh recordset, in
// ascending altitude, and the lookup of the mode. The result is a value; the
// conversion window and the command-line tool each turn it into their own
// boxes, messages and lines.

#include "conversion/chart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {
class Connection;
}

namespace conversion {

enum Mode : std::uint8_t {
    kModeNone = 0,
    kModeAltitudeToCode = 1,
    kModeSquawkToAltitude = 2,
    kModeCodeToAltitude = 3,
};

// What a request came to; only the callers turn it into words (resultmessages.h).
enum class ResultCode {
    Found,           // a row was shown
    NotFound,        // no chart row matches the entry; the window says so
    NotANumber,      // the entry is no number of feet, or no four-digit squawk; quiet
    NotOctal,        // an 8 or 9 among the squawk's digits; the window refuses it
    TooLong,         // more than four squawk digits; the window refuses it
    NotBits,         // a code that is not eleven 0/1 digits (the tool's own refusal)
    ChartUnreadable, // the chart could not be read; quiet
    NoLookup,        // no mode was set
};

struct RequestResult {
    ResultCode code = ResultCode::NoLookup;
    std::uint8_t mode = kModeNone;
    // The entry the code concerns, as its box showed it then.
    std::string value;
    // For ChartUnreadable, what the store said; the window never shows it.
    std::string detail;
    // Found: the row shown.
    std::optional<Chart::Row> row;
    // An altitude entry's box text after its rounding, when that changes it;
    // written before the lookup, found or not.
    std::optional<std::string> altitudeBox;
    // A failed altitude lookup of an entry kept as typed selects it.
    bool selectEntry = false;
};

// The lookup of one entry of `mode` in a chart already read: the altitude
// text, the squawk text, or the code string of the eleven bit boxes.
RequestResult Convert(const Chart& chart, std::uint8_t mode, std::string_view entry);
// The row Convert shows for the same entry, or null when it shows none:
// for many entries in turn, whose refusals alone need Convert's words.
const Chart::Row* FindRow(const Chart& chart, std::uint8_t mode, std::string_view entry);

// The request of the conversion window's action button: a fresh recordset
// over `cnChart` read whole, then the lookup. Any failure to read the chart
// is ChartUnreadable; nothing is raised.
RequestResult RunConversionRequest(store::Connection* cnChart, std::uint8_t mode,
                                   std::string_view entry);

} // namespace conversion
