// gillham isa: the standard atmosphere, as an altimeter test set applies it:
// the pressure of a pressure altitude, or with --pressure the pressure
// altitude of a pressure given with its unit; one value from the command
// line or one per line from standard input. No chart is read.

#include "common/textutil.h"
#include "conversion/entrytext.h"
#include "gillham/batchio.h"
#include "gillham/command.h"

#include "atmosphere/atmosphere.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace cli {

namespace {

constexpr const char* kIsaUsage = "isa ALTITUDE|- | isa --pressure PRESSURE|-";

std::string fixed(double value, int decimals) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

// The words for a text that is no pressure with its unit.
std::string pressureRefusal(std::string_view text) {
    return "'" + common::ShownInput(text) +
           "' is not a pressure with its unit, such as 29.92inHg or 1013.25hPa";
}

// One answer, with its '\n': the altitude in whole feet and the pressure to
// 0.001 inHg and 0.1 hPa; the JSON numbers are the printed ones.
void appendAnswer(std::string& out, bool json, std::string_view input, long feet, double hpa) {
    const std::string inHg = fixed(atmosphere::FromHpa(hpa, atmosphere::PressureUnit::InHg), 3);
    const std::string hPa = fixed(hpa, 1);
    if (json) {
        const QJsonObject object{
            {"input", QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()))},
            {"altitude_ft", static_cast<qint64>(feet)},
            {"pressure_inhg", std::strtod(inHg.c_str(), nullptr)},
            {"pressure_hpa", std::strtod(hPa.c_str(), nullptr)}};
        out += QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    } else {
        out +=
            "altitude " + std::to_string(feet) + " ft  pressure " + inHg + " inHg  " + hPa + " hPa";
    }
    out += '\n';
}

// The pressure of an altitude typed in whole feet; false with the reason,
// which names the text itself when it is no number.
bool answerAltitude(std::string_view text, bool json, std::string& out, std::string& reason,
                    bool& reasonNamesText) {
    const auto feet = conversion::ReadWholeFeet(text);
    reasonNamesText = !feet;
    if (!feet) {
        reason = "altitude " + conversion::WholeFeetRefusal(text);
        return false;
    }
    try {
        appendAnswer(out, json, text, *feet, atmosphere::PressureHpa(*feet));
    } catch (const atmosphere::Error& e) {
        reason = e.what();
        return false;
    }
    return true;
}

// The pressure altitude of a pressure typed with its unit, likewise.
bool answerPressure(std::string_view text, bool json, std::string& out, std::string& reason,
                    bool& reasonNamesText) {
    const auto pressure = atmosphere::ReadPressure(text);
    reasonNamesText = !pressure;
    if (!pressure) {
        reason = pressureRefusal(text);
        return false;
    }
    try {
        const double hpa = pressure->hpa();
        appendAnswer(out, json, text, std::lround(atmosphere::PressureAltitudeFeet(hpa)), hpa);
    } catch (const atmosphere::Error& e) {
        reason = e.what();
        return false;
    }
    return true;
}

int usage(const std::string& why = {}) {
    PrintError((why.empty() ? std::string() : why + "; ") + "usage: gillham " + kIsaUsage);
    return kExitUsage;
}

} // namespace

int RunIsa(Invocation& call) {
    const bool byPressure = call.parser.isSet("pressure");
    if (byPressure && !call.arguments.isEmpty())
        return usage("--pressure takes no altitude");
    if (!byPressure && call.arguments.size() != 1)
        return usage();
    const auto answer = byPressure ? answerPressure : answerAltitude;
    const std::string argument = byPressure ? call.parser.value("pressure").toStdString()
                                            : call.arguments.first().toStdString();
    if (argument == "-") {
        const BatchOptions options{.json = call.json,
                                   .flushing = FlushingFor(call.parser.isSet("line-buffered"))};
        return ExitCodeOf(
            RunBatch(options, [&](std::string_view text, std::string& result, Refusal& refusal) {
                bool namesText = false;
                return answer(text, call.json, result, refusal.reason, namesText);
            }));
    }
    std::string out;
    std::string reason;
    bool namesText = false;
    if (!answer(argument, call.json, out, reason, namesText)) {
        PrintError(namesText ? reason : common::ShownInput(argument) + ": " + reason,
                   {{"input", QString::fromStdString(argument)}});
        return kExitFailure;
    }
    std::cout << out;
    return kExitOk;
}

} // namespace cli
