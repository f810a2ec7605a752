// Observations from the command line (ALT=READING ...) or one per line from
// standard input (-); the consistent faults one per line, the groups no
// reading in range can split, and the next test altitude.

#include "gillham/linecheckcommand.h"

#include "gillham/batchio.h"

#include "conversion/entrytext.h"
#include "linecheck/linechart.h"
#include "linecheck/linecheck.h"
#include "linecheck/linecheckerror.h"
#include "linecheck/observation.h"

#include <QJsonArray>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace cli {

namespace {

constexpr const char* kUsage = "linecheck [--range FROM:TO] [ALT=READING ...|-]";

// "FROM:TO" in whole feet; for anything else nothing, and `why` says what is wrong.
std::optional<linecheck::AltitudeRange> readRange(const QString& text, std::string& why) {
    const QStringList parts = text.split(':');
    if (parts.size() != 2)
        return std::nullopt;
    const std::string fromText = parts[0].toStdString();
    const std::string toText = parts[1].toStdString();
    const auto from = conversion::ReadWholeFeet(fromText);
    const auto to = conversion::ReadWholeFeet(toText);
    if (!from || !to) {
        why = conversion::WholeFeetRefusal(from ? toText : fromText) + "; ";
        return std::nullopt;
    }
    return linecheck::AltitudeRange{*from, *to};
}

// The observations given on the command line, numbered from 1.
std::vector<linecheck::Observation> argumentObservations(const Invocation& call,
                                                         const conversion::Chart& chart) {
    std::vector<linecheck::Observation> observations;
    for (const QString& argument : call.arguments)
        observations.push_back(linecheck::ParseObservation(
            chart, argument.toStdString(), static_cast<int>(observations.size()) + 1));
    return observations;
}

const char* kindName(linecheck::FaultKind kind) {
    switch (kind) {
    case linecheck::FaultKind::None:
        break;
    case linecheck::FaultKind::StuckAt0:
        return "stuck-at-0";
    case linecheck::FaultKind::StuckAt1:
        return "stuck-at-1";
    case linecheck::FaultKind::Swapped:
        return "swapped";
    }
    return "none";
}

QString faultName(const linecheck::Fault& fault) {
    return QString::fromStdString(linecheck::FaultName(fault));
}

// "5000 ft set, read as squawk 5000 (write 5000ft if the display showed feet)".
void printReadings(const conversion::Chart& chart, const linecheck::LineCheck& check,
                   const std::vector<linecheck::Observation>& observations) {
    for (const linecheck::Observation& observation : observations)
        std::cout << observation.setAltitude << " ft set, read as "
                  << linecheck::DescribeReadingAsRead(chart, observation.reading, check.range)
                  << '\n';
}

void printText(const linecheck::LineCheck& check) {
    if (!check.explained()) {
        std::cout << linecheck::kNoSingleFault << '\n';
        return;
    }
    for (const linecheck::Fault& fault : check.candidates)
        std::cout << linecheck::FaultName(fault) << '\n';
    for (const auto& group : check.groups) {
        if (group.size() < 2)
            continue;
        std::cout << linecheck::CannotTellApartNote(check) << ':';
        for (std::size_t i = 0; i < group.size(); ++i)
            std::cout << (i ? ", " : " ") << linecheck::FaultName(group[i]);
        std::cout << '\n';
    }
    std::cout << "next test altitude: " << linecheck::NextAltitudeNote(check) << '\n';
}

void printJson(const linecheck::LineCheck& check, std::size_t observations) {
    QJsonArray candidates;
    for (const linecheck::Fault& fault : check.candidates) {
        QJsonArray lines;
        for (const conversion::Pulse line : linecheck::FaultLines(fault))
            lines.append(conversion::PulseName(line));
        candidates.append(QJsonObject{
            {"fault", faultName(fault)}, {"kind", kindName(fault.kind)}, {"lines", lines}});
    }
    QJsonArray groups;
    for (const auto& group : check.groups) {
        QJsonArray names;
        for (const linecheck::Fault& fault : group)
            names.append(faultName(fault));
        groups.append(names);
    }
    QJsonObject result{
        {"observations", static_cast<qint64>(observations)},
        {"range", QJsonObject{{"from", check.range.from}, {"to", check.range.to}}},
        {"readout", check.readout == linecheck::Readout::Code ? "code" : "altitude"},
        {"explained", check.explained()},
        {"candidates", candidates},
        {"groups", groups},
        {"next", check.nextAltitude ? QJsonValue(*check.nextAltitude) : QJsonValue()},
    };
    if (!check.explained())
        result["message"] = linecheck::kNoSingleFault;
    PrintJson(result);
}

} // namespace

int RunLineCheck(Invocation& call) {
    if (call.arguments.size() > 1 && call.arguments.contains("-")) {
        PrintError(
            std::string("'-' reads the observations from standard input, alone (usage: gillham ") +
            kUsage + ")");
        return kExitUsage;
    }
    std::optional<linecheck::AltitudeRange> range;
    if (call.parser.isSet("range")) {
        std::string why;
        range = readRange(call.parser.value("range"), why);
        if (!range) {
            PrintError("--range " + call.parser.value("range").toStdString() + ": " + why +
                       "expected FROM:TO in feet, e.g. -1000:50000");
            return kExitUsage;
        }
    }
    const conversion::Chart chart = linecheck::LoadChart(call.appDir);
    std::vector<linecheck::Observation> observations;
    if (call.arguments.size() == 1 && call.arguments.first() == "-") {
        // Read together, but each line through the batch reader: a refused
        // line is told by its number, and the check runs only when none was.
        const BatchOptions options{.json = call.json, .flushing = FlushingFor(false)};
        const BatchEnd end =
            RunBatch(options, [&](std::string_view text, std::string&, Refusal& refusal) {
                try {
                    observations.push_back(linecheck::ParseObservation(
                        chart, text, static_cast<int>(observations.size()) + 1));
                    return true;
                } catch (const linecheck::Error& e) {
                    refusal.reason = e.detail();
                    return false;
                }
            });
        if (end == BatchEnd::OutputFailed)
            return kExitFailure;
        if (end == BatchEnd::Refused)
            return kExitUsage;
        // With no observations at all the check starts afresh; '-' promises some.
        if (observations.empty()) {
            PrintError(std::string("no observations on standard input: one ALT=READING per line "
                                   "(usage: gillham ") +
                       kUsage + ")");
            return kExitUsage;
        }
    }
    try {
        if (observations.empty())
            observations = argumentObservations(call, chart);
        const auto check = linecheck::CheckLines(chart, observations,
                                                 range.value_or(linecheck::WholeChart(chart)));
        if (call.json)
            printJson(check, observations.size());
        else {
            printReadings(chart, check, observations);
            printText(check);
        }
        return check.explained() ? kExitOk : kExitUnexplained;
    } catch (const linecheck::Error& e) {
        PrintError(e.what());
        return kExitUsage;
    }
}

} // namespace cli
