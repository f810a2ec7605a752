// The command table, with every command's help text, and the help and the
// shell completion made from it: gillham --help, gillham COMMAND --help and
// the table that the bash completion reads (gillham --completion-table).

#include "gillham/help.h"

#include "corrtest/corrtest.h"
#include "gillham/linecheckcommand.h"
#include "gillham/serialcommands.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace cli {

namespace {

constexpr const char* kBatchNote =
    "With -, one value per line from standard input; a refused line is told on stderr with "
    "its number and the rest go on. The exit code is 0 when every line was converted, 1 when "
    "any line was refused.";
constexpr const char* kChartJsonNote =
    "chart --format json is one JSON document, an array of rows, not one object per line.";
constexpr const char* kCodeOrderNote =
    "A code string, read or printed, is in the pulse order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4 "
    "(the conversion window's boxes run A1 to D4).";

const Option kLineBuffered{"line-buffered", "", "With -: write each result as soon as it is made."};

std::vector<Option> serialFormat(bool required) {
    return {{"format",
             "FORMAT",
             required ? "The encoder's message format." : "The message format (default: any).",
             ValueKind::Choice,
             {"icarus", "garmin", "magellan", "shadin"}}};
}

// The names test point takes after form=, as the test reads them.
std::vector<const char*> readingFormNames() {
    std::vector<const char*> names;
    names.reserve(corrtest::kReadingForms.size());
    for (const corrtest::ReadingForm form : corrtest::kReadingForms)
        names.push_back(corrtest::FormName(form));
    return names;
}

std::vector<Option> joined(std::vector<Option> first, const std::vector<Option>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// Every command, with its options, subcommands and examples: the help, the
// option checks and the shell completion are all made from this table.
const std::vector<Command>& Commands() {
    static const Option baud{"baud", "N", "The port's baud rate instead of the format's own.",
                             ValueKind::Text};
    static const Option count{"count", "N", "Stop after N messages.", ValueKind::Text};
    static const std::vector<Option> encode = {
        {"encode", "VALUE", "Encode VALUE: an altitude in feet, or a squawk for id13.",
         ValueKind::Text}};
    static const Option q{"q",
                          "Q",
                          "With --encode: 1 for the 25-ft form, 0 for Gillham.",
                          ValueKind::Choice,
                          {"0", "1"}};
    static const std::vector<Command> table = {
        {.name = "init",
         .usage = "init",
         .summary = "create the chart database and its password setting, then fill the chart",
         .examples = {"gillham init --dir ~/brannex"},
         .run = RunInit},
        {.name = "check",
         .usage = "check",
         .summary = "health report of the chart database; exit 0 only when all is sound",
         .examples = {"gillham check"},
         .run = RunCheck},
        {.name = "marker",
         .usage = "marker [--clear]",
         .summary = "show the in-use marker, or free one left set",
         .examples = {"gillham marker --clear"},
         .options = {{"clear", "", "Set the in-use marker back to free."}},
         .run = RunMarker},
        {.name = "generate",
         .usage = "generate",
         .summary = "append one run of the chart generator (1281 rows)",
         .examples = {"gillham generate"},
         .run = RunGenerate},
        {.name = "repair",
         .usage = "repair",
         .summary = "remove an interrupted generator run, keeping a dated backup",
         .examples = {"gillham repair"},
         .run = RunRepair},
        {.name = "alt",
         .usage = "alt TEXT|-",
         .summary = "altitude in feet to code and squawk",
         .examples = {"gillham alt 23049", "gillham alt - < altitudes.txt"},
         .options = {kLineBuffered},
         .run = RunAltitude,
         .notes = {kCodeOrderNote, kBatchNote}},
        {.name = "squawk",
         .usage = "squawk TEXT|-",
         .summary = "four-digit octal squawk to altitude and code",
         .examples = {"gillham squawk 5020"},
         .options = {kLineBuffered},
         .run = RunSquawk,
         .notes = {kCodeOrderNote, kBatchNote}},
        {.name = "code",
         .usage = "code BITS|-",
         .summary = "eleven code bits (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4) to altitude",
         .examples = {"gillham code 00101000010"},
         .options = {kLineBuffered},
         .run = RunCode,
         .notes = {kCodeOrderNote, kBatchNote}},
        {.name = "chart",
         .usage = "chart [--format csv|tsv|json]",
         .summary = "the chart as stored, ascending altitude",
         .examples = {"gillham chart --format tsv"},
         .options = {{"format",
                      "FORMAT",
                      "The output format (csv).",
                      ValueKind::Choice,
                      {"csv", "tsv", "json"}}},
         .run = RunChart,
         .notes = {kChartJsonNote}},
        {.name = "report",
         .usage = "report --pdf FILE | --preview",
         .summary = "render the chart report to PDF, or open its preview",
         .examples = {"gillham report --pdf chart.pdf"},
         .options = {{"pdf", "FILE", "Write the report to FILE.", ValueKind::File},
                     {"preview", "", "Open the report preview window."}},
         .run = RunReport,
         .notes = {"The preview is brannex's: --preview starts the brannex beside gillham as "
                   "brannex --report-preview --dir=DIR, which then takes the tool's place; its "
                   "exit status is the preview's. The PDF is painted by brannex too, which "
                   "needs no display: --pdf starts it as brannex --report-pdf=FILE --dir=DIR, "
                   "which writes the file and answers as gillham does (so does test export "
                   "--pdf). Without brannex there either exits with 1."}},
        {.name = "password",
         .usage = "password set",
         .summary = "read a new password from standard input and re-key the database",
         .examples = {"echo qwerty | gillham password set"},
         .subcommands = {{"set", "password set",
                          "re-key the database with the password read from stdin"}},
         .run = RunPassword},
        {.name = "linecheck",
         .usage = "linecheck [--range FROM:TO] [ALT=READING ...|-]",
         .summary = "which single harness fault explains the test readings, and the next "
                    "altitude to test",
         .examples = {"gillham linecheck 5000=24500 23000=23000",
                      "gillham linecheck - < readings.txt"},
         .options = {{"range", "FROM:TO", "Suggest test altitudes within FROM to TO ft only.",
                      ValueKind::Text}},
         .run = RunLineCheck,
         .notes = {"A reading of eleven 0/1 digits is a code, in the pulse order D2 D4 A1 A2 A4 "
                   "B1 B2 B4 C1 C2 C4; four digits are a squawk; a sign first or ft last an "
                   "altitude."}},
        {.name = "modes",
         .usage = "modes [--known ADDR,...] [--known-file FILE] MESSAGE|-",
         .summary = "Mode S message (14 or 28 hex digits, bare, *HEX; or @TIMESTAMPHEX;) to "
                    "altitude",
         .examples = {"gillham modes 8D40621D58C382D690C8AC2863A7",
                      "gillham modes --known-file fleet.txt - < replies.txt"},
         .options = {kLineBuffered,
                     {"known", "ADDR,...", "Addresses taken as confirmed from the start.",
                      ValueKind::Text},
                     {"known-file", "FILE", "Addresses taken as confirmed, one a line, from FILE.",
                      ValueKind::File}},
         .run = RunModes,
         .notes = {kCodeOrderNote, kBatchNote}},
        {.name = "field",
         .usage = "field ac13|ac12|id13 VALUE | --encode ALTITUDE|SQUAWK [-q 0|1]",
         .summary = "decode a Mode S altitude or identity field (0/1 digits or 0x hex), or "
                    "encode one",
         .examples = {"gillham field ac13 --encode 38000", "gillham field id13 0x1234"},
         .subcommands = {{"ac13", "field ac13 VALUE | --encode ALTITUDE [-q 0|1]",
                          "the 13-bit altitude field of a reply", joined(encode, {q})},
                         {"ac12", "field ac12 VALUE | --encode ALTITUDE [-q 0|1]",
                          "the 12-bit altitude field of an airborne-position squitter",
                          joined(encode, {q})},
                         {"id13", "field id13 VALUE | --encode SQUAWK",
                          "the 13-bit identity (squawk) field", encode}},
         .run = RunField,
         .notes = {kCodeOrderNote}},
        {.name = "serial",
         .usage = "serial read|decode|send PORT|- --format FORMAT",
         .summary = "read a serial altitude encoder (icarus, garmin, magellan or shadin), decode "
                    "logged lines, or send messages as an encoder",
         .examples = {"gillham serial read /dev/ttyUSB0 --format garmin",
                      "gillham serial decode - < log.txt",
                      "gillham serial send /dev/ttyUSB1 --format icarus --profile 0:10000:500"},
         .subcommands =
             {{"read", "serial read PORT --format FORMAT [--baud N] [--count N] [--timeout S]",
               "messages from an encoder on PORT, each with its verdict and chart code",
               joined(serialFormat(true),
                      {baud,
                       count,
                       {"timeout", "S", "Fail when no message comes for S seconds (5).",
                        ValueKind::Text}})},
              {"decode", "serial decode [--format FORMAT] -", "logged lines from standard input",
               serialFormat(false)},
              {"send",
               "serial send PORT --format FORMAT --altitude ALT|--profile FROM:TO:FPM|--status "
               "STATUS [--temperature T] [--rate HZ] [--count N] [--baud N]",
               "send messages on PORT as an encoder would",
               joined(serialFormat(true),
                      {{"altitude", "ALT", "Send ALT ft.", ValueKind::Text},
                       {"profile", "FROM:TO:FPM",
                        "Climb or descend from FROM to TO ft at FPM ft/min.", ValueKind::Text},
                       {"status",
                        "STATUS",
                        "Send a status code (garmin).",
                        ValueKind::Choice,
                        {"heater", "fault", "range"}},
                       {"temperature", "T", "The encoder temperature in degrees C (25).",
                        ValueKind::Text},
                       {"rate", "HZ", "Messages a second (1).", ValueKind::Text},
                       count,
                       baud})}},
         .run = RunSerial,
         .notes = {kCodeOrderNote,
                   "With decode -, the exit code is 0 when every line was decoded (a status code "
                   "such as the heater warming up counts as decoded), 1 when any line was "
                   "refused (a bad checksum, or a line in no format)."}},
        {.name = "a429",
         .usage = "a429 WORD|- | --encode ALT [--label 203|204] [--sdi N] [--ssm SSM]",
         .summary = "decode an ARINC 429 altitude word (0x and eight hex digits, 32 bits or "
                    "LABEL:SDI:DATA:SSM:P), or encode an altitude to one",
         .examples = {"gillham a429 0x62CEC0C1", "gillham a429 --encode 23000 --label 203",
                      "gillham a429 - < words.txt"},
         .options = {kLineBuffered,
                     {"encode", "VALUE", "Encode VALUE: an altitude in feet.", ValueKind::Text},
                     {"label",
                      "L",
                      "With --encode: 203 (pressure altitude) or 204 (baro-corrected) (203).",
                      ValueKind::Choice,
                      {"203", "204"}},
                     {"sdi", "N", "With --encode: the SDI, 0 to 3 (0).", ValueKind::Text},
                     {"ssm",
                      "SSM",
                      "With --encode: the sign/status matrix (normal).",
                      ValueKind::Choice,
                      {"normal", "test", "ncd", "warning"}}},
         .run = RunA429,
         .notes = {"A word with bad parity, a label other than 203 or 204, or an SSM other than "
                   "normal operation is never given as an altitude: each is refused by what it "
                   "is. A 203 word's altitude is also given as the chart row it rounds to (code "
                   "and squawk).",
                   kCodeOrderNote, kBatchNote}},
        {.name = "isa",
         .usage = "isa ALTITUDE|- | --pressure PRESSURE|-",
         .summary = "the standard atmosphere: the pressure of a pressure altitude in feet, or "
                    "the pressure altitude of a pressure in inHg or hPa",
         .examples = {"gillham isa 10000", "gillham isa --pressure 29.92inHg",
                      "gillham isa --pressure 696.8hPa", "gillham isa - < altitudes.txt"},
         .options = {kLineBuffered,
                     {"pressure", "PRESSURE",
                      "The pressure altitude of PRESSURE, with its unit: 29.92inHg or 1013.25hPa.",
                      ValueKind::Text}},
         .run = RunIsa,
         .notes = {"The standard atmosphere of ICAO, the US Standard Atmosphere 1976 alike: "
                   "1013.25 hPa (29.921 inHg) and 15 deg C at 0 ft, the temperature falling 6.5 "
                   "deg C per 1000 m up to 11,000 m (36,089 ft) and constant above; 1 inHg is "
                   "33.86389 hPa. Altitudes from -1000 to 65000 ft are covered, and the pressures "
                   "between theirs; anything beyond is refused.",
                   "ALTITUDE is a whole number of feet. PRESSURE must carry its unit, inHg or hPa "
                   "in any case, a blank before it allowed: no unit is assumed, since a bare "
                   "number such as 30 could be either. The answer is one line, the altitude "
                   "rounded to the foot and the pressure to 0.001 inHg and 0.1 hPa; with --json "
                   "the keys are input, altitude_ft, pressure_inhg and pressure_hpa, holding "
                   "the numbers the line shows.",
                   kBatchNote}},
        {.name = "test",
         .usage = "test SUBCOMMAND ...",
         .summary = "the altimeter system check: plan the static system, altimeter and "
                    "correspondence tests, record each step, finish, and print the record to sign",
         .examples =
             {"gillham test start description.json", "gillham test plan 1",
              "gillham test record 1 leak start=1000 after=960",
              "gillham test record 1 scale set=10000 reading=10060",
              "gillham test record 1 baroscale setting=28.10 reading=-1720",
              "gillham test point 1 set=5000 altimeter=5010 reading=4220 form=squawk",
              "gillham test point 1 set=8000 altimeter=7990 reading='ALT 08000' form=serial",
              "gillham test finish 1", "gillham test finish 1 --tested-to 10000",
              "gillham test export 1 --pdf N123AB.pdf"},
         .subcommands =
             {{"start", "test start FILE|-",
               "start a test from a JSON description (below); stores and prints its sections "
               "and the proposed points"},
              {"plan", "test plan ID",
               "every planned step: its section, altitude or setting, the pressure the test "
               "set holds in inHg and hPa, its tolerance, and the step that recorded it"},
              {"record",
               "test record ID SECTION NAME=VALUE ...",
               "record a step of a section: leak start= after=, scale set= reading=, "
               "hysteresis set= reading=, aftereffect reading=, friction set= change=, "
               "caseleak start= after=, baroscale setting= reading=",
               {},
               {{"start", "FT", "The indication at the start of the minute, in feet.",
                 ValueKind::Text},
                {"after", "FT", "The indication after the minute, in feet.", ValueKind::Text},
                {"set", "FT", "The altitude of the planned step, in feet.", ValueKind::Text},
                {"reading", "FT", "The altimeter's reading, in feet.", ValueKind::Text},
                {"change", "FT", "The change of reading on vibration, in feet.", ValueKind::Text},
                {"setting", "INHG", "The barometric scale setting, in inHg (28.10).",
                 ValueKind::Text}}},
              {"point",
               "test point ID set=ALT altimeter=ALT reading=TEXT [form=FORM] "
               "[--format FORMAT]",
               "record a point; a refused reading stores no point, is kept as a "
               "refusal and fails the test",
               serialFormat(false),
               {{"set", "ALT", "The altitude set on the pitot-static test set, in feet.",
                 ValueKind::Text},
                {"altimeter", "ALT", "The altimeter's indication, in feet.", ValueKind::Text},
                {"reading", "TEXT", "What the transponder test set shows, written as form= names.",
                 ValueKind::Text},
                {"form", "FORM", "How the reading is written (altitude).", ValueKind::Choice,
                 readingFormNames()}}},
              {"remove", "test remove ID N",
               "remove step or point N of an unfinished test; every other keeps its number"},
              {"transition",
               "test transition ID from=ALT [climbing=ALT] [descending=ALT]",
               "the altimeter indication where the reported altitude went from ALT to "
               "ALT + 100 ft",
               {},
               {{"from", "ALT", "The lower altitude of the change, a chart row.", ValueKind::Text},
                {"climbing", "ALT", "The altimeter's indication at the change, climbing.",
                 ValueKind::Text},
                {"descending", "ALT", "The altimeter's indication at the change, descending.",
                 ValueKind::Text}}},
              {"finish",
               "test finish ID [--tested-to ALT]",
               "fix the result: PASS only when every asked section is complete, every step "
               "and point within its tolerance and no reading was refused",
               {{"tested-to", "ALT",
                 "The lower maximum altitude the system was tested to, in feet; the steps "
                 "planned above it are not needed, and the record says so.",
                 ValueKind::Text}}},
              {"list", "test list [REGISTRATION]", "the history, newest first"},
              {"show", "test show ID", "the whole record and its digest"},
              {"export",
               "test export ID --pdf FILE",
               "the worksheet to sign, as PDF",
               {{"pdf", "FILE", "Write the worksheet to FILE.", ValueKind::File}}},
              {"help", "test help", "this help"}},
         .run = RunTest,
         .notes = {"The sections are those of 14 CFR 91.411 and Part 43 Appendix E: leak (a), "
                   "the static pressure system, evacuated to 1000 ft above the field and "
                   "losing at most 100 ft in a minute, or for a pressurized aircraft evacuated "
                   "by its maximum cabin differential and losing at most 2 percent of that "
                   "differential's altitude or 100 ft, whichever is greater (14 CFR "
                   "25.1325(c)(2)); scale (b)(1)(i), Table I from -1000 ft up to the maximum; "
                   "hysteresis (b)(1)(ii), at 50 and 40 percent of the maximum, 75 ft from the "
                   "scale reading there (Table II; where Table I has no such altitude the scale "
                   "run takes a reading there, with no verdict of its own); aftereffect "
                   "(b)(1)(iii), 30 ft from the reading before the tests (Table II: the first "
                   "aftereffect step is that reading, the second the one after the hysteresis "
                   "test); friction (b)(1)(iv), Table III up to the maximum; caseleak (b)(1)(v), "
                   "100 ft in a minute at 18000 ft, only where the maximum reaches it; baroscale "
                   "(b)(1)(vi), Table IV's settings within the instrument's range, 25 ft; and "
                   "correspondence (c), 125 ft. A step's error is its reading less what it "
                   "should read; it is within when the error is no larger than the tolerance "
                   "either way. No tolerance is interpolated: an altitude or setting that is not "
                   "a step of the plan is refused.",
                   "Steps and points share one sequence of numbers in the order recorded; "
                   "removing one never moves another. A step is recorded once: remove it to take "
                   "the reading again.",
                   "Point fields are NAME=VALUE words, so a reading such as -500 or one with "
                   "blanks is one word. FORM is altitude (the default: the test set's readout in "
                   "feet), squawk, code (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4), pulses (A1 A2 A4 B1 B2 "
                   "B4 C1 C2 C4 D2 D4), modes (a Mode S reply in hex) or serial (an encoder line; "
                   "--format names its format, else it is taken from the line's start)."},
         .form = TestDescriptionForm()},
    };
    return table;
}

// The options every command takes.
const std::vector<Option>& GlobalOptions() {
    static const std::vector<Option> options = {
        {"help", "", "This help; gillham COMMAND --help for a command's own."},
        {"version", "", "The version."},
        {"dir", "DIR", "Act on the application directory DIR instead of the usual one.",
         ValueKind::Directory},
        {"json", "", "One JSON object per result, and one with an \"error\" key per error."},
    };
    return options;
}

const Command* FindCommand(const QString& name) {
    for (const Command& command : Commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

// The options a command takes, with those of `sub`, or of every subcommand.
std::vector<Option> CommandOptions(const Command& command, const Subcommand* sub) {
    std::vector<Option> options = command.options;
    for (const Subcommand& each : command.subcommands)
        if (!sub || sub == &each)
            for (const Option& option : each.options)
                if (std::none_of(options.begin(), options.end(), [&](const Option& o) {
                        return std::strcmp(o.name, option.name) == 0;
                    }))
                    options.push_back(option);
    return options;
}

namespace {

QString optionWord(const Option& option) {
    return (std::strlen(option.name) == 1 ? "-" : "--") + QString(option.name);
}

// `text` broken into lines of at most 79 columns, each after the first
// indented to `column`.
QString wrapped(const QString& text, qsizetype column) {
    constexpr qsizetype kWidth = 79;
    QString result;
    qsizetype used = column;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (used > column && used + 1 + word.size() > kWidth) {
            result += '\n' + QString(column, ' ');
            used = column;
        } else if (used > column) {
            result += ' ';
            ++used;
        }
        result += word;
        used += word.size();
    }
    return result;
}

// `left` then `text` wrapped at `column`; on a line of its own when `left` is long.
QString twoColumns(const QString& left, const QString& text, qsizetype column) {
    QString line = left;
    line +=
        line.size() < column - 1 ? QString(column - line.size(), ' ') : '\n' + QString(column, ' ');
    return line + wrapped(text, column) + '\n';
}

// An option as the help shows it: "-h, --help", "--format <csv|tsv|json>".
QString optionHelp(const Option& option) {
    constexpr qsizetype kColumn = 26;
    QString left = "  ";
    if (std::strcmp(option.name, "help") == 0)
        left += "-h, ";
    else if (std::strcmp(option.name, "version") == 0)
        left += "-v, ";
    left += optionWord(option);
    if (option.kind == ValueKind::Choice) {
        QStringList values;
        for (const char* value : option.values)
            values << value;
        left += " <" + values.join('|') + '>';
    } else if (*option.valueName) {
        left += QString(" <%1>").arg(option.valueName);
    }
    return twoColumns(left, option.description, kColumn);
}

// Shown alike in the help.
bool sameOption(const Option& a, const Option& b) {
    return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.valueName, b.valueName) == 0 &&
           std::strcmp(a.description, b.description) == 0 && a.kind == b.kind &&
           std::equal(a.values.begin(), a.values.end(), b.values.begin(), b.values.end(),
                      [](const char* x, const char* y) { return std::strcmp(x, y) == 0; });
}

QString optionsHelp(const QString& heading, const std::vector<Option>& options) {
    QString text = heading + ":\n";
    for (const Option& option : options)
        text += optionHelp(option);
    return text;
}

struct ExitCode {
    int code;
    const char* meaning;
};

constexpr std::array<ExitCode, 5> kExitCodes = {{
    {kExitOk, "success"},
    {kExitFailure, "the conversion, the chart or the report failed; with -, a line was refused"},
    {kExitUsage, "usage error"},
    {3, "linecheck: no single harness fault explains the readings"},
    {kExitChangedIncompletely,
     "the change took effect, but a step after it failed: do not repeat it"},
}};

QString exitStatusHelp() {
    QString text = "Exit status:\n";
    for (const ExitCode& exit : kExitCodes)
        text += QString("  %1  %2\n").arg(exit.code).arg(exit.meaning);
    return text;
}

constexpr const char* kErrorsNote =
    "Errors are told on stderr as one line starting \"gillham: \". With --json each error is "
    "also one JSON object on stdout with an \"error\" key holding the same message, a batch "
    "line's in that line's place, so a script reading either stream sees it.";

QString paragraph(const char* text) {
    return wrapped(text, 0) + '\n';
}

} // namespace

// The whole help: the commands with what each does, the options of every
// command and of each, examples and exit codes.
QString HelpText() {
    constexpr qsizetype kColumn = 34;
    QString text = "Usage: gillham [options] <command> [arguments]\n\n"
                   "Mode C altitude, Gillham code and squawk conversions, the chart database\n"
                   "and the encoder line check. The tool works on its application directory:\n"
                   "the one --dir names; else, for an installed copy (the program in /usr/bin,\n"
                   "/usr/local/bin or the prefix it was built for), $XDG_DATA_HOME/brannex\n"
                   "(by default ~/.local/share/brannex) for every user and root alike; else\n"
                   "the program's own directory.\n\n"
                   "Commands:\n";
    for (const Command& command : Commands())
        text += twoColumns(QString("  %1").arg(command.usage), command.summary, kColumn);
    text += "\nA value given as - is read from standard input, one per line; the exit code\n"
            "is then 0 when every line was converted, 1 when any line was refused.\n";
    text += '\n' + paragraph(kCodeOrderNote);
    text += "\n" + optionsHelp("Options", GlobalOptions());
    // Commands with the same options share one list.
    std::vector<std::pair<QStringList, std::vector<Option>>> groups;
    for (const Command& command : Commands()) {
        std::vector<std::pair<QString, std::vector<Option>>> lists;
        if (!command.options.empty())
            lists.emplace_back(command.name, command.options);
        for (const Subcommand& sub : command.subcommands)
            if (!sub.options.empty())
                lists.emplace_back(QString("%1 %2").arg(command.name, sub.name), sub.options);
        for (const auto& list : lists) {
            const std::vector<Option>& options = list.second;
            const auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
                return std::equal(group.second.begin(), group.second.end(), options.begin(),
                                  options.end(), sameOption);
            });
            if (same != groups.end())
                same->first << list.first;
            else
                groups.emplace_back(QStringList{list.first}, options);
        }
    }
    for (const auto& [names, options] : groups) {
        QString heading = names.last();
        if (names.size() > 1)
            heading = names.mid(0, names.size() - 1).join(", ") + " and " + heading;
        text += "\n" + optionsHelp("Options of " + heading, options);
    }
    text += "\nExamples:\n";
    for (const Command& command : Commands())
        for (const char* example : command.examples)
            text += QString("  %1\n").arg(example);
    text += '\n' + paragraph(kErrorsNote) + paragraph(kChartJsonNote);
    text += '\n' + exitStatusHelp();
    return text;
}

