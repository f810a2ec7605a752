#include "chartsnapshot.h"

#include "entrytext.h"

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

// The 11-bit value of eleven 0/1 characters, or nothing.
std::optional<std::size_t> codeIndex(std::string_view text) {
    if (text.size() != kCodeBits.size())
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
        if (c != '0' && c != '1')
            return std::nullopt;
        value = value * 2 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

} // namespace

bool ChartSnapshot::directlyIndexed(std::int32_t altitude) {
    return altitude >= kLowestIndexed && altitude <= kTopOfCode && altitude % 100 == 0;
}

std::optional<ChartSnapshot> ChartSnapshot::Read(store::Connection& connection) {
    ChartSnapshot snapshot;
    snapshot.byAltitude_.assign((kTopOfCode - kLowestIndexed) / 100 + 1, kNone);
    snapshot.bySquawk_.fill(kNone);
    snapshot.byCode_.fill(kNone);

    store::Recordset rs;
    rs.Open(store::kChartQuery, connection);
    for (; !rs.Eof(); rs.MoveNext()) {
        const store::Value& altitude = rs.Fields("lngAltitude");
        const store::Value& code = rs.Fields("txtGillham");
        const store::Value& squawk = rs.Fields("txtSquawk");
        if (!std::holds_alternative<std::int64_t>(altitude.data()) ||
            !std::holds_alternative<std::string>(code.data()) ||
            !std::holds_alternative<std::string>(squawk.data()))
            return std::nullopt;
        const std::int64_t feet = std::get<std::int64_t>(altitude.data());
        if (feet < INT32_MIN || feet > INT32_MAX)
            return std::nullopt;
        Row row;
        row.altitude = static_cast<std::int32_t>(feet);
        row.altitudeText = altitude.toText();
        row.code = code.toText();
        row.squawk = squawk.toText();
        for (std::size_t i = 0; i < kCodeBits.size(); ++i) {
            const store::Value& bit = rs.Fields(kCodeBits[i].field);
            if (bit.isNull())
                return std::nullopt;
            row.bits[i] = bit.toText();
        }
        snapshot.rows_.push_back(std::move(row));
    }

    // Later rows in ascending altitude overwrite earlier ones, as the scan's
    // last match is what the boxes keep.
    for (std::size_t i = 0; i < snapshot.rows_.size(); ++i) {
        const Row& row = snapshot.rows_[i];
        const auto index = static_cast<std::int32_t>(i);
        if (row.altitude > kTopOfCode)
            continue; // never shown: above the code, and no entry reaches it
        if (directlyIndexed(row.altitude))
            snapshot.byAltitude_[static_cast<std::size_t>((row.altitude - kLowestIndexed) / 100)] =
                index;
        else
            snapshot.otherAltitudes_.emplace_back(row.altitude, index);
        if (const auto s = squawkIndex(row.squawk))
            snapshot.bySquawk_[*s] = index;
        if (const auto c = codeIndex(row.code))
            snapshot.byCode_[*c] = index;
    }
    // Stable, so the last row of each altitude stays last.
    std::stable_sort(snapshot.otherAltitudes_.begin(), snapshot.otherAltitudes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return snapshot;
}

ChartSnapshot::Answer ChartSnapshot::altitude(std::string_view entry) const {
    Answer answer;
    answer.result.mode = kModeAltitudeToCode;
    const auto read = ReadAltitudeEntry(entry);
    if (!read) {
        answer.result.code = ResultCode::NotANumber;
        return answer;
    }
    answer.altitudeBox = read->boxText ? *read->boxText : std::string(entry);
    std::int32_t found = kNone;
    const std::int32_t target = read->target;
    if (target <= kTopOfCode) {
        if (directlyIndexed(target)) {
            found = byAltitude_[static_cast<std::size_t>((target - kLowestIndexed) / 100)];
        } else {
            const auto end = std::upper_bound(
                otherAltitudes_.begin(), otherAltitudes_.end(), target,
                [](std::int32_t value, const auto& item) { return value < item.first; });
            if (end != otherAltitudes_.begin() && std::prev(end)->first == target)
                found = std::prev(end)->second;
        }
    }
    if (found == kNone) {
        answer.result.code = ResultCode::NotFound;
        answer.result.value = answer.altitudeBox;
        return answer;
    }
    answer.result.code = ResultCode::Found;
    answer.row = &rows_[static_cast<std::size_t>(found)];
    return answer;
}

ChartSnapshot::Answer ChartSnapshot::squawk(std::string_view entry) const {
    Answer answer;
    answer.result.mode = kModeSquawkToAltitude;
    switch (CheckSquawkEntry(entry)) {
    case SquawkCheck::NotANumber:
        answer.result.code = ResultCode::NotANumber;
        return answer;
    case SquawkCheck::NotOctal:
        answer.result.code = ResultCode::NotOctal;
        answer.result.value = entry;
        return answer;
    case SquawkCheck::TooLong:
        answer.result.code = ResultCode::TooLong;
        answer.result.value = entry;
        return answer;
    case SquawkCheck::Ok:
        break;
    }
    const auto index = squawkIndex(entry);
    const std::int32_t found = index ? bySquawk_[*index] : kNone;
    if (found == kNone) {
        answer.result.code = ResultCode::NotFound;
        answer.result.value = entry;
        return answer;
    }
    answer.result.code = ResultCode::Found;
    answer.row = &rows_[static_cast<std::size_t>(found)];
    return answer;
}

ChartSnapshot::Answer ChartSnapshot::code(std::string_view bits) const {
    Answer answer;
    answer.result.mode = kModeCodeToAltitude;
    const auto index = codeIndex(bits);
    const std::int32_t found = index ? byCode_[*index] : kNone;
    if (found == kNone) {
        answer.result.code = ResultCode::NotFound;
        answer.result.value = bits;
        return answer;
    }
    answer.result.code = ResultCode::Found;
    answer.row = &rows_[static_cast<std::size_t>(found)];
    return answer;
}

void ChartSnapshot::Fill(std::uint8_t mode, std::string_view entry, const Answer& answer,
                         TextView& view) {
    const Row& row = *answer.row;
    switch (mode) {
    case kModeAltitudeToCode:
        view.setText(Box::Altitude, answer.altitudeBox);
        view.setText(Box::D1, "0");
        for (std::size_t i = 0; i < kCodeBits.size(); ++i)
            view.setText(kCodeBits[i].box, row.bits[i]);
        view.setText(Box::Squawk, row.squawk);
        break;
    case kModeSquawkToAltitude:
        view.setText(Box::Squawk, std::string(entry));
        view.setText(Box::Altitude, row.altitudeText);
        view.setText(Box::D1, "0");
        for (std::size_t i = 0; i < kCodeBits.size(); ++i)
            view.setText(kCodeBits[i].box, row.bits[i]);
        break;
    case kModeCodeToAltitude:
        view.setCode(entry);
        view.setText(Box::Altitude, row.altitudeText);
        view.setText(Box::Squawk, row.squawk);
        break;
    default:
        break;
    }
}

} // namespace conversion
