#include "gillham/resultlines.h"

#include "gillham/command.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>

namespace cli {

namespace {

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::size_t kSteps = (conversion::kTopOfCode - conversion::kLowestCode) / 100 + 1;

// Printable ASCII other than '"' and '\': a JSON string holds it as it is.
bool writtenAsItIs(std::string_view input) {
    return std::all_of(input.begin(), input.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
}

} // namespace

// The pulses as the window's bit row shows them (D1 between C4 and D2).
void AppendResultLine(std::string& line, bool json, std::string_view input,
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

ResultLines::ResultLines(bool json) : json_(json), byStep_(kSteps) {}

void ResultLines::append(std::string& line, std::string_view input,
                         const conversion::Chart::Row& row) {
    // A chart read whole has one code and squawk per altitude, each on the
    // grid; an input JSON would escape is written by the object itself.
    const std::int32_t above = row.altitude - conversion::kLowestCode;
    if (above < 0 || above % 100 != 0 || static_cast<std::size_t>(above / 100) >= kSteps ||
        (json_ && !writtenAsItIs(input))) {
        AppendResultLine(line, json_, input, row);
        return;
    }
    Made& made = byStep_[static_cast<std::size_t>(above / 100)];
    if (made.line.empty()) {
        AppendResultLine(made.line, json_, {}, row);
        if (json_) {
            constexpr std::string_view kInput = R"("input":")";
            made.inputAt = made.line.find(kInput) + kInput.size();
        }
    }
    if (!json_) {
        line += made.line;
        return;
    }
    line.append(made.line, 0, made.inputAt);
    line += input;
    line.append(made.line, made.inputAt);
}

} // namespace cli