// One command's help: its usage, what it does, its subcommands and options,
// examples, and what its exit codes mean.
QString CommandHelpText(const Command& command) {
    constexpr qsizetype kColumn = 34;
    QStringList usages{command.usage};
    if (!command.subcommands.empty()) {
        usages.clear();
        for (const Subcommand& sub : command.subcommands)
            usages << sub.usage;
    }
    QString text;
    for (const QString& usage : usages) {
        const QString start =
            text.isEmpty() ? "Usage: gillham [options] " : "   or: gillham [options] ";
        text += start + wrapped(usage, start.size()) + '\n';
    }
    text +=
        '\n' +
        wrapped(QString(command.summary).replace(0, 1, QChar(command.summary[0]).toUpper()) + '.',
                0) +
        '\n';
    if (!command.subcommands.empty()) {
        text += "\nCommands:\n";
        for (const Subcommand& sub : command.subcommands)
            text +=
                twoColumns(QString("  %1 %2").arg(command.name, sub.name), sub.summary, kColumn);
    }
    if (!command.options.empty())
        text += "\n" + optionsHelp("Options", command.options);
    for (const Subcommand& sub : command.subcommands)
        if (!sub.options.empty())
            text += "\n" + optionsHelp(QString("Options of %1 %2").arg(command.name, sub.name),
                                       sub.options);
    for (const Subcommand& sub : command.subcommands)
        if (!sub.fields.empty()) {
            text += QString("\nFields of %1 %2:\n").arg(command.name, sub.name);
            for (const Option& field : sub.fields) {
                QStringList values{field.valueName};
                if (field.kind == ValueKind::Choice)
                    values = QStringList(field.values.begin(), field.values.end());
                text += twoColumns(QString("  %1=%2").arg(field.name, values.join('|')),
                                   field.description, 26);
            }
        }
    text += "\n" + optionsHelp("Options of every command", GlobalOptions());
    text += "\nExamples:\n";
    for (const char* example : command.examples)
        text += QString("  %1\n").arg(example);
    for (const char* note : command.notes)
        text += '\n' + paragraph(note);
    if (command.form)
        text += '\n' + QString::fromUtf8(command.form);
    text += '\n' + paragraph(kErrorsNote);
    text += '\n' + exitStatusHelp();
    return text;
}

