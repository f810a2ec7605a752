// gillham serial read|decode|send: serial encoder messages with their verdict
// and the chart's code and squawk of their altitude, from a port or from a
// log on standard input; or messages sent at a fixed rate, as an encoder
// simulator.

#include "gillham/serialcommands.h"

#include "gillham/batchio.h"

#include "conversion/chartlookup.h"
#include "conversion/entrytext.h"
#include "serial/serialerror.h"
#include "serial/serialformat.h"
#include "serial/serialport.h"
#include "serial/serialprofile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <atomic>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>

namespace cli {

namespace {

constexpr const char* kUsage =
    "serial read PORT --format F [--baud N] [--count N] [--timeout S] | "
    "serial decode [--format F] - | "
    "serial send PORT --format F --altitude ALT|--profile FROM:TO:FPM|--status S "
    "[--temperature T] [--rate HZ] [--count N] [--baud N]";
constexpr const char* kFormats = "icarus, garmin, magellan or shadin";
using serial::kDefaultTimeoutSeconds;
constexpr int kDefaultTemperature = 25;

// A value given on the command line that the command cannot use.
struct UsageError {
    std::string message;
};

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) {
    interrupted = true;
}

// Ctrl-C ends a read or a send between messages, the port closed as usual.
class InterruptCatcher {
public:
    InterruptCatcher() {
        interrupted = false;
        struct sigaction action = {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~InterruptCatcher() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    struct sigaction previousInt_ = {};
    struct sigaction previousTerm_ = {};
};

std::string optionText(const Invocation& call, const char* name) {
    return call.parser.value(name).toStdString();
}

std::optional<serial::Format> formatOption(const Invocation& call, bool required) {
    if (!call.parser.isSet("format")) {
        if (required)
            throw UsageError{"serial " + call.arguments.first().toStdString() + " needs --format " +
                             "icarus|garmin|magellan|shadin"};
        return std::nullopt;
    }
    const auto format = serial::FormatFromName(optionText(call, "format"));
    if (!format)
        throw UsageError{"unknown serial format '" + optionText(call, "format") + "' (" + kFormats +
                         ")"};
    return format;
}

long wholeOption(const Invocation& call, const char* name, long lowest, long fallback) {
    if (!call.parser.isSet(name))
        return fallback;
    bool ok = false;
    const long value = call.parser.value(name).toLong(&ok);
    if (!ok || value < lowest)
        throw UsageError{std::string("--") + name + " " + optionText(call, name) +
                         ": expected a whole number of " + std::to_string(lowest) + " or more"};
    return value;
}

double secondsOption(const Invocation& call, const char* name, double fallback) {
    if (!call.parser.isSet(name))
        return fallback;
    bool ok = false;
    const double value = call.parser.value(name).toDouble(&ok);
    if (!ok || !(value > 0))
        throw UsageError{std::string("--") + name + " " + optionText(call, name) +
                         ": expected a number above 0"};
    return value;
}

int baudOption(const Invocation& call, serial::Format format) {
    return static_cast<int>(wholeOption(call, "baud", 1, serial::DefaultBaud(format)));
}

QJsonValue optionalNumber(const std::optional<std::int32_t>& value) {
    return value ? QJsonValue(static_cast<qint64>(*value)) : QJsonValue();
}

QJsonValue optionalText(const std::optional<std::string>& value) {
    return value ? QJsonValue(QString::fromStdString(*value)) : QJsonValue();
}

std::string signedNumber(int value) {
    return (value < 0 ? "" : "+") + std::to_string(value);
}

// The JSON word of each verdict, as DescribeVerdict gives its words.
const char* verdictKey(serial::Verdict verdict) {
    switch (verdict) {
    case serial::Verdict::Good:
        return "good";
    case serial::Verdict::BadChecksum:
        return "bad-checksum";
    case serial::Verdict::LowerCaseChecksum:
        return "lower-case-checksum";
    case serial::Verdict::Status:
        return "status";
    case serial::Verdict::OutOfRange:
        return "out-of-range";
    case serial::Verdict::NotAMessage:
        break;
    }
    return "not-a-message";
}

// A refused line: a bad checksum, or a line in no format.
bool refused(const serial::Message& message) {
    return message.verdict == serial::Verdict::BadChecksum ||
           message.verdict == serial::Verdict::NotAMessage;
}

// One message as its JSON object (without "error") or its line (without
// '\n'); the code and squawk are the chart's, for a good message only. The
// object says all the line does: the verdict, and the chart row looked up
// ("chart_altitude", null for none).
struct MessageShown {
    QJsonObject object;
    std::string line;
};

MessageShown showMessage(const Invocation& call, const serial::Message& message,
                         const conversion::ChartLookup& chart, const std::string& prefix) {
    std::optional<conversion::ChartCode> code;
    if (message.verdict == serial::Verdict::Good && message.altitude)
        code = chart.lookup(*message.altitude);
    std::optional<std::string> checksum;
    if (message.format && serial::HasChecksum(*message.format) &&
        message.verdict != serial::Verdict::NotAMessage)
        checksum = message.verdict == serial::Verdict::BadChecksum         ? "bad"
                   : message.verdict == serial::Verdict::LowerCaseChecksum ? "lower-case"
                                                                           : "ok";
    std::optional<std::string> status;
    if (message.status)
        status =
            serial::StatusCode(*message.status) + ": " + serial::StatusMeaning(*message.status);

    MessageShown shown;
    if (call.json) {
        shown.object = QJsonObject{
            {"format", message.format
                           ? QJsonValue(QString::fromStdString(serial::FormatName(*message.format)))
                           : QJsonValue()},
            {"altitude", optionalNumber(message.altitude)},
            {"temperature", message.temperature ? QJsonValue(*message.temperature) : QJsonValue()},
            {"checksum", optionalText(checksum)},
            {"status", optionalText(status)},
            {"code", optionalText(code ? std::optional(code->code.text()) : std::nullopt)},
            {"squawk", optionalText(code ? std::optional(code->code.squawk()) : std::nullopt)},
            {"chart_altitude", optionalNumber(code ? std::optional(code->altitude) : std::nullopt)},
            {"verdict", verdictKey(message.verdict)},
            {"raw",
             QString::fromLatin1(message.raw.data(), static_cast<qsizetype>(message.raw.size()))},
        };
        return shown;
    }
    std::string& line = shown.line;
    line = prefix;
    line += message.format ? serial::FormatName(*message.format) : std::string("-");
    if (message.altitude)
        line += "  " + std::to_string(*message.altitude) + " ft";
    if (message.temperature)
        line += "  " + signedNumber(*message.temperature) + " \u00b0C";
    line += "  " + serial::DescribeVerdict(message);
    if (code) {
        line += "  code " + code->code.text() + " (" + kCodeOrderText + ")  squawk " +
                code->code.squawk();
        if (code->altitude != *message.altitude)
            line += "  (chart row " + std::to_string(code->altitude) + " ft)";
    } else if (message.verdict == serial::Verdict::Good) {
        line += "  no chart row";
    }
    return shown;
}

// A message read from a port or sent to one, as soon as it is seen.
void printMessage(const Invocation& call, const serial::Message& message,
                  const conversion::ChartLookup& chart, const std::string& prefix) {
    MessageShown shown = showMessage(call, message, chart, prefix);
    if (call.json) {
        // A refused line carries its words as every command's errors do.
        if (refused(message))
            shown.object.insert("error", QString::fromStdString(serial::DescribeVerdict(message)));
        PrintJson(shown.object);
        std::cout << std::flush;
        return;
    }
    std::cout << shown.line << std::endl;
}

std::string timeNow() {
    return QTime::currentTime().toString("HH:mm:ss.zzz").toStdString() + "  ";
}

int runRead(Invocation& call) {
    if (call.arguments.size() != 2)
        throw UsageError{"usage: gillham serial read PORT --format F [--baud N] [--count N] "
                         "[--timeout S]"};
    const auto format = *formatOption(call, true);
    const int baud = baudOption(call, format);
    const long count = wholeOption(call, "count", 1, 0);
    const double timeout = secondsOption(call, "timeout", kDefaultTimeoutSeconds);
    const std::string name = call.arguments.at(1).toStdString();

    serial::Port port(name, baud);
    const conversion::ChartLookup chart(call.appDir);
    const InterruptCatcher catcher;
    const auto end = serial::ReadMessages(
        port, format, count, static_cast<int>(timeout * 1000), interrupted,
        [&](const serial::Message& message) { printMessage(call, message, chart, timeNow()); });
    if (end == serial::ReadEnd::TimedOut) {
        const std::string seconds =
            call.parser.isSet("timeout") ? optionText(call, "timeout") : "5";
        PrintError("no message from " + name + " for " + seconds +
                   " s (check the format, the baud rate and the wiring)");
        return kExitFailure;
    }
    return kExitOk;
}

int runDecode(Invocation& call) {
    if (call.arguments.size() != 2 || call.arguments.at(1) != "-")
        throw UsageError{"usage: gillham serial decode [--format F] -"};
    const auto format = formatOption(call, false);
    const conversion::ChartLookup chart(call.appDir);
    // A status code is decoded; a bad checksum or a line in no format (line
    // noise among them) is refused. An encoder ends its lines with '\r', and
    // a Garmin message starts with '#': a log has no comments.
    const BatchOptions options{.json = call.json,
                               .flushing = FlushingFor(false),
                               .ends = LineEnds::ReturnOrNewLine,
                               .comments = false};
    return ExitCodeOf(RunBatch(options, [&](std::string_view text, std::string& result,
                                            Refusal& refusal) {
        const serial::Message message =
            format ? serial::ParseMessage(*format, text) : serial::ParseAnyMessage(text);
        const MessageShown shown = showMessage(call, message, chart, "");
        if (refused(message)) {
            refusal.reason = serial::DescribeVerdict(message);
            if (call.json) {
                // The record's keys after the refusal's own.
                const QByteArray keys = QJsonDocument(shown.object).toJson(QJsonDocument::Compact);
                refusal.keys = ',' + keys.mid(1, keys.size() - 2).toStdString();
            }
            return false;
        }
        if (call.json)
            result = QJsonDocument(shown.object).toJson(QJsonDocument::Compact).toStdString();
        else
            result = shown.line;
        result += '\n';
        return true;
    }));
}

struct SendPlan {
    serial::Format format = serial::Format::Icarus;
    std::optional<serial::Profile> profile;
    std::optional<serial::Status> status;
    int temperature = kDefaultTemperature;
    double rate = 1.0;
    long count = 0;
};

SendPlan sendPlan(const Invocation& call) {
    SendPlan plan;
    plan.format = *formatOption(call, true);
    const int given = int(call.parser.isSet("altitude")) + int(call.parser.isSet("profile")) +
                      int(call.parser.isSet("status"));
    if (given != 1)
        throw UsageError{"serial send needs one of --altitude ALT, --profile FROM:TO:FPM or "
                         "--status heater|fault|range"};
    try {
        if (call.parser.isSet("altitude")) {
            const auto altitude = conversion::ReadWholeFeet(optionText(call, "altitude"));
            if (!altitude)
                throw UsageError{"--altitude: " +
                                 conversion::WholeFeetRefusal(optionText(call, "altitude"))};
            serial::CheckAltitude(*altitude);
            plan.profile = serial::Profile{*altitude, *altitude, 0};
        } else if (call.parser.isSet("profile")) {
            plan.profile = serial::ParseProfile(optionText(call, "profile"));
        } else {
            plan.status = serial::StatusFromName(optionText(call, "status"));
            if (!plan.status)
                throw UsageError{"--status " + optionText(call, "status") +
                                 ": expected heater, fault or range"};
            if (plan.format != serial::Format::Garmin)
                throw UsageError{"status codes are sent in the garmin format only"};
        }
        if (call.parser.isSet("temperature")) {
            if (!serial::HasTemperature(plan.format))
                throw UsageError{"the " + serial::FormatName(plan.format) +
                                 " format carries no temperature"};
            bool ok = false;
            const long long temperature = call.parser.value("temperature").toLongLong(&ok);
            if (!ok)
                throw UsageError{"--temperature " + optionText(call, "temperature") +
                                 ": expected whole degrees"};
            serial::CheckTemperature(temperature);
            plan.temperature = static_cast<int>(temperature);
        }
        plan.rate = secondsOption(call, "rate", 1.0);
        serial::CheckRate(plan.format, baudOption(call, plan.format), plan.rate);
        // A climb or descent ends where it levels off; a steady altitude runs until stopped.
        const long whole = plan.profile && plan.profile->feetPerMinute > 0
                               ? serial::ProfileMessages(*plan.profile, plan.rate)
                               : 0;
        plan.count = wholeOption(call, "count", 1, whole);
        // Every message the plan can send must fit the format's five digits.
        if (plan.profile)
            for (const std::int32_t altitude : {plan.profile->from, plan.profile->to})
                serial::FormatMessage(plan.format, altitude, plan.temperature);
    } catch (const serial::Error& e) {
        throw UsageError{e.what()};
    }
    return plan;
}

int runSend(Invocation& call) {
    if (call.arguments.size() != 2)
        throw UsageError{"usage: gillham serial send PORT --format F --altitude ALT|--profile "
                         "FROM:TO:FPM|--status S [--temperature T] [--rate HZ] [--count N] "
                         "[--baud N]"};
    const SendPlan plan = sendPlan(call);
    serial::Port port(call.arguments.at(1).toStdString(), baudOption(call, plan.format));
    const conversion::ChartLookup chart(call.appDir);
    const InterruptCatcher catcher;
    serial::SendMessages(
        port, plan.count, plan.rate, interrupted,
        [&plan](long index) {
            if (plan.status)
                return serial::FormatStatusMessage(plan.format, *plan.status, plan.temperature);
            return serial::FormatMessage(plan.format,
                                         serial::ProfileAltitude(*plan.profile, index, plan.rate),
                                         plan.temperature);
        },
        [&](long, const std::string& text) {
            printMessage(call, serial::ParseMessage(plan.format, text), chart,
                         timeNow() + "sent  ");
        });
    return kExitOk;
}

} // namespace

int RunSerial(Invocation& call) {
    try {
        const QString verb = call.arguments.value(0);
        try {
            if (verb == "read")
                return runRead(call);
            if (verb == "decode")
                return runDecode(call);
            if (verb == "send")
                return runSend(call);
        } catch (const serial::Error& e) {
            PrintError(e.what());
            return kExitFailure;
        }
        if (verb.isEmpty())
            throw UsageError{std::string("usage: gillham ") + kUsage};
        throw UsageError{"unknown serial command '" + verb.toStdString() +
                         "' (read, decode or send)"};
    } catch (const UsageError& e) {
        PrintError(e.message);
        return kExitUsage;
    }
}

} // namespace cli
