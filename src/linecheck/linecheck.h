#pragma once

// The encoder line check: which single harness faults explain a technician's
// test readings, which of them no reading can tell apart, and which test
// altitude to set next so that its reading splits the rest best.

#include "linecheck/faultmodel.h"
#include "linecheck/observation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace linecheck {

// The words shown for readings that no candidate explains.
inline constexpr const char* kNoSingleFault = "no single-line fault explains these readings";

// The test altitudes a tester reaches; only chart altitudes inside count.
struct AltitudeRange {
    std::int32_t from = 0;
    std::int32_t to = 0;

    friend bool operator==(const AltitudeRange&, const AltitudeRange&) = default;
};

AltitudeRange WholeChart(const conversion::Chart& chart);

// A reading as the tool and the window say it was read ("squawk 5000"), and
// for four digits that are also a chart altitude within `range`, how to write
// them as one: " (write 5000ft if the display showed feet)".
std::string DescribeReadingAsRead(const conversion::Chart& chart, const Reading& reading,
                                  const AltitudeRange& range);

// What the technician's set shows. A squawk carries the whole code (D1 is
// never sent), so it tells faults apart as a code does; an altitude display
// shows every code no chart row has as the same "invalid".
enum class Readout { Code, Altitude };

struct LineCheck {
    // Every fault consistent with all observations, in the order of AllFaults.
    std::vector<Fault> candidates;
    // The candidates in groups that give the same reading at every altitude
    // of the range; a reading within it can split groups, never a group.
    std::vector<std::vector<Fault>> groups;
    // The range altitude whose predicted readings split the groups best;
    // nothing when fewer than two groups are left.
    std::optional<std::int32_t> nextAltitude;
    AltitudeRange range;
    Readout readout = Readout::Code;

    bool explained() const { return !candidates.empty(); }
    // One group left: the fault, or the faults no reading in range tells apart.
    bool isolated() const { return groups.size() == 1; }
};

// The readout, when not given, follows the form of the last observation (a
// code when there is none). The next altitude minimises the largest set of groups that would
// share one predicted reading, then maximises the number of distinct
// readings, then takes the lowest altitude. Raises Error (RangeEmpty) when no
// chart altitude lies within the range.
LineCheck CheckLines(const conversion::Chart& chart, const std::vector<Observation>& observations,
                     const AltitudeRange& range, std::optional<Readout> readout = std::nullopt);

// What to say of a group of several faults: "cannot be told apart within
// -1000 to 50000 ft", or "... by the altitude shown within ..." for an
// altitude readout.
std::string CannotTellApartNote(const LineCheck& check);

// The next test altitude in words: "1400 ft", "none (one candidate left)",
// "none (no reading within -1000 to 50000 ft tells the candidates apart)", or
// "none" when nothing is left.
std::string NextAltitudeNote(const LineCheck& check);

// Whether `fault` gives the observed reading, compared in the observation's form.
bool Explains(const conversion::Chart& chart, const Fault& fault, const Observation& observation);

} // namespace linecheck
