#pragma once

// One conversion request of the conversion window's action button: a fresh
// recordset over the window's connection, a full scan of the chart in
// ascending altitude, and the lookup of the current mode. The request talks to
// its boxes only through ConversionView, so the window and the command-line
// tool run the very same request.

#include "chartstore.h"
#include "pulseorder.h"

#include <array>
#include <cstdint>
#include <string>

namespace conversion {

enum Mode : std::uint8_t {
    kModeNone = 0,
    kModeAltitudeToCode = 1,
    kModeSquawkToAltitude = 2,
    kModeCodeToAltitude = 3,
};

// The code has no D1, so it ends at 126700 ft. The chart's three rows above
// repeat lower codes and are never shown.
inline constexpr std::int32_t kTopOfCode = 126700;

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
};

class ConversionView {
public:
    virtual ~ConversionView() = default;
    virtual std::string text(Box box) const = 0;
    // Raises the box's own change behaviour when the text really changes.
    virtual void setText(Box box, const std::string& text) = 0;
    virtual void setFocus(Box box) = 0;
    // SetFocus, then selection start 0 and length the whole text.
    virtual void selectAll(Box box) = 0;
    // The window's modal message for a result that has one, at the moment
    // the request reaches it; the answer is never read.
    virtual void tell(const RequestResult& result) = 0;
};

RequestResult RunConversionRequest(store::ChartWindowState& window, std::uint8_t bytMode,
                                   ConversionView& view);

} // namespace conversion
