// gillham a429: ARINC 429 altitude words decoded, one from the command line
// or one per line from standard input, or an altitude encoded to its word.
// A label 203 word is also looked up in the chart as the serial side does,
// so the word can be set beside a converter's Gillham output.

#include "common/textutil.h"
#include "gillham/batchio.h"
#include "gillham/command.h"

#include "a429/a429error.h"
#include "a429/a429word.h"
#include "conversion/chartlookup.h"
#include "conversion/entrytext.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

namespace {

constexpr const char* kA429Usage = "a429 WORD|- | a429 --encode ALTITUDE [--label 203|204] "
                                   "[--sdi N] [--ssm normal|test|ncd|warning]";

// The chart is read on the first label 203 word only: 204 words and refusals
// need none. Each 100-ft row is looked up once, by the serial side's lookup;
// a word's feet then go to their row by the same rounding to 100 ft, halves
// away from zero, which the lookup applies to any altitude.
class LazyChart {
public:
    struct Row {
        conversion::ChartCode code;
        std::string text; // "  code C  squawk S"
    };

    explicit LazyChart(store::AppDirectory appDir) : appDir_(std::move(appDir)) {}
    // Nothing for an altitude that rounds to no row.
    const Row* lookup(std::int32_t feet) {
        if (!read_)
            read();
        const std::int64_t rounded = conversion::NearestHundred(feet);
        if (rounded < kLowest || rounded > kHighest)
            return nullptr;
        const auto& row = rows_[static_cast<std::size_t>((rounded - kLowest) / 100)];
        return row ? &*row : nullptr;
    }

private:
    // Beyond the word's range of feet nothing rounds.
    static constexpr std::int32_t kLowest = -131100;
    static constexpr std::int32_t kHighest = 131100;

    void read() {
        const conversion::ChartLookup chart(appDir_);
        rows_.resize((kHighest - kLowest) / 100 + 1);
        for (std::int32_t feet = chart.chart().lowest(); feet <= chart.chart().highest();
             feet += 100)
            if (const auto code = chart.lookup(feet))
                rows_[static_cast<std::size_t>((feet - kLowest) / 100)] =
                    Row{*code, "  code " + code->code.text() + " (" + kCodeOrderText +
                                   ")  squawk " + code->code.squawk()};
        read_ = true;
    }

    store::AppDirectory appDir_;
    bool read_ = false;
    std::vector<std::optional<Row>> rows_;
};

// The word's line: its hex and fields, then the altitude with the chart's
// code and squawk for label 203, or why it gives none.
void appendText(std::string& out, const a429::Decoded& word, const LazyChart::Row* row) {
    out += a429::WordHex(word.word);
    out += "  label ";
    out += a429::LabelText(word.label);
    out += "  SDI ";
    AppendNumber(out, word.sdi);
    out += "  SSM ";
    out += a429::SsmName(word.ssm);
    out += word.parityOk ? "  parity ok" : "  parity error";
    if (word.verdict != a429::Verdict::Altitude) {
        out += "  ";
        out += a429::Refusal(word);
        return;
    }
    out += "  altitude ";
    AppendNumber(out, word.feet);
    out += " ft";
    if (word.label == a429::kLabelBaroCorrected) {
        out += " (baro-corrected)";
        return;
    }
    if (!row) {
        out += "  no chart row";
        return;
    }
    out += row->text;
    if (row->code.altitude != word.feet) {
        out += "  (chart row ";
        AppendNumber(out, row->code.altitude);
        out += " ft)";
    }
}

// The keys word label sdi ssm parity altitude code squawk of a word that was
// read, in that order, without the braces.
void appendFields(std::string& out, const a429::Decoded& word, const LazyChart::Row* row) {
    out += R"("word":")";
    out += a429::WordHex(word.word);
    out += R"(","label":")";
    out += a429::LabelText(word.label);
    out += R"(","sdi":)";
    AppendNumber(out, word.sdi);
    out += R"(,"ssm":")";
    out += a429::SsmName(word.ssm);
    out += word.parityOk ? R"(","parity":"ok")" : R"(","parity":"error")";
    out += R"(,"altitude":)";
    if (word.verdict == a429::Verdict::Altitude)
        AppendNumber(out, word.feet);
    else
        out += "null";
    if (row) {
        out += R"(,"code":")";
        out += row->code.code.text();
        out += R"(","squawk":")";
        out += row->code.code.squawk();
        out += '"';
    } else {
        out += R"(,"code":null,"squawk":null)";
    }
}

// The keys word label sdi ssm parity altitude code squawk error, in that
// order; a word that could not be read has only its error.
void appendJson(std::string& out, const a429::Decoded* word, const LazyChart::Row* row,
                std::string_view error) {
    if (!word) {
        out += R"({"word":null,"label":null,"sdi":null,"ssm":null,"parity":null,)"
               R"("altitude":null,"code":null,"squawk":null,"error":)";
        AppendJsonString(out, error);
        out += '}';
        return;
    }
    out += '{';
    appendFields(out, *word, row);
    out += R"(,"error":)";
    if (error.empty())
        out += "null";
    else
        AppendJsonString(out, error);
    out += '}';
}

// The chart's row of a label 203 word's altitude; none for any other word.
const LazyChart::Row* chartRow(LazyChart& chart, const a429::Decoded& word) {
    if (word.verdict == a429::Verdict::Altitude && word.label == a429::kLabelPressureAltitude)
        return chart.lookup(word.feet);
    return nullptr;
}

