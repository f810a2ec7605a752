// One conversion per value: a value from the command line through the very
// request the conversion window runs, with its rounding, checks and messages;
// or one value per line from standard input, each answered from the chart
// read once by the same lookup.

#include "common/textutil.h"
#include "conversion/conversionrequest.h"
#include "conversion/resultmessages.h"
#include "gillham/batchio.h"
#include "gillham/command.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <charconv>
#include <iostream>

namespace cli {

namespace {

// A refusal the window never needs (its bit boxes hold only 0 or 1), told here.
std::optional<std::string> refusedCode(std::uint8_t mode, std::string_view value) {
    if (mode != conversion::kModeCodeToAltitude || conversion::GillhamCode::Parse(value))
        return std::nullopt;
    return conversion::ToolTextFor(conversion::ResultCode::NotBits, mode, value);
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The result line of a found row, with its '\n', as the window's bit row
// shows the pulses (D1 between C4 and D2).
void appendResultLine(std::string& line, bool json, std::string_view input,
                      const conversion::Chart::Row& row) {
    using conversion::Pulse;
    const std::string code = row.code.text();
    if (json) {
        QJsonObject pulses;
        for (const Pulse pulse : conversion::kDisplayOrder) {
            if (pulse == Pulse::D2)
                pulses["D1"] = 0;
            pulses[conversion::PulseName(pulse)] = row.code[pulse] ? 1 : 0;
        }
        const QJsonObject object{{"input", utf8(input)},
                                 {"altitude", static_cast<qint64>(row.altitude)},
                                 {"pulses", pulses},
                                 {"code", QString::fromStdString(code)},
                                 {"code_order", kCodeOrderText},
                                 {"squawk", QString::fromStdString(row.squawk)}};
        line += QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        line += '\n';
        return;
    }
    std::array<char, 16> number{};
    const auto end = std::to_chars(number.data(), number.data() + number.size(), row.altitude).ptr;
    line += "altitude ";
    line.append(number.data(), static_cast<std::size_t>(end - number.data()));
    line += " ft  pulses";
    for (const Pulse pulse : conversion::kDisplayOrder) {
        if (pulse == Pulse::D2)
            line += " D1=0";
        line += ' ';
        line += conversion::PulseName(pulse);
        line += row.code[pulse] ? "=1" : "=0";
    }
    line += "  code ";
    line += code;
    line += " (";
    line += kCodeOrderText;
    line += ")  squawk ";
    line += row.squawk;
    line += '\n';
}

// Every line answered from the chart read once.
BatchEnd convertEach(const Invocation& call, const conversion::Chart& chart, std::uint8_t mode) {
    const BatchOptions options{.json = call.json,
                               .flushing = FlushingFor(call.parser.isSet("line-buffered"))};
    return RunBatch(options, [&](std::string_view text, std::string& result, Refusal& refusal) {
        if (auto refused = refusedCode(mode, text)) {
            refusal.reason = std::move(*refused);
            return false;
        }
        const auto found = conversion::Convert(chart, mode, text);
        if (found.code != conversion::ResultCode::Found) {
            refusal.reason = conversion::ToolTextFor(found);
            return false;
        }
        appendResultLine(result, call.json, text, *found.row);
        return true;
    });
}

int runConversions(Invocation& call, std::uint8_t mode, const char* usage) {
    if (call.arguments.size() != 1) {
        PrintError(std::string("usage: gillham ") + usage);
        return kExitUsage;
    }
    const auto connection =
        store::OpenChartConnection(call.appDir, store::Connection::Access::ReadOnly);

    const std::string argument = call.arguments.first().toStdString();
    if (argument != "-") {
        auto refused = refusedCode(mode, argument);
        if (!refused) {
            const auto result = conversion::RunConversionRequest(connection.get(), mode, argument);
            if (result.code == conversion::ResultCode::Found) {
                std::string line;
                appendResultLine(line, call.json, argument, *result.row);
                std::cout << line;
                return kExitOk;
            }
            refused = conversion::ToolTextFor(result);
        }
        PrintError(common::ShownInput(argument) + ": " + *refused,
                   {{"input", QString::fromStdString(argument)}});
        return kExitFailure;
    }
    const auto chart = conversion::Chart::Read(*connection);
    return ExitCodeOf(convertEach(call, chart, mode));
}

} // namespace

int RunAltitude(Invocation& call) {
    return runConversions(call, conversion::kModeAltitudeToCode, "alt TEXT|-");
}

int RunSquawk(Invocation& call) {
    return runConversions(call, conversion::kModeSquawkToAltitude, "squawk TEXT|-");
}

int RunCode(Invocation& call) {
    return runConversions(call, conversion::kModeCodeToAltitude, "code BITS|-");
}

} // namespace cli
