// gillham: the command-line companion of the conversion window. It works on
// an application directory (see the help, or --dir DIR) through the same chart
// store and the same conversion request as the window. Here the arguments are
// parsed and the command named is run; the command table and the help made
// from it are in help.cpp.

#include "cli/outputcheck.h"
#include "common/appdirectory.h"
#include "common/textutil.h"
#include "gillham/command.h"
#include "gillham/help.h"

#include "brannex_version.h"

#include <QCoreApplication>
#include <QDir>

#include <QList>

#include <algorithm>

#include <iostream>
#include <vector>

namespace cli {

namespace {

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

QString versionText() {
    return QString("gillham %1.%2.%3\n")
        .arg(brannex::kVersionMajor)
        .arg(brannex::kVersionMinor)
        .arg(brannex::kVersionRevision);
}

int usageError(const QString& message, const QString& command = {}) {
    const QString help = command.isEmpty() ? "gillham --help" : "gillham " + command + " --help";
    PrintError(message.toStdString() + " (see " + help.toStdString() + ")");
    return kExitUsage;
}

// Every option of the table once, for the parser; the help and the
// completion table come from the table itself.
QList<QCommandLineOption> parserOptions() {
    QList<QCommandLineOption> options{{{"h", "help"}, "help"},
                                      {{"v", "version"}, "version"},
                                      {"completion-table", "the table for shell completion"},
                                      {"manual-include", "the manual page's own sections"}};
    QStringList names{"help", "version", "completion-table", "manual-include"};
    const auto add = [&](const std::vector<Option>& list) {
        for (const Option& option : list) {
            if (names.contains(option.name))
                continue;
            names << option.name;
            options.append(QCommandLineOption(option.name, option.description, option.valueName));
        }
    };
    add(GlobalOptions());
    for (const Command& command : Commands()) {
        add(command.options);
        for (const Subcommand& sub : command.subcommands)
            add(sub.options);
    }
    return options;
}

// The first option given that `command` does not take, as typed
// ("--format"); empty when none.
QString foreignOption(const QCommandLineParser& parser, const Command& command) {
    // Any subcommand's: the subcommands tell their own misuse in their own words.
    const std::vector<Option> own = CommandOptions(command, nullptr);
    for (const QString& name : parser.optionNames()) {
        const auto named = [&name](const Option& option) { return name == option.name; };
        if (std::any_of(GlobalOptions().begin(), GlobalOptions().end(), named) ||
            std::any_of(own.begin(), own.end(), named))
            continue;
        return (name.size() == 1 ? "-" : "--") + name;
    }
    return {};
}

} // namespace

} // namespace cli

int main(int argc, char* argv[]) {
    using namespace cli;
    store::ProtectProcessSecrets();
    CheckOutputAtExit();
    TellQtMessagesAsTheTools();
    // Qt Core alone: the PDF commands are brannex's, which has Qt Gui and
    // which they hand over to (reportcommand.cpp, testcommand.cpp).
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("gillham");
    QCoreApplication::setApplicationVersion(versionText().trimmed().section(' ', 1));

    QCommandLineParser parser;
    const QList<QCommandLineOption> options = parserOptions();
    parser.addOptions(options);
    const bool parsed = parser.parse(markNegativeNumbers(QCoreApplication::arguments(), options));
    // "--json=yes" is a usage error, not a request for JSON.
    SetJsonErrors(parser.isSet("json") && QCoreApplication::arguments().contains("--json"));
    if (!parsed) {
        QString message = parser.errorText();
        if (message.endsWith('.'))
            message.chop(1);
        if (!message.isEmpty())
            message[0] = message[0].toLower();
        return usageError(message);
    }
    const QStringList positional = unmarked(parser.positionalArguments());
    const Command* command = positional.isEmpty() ? nullptr : FindCommand(positional.first());
    if (parser.isSet("completion-table")) {
        std::cout << CompletionTable().toStdString();
        return kExitOk;
    }
    if (parser.isSet("manual-include")) {
        std::cout << ManualInclude().toStdString();
        return kExitOk;
    }
    if (parser.isSet("help")) {
        if (!positional.isEmpty() && !command)
            return usageError("unknown command '" + positional.first() + "'");
        std::cout << (command ? CommandHelpText(*command) : HelpText()).toStdString();
        return kExitOk;
    }
    if (parser.isSet("version")) {
        std::cout << versionText().toStdString();
        return kExitOk;
    }

    if (positional.isEmpty())
        return usageError("no command given");
    if (!command)
        return usageError("unknown command '" + positional.first() + "'");
    if (const QString foreign = foreignOption(parser, *command); !foreign.isEmpty())
        return usageError(foreign + " does not go with " + command->name, command->name);
    if (parser.isSet("dir") && parser.value("dir").isEmpty())
        return usageError("--dir needs a directory name");
    try {
        // Without --dir, the tool's own directory, or for an installed copy the per-user one.
        const store::AppDirectory appDir =
            parser.isSet("dir") ? common::PathFromQString(QDir(parser.value("dir")).absolutePath())
                                : common::ChooseApplicationDirectory(common::ProgramDirectoryPath(),
                                                                     store::kDatabaseFileName,
                                                                     common::PerUserDirectory());
        Invocation call{parser, appDir, positional.mid(1), parser.isSet("json")};
        return command->run(call);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}
