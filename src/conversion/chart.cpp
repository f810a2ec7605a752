#include "conversion/chart.h"

#include "store/chartstore.h"
#include "store/modGillhamGrayCode.h"

#include <algorithm>

namespace conversion {

namespace {

// The 12-bit value of four octal digits, or nothing.
std::optional<std::size_t> squawkIndex(std::string_view text) {
    if (text.size() != 4)
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '7')
            return std::nullopt;
        value = value * 8 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// The step of an altitude on the 100-ft grid of the code, or nothing.
std::optional<std::size_t> gridStep(std::int32_t altitude) {
    if (altitude < kLowestCode || altitude > kTopOfCode || altitude % 100 != 0)
        return std::nullopt;
    return static_cast<std::size_t>((altitude - kLowestCode) / 100);
}

// The pulse fields are read by position in the code string.
constexpr bool fieldsFollowTheCode() {
    for (std::size_t i = 0; i < kPulseCount; ++i)
        if (std::string_view(store::kCodeFields[i].pulse) != PulseName(kCodeOrder[i]))
            return false;
    return true;
}
static_assert(fieldsFollowTheCode());

// A damaged row is never an answer: the chart is refused whole, naming the
// row and where to look further.
[[noreturn]] void refuseChart(const std::string& what) {
    throw store::Error(store::ErrorKind::TypeMismatch,
                       what + " ('gillham check' lists the damaged rows)");
}

[[noreturn]] void refuseRow(std::int32_t altitude, const std::string& what) {
    refuseChart("the chart row at " + std::to_string(altitude) + " ft has " + what);
}

// A chart that lacks a row of the code answers nothing either: its lookups
// would call a code that is there unknown. Refused like a damaged row,
// naming the lowest altitude without one. A chart with no row up to the top
// of the code is left to its readers, which call it empty.
void refuseMissingRows(const Chart& chart) {
    if (chart.empty())
        return;
    std::vector<bool> present(static_cast<std::size_t>(store::kChartRowCount), false);
    for (const Chart::Row& row : chart.rows())
        present[static_cast<std::size_t>((row.altitude - store::kChartBottomAltitude) / 100)] =
            true;
    const auto missing = std::find(present.begin(), present.end(), false);
    if (missing == present.end())
        return;
    const auto altitude = store::kChartBottomAltitude + 100 * (missing - present.begin());
    refuseChart("the chart has no row at " + std::to_string(altitude) + " ft");
}

} // namespace

Chart::Chart(std::vector<Row> rows) : rows_(std::move(rows)) {
    const auto lower = [](const Row& a, const Row& b) { return a.altitude < b.altitude; };
    // Stable, so rows of one altitude keep the order a scan meets them in.
    if (!std::is_sorted(rows_.begin(), rows_.end(), lower))
        std::stable_sort(rows_.begin(), rows_.end(), lower);
    shown_ = static_cast<std::size_t>(
        std::upper_bound(rows_.begin(), rows_.end(), kTopOfCode,
                         [](std::int32_t value, const Row& row) { return value < row.altitude; }) -
        rows_.begin());
    byAltitude_.fill(kNone);
    bySquawk_.fill(kNone);
    byCode_.fill(kNone);
    // Later rows overwrite earlier ones, as a scan's last match is what shows.
    for (std::size_t i = 0; i < shown_; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (const auto step = gridStep(rows_[i].altitude))
            byAltitude_[*step] = index;
        if (const auto s = squawkIndex(rows_[i].squawk))
            bySquawk_[*s] = index;
        byCode_[rows_[i].code.bits()] = index;
    }
}

// The rows are taken from the statement one at a time: a chart's worth of
// field values held whole first (as a Recordset holds them) costs more than
// the reading.
Chart Chart::Read(store::Connection& connection) {
    store::Statement rs(connection.database(), store::kChartQuery);
    const int altitudeField = store::ColumnIndex(rs, "lngAltitude");
    const int codeField = store::ColumnIndex(rs, "txtGillham");
    const int squawkField = store::ColumnIndex(rs, "txtSquawk");
    std::array<int, kPulseCount> pulseFields{};
    for (std::size_t i = 0; i < kPulseCount; ++i)
        pulseFields[i] = store::ColumnIndex(rs, store::kCodeFields[i].name);

    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(store::kChartRowCount));
    while (rs.step()) {
        Row row;
        row.altitude = store::ColumnValue(rs, altitudeField).toInt32();
        for (std::size_t i = 0; i < kPulseCount; ++i) {
            const store::Value value = store::ColumnValue(rs, pulseFields[i]);
            const auto* number = std::get_if<std::int64_t>(&value.data());
            bool on = number && *number == 1;
            if (!number || (*number != 0 && *number != 1)) {
                const std::string bit = value.toText();
                if (bit != "0" && bit != "1")
                    refuseRow(row.altitude,
                              bit + " in " + store::kCodeFields[i].name + ", not 0 or 1");
                on = bit == "1";
            }
            row.code = row.code.with(kCodeOrder[i], on);
        }
        const store::Value code = store::ColumnValue(rs, codeField);
        if (!code.isText(row.code.text())) {
            const std::string text = code.toText();
            if (!GillhamCode::Parse(text))
                refuseRow(row.altitude, "the code '" + text + "', not eleven 0/1 digits");
            refuseRow(row.altitude,
                      "the code '" + text + "', but its pulse fields say " + row.code.text());
        }
        const auto standard = ChartRowCode(row.altitude);
        if (!standard)
            refuseRow(row.altitude, "an altitude that is no row of the chart");
        if (row.code != *standard)
            refuseRow(row.altitude, "the code " + row.code.text() + ", not the standard " +
                                        standard->text() + " of its altitude");
        row.squawk = store::ColumnValue(rs, squawkField).toText();
        if (row.squawk != row.code.squawk())
            refuseRow(row.altitude, "the squawk '" + row.squawk + "', not the " +
                                        row.code.squawk() + " its code spells");
        rows.push_back(std::move(row));
    }
    Chart chart(std::move(rows));
    refuseMissingRows(chart);
    return chart;
}

const Chart::Row* Chart::atAltitude(std::int32_t altitude) const {
    if (const auto step = gridStep(altitude)) {
        const std::int32_t index = byAltitude_[*step];
        return index == kNone ? nullptr : &rows_[static_cast<std::size_t>(index)];
    }
    // Off the grid only a chart built from rows of its caller has a row.
    const auto end = rows_.begin() + static_cast<std::ptrdiff_t>(shown_);
    const auto after =
        std::upper_bound(rows_.begin(), end, altitude,
                         [](std::int32_t value, const Row& row) { return value < row.altitude; });
    if (after == rows_.begin() || std::prev(after)->altitude != altitude)
        return nullptr;
    return &*std::prev(after);
}

const Chart::Row* Chart::withSquawk(std::string_view squawk) const {
    const auto index = squawkIndex(squawk);
    if (!index || bySquawk_[*index] == kNone)
        return nullptr;
    return &rows_[static_cast<std::size_t>(bySquawk_[*index])];
}

const Chart::Row* Chart::withCode(GillhamCode code) const {
    const std::int32_t index = byCode_[code.bits()];
    return index == kNone ? nullptr : &rows_[static_cast<std::size_t>(index)];
}

std::int32_t Chart::lowest() const {
    return shown_ == 0 ? 0 : rows_.front().altitude;
}

std::int32_t Chart::highest() const {
    return shown_ == 0 ? 0 : rows_[shown_ - 1].altitude;
}

} // namespace conversion