namespace {

const char* kindWord(ValueKind kind) {
    switch (kind) {
    case ValueKind::None:
        return "switch";
    case ValueKind::Text:
        return "text";
    case ValueKind::Choice:
        return "choice";
    case ValueKind::File:
        return "file";
    case ValueKind::Directory:
        return "dir";
    }
    return "text";
}

} // namespace

// The table for the shell completion, one tab-separated entry a line:
//   command NAME | subcommand COMMAND NAME | option SCOPE WORD KIND [VALUE...]
//   | field COMMAND/SUBCOMMAND NAME= KIND [VALUE...]
// where SCOPE is *, COMMAND or COMMAND/SUBCOMMAND.
QString CompletionTable() {
    QString text;
    const auto add = [&text](const char* entry, const QString& scope, const QString& word,
                             const Option& option) {
        QStringList fields{entry, scope, word, kindWord(option.kind)};
        for (const char* value : option.values)
            fields << value;
        text += fields.join('\t') + '\n';
    };
    const auto addOptions = [&add](const QString& scope, const std::vector<Option>& options) {
        for (const Option& option : options)
            add("option", scope, optionWord(option), option);
    };
    addOptions("*", GlobalOptions());
    text += "option\t*\t-h\tswitch\noption\t*\t-v\tswitch\n";
    for (const Command& command : Commands()) {
        text += QString("command\t%1\n").arg(command.name);
        addOptions(command.name, command.options);
        for (const Subcommand& sub : command.subcommands) {
            const QString scope = QString("%1/%2").arg(command.name, sub.name);
            text += QString("subcommand\t%1\t%2\n").arg(command.name, sub.name);
            addOptions(scope, sub.options);
            for (const Option& field : sub.fields)
                add("field", scope, QString(field.name) + '=', field);
        }
    }
    return text;
}