// One word from the command line as its result line in `out`; the error
// text when it gives no altitude. A refused word that was read still shows
// its fields under --json, so it says what it is.
int decodeOne(const Invocation& call, LazyChart& chart, std::string_view text, std::string& out,
              std::string& error) {
    out.clear();
    a429::Decoded word{};
    try {
        word = a429::Decode(a429::ParseWord(text));
    } catch (const a429::Error& e) {
        error = e.what();
        if (call.json) {
            appendJson(out, nullptr, nullptr, error);
            out += '\n';
        }
        return kExitFailure;
    }
    const LazyChart::Row* row = chartRow(chart, word);
    error = a429::Refusal(word);
    if (call.json)
        appendJson(out, &word, row, error);
    else if (error.empty())
        appendText(out, word, row);
    if (!out.empty())
        out += '\n';
    return error.empty() ? kExitOk : kExitFailure;
}

// Every word of standard input; a refused word that was read keeps its
// fields in its refusal object.
BatchEnd decodeBatch(const Invocation& call, LazyChart& chart) {
    const BatchOptions options{.json = call.json,
                               .flushing = FlushingFor(call.parser.isSet("line-buffered"))};
    return RunBatch(options, [&](std::string_view text, std::string& result, Refusal& refusal) {
        a429::Decoded word{};
        try {
            word = a429::Decode(a429::ParseWord(text));
        } catch (const a429::Error& e) {
            refusal.reason = e.what();
            return false;
        }
        const LazyChart::Row* row = chartRow(chart, word);
        refusal.reason = a429::Refusal(word);
        if (!refusal.reason.empty()) {
            if (call.json) {
                refusal.keys += ',';
                appendFields(refusal.keys, word, row);
            }
            return false;
        }
        if (call.json)
            appendJson(result, &word, row, {});
        else
            appendText(result, word, row);
        result += '\n';
        return true;
    });
}

int usage(const std::string& why = {}) {
    PrintError((why.empty() ? std::string() : why + "; ") + "usage: gillham " + kA429Usage);
    return kExitUsage;
}

int encode(Invocation& call, LazyChart& chart) {
    const std::string feetText = call.parser.value("encode").toStdString();
    const auto feet = conversion::ReadWholeFeet(feetText);
    if (!feet) {
        PrintError("altitude " + conversion::WholeFeetRefusal(feetText));
        return kExitFailure;
    }
    int label = a429::kLabelPressureAltitude;
    if (call.parser.isSet("label")) {
        const QString text = call.parser.value("label");
        if (text != "203" && text != "204")
            return usage("--label takes 203 or 204, not '" + text.toStdString() + "'");
        label = text == "203" ? a429::kLabelPressureAltitude : a429::kLabelBaroCorrected;
    }
    int sdi = 0;
    if (call.parser.isSet("sdi")) {
        const QString text = call.parser.value("sdi");
        if (text.size() != 1 || text[0] < '0' || text[0] > '3')
            return usage("--sdi takes 0, 1, 2 or 3, not '" + text.toStdString() + "'");
        sdi = text[0].unicode() - '0';
    }
    a429::Ssm ssm = a429::Ssm::NormalOperation;
    if (call.parser.isSet("ssm")) {
        const std::string text = call.parser.value("ssm").toStdString();
        const auto named = a429::SsmFromName(text);
        if (!named)
            return usage("--ssm takes normal, test, ncd or warning, not '" + text + "'");
        ssm = *named;
    }
    std::uint32_t word = 0;
    try {
        word = a429::Encode(*feet, label, sdi, ssm);
    } catch (const a429::Error& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    // An encoded word with a test or failure SSM is what was asked for: it is
    // shown with its fields, and says it carries no valid altitude.
    const a429::Decoded decoded = a429::Decode(word);
    const LazyChart::Row* row = chartRow(chart, decoded);
    std::string out;
    if (call.json) {
        appendJson(out, &decoded, row, a429::Refusal(decoded));
    } else {
        out += a429::WordHex(word);
        out += "  label ";
        out += a429::LabelText(decoded.label);
        out += "  SDI ";
        AppendNumber(out, decoded.sdi);
        out += "  SSM ";
        out += a429::SsmName(decoded.ssm);
        out += "  parity bit ";
        out += (word >> 31) ? '1' : '0';
        out += "\nbits   ";
        out += a429::WordBits(word);
        out += "\nfields ";
        out += a429::WordFields(word);
        out += '\n';
        if (decoded.verdict == a429::Verdict::Altitude)
            appendText(out, decoded, row);
        else
            out += "altitude " + std::to_string(*feet) + " ft encoded; " + a429::Refusal(decoded);
    }
    out += '\n';
    std::cout << out;
    return kExitOk;
}

} // namespace

int RunA429(Invocation& call) {
    LazyChart chart(call.appDir);
    const bool encoding = call.parser.isSet("encode");
    if (encoding) {
        if (!call.arguments.isEmpty())
            return usage("--encode takes no word");
        return encode(call, chart);
    }
    for (const char* option : {"label", "sdi", "ssm"})
        if (call.parser.isSet(option))
            return usage(std::string("--") + option + " goes with --encode");
    if (call.arguments.size() != 1)
        return usage();
    const std::string argument = call.arguments.first().toStdString();
    std::string out;
    std::string error;
    if (argument != "-") {
        const int verdict = decodeOne(call, chart, argument, out, error);
        std::cout << out << std::flush; // its JSON error object, under --json
        if (verdict != kExitOk) {
            PrintErrorLine(common::ShownInput(argument) + ": " + error);
            return kExitFailure;
        }
        return kExitOk;
    }
    return ExitCodeOf(decodeBatch(call, chart));
}

} // namespace cli
