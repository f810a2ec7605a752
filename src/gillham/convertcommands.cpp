// One conversion per value: a value from the command line through the very
// request the conversion window runs, with its rounding, checks and messages;
// or one value per line from standard input, each answered from the chart
// read once by the same lookup.

#include "common/textutil.h"
#include "conversion/conversionrequest.h"
#include "conversion/resultmessages.h"
#include "gillham/batchio.h"
#include "gillham/command.h"
#include "gillham/resultlines.h"

#include <iostream>

namespace cli {

namespace {

// A refusal the window never needs (its bit boxes hold only 0 or 1), told here.
std::optional<std::string> refusedCode(std::uint8_t mode, std::string_view value) {
    if (mode != conversion::kModeCodeToAltitude || conversion::GillhamCode::Parse(value))
        return std::nullopt;
    return conversion::ToolTextFor(conversion::ResultCode::NotBits, mode, value);
}

// Every line answered from the chart read once.
BatchEnd convertEach(const Invocation& call, const conversion::Chart& chart, std::uint8_t mode) {
    const BatchOptions options{.json = call.json,
                               .flushing = FlushingFor(call.parser.isSet("line-buffered"))};
    ResultLines lines(call.json);
    return RunBatch(options, [&](std::string_view text, std::string& result, Refusal& refusal) {
        if (const conversion::Chart::Row* row = conversion::FindRow(chart, mode, text)) {
            lines.append(result, text, *row);
            return true;
        }
        if (auto refused = refusedCode(mode, text)) {
            refusal.reason = std::move(*refused);
            return false;
        }
        // No row: the request of the same entry tells why.
        refusal.reason = conversion::ToolTextFor(conversion::Convert(chart, mode, text));
        return false;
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
                AppendResultLine(line, call.json, argument, *result.row);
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