const Subcommand* FindSubcommand(const Command& command, const QString& name) {
    for (const Subcommand& sub : command.subcommands)
        if (name == sub.name)
            return &sub;
    return nullptr;
}

QStringList FieldNames(const Subcommand& sub) {
    QStringList names;
    for (const Option& field : sub.fields)
        names << field.name;
    return names;
}

namespace {

// `text` as roff text lines: backslashes and hyphens escaped, and no line
// starting with a control character, or with what help2man reads as the
// start of a section or a pattern in its include file.
QString roff(const QString& text) {
    QStringList lines = text.split('\n');
    for (QString& line : lines) {
        line.replace('\\', "\\e").replace('-', "\\-");
        if (!line.isEmpty() && QString(".'[/").contains(line[0]))
            line.prepend("\\&");
    }
    return lines.join('\n');
}

QString sentence(const char* summary) {
    QString text = QString::fromUtf8(summary);
    text[0] = text[0].toUpper();
    return text + '.';
}

QString roffExample(const QStringList& lines) {
    return ".PP\n.EX\n" + roff(lines.join('\n')) + "\n.EE\n";
}

} // namespace

// What help2man cannot make of the help: each command in full with its
// subcommands, fields, notes and the test description; the exit status, the
// errors and the examples, one a line.
QString ManualInclude() {
    QString text = "[COMMANDS]\n";
    QStringList notesShown;
    for (const Command& command : Commands()) {
        text += QString(".SS \"%1\"\n").arg(command.name);
        if (!command.subcommands.empty())
            text += ".PP\n" + roff(sentence(command.summary)) + '\n';
        else
            text += ".TP\n\\fBgillham " + roff(command.usage) + "\\fR\n" +
                    roff(sentence(command.summary)) + '\n';
        for (const Subcommand& sub : command.subcommands) {
            text += ".TP\n\\fBgillham " + roff(sub.usage) + "\\fR\n" + roff(sentence(sub.summary)) +
                    '\n';
            if (sub.fields.empty())
                continue;
            text += ".RS\n";
            for (const Option& field : sub.fields) {
                QStringList values{field.valueName};
                if (field.kind == ValueKind::Choice)
                    values = QStringList(field.values.begin(), field.values.end());
                text += ".TP\n\\fB" + roff(field.name) + "=\\fR\\fI" + roff(values.join('|')) +
                        "\\fR\n" + roff(field.description) + '\n';
            }
            text += ".RE\n";
        }
        for (const char* note : command.notes) {
            if (notesShown.contains(note))
                continue;
            notesShown << note;
            text += ".PP\n" + roff(note) + '\n';
        }
        if (command.form)
            text += roffExample(QString::fromUtf8(command.form).trimmed().split('\n'));
    }
    text += "[EXIT STATUS]\n";
    for (const ExitCode& exit : kExitCodes)
        text += QString(".TP\n.B %1\n").arg(exit.code) + roff(exit.meaning) + '\n';
    text += "[DIAGNOSTICS]\n" + roff(kErrorsNote) + '\n';
    // In place of the examples help2man finds in the help, which it runs together.
    text += "[=EXAMPLES]\n";
    for (const Command& command : Commands())
        text += roffExample(QStringList(command.examples.begin(), command.examples.end()));
    return text;
}

std::string CommandHelp(const char* name) {
    const Command* command = FindCommand(QString::fromUtf8(name));
    return (command ? CommandHelpText(*command) : HelpText()).toStdString();
}

} // namespace cli
