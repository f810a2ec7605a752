// gillham: the command-line companion of the conversion window. It works on
// an application directory (its own, or --dir DIR) through the same chart
// store and the same conversion request as the window.

#include "command.h"
#include "linecheckcommand.h"
#include "outputcheck.h"
#include "serialcommands.h"

#include "brannex_version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace cli {

void PrintError(const std::string& message) {
    std::cerr << "gillham: " << store::EscapeForMessage(message) << '\n';
}

void PrintJson(const QJsonObject& object) {
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

namespace {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"init", "init", "create the chart database and its password setting, then fill the chart",
         "gillham init --dir ~/brannex", RunInit},
        {"check", "check", "health report of the chart database; exit 0 only when all is sound",
         "gillham check", RunCheck},
        {"marker", "marker [--clear]", "show the in-use marker, or free one left set",
         "gillham marker --clear", RunMarker},
        {"generate", "generate", "append one run of the chart generator (1281 rows)",
         "gillham generate", RunGenerate},
        {"repair", "repair", "remove an interrupted generator run, keeping a dated backup",
         "gillham repair", RunRepair},
        {"alt", "alt TEXT|-", "altitude in feet to code and squawk", "gillham alt 23049",
         RunAltitude},
        {"squawk", "squawk TEXT|-", "four-digit octal squawk to altitude and code",
         "gillham squawk 5020", RunSquawk},
        {"code", "code BITS|-", "eleven code bits (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4) to altitude",
         "gillham code 00101000010", RunCode},
        {"chart", "chart [--format csv|tsv|json]", "the chart as stored, ascending altitude",
         "gillham chart --format tsv", RunChart},
        {"report", "report --pdf FILE | --preview",
         "render the chart report to PDF, or open its preview", "gillham report --pdf chart.pdf",
         RunReport},
        {"password", "password set",
         "read a new password from standard input and re-key the database",
         "echo qwerty | gillham password set", RunPassword},
        {"linecheck", "linecheck [--range FROM:TO] [ALT=READING ...|-]",
         "which single harness fault explains the test readings, and the next altitude to test",
         "gillham linecheck 5000=24500 23000=23000", RunLineCheck},
        {"modes", "modes MESSAGE|-",
         "Mode S message (14 or 28 hex digits, bare, *HEX; or @TIMESTAMPHEX;) to altitude",
         "gillham modes 8D40621D58C382D690C8AC2863A7", RunModes},
        {"field", "field ac13|ac12|id13 VALUE | --encode ALTITUDE|SQUAWK [--q 0|1]",
         "decode a Mode S altitude or identity field (0/1 digits or 0x hex), or encode one",
         "gillham field ac13 --encode 38000", RunField},
        {"serial",
         "serial read PORT --format F [--baud N] [--count N] [--timeout S] | serial decode "
         "[--format F] - | serial send PORT --format F --altitude ALT|--profile FROM:TO:FPM|"
         "--status heater|fault|range [--temperature T] [--rate HZ] [--count N]",
         "read a serial altitude encoder (formats icarus, garmin, magellan, shadin), decode "
         "logged lines, or send messages as an encoder",
         "gillham serial read /dev/ttyUSB0 --format garmin", RunSerial},
    };
    return table;
}

QString commandSummary() {
    QString text = "Commands (TEXT - reads one value per line from standard input):\n";
    for (const Command& command : commands())
        text += QString("  %1\n      %2\n      e.g. %3\n")
                    .arg(command.usage, command.summary, command.example);
    return text;
}

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

// Only the preview needs widgets, and only painting needs a GUI platform;
// everything else runs without a display.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    if (hasArgument(argc, argv, "report")) {
        if (hasArgument(argc, argv, "--preview"))
            return std::make_unique<QApplication>(argc, argv);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

} // namespace cli

int main(int argc, char* argv[]) {
    using namespace cli;
    store::ProtectProcessSecrets();
    CheckOutputAtExit();
    store::SetNoticeHandler(PrintError);
    auto app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName("gillham");
    QCoreApplication::setApplicationVersion(brannex::kVersionString);

    QCommandLineParser parser;
    parser.setApplicationDescription("Mode C altitude, Gillham code and squawk tool.\n\n" +
                                     commandSummary());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {"dir", "Act on the application directory <DIR> instead of the tool's own.", "DIR"},
        {"json", "One JSON object per result."},
        {"format", "Chart output format: csv, tsv or json.", "FORMAT", "csv"},
        {"clear", "With marker: set the in-use marker back to free."},
        {"pdf", "With report: write the report to <FILE>.", "FILE"},
        {"preview", "With report: open the report preview window."},
        {"range", "With linecheck: suggest test altitudes within <FROM:TO> ft only.", "FROM:TO"},
        {"encode", "With field: encode <VALUE> (an altitude, or a squawk for id13).", "VALUE"},
        {"q", "With field --encode: 1 for the 25-ft form, 0 for Gillham.", "Q"},
        {"baud", "With serial: the port's baud rate <N> instead of the format's own.", "N"},
        {"count", "With serial read or send: stop after <N> messages.", "N"},
        {"timeout", "With serial read: fail when no message comes for <S> seconds (5).", "S"},
        {"rate", "With serial send: <HZ> messages a second (1).", "HZ"},
        {"altitude", "With serial send: send <ALT> ft.", "ALT"},
        {"temperature", "With serial send: the encoder temperature <T> in degrees C (25).", "T"},
        {"profile", "With serial send: climb or descend from FROM to TO ft at FPM ft a minute.",
         "FROM:TO:FPM"},
        {"status", "With serial send: send a status code: heater, fault or range.", "STATUS"},
        {"line-buffered", "With alt, squawk or code -: write each result as soon as it is made."},
        {"per-request", "With alt, squawk or code -: answer each line through its own chart "
                        "request, as the window does (slower)."},
    });
    parser.addPositionalArgument("command", "One of the commands below.", "<command> [args]");
    parser.process(*app);

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        PrintError("no command given (see gillham --help)");
        return kExitUsage;
    }
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (positional.first() == c.name)
            command = &c;
    if (!command) {
        PrintError("unknown command '" + positional.first().toStdString() +
                   "' (see gillham --help)");
        return kExitUsage;
    }
    const QString dir =
        parser.isSet("dir") ? parser.value("dir") : QCoreApplication::applicationDirPath();
    Invocation call{parser, store::AppDirectory(QDir(dir).absolutePath().toStdString()),
                    positional.mid(1), parser.isSet("json")};
    try {
        return command->run(call);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}
