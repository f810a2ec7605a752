#pragma once

// One conversion request of the conversion window's action button: a fresh
// recordset over the window's connection, a full scan of the chart in
// ascending altitude, and the lookup of the current mode. The request talks to
// its boxes only through ConversionView, so the window and the command-line
// tool run the very same request.

#include "chartstore.h"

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

enum class Box { Altitude, Squawk, A1, A2, A4, B1, B2, B4, C1, C2, C4, D1, D2, D4 };

struct BitField {
    Box box;
    const char* field;
    const char* pulse;
};

// The eleven bit boxes with their chart fields, in the order of the code
// string (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4), which is also the order the
// lookups write them.
inline constexpr std::array<BitField, 11> kCodeBits = {{
    {Box::D2, "bytD2", "D2"},
    {Box::D4, "bytD4", "D4"},
    {Box::A1, "bytA1", "A1"},
    {Box::A2, "bytA2", "A2"},
    {Box::A4, "bytA4", "A4"},
    {Box::B1, "bytB1", "B1"},
    {Box::B2, "bytB2", "B2"},
    {Box::B4, "bytB4", "B4"},
    {Box::C1, "bytC1", "C1"},
    {Box::C2, "bytC2", "C2"},
    {Box::C4, "bytC4", "C4"},
}};

// The code has no D1, so it ends at 126700 ft. The chart's three rows above
// repeat lower codes and are never shown.
inline constexpr std::int32_t kTopOfCode = 126700;

inline constexpr int kMessageOk = 64;       // information icon, OK
inline constexpr int kMessageOkCancel = 65; // information icon, OK and Cancel

class ConversionView {
public:
    virtual ~ConversionView() = default;
    virtual std::string text(Box box) const = 0;
    // Raises the box's own change behaviour when the text really changes.
    virtual void setText(Box box, const std::string& text) = 0;
    virtual void setFocus(Box box) = 0;
    // SetFocus, then selection start 0 and length the whole text.
    virtual void selectAll(Box box) = 0;
    // Modal; the answer is never read.
    virtual void showMessage(const std::string& prompt, int flags, const std::string& title) = 0;
};

enum class Outcome {
    Found,    // a row was shown
    NotFound, // a message said nothing matches
    Refused,  // a check of the entry showed its message
    Failed,   // ended quietly; `reason` says why
    NoLookup, // no mode was set
};

struct RequestResult {
    Outcome outcome = Outcome::NoLookup;
    // For Failed, a short reason a person can read; the window never shows it.
    std::string reason;
};

RequestResult RunConversionRequest(store::ChartWindowState& window, std::uint8_t bytMode,
                                   ConversionView& view);

} // namespace conversion
