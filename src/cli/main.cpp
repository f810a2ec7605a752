// gillham: the command-line companion of the conversion window. It works on
// an application directory (its own, or --dir DIR) through the same chart
// store as the window.

#include "chartexport.h"
#include "chartstore.h"
#include "modGillhamGrayCode.h"

#include "brannex_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Invocation {
    QCommandLineParser& parser;
    store::AppDirectory appDir;
    QStringList arguments; // positional arguments after the subcommand
};

void fail(const std::string& message) { std::cerr << "gillham: " << message << '\n'; }

int runInit(Invocation& call) {
    store::CreateChartDatabase(call.appDir);
    std::cout << "created " << store::ChartDatabasePath(call.appDir) << " with "
              << store::kChartRowCount << " chart rows\n";
    return kExitOk;
}

int runGenerate(Invocation& call) {
    store::GenerateChart(call.appDir);
    std::cout << "appended " << store::kChartRowCount << " chart rows to "
              << store::ChartDatabasePath(call.appDir) << '\n';
    return kExitOk;
}

int runChart(Invocation& call) {
    const QString format = call.parser.value("format");
    const auto kind = chartexport::formatFromName(format.toStdString());
    if (!kind) {
        fail("unknown chart format '" + format.toStdString() + "' (use csv, tsv or json)");
        return kExitUsage;
    }
    auto connection = store::OpenChartConnection(call.appDir, store::Connection::Access::ReadOnly);
    chartexport::WriteChart(*connection, *kind, std::cout);
    return kExitOk;
}

struct Command {
    const char* summary;
    const char* example;
    std::function<int(Invocation&)> run;
};

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table = {
        {"init", {"create the chart database and its password setting, then fill the chart",
                  "gillham init --dir /opt/brannex", runInit}},
        {"generate", {"append one full run of the chart generator (1281 rows)",
                      "gillham generate", runGenerate}},
        {"chart", {"print the chart as stored, in ascending altitude",
                   "gillham chart --format csv", runChart}},
    };
    return table;
}

QString commandSummary() {
    QString text = "Commands:\n";
    for (const auto& [name, command] : commands())
        text += QString("  %1  %2\n      e.g. %3\n")
                    .arg(name, -9)
                    .arg(command.summary, command.example);
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("gillham");
    QCoreApplication::setApplicationVersion(brannex::kVersionString);

    QCommandLineParser parser;
    parser.setApplicationDescription("Mode C altitude, Gillham code and squawk tool.\n\n" +
                                     commandSummary());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"dir", "Act on the application directory <DIR> instead of the tool's own.", "DIR"});
    parser.addOption({"format", "Chart output format: csv, tsv or json.", "FORMAT", "csv"});
    parser.addPositionalArgument("command", "One of the commands below.", "<command> [args]");
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        fail("no command given (see gillham --help)");
        return kExitUsage;
    }
    const auto found = commands().find(positional.first());
    if (found == commands().end()) {
        fail("unknown command '" + positional.first().toStdString() + "' (see gillham --help)");
        return kExitUsage;
    }
    const QString dir = parser.isSet("dir") ? parser.value("dir") : QCoreApplication::applicationDirPath();
    Invocation call{parser, store::AppDirectory(QDir(dir).absolutePath().toStdString()),
                    positional.mid(1)};
    try {
        return found->second.run(call);
    } catch (const std::exception& e) {
        fail(e.what());
        return kExitFailure;
    }
}
