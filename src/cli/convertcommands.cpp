// One conversion per value through the very request the conversion window
// runs, with its rounding, checks and messages; a value from the command line
// or one per line from standard input.

#include "command.h"
#include "conversionrequest.h"
#include "resultmessages.h"
#include "textview.h"

#include <QJsonObject>

#include <array>
#include <iostream>
#include <map>

namespace cli {

namespace {

using conversion::Box;

struct Conversion {
    std::uint8_t mode;
    Box input;
};

// Reads the value into the view; a refusal the window never needs (its bit
// boxes hold only 0 or 1) is told here.
std::optional<std::string> loadInput(const Conversion& kind, const std::string& value,
                                     conversion::TextView& view) {
    if (kind.mode != conversion::kModeCodeToAltitude) {
        view.setText(kind.input, value);
        return std::nullopt;
    }
    if (value.size() != conversion::kCodeBits.size() ||
        value.find_first_not_of("01") != std::string::npos)
        return conversion::ToolTextFor(
            {conversion::ResultCode::NotBits, conversion::kModeCodeToAltitude, value, {}});
    view.setCode(value);
    return std::nullopt;
}

void printResult(const Invocation& call, const std::string& input,
                 const conversion::TextView& view) {
    // The altitude box may keep the entry as typed ("+1200"); the result shows its value.
    const long altitude = std::stol(view.text(Box::Altitude));
    const std::string squawk = view.text(Box::Squawk);
    static const std::array<std::pair<const char*, Box>, 12> kPulses = {{{"A1", Box::A1},
                                                                         {"A2", Box::A2},
                                                                         {"A4", Box::A4},
                                                                         {"B1", Box::B1},
                                                                         {"B2", Box::B2},
                                                                         {"B4", Box::B4},
                                                                         {"C1", Box::C1},
                                                                         {"C2", Box::C2},
                                                                         {"C4", Box::C4},
                                                                         {"D1", Box::D1},
                                                                         {"D2", Box::D2},
                                                                         {"D4", Box::D4}}};
    if (call.json) {
        QJsonObject pulses;
        for (const auto& [name, box] : kPulses)
            pulses[name] = view.text(box) == "1" ? 1 : 0;
        PrintJson({{"input", QString::fromStdString(input)},
                   {"altitude", static_cast<qint64>(altitude)},
                   {"pulses", pulses},
                   {"code", QString::fromStdString(view.code())},
                   {"squawk", QString::fromStdString(squawk)}});
        return;
    }
    std::cout << "altitude " << altitude << " ft  pulses";
    for (const auto& [name, box] : kPulses)
        std::cout << ' ' << name << '=' << view.text(box);
    std::cout << "  code " << view.code() << "  squawk " << squawk << '\n';
}

// Runs one value; returns the reason it gave no result.
std::optional<std::string> convertOne(Invocation& call, store::ChartWindowState& window,
                                      const Conversion& kind, const std::string& value) {
    conversion::TextView view;
    if (auto refused = loadInput(kind, value, view))
        return refused;
    const auto result = conversion::RunConversionRequest(window, kind.mode, view);
    if (result.code == conversion::ResultCode::Found) {
        printResult(call, value, view);
        return std::nullopt;
    }
    return conversion::ToolTextFor(result);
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
        if (auto reason = convertOne(call, window, kind, argument)) {
            PrintError(argument + ": " + *reason);
            return kExitFailure;
        }
        return kExitOk;
    }
    int exitCode = kExitOk;
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (auto reason = convertOne(call, window, kind, line)) {
            PrintError("line " + std::to_string(number) + " (" + line + "): " + *reason);
            exitCode = kExitFailure;
        }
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
