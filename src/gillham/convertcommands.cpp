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
#include <cstring>
#include <iostream>

namespace cli {

namespace {

// A refusal the window never needs (its bit boxes hold only 0 or 1), told here.
std::optional<std::string> refusedCode(std::uint8_t mode, std::string_view value) {
    if (mode != conversion::kModeCodeToAltitude || conversion::GillhamCode::Parse(value))
        return std::nullopt;
    return conversion::ToolTextFor(
        {conversion::ResultCode::NotBits, mode, std::string(value), {}, {}, {}, false});
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The pulse order of a code string, named wherever one is printed: the
// window's boxes run the other way round (A1 ... D4).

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

// Both outputs of a batch: results on stdout, refusals on stderr, each
// through its own buffer; with --json a refusal is also an object on stdout,
// in its line's place.
struct BatchOutput {
    ResultWriter out;
    ResultWriter err;
    bool json;
    BatchOutput(Flushing flushing, bool json) : out(flushing, 1), err(flushing, 2), json(json) {}
    // The tool's error line for input line `number`.
    void refuse(std::size_t number, std::string_view line, const std::string& reason) {
        const std::string refusal = RefusalLine(number, line, reason);
        err.append(refusal);
        err.endResult();
        if (!json)
            return;
        // The message without "gillham: " and its '\n', as on stderr.
        const std::string_view message = std::string_view(refusal).substr(9, refusal.size() - 10);
        const QJsonObject object{
            {"line", static_cast<qint64>(number)}, {"input", utf8(line)}, {"error", utf8(message)}};
        out.append(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
        out.append("\n");
        out.endResult();
    }
};

// Every line answered from the chart read once.
int convertEach(const Invocation& call, const conversion::Chart& chart, std::uint8_t mode,
                BatchOutput& output) {
    int exitCode = kExitOk;
    LineReader in;
    std::string_view line;
    std::string text;
    while (in.next(line)) {
        if (auto refused = refusedCode(mode, line)) {
            output.refuse(in.number(), line, *refused);
            exitCode = kExitFailure;
            continue;
        }
        const auto result = conversion::Convert(chart, mode, line);
        if (result.code != conversion::ResultCode::Found) {
            output.refuse(in.number(), line, conversion::ToolTextFor(result));
            exitCode = kExitFailure;
            continue;
        }
        text.clear();
        appendResultLine(text, call.json, line, *result.row);
        output.out.append(text);
        output.out.endResult();
        if (output.out.failed())
            break;
    }
    return exitCode;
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
    BatchOutput output(FlushingFor(call.parser.isSet("line-buffered")), call.json);
    const auto chart = conversion::Chart::Read(*connection);
    const int exitCode = convertEach(call, chart, mode, output);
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
    return runConversions(call, conversion::kModeAltitudeToCode, "alt TEXT|-");
}

int RunSquawk(Invocation& call) {
    return runConversions(call, conversion::kModeSquawkToAltitude, "squawk TEXT|-");
}

int RunCode(Invocation& call) {
    return runConversions(call, conversion::kModeCodeToAltitude, "code BITS|-");
}

} // namespace cli
