#include "corrtest/pointtable.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace corrtest {

namespace {

std::string withoutSpaces(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) == 0)
            kept += c;
    return kept;
}

bool isBits(const std::string& text) {
    return text.size() == 11 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

} // namespace

std::string SignedFeet(std::int64_t value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

std::string PointVerdict(const Point& point) {
    const std::string tolerance = std::to_string(kTolerance) + " ft";
    return point.within ? "within " + tolerance : "OUT by more than " + tolerance;
}

std::string RowVerdict(const TableRow& row) {
    if (row.point)
        return PointVerdict(*row.point) +
               (row.kind == TableRow::Kind::Planned ? " (not recorded)" : "");
    if (row.kind == TableRow::Kind::Refused)
        return "REFUSED: " + row.message;
    if (!row.message.empty())
        return row.message;
    return row.forLines ? "to record (* for the Gillham lines)" : "to record";
}

bool RowIsBad(const TableRow& row) {
    return row.point ? !row.point->within : !row.message.empty();
}

std::string LineCheckText(const linecheck::Reading& reading) {
    switch (reading.form) {
    case linecheck::ReadingForm::Code:
        return reading.code.text();
    case linecheck::ReadingForm::Squawk:
        return reading.squawk;
    case linecheck::ReadingForm::Altitude:
        return std::to_string(reading.altitude) + "ft";
    case linecheck::ReadingForm::NoReply:
        break;
    }
    return "none";
}

std::optional<std::string> RefusedCodeText(const Reading& reading) {
    const std::string text = withoutSpaces(reading.text);
    switch (reading.form) {
    case ReadingForm::Squawk:
        if (text.size() == 4)
            return text;
        break;
    case ReadingForm::Code:
        if (isBits(text))
            return text;
        break;
    case ReadingForm::Pulses:
        // The harness order ends in D2 D4; the line check's code starts with them.
        if (isBits(text))
            return text.substr(9, 2) + text.substr(0, 9);
        break;
    case ReadingForm::Altitude:
    case ReadingForm::ModeS:
    case ReadingForm::Serial:
        break;
    }
    return std::nullopt;
}

PointTable::PointTable(const TestRecord& record) {
    for (std::size_t i = 0; i < record.points.size(); ++i) {
        const Point& point = record.points[i];
        TableRow row;
        row.kind = TableRow::Kind::Recorded;
        row.setAltitude = point.setAltitude;
        row.number =
            i < record.pointNumbers.size() ? record.pointNumbers[i] : static_cast<int>(i + 1);
        row.point = point;
        rows_.push_back(row);
    }
    for (const Refusal& refusal : record.refusals) {
        TableRow row;
        row.kind = TableRow::Kind::Refused;
        row.setAltitude = refusal.setAltitude;
        row.reading = refusal.reading;
        row.message = refusal.message;
        rows_.push_back(row);
    }
}

int PointTable::count(TableRow::Kind kind) const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [&](const TableRow& r) { return r.kind == kind; }));
}

void PointTable::propose(const Plan& plan) {
    dropPlanned();
    for (const PlannedPoint& planned : plan.points) {
        TableRow row;
        row.setAltitude = planned.altitude;
        row.forLines = planned.forLines;
        rows_.push_back(row);
    }
}

void PointTable::dropPlanned() {
    std::erase_if(rows_, [](const TableRow& row) { return row.kind == TableRow::Kind::Planned; });
}

void PointTable::insertPlanned(std::size_t index, std::int32_t setAltitude) {
    TableRow row;
    row.setAltitude = setAltitude;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows_.size())), row);
}

int PointTable::record(std::size_t index, const Point& point, int number) {
    TableRow& row = rows_.at(index);
    row.kind = TableRow::Kind::Recorded;
    row.number = number;
    row.setAltitude = point.setAltitude;
    row.point = point;
    row.message.clear();
    return row.number;
}

void PointTable::refuse(std::size_t index, std::int32_t altimeter, const Reading& reading,
                        const std::string& message) {
    TableRow& row = rows_.at(index);
    TableRow refused;
    refused.kind = TableRow::Kind::Refused;
    refused.setAltitude = row.setAltitude;
    refused.altimeter = std::to_string(altimeter);
    refused.reading = reading;
    refused.message = message;
    row.reading.text.clear();
    row.point.reset();
    row.message.clear();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), refused);
}

void PointTable::remove(std::size_t index) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<std::size_t> PointTable::nextPlanned(std::size_t index) const {
    for (std::size_t i = index + 1; i < rows_.size(); ++i)
        if (rows_[i].kind == TableRow::Kind::Planned)
            return i;
    return std::nullopt;
}

bool PointTable::canHandOver() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const TableRow& row) {
        return row.kind == TableRow::Kind::Refused ||
               (row.kind == TableRow::Kind::Recorded && row.point && !row.point->within);
    });
}

TableHandOver PointTable::handOver(const conversion::Chart& chart) const {
    std::vector<Point> recorded;
    std::vector<std::size_t> rowOfPoint;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind == TableRow::Kind::Recorded && rows_[i].point) {
            recorded.push_back(*rows_[i].point);
            rowOfPoint.push_back(i);
        }
    const HandOver points = LineCheckHandOver(chart, recorded);
    TableHandOver handed;
    for (const linecheck::Observation& observation : points.observations)
        handed.readings.push_back({observation.setAltitude, LineCheckText(observation.reading)});
    for (const LeftOutReading& left : points.leftOut)
        handed.leftOut.push_back({rowOfPoint.at(left.point), left.why});
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TableRow& row = rows_[i];
        if (row.kind != TableRow::Kind::Refused)
            continue;
        if (const auto text = RefusedCodeText(row.reading))
            handed.readings.push_back({row.setAltitude, *text});
        else
            handed.leftOut.push_back({i, std::string("the refused ") + FormName(row.reading.form) +
                                             " reading at " + std::to_string(row.setAltitude) +
                                             " ft carries no code"});
    }
    return handed;
}

std::string LeftOutSummary(const TableHandOver& handOver) {
    std::vector<std::string> why;
    for (const LeftOutRow& left : handOver.leftOut)
        why.push_back(left.why);
    return LeftOutSummary(why);
}

} // namespace corrtest
