#pragma once

// The chart as the line check reads it: the code each altitude must send, and
// the altitude a test set shows for each code it receives.

#include "chartstore.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace linecheck {

// Pulse states as bits: bit i is the character at position i of the code
// string (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4).
using CodeBits = std::uint16_t;
inline constexpr std::size_t kCodeLength = 11;

// Nothing unless the text is exactly eleven 0/1 characters.
std::optional<CodeBits> CodeBitsFromString(std::string_view code);
std::string CodeString(CodeBits bits);

class Chart {
public:
    Chart() = default;
    // Altitude to code string. Raises ChartMalformed for a code string that
    // is not eleven 0/1 characters.
    explicit Chart(std::map<std::int32_t, std::string> codes);

    const std::map<std::int32_t, std::string>& codes() const { return codes_; }
    bool empty() const { return codes_.empty(); }
    std::int32_t lowest() const;
    std::int32_t highest() const;
    bool contains(std::int32_t altitude) const { return codes_.count(altitude) != 0; }

    std::optional<CodeBits> codeAt(std::int32_t altitude) const;
    // The altitude of the row carrying `code`; when several do, the highest,
    // as a full scan of the chart would show it.
    std::optional<std::int32_t> altitudeOf(CodeBits code) const;

    friend bool operator==(const Chart& a, const Chart& b) { return a.codes_ == b.codes_; }

private:
    static constexpr std::int32_t kNoAltitude = INT32_MIN;

    std::map<std::int32_t, std::string> codes_;
    std::map<std::int32_t, CodeBits> bits_;
    std::array<std::int32_t, 1U << kCodeLength> altitudes_{};
};

// The chart rows from the bottom of the chart to the top of the code
// (126700 ft), read once from the chart database of appDir. The rows above
// repeat lower codes and take no part. Raises store::Error when the database
// cannot be read, ChartMalformed or ChartEmpty when its rows are unusable.
Chart LoadChart(const store::AppDirectory& appDir);

} // namespace linecheck
