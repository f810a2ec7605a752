// One conversion per value through the very request the conversion window
// runs, with its rounding, checks and messages; a value from the command line
// or one per line from standard input.

#include "command.h"
#include "conversionrequest.h"

#include <QJsonObject>

#include <array>
#include <iostream>
#include <map>

namespace cli {

namespace {

using conversion::Box;

// The window's boxes as plain texts; the one message a request may show is
// kept to be told on stderr.
class ToolView : public conversion::ConversionView {
public:
    ToolView() {
        for (const auto& bit : conversion::kCodeBits)
            texts_[bit.box] = "0";
        texts_[Box::D1] = "0";
    }
    std::string text(Box box) const override {
        const auto it = texts_.find(box);
        return it == texts_.end() ? std::string() : it->second;
    }
    void setText(Box box, const std::string& text) override { texts_[box] = text; }
    void setFocus(Box) override {}
    void selectAll(Box) override {}
    void showMessage(const std::string& prompt, int, const std::string&) override {
        if (message.empty())
            message = prompt;
    }

    std::string code() const {
        std::string bits;
        for (const auto& bit : conversion::kCodeBits)
            bits += text(bit.box);
        return bits;
    }
    std::string message;

private:
    std::map<Box, std::string> texts_;
};

struct Conversion {
    std::uint8_t mode;
    Box input;
};

// Reads the value into the view; a refusal the window never needs (its bit
// boxes hold only 0 or 1) is told here.
std::optional<std::string> loadInput(const Conversion& kind, const std::string& value,
                                     ToolView& view) {
    if (kind.mode != conversion::kModeCodeToAltitude) {
        view.setText(kind.input, value);
        return std::nullopt;
    }
    if (value.size() != conversion::kCodeBits.size() ||
        value.find_first_not_of("01") != std::string::npos)
        return "code must be eleven 0/1 digits in the order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4";
    for (std::size_t i = 0; i < value.size(); ++i)
        view.setText(conversion::kCodeBits[i].box, std::string(1, value[i]));
    return std::nullopt;
}

void printResult(const Invocation& call, const std::string& input, const ToolView& view) {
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
    ToolView view;
    if (auto refused = loadInput(kind, value, view))
        return refused;
    const auto result = conversion::RunConversionRequest(window, kind.mode, view);
    switch (result.outcome) {
    case conversion::Outcome::Found:
        printResult(call, value, view);
        return std::nullopt;
    case conversion::Outcome::NotFound:
    case conversion::Outcome::Refused:
        return view.message;
    case conversion::Outcome::Failed:
    case conversion::Outcome::NoLookup:
        break;
    }
    return result.reason;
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
