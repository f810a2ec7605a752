#pragma once

// The point table of a correspondence test, as the window shows it and
// `gillham test show` prints it: its rows and their order, the verdict words
// of each row, and what a hand-over to the Encoder Line Check sends. No
// widget code.
//
// A stored test gives its points in the order recorded, each with its
// number in the records, and then its refusals. While a test is recorded the
// table also holds the planned altitudes still to record, in the place the
// technician put them; a point recorded takes the number the records gave
// it, a refusal goes in before the altitude it was read at, which stays to
// be read again. A removal never moves a number.

#include "corrtest/corrtest.h"
#include "linecheck/faultmodel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corrtest {

struct TableRow {
    enum class Kind { Planned, Recorded, Refused };
    Kind kind = Kind::Planned;
    std::int32_t setAltitude = 0;
    // Planned: proposed so a Gillham line changes state.
    bool forLines = false;
    // Recorded: its number in the records.
    int number = 0;
    // The altimeter as typed (planned, and a refusal made while recording); a
    // recorded point's is in `point`.
    std::string altimeter;
    // Planned: what is typed so far; refused: the reading refused.
    Reading reading;
    // Recorded: the point; planned: the point the typed reading would make.
    std::optional<Point> point;
    // Refused: the decoder's words; planned: its words for the typed reading.
    std::string message;
    friend bool operator==(const TableRow&, const TableRow&) = default;
};

// "within 125 ft" or "OUT by more than 125 ft".
std::string PointVerdict(const Point& point);
// The verdict column of a row: a point's verdict (with " (not recorded)"
// while only typed), "REFUSED: " and the decoder's words, the decoder's
// words for what is typed, or what is still to record.
std::string RowVerdict(const TableRow& row);
// A verdict to show as bad: a point outside the tolerance, or a refusal.
bool RowIsBad(const TableRow& row);
// A difference in feet with its sign: "+126", "-125", "0".
std::string SignedFeet(std::int64_t value);

// A line check reading as the technician types it into the line check:
// the code's eleven digits, the squawk, an altitude with "ft", or "none".
std::string LineCheckText(const linecheck::Reading& reading);
// A refused reading that still carries a code (a squawk, the code, the
// pulses) as the line check takes it, pulses in its code order D2 D4 A1 ...
// C4; nothing for the other forms, which carry no code to look at.
std::optional<std::string> RefusedCodeText(const Reading& reading);

// A reading handed to the line check: the set altitude and the reading as typed there.
struct HandedReading {
    std::int32_t setAltitude = 0;
    std::string text;
    friend bool operator==(const HandedReading&, const HandedReading&) = default;
};
// A row whose reading does not go to the line check, and why.
struct LeftOutRow {
    std::size_t row = 0; // index into the table's rows
    std::string why;
    friend bool operator==(const LeftOutRow&, const LeftOutRow&) = default;
};
struct TableHandOver {
    // The recorded points first, in the table's order, then the refusals that carry a code.
    std::vector<HandedReading> readings;
    std::vector<LeftOutRow> leftOut;
};
// The line the window shows about the rows left out, as LeftOutSummary words it.
std::string LeftOutSummary(const TableHandOver& handOver);

class PointTable {
public:
    PointTable() = default;
    // A stored test: its points in the order recorded, then its refusals.
    explicit PointTable(const TestRecord& record);

    const std::vector<TableRow>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const TableRow& at(std::size_t index) const { return rows_.at(index); }
    TableRow& at(std::size_t index) { return rows_.at(index); }
    int count(TableRow::Kind kind) const;

    void clear() { rows_.clear(); }
    // The planned rows give way to the plan's, after what is recorded.
    void propose(const Plan& plan);
    // What was only planned goes; the recorded points and refusals stay.
    void dropPlanned();
    // An empty planned row at `index` (at the end for an index past it).
    void insertPlanned(std::size_t index, std::int32_t setAltitude);
    // The planned row at `index` becomes the recorded `point`, with the
    // number the records gave it; gives that number.
    int record(std::size_t index, const Point& point, int number);
    // A refusal of the reading typed at the planned row `index` goes in
    // before it; the planned row stays with its reading emptied.
    void refuse(std::size_t index, std::int32_t altimeter, const Reading& reading,
                const std::string& message);
    // Takes the row out; every other point keeps its number.
    void remove(std::size_t index);
    // The first planned row after `index`.
    std::optional<std::size_t> nextPlanned(std::size_t index) const;

    // Once a point is outside the tolerance or a reading was refused.
    bool canHandOver() const;
    // Every reading of the test the line check can take: the line check
    // narrows its candidates with the good ones too.
    TableHandOver handOver(const conversion::Chart& chart) const;

private:
    std::vector<TableRow> rows_;
};

} // namespace corrtest
