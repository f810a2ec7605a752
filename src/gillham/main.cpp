// gillham: the command-line companion of the conversion window. It works on
// an application directory (its own, or --dir DIR) through the same chart
// store and the same conversion request as the window.

#include "gillham/command.h"
#include "gillham/linecheckcommand.h"
#include "gillham/outputcheck.h"
#include "gillham/serialcommands.h"
#include "toolkit/appdirectory.h"
#include "toolkit/appinfo.h"

#include "brannex_version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>

#include <QList>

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
        {"serial", "serial read|decode|send PORT|- --format F",
         "read a serial altitude encoder (icarus, garmin, magellan or shadin), decode logged "
         "lines, or send messages as an encoder; see the options that start with \"With serial\"",
         "gillham serial read /dev/ttyUSB0 --format garmin", RunSerial},
        {"a429", "a429 WORD|- | --encode ALT [--label L] [--sdi N] [--ssm S]",
         "decode an ARINC 429 altitude word (0x and eight hex digits, 32 bits or "
         "LABEL:SDI:DATA:SSM:P), or encode an altitude to one",
         "gillham a429 0x62CEC0C1", RunA429},
    };
    return table;
}

// Marks a negative number so the option parser takes it for a value ("alt
// -500"), not for a run of one-letter options; taken off after parsing.
const QChar kValueMark(0xE000);

bool isNegativeNumber(const QString& argument) {
    return argument.size() >= 2 && argument[0] == '-' && argument[1].isDigit();
}

// Marks every negative number that is not the value of the option before it;
// after "--" the parser already takes everything for a value.
QStringList markNegativeNumbers(const QStringList& arguments,
                                const QList<QCommandLineOption>& options) {
    QStringList valued;
    for (const QCommandLineOption& option : options)
        if (!option.valueName().isEmpty())
            valued += option.names();
    QStringList marked;
    bool optionValue = false;
    bool rest = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || rest || optionValue) {
            marked << argument;
            optionValue = false;
            continue;
        }
        if (isNegativeNumber(argument)) {
            marked << kValueMark + argument;
            continue;
        }
        if (argument == QLatin1String("--"))
            rest = true;
        else if (argument.startsWith(QLatin1String("--")))
            optionValue = !argument.contains('=') && valued.contains(argument.mid(2));
        else if (argument.size() == 2 && argument[0] == '-')
            optionValue = valued.contains(argument.mid(1));
        marked << argument;
    }
    return marked;
}

QStringList unmarked(QStringList arguments) {
    for (QString& argument : arguments)
        if (argument.startsWith(kValueMark))
            argument.remove(0, 1);
    return arguments;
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

// The help: a usage line, the commands with what each does, the options as
// the parser lists them, then examples and exit codes.
QString helpText(const QCommandLineParser& parser) {
    constexpr qsizetype kColumn = 34;
    QString text = "Usage: gillham [options] <command> [arguments]\n\n"
                   "Mode C altitude, Gillham code and squawk conversions, the chart database\n"
                   "and the encoder line check. The tool works on its application directory:\n"
                   "its own, or the one --dir names.\n\n"
                   "Commands:\n";
    for (const Command& command : commands()) {
        QString line = QString("  %1").arg(command.usage);
        line += line.size() < kColumn - 1 ? QString(kColumn - line.size(), ' ')
                                          : '\n' + QString(kColumn, ' ');
        text += line + wrapped(command.summary, kColumn) + '\n';
    }
    text += "\nA value given as - is read from standard input, one per line.\n\n";
    const QString qtHelp = parser.helpText();
    const qsizetype options = qtHelp.indexOf(QLatin1String("Options:"));
    text += options >= 0 ? qtHelp.mid(options) : qtHelp;
    text += "\nExamples:\n";
    for (const Command& command : commands())
        text += QString("  %1\n").arg(command.example);
    text += "\nExit status:\n"
            "  0  success\n"
            "  1  the conversion, the chart or the report failed\n"
            "  2  usage error\n"
            "  3  linecheck: no single harness fault explains the readings\n"
            "  4  password set: the password was changed, but a step after it failed\n";
    return text;
}

QString versionText() {
    return QString("gillham %1.%2.%3\n")
        .arg(brannex::kVersionMajor)
        .arg(brannex::kVersionMinor)
        .arg(brannex::kVersionRevision);
}

int usageError(const QString& message) {
    PrintError(message.toStdString() + " (see gillham --help)");
    return kExitUsage;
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
    QCoreApplication::setApplicationVersion(versionText().trimmed().section(' ', 1));

    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QList<QCommandLineOption> options = {
        {"dir", "Act on the application directory <DIR> instead of the tool's own.", "DIR"},
        {"json", "One JSON object per result."},
        {"format", "With chart: csv, tsv or json; with serial: icarus, garmin, magellan or shadin.",
         "FORMAT", "csv"},
        {"clear", "With marker: set the in-use marker back to free."},
        {"pdf", "With report: write the report to <FILE>.", "FILE"},
        {"preview", "With report: open the report preview window."},
        {"range", "With linecheck: suggest test altitudes within <FROM:TO> ft only.", "FROM:TO"},
        {"encode", "With field or a429: encode <VALUE> (an altitude, or a squawk for id13).",
         "VALUE"},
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
        {"label",
         "With a429 --encode: the label <L>, 203 (pressure altitude) or 204 (baro-corrected).",
         "L"},
        {"sdi", "With a429 --encode: the SDI <N>, 0 to 3 (0).", "N"},
        {"ssm", "With a429 --encode: the SSM <S>: normal, test, ncd or warning (normal).", "S"},
        {"line-buffered", "With a batch (-): write each result as soon as it is made."},
    };
    parser.addOptions(options);
    if (!parser.parse(markNegativeNumbers(QCoreApplication::arguments(), options))) {
        QString message = parser.errorText();
        if (message.endsWith('.'))
            message.chop(1);
        if (!message.isEmpty())
            message[0] = message[0].toLower();
        return usageError(message);
    }
    if (parser.isSet(help) || parser.isSet("help-all")) {
        std::cout << helpText(parser).toStdString();
        return kExitOk;
    }
    if (parser.isSet(version)) {
        std::cout << versionText().toStdString();
        return kExitOk;
    }

    const QStringList positional = unmarked(parser.positionalArguments());
    if (positional.isEmpty())
        return usageError("no command given");
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (positional.first() == c.name)
            command = &c;
    if (!command)
        return usageError("unknown command '" + positional.first() + "'");
    if (parser.isSet("dir") && parser.value("dir").isEmpty())
        return usageError("--dir needs a directory name");
    try {
        // Without --dir, the tool's own directory, or for an installed copy the per-user one.
        const store::AppDirectory appDir =
            parser.isSet("dir")
                ? toolkit::PathFromQString(QDir(parser.value("dir")).absolutePath())
                : toolkit::ChooseApplicationDirectory(toolkit::ProgramDirectoryPath(),
                                                      store::kDatabaseFileName,
                                                      toolkit::PerUserDirectory());
        Invocation call{parser, appDir, positional.mid(1), parser.isSet("json")};
        return command->run(call);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}
