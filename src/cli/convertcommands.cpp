// One conversion per value: a value from the command line through the very
// request the conversion window runs, with its rounding, checks and messages;
// or one value per line from standard input, answered from the chart read
// once (or, with --per-request, each through its own request).

#include "batchio.h"
#include "chartsnapshot.h"
#include "command.h"
#include "conversionrequest.h"
#include "entrytext.h"
#include "resultmessages.h"
#include "textview.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <charconv>
#include <cstring>
#include <iostream>
#include <map>

namespace cli {

namespace {

using conversion::Box;

struct Conversion {
    std::uint8_t mode;
    Box input;
};

// A refusal the window never needs (its bit boxes hold only 0 or 1), told here.
std::optional<std::string> refusedCode(const Conversion& kind, std::string_view value) {
    if (kind.mode != conversion::kModeCodeToAltitude)
        return std::nullopt;
    if (value.size() == conversion::kCodeBits.size() &&
        value.find_first_not_of("01") == std::string_view::npos)
        return std::nullopt;
    return conversion::ToolTextFor(
        {conversion::ResultCode::NotBits, conversion::kModeCodeToAltitude, std::string(value), {}});
}

// Reads the value into the view.
void loadInput(const Conversion& kind, const std::string& value, conversion::TextView& view) {
    if (kind.mode == conversion::kModeCodeToAltitude)
        view.setCode(value);
    else
        view.setText(kind.input, value);
}

// The pulses as the window's bit row shows them, left to right.
constexpr std::array<const char*, 12> kPulseRow = {"A1", "A2", "A4", "B1", "B2", "B4",
                                                   "C1", "C2", "C4", "D1", "D2", "D4"};

// The result line (with its '\n') for the boxes after a found conversion.
std::string resultLine(bool json, const std::string& input, const conversion::TextView& view) {
    // The altitude box may keep the entry as typed ("+1200"); the result shows its value.
    const long altitude = conversion::LeadingWholeNumber(view.text(Box::Altitude));
    const std::string squawk = view.text(Box::Squawk);
    if (json) {
        QJsonObject pulses;
        for (const char* pulse : kPulseRow)
            pulses[pulse] = view.text(conversion::BoxOfPulse(pulse)) == "1" ? 1 : 0;
        const QJsonObject object{{"input", QString::fromStdString(input)},
                                 {"altitude", static_cast<qint64>(altitude)},
                                 {"pulses", pulses},
                                 {"code", QString::fromStdString(view.code())},
                                 {"squawk", QString::fromStdString(squawk)}};
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n';
    }
    std::string line = "altitude " + std::to_string(altitude) + " ft  pulses";
    for (const char* pulse : kPulseRow)
        line += std::string(" ") + pulse + '=' + view.text(conversion::BoxOfPulse(pulse));
    return line + "  code " + view.code() + "  squawk " + squawk + '\n';
}

// Runs one value through its own request; the result line, or the reason it
// gave none.
struct OneResult {
    std::string line;
    std::optional<std::string> refused;
};
OneResult convertOne(const Invocation& call, store::ChartWindowState& window,
                     const Conversion& kind, const std::string& value) {
    if (auto refused = refusedCode(kind, value))
        return {{}, refused};
    conversion::TextView view;
    loadInput(kind, value, view);
    const auto result = conversion::RunConversionRequest(window, kind.mode, view);
    if (result.code == conversion::ResultCode::Found)
        return {resultLine(call.json, value, view), std::nullopt};
    return {{}, conversion::ToolTextFor(result)};
}

// Both outputs of a batch: results on stdout, refusals on stderr, each
// through its own buffer.
struct BatchOutput {
    ResultWriter out;
    ResultWriter err;
    explicit BatchOutput(Flushing flushing) : out(flushing, 1), err(flushing, 2) {}
    // The tool's error line for input line `number`.
    void refuse(std::size_t number, std::string_view line, const std::string& reason) {
        err.append("gillham: line " + std::to_string(number) + " (");
        err.append(line);
        err.append("): " + reason + "\n");
        err.endResult();
    }
    bool failed() const { return out.failed(); }
};

// Each line through its own request, as the window would answer it.
int convertEachByRequest(const Invocation& call, store::ChartWindowState& window,
                         const Conversion& kind, BatchOutput& output) {
    ResultWriter& out = output.out;
    int exitCode = kExitOk;
    LineReader in;
    std::string_view line;
    while (in.next(line)) {
        const std::string value(line);
        const OneResult one = convertOne(call, window, kind, value);
        if (one.refused) {
            output.refuse(in.number(), line, *one.refused);
            exitCode = kExitFailure;
            continue;
        }
        out.append(one.line);
        out.endResult();
        if (output.failed())
            break;
    }
    return exitCode;
}

// The plain result line of a found row from its altitude on: it depends on
// the row only, so it is made once per row.
std::vector<std::string> lineTails(const conversion::ChartSnapshot& snapshot,
                                   const Conversion& kind) {
    std::vector<std::string> tails;
    tails.reserve(snapshot.rows().size());
    for (const auto& row : snapshot.rows()) {
        conversion::ChartSnapshot::Answer answer;
        answer.row = &row;
        answer.altitudeBox = "0";
        conversion::TextView view;
        const std::string entry = kind.mode == conversion::kModeSquawkToAltitude ? row.squawk
                                  : kind.mode == conversion::kModeCodeToAltitude ? row.code
                                                                                 : std::string();
        conversion::ChartSnapshot::Fill(kind.mode, entry, answer, view);
        view.setText(Box::Altitude, "0");
        const std::string line = resultLine(false, entry, view);
        tails.push_back(line.substr(line.find(" ft  pulses")));
    }
    return tails;
}

// Every line answered from the chart read once.
int convertEachFromSnapshot(const Invocation& call, const conversion::ChartSnapshot& snapshot,
                            const Conversion& kind, BatchOutput& output) {
    ResultWriter& out = output.out;
    const std::vector<std::string> tails =
        call.json ? std::vector<std::string>() : lineTails(snapshot, kind);
    int exitCode = kExitOk;
    LineReader in;
    std::string_view line;
    while (in.next(line)) {
        conversion::ChartSnapshot::Answer answer;
        if (auto refused = refusedCode(kind, line)) {
            output.refuse(in.number(), line, *refused);
            exitCode = kExitFailure;
            continue;
        }
        switch (kind.mode) {
        case conversion::kModeAltitudeToCode:
            answer = snapshot.altitude(line);
            break;
        case conversion::kModeSquawkToAltitude:
            answer = snapshot.squawk(line);
            break;
        default:
            answer = snapshot.code(line);
            break;
        }
        if (answer.result.code != conversion::ResultCode::Found) {
            output.refuse(in.number(), line, conversion::ToolTextFor(answer.result));
            exitCode = kExitFailure;
            continue;
        }
        if (call.json) {
            conversion::TextView view;
            conversion::ChartSnapshot::Fill(kind.mode, line, answer, view);
            out.append(resultLine(true, std::string(line), view));
        } else {
            const std::string& box = kind.mode == conversion::kModeAltitudeToCode
                                         ? answer.altitudeBox
                                         : answer.row->altitudeText;
            std::array<char, 24> number{};
            const long altitude = conversion::LeadingWholeNumber(box);
            const auto end =
                std::to_chars(number.data(), number.data() + number.size(), altitude).ptr;
            out.append("altitude ");
            out.append(
                std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
            out.append(tails[static_cast<std::size_t>(answer.row - snapshot.rows().data())]);
        }
        out.endResult();
        if (output.failed())
            break;
    }
    return exitCode;
}

int runConversions(Invocation& call, const Conversion& kind, const char* usage) {
    if (call.arguments.size() != 1) {
        PrintError(std::string("usage: gillham ") + usage);
        return kExitUsage;
    }
    store::ChartWindowState window;
    window.cnChart = store::OpenChartConnection(call.appDir, store::Connection::Access::ReadOnly);

    const std::string argument = call.arguments.first().toStdString();
    if (argument != "-") {
        const OneResult one = convertOne(call, window, kind, argument);
        if (one.refused) {
            PrintError(argument + ": " + *one.refused);
            return kExitFailure;
        }
        std::cout << one.line;
        return kExitOk;
    }
    BatchOutput output(FlushingFor(call.parser.isSet("line-buffered")));
    std::optional<conversion::ChartSnapshot> snapshot;
    if (!call.parser.isSet("per-request"))
        snapshot = conversion::ChartSnapshot::Read(*window.cnChart);
    const int exitCode = snapshot ? convertEachFromSnapshot(call, *snapshot, kind, output)
                                  : convertEachByRequest(call, window, kind, output);
    output.err.flush();
    if (!output.out.flush()) {
        const int error = output.out.error();
        PrintError(error != 0
                       ? "cannot write to standard output: " + std::string(std::strerror(error))
                       : std::string("cannot write to standard output"));
        return kExitFailure;
    }
    return exitCode;
}

} // namespace

int RunAltitude(Invocation& call) {
    return runConversions(call, {conversion::kModeAltitudeToCode, Box::Altitude}, "alt TEXT|-");
}

int RunSquawk(Invocation& call) {
    return runConversions(call, {conversion::kModeSquawkToAltitude, Box::Squawk}, "squawk TEXT|-");
}

int RunCode(Invocation& call) {
    return runConversions(call, {conversion::kModeCodeToAltitude, Box::D4}, "code BITS|-");
}

} // namespace cli
