#include "linecheck/linecheck.h"

#include "linecheck/linecheckerror.h"

#include <algorithm>
#include <map>

namespace linecheck {

namespace {

constexpr std::int32_t kInvalidReading = INT32_MIN;

Readout readoutOf(const std::vector<Observation>& observations) {
    if (observations.empty())
        return Readout::Code;
    const ReadingForm form = observations.back().reading.form;
    return form == ReadingForm::Code || form == ReadingForm::Squawk ? Readout::Code
                                                                    : Readout::Altitude;
}

// A fault's reading at one altitude, as a number to compare and group by.
std::int32_t readingKey(const conversion::Chart& chart, Readout readout, const Fault& fault,
                        conversion::GillhamCode sent) {
    const conversion::GillhamCode received = ReceivedCode(fault, sent);
    if (readout == Readout::Code)
        return received.bits();
    const conversion::Chart::Row* row = chart.withCode(received);
    return row ? row->altitude : kInvalidReading;
}

struct Split {
    std::size_t largest = SIZE_MAX; // groups sharing the commonest reading
    std::size_t distinct = 0;       // different readings
    bool betterThan(const Split& other) const {
        return largest != other.largest ? largest < other.largest : distinct > other.distinct;
    }
};

} // namespace

AltitudeRange WholeChart(const conversion::Chart& chart) {
    return {chart.lowest(), chart.highest()};
}

std::string CannotTellApartNote(const LineCheck& check) {
    return std::string("cannot be told apart ") +
           (check.readout == Readout::Altitude ? "by the altitude shown " : "") + "within " +
           std::to_string(check.range.from) + " to " + std::to_string(check.range.to) + " ft";
}

std::string NextAltitudeNote(const LineCheck& check) {
    if (check.nextAltitude)
        return std::to_string(*check.nextAltitude) + " ft";
    if (check.groups.empty())
        return "none";
    if (check.groups.front().size() == 1)
        return "none (one candidate left)";
    return "none (no reading within " + std::to_string(check.range.from) + " to " +
           std::to_string(check.range.to) + " ft tells the candidates apart)";
}

bool Explains(const conversion::Chart& chart, const Fault& fault, const Observation& observation) {
    const auto predicted =
        PredictReading(chart, fault, observation.setAltitude, observation.reading.form);
    return predicted && *predicted == observation.reading;
}

LineCheck CheckLines(const conversion::Chart& chart, const std::vector<Observation>& observations,
                     const AltitudeRange& range, std::optional<Readout> readout) {
    std::vector<std::int32_t> altitudes;
    std::vector<conversion::GillhamCode> sent;
    for (const conversion::Chart::Row& row : chart.rows()) {
        // Only shown rows count: one per altitude, none above the top of the code.
        if (row.altitude < range.from || row.altitude > range.to ||
            chart.atAltitude(row.altitude) != &row)
            continue;
        altitudes.push_back(row.altitude);
        sent.push_back(row.code);
    }
    if (altitudes.empty())
        throw Error(ErrorKind::RangeEmpty, "the test range " + std::to_string(range.from) + " to " +
                                               std::to_string(range.to) +
                                               " ft holds no chart altitude");

    LineCheck check;
    check.range = range;
    check.readout = readout.value_or(readoutOf(observations));
    for (const Fault& fault : AllFaults())
        if (std::all_of(observations.begin(), observations.end(),
                        [&](const Observation& o) { return Explains(chart, fault, o); }))
            check.candidates.push_back(fault);

    // Each group keyed by its readings over the whole range, in the order of
    // its first member.
    std::map<std::vector<std::int32_t>, std::size_t> groupIndex;
    std::vector<std::vector<std::int32_t>> groupReadings;
    for (const Fault& fault : check.candidates) {
        std::vector<std::int32_t> readings(altitudes.size());
        for (std::size_t a = 0; a < altitudes.size(); ++a)
            readings[a] = readingKey(chart, check.readout, fault, sent[a]);
        const auto [it, added] = groupIndex.try_emplace(readings, check.groups.size());
        if (added) {
            check.groups.emplace_back();
            groupReadings.push_back(std::move(readings));
        }
        check.groups[it->second].push_back(fault);
    }
    if (check.groups.size() < 2)
        return check;

    Split best;
    std::vector<std::int32_t> predicted(groupReadings.size());
    for (std::size_t a = 0; a < altitudes.size(); ++a) {
        for (std::size_t g = 0; g < groupReadings.size(); ++g)
            predicted[g] = groupReadings[g][a];
        std::sort(predicted.begin(), predicted.end());
        Split split;
        split.largest = 0;
        for (auto run = predicted.begin(); run != predicted.end();) {
            const auto end = std::upper_bound(run, predicted.end(), *run);
            split.largest = std::max(split.largest, static_cast<std::size_t>(end - run));
            ++split.distinct;
            run = end;
        }
        if (split.betterThan(best)) {
            best = split;
            check.nextAltitude = altitudes[a];
        }
    }
    return check;
}

std::string DescribeReadingAsRead(const conversion::Chart& chart, const Reading& reading,
                                  const AltitudeRange& range) {
    std::string text = DescribeReading(reading);
    if (reading.form != ReadingForm::Squawk)
        return text;
    const std::string feet = reading.squawk + "ft";
    try {
        const Reading altitude = ParseReading(chart, feet);
        if (altitude.altitude >= range.from && altitude.altitude <= range.to)
            text += " (write " + feet + " if the display showed feet)";
    } catch (const Error&) {
        // Not a chart altitude: the four digits can only be a squawk.
    }
    return text;
}

} // namespace linecheck
