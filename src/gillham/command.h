#pragma once

// What every gillham subcommand gets, and how it answers: plain lines on
// stdout, or one JSON object per result with --json; errors as one line on
// stderr and a non-zero exit code.

#include "store/chartstore.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <string>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Invocation {
    const QCommandLineParser& parser;
    store::AppDirectory appDir;
    QStringList arguments; // positional arguments after the subcommand
    bool json = false;
};

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    const char* example;
    std::function<int(Invocation&)> run;
};

void PrintError(const std::string& message);
void PrintJson(const QJsonObject& object);

// Subcommands, by file.
int RunInit(Invocation& call);
int RunGenerate(Invocation& call);
int RunChart(Invocation& call);
int RunCheck(Invocation& call);
int RunMarker(Invocation& call);
int RunPassword(Invocation& call);
int RunAltitude(Invocation& call);
int RunSquawk(Invocation& call);
int RunCode(Invocation& call);
int RunReport(Invocation& call);
int RunRepair(Invocation& call);
int RunModes(Invocation& call);
int RunField(Invocation& call);
int RunA429(Invocation& call);

} // namespace cli
