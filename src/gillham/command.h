#pragma once

// What every gillham subcommand gets; how it answers is cli/answers.h.

#include "cli/answers.h"
#include "store/chartstore.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace cli {

// The pulse order of a bare code string, named wherever one is printed.
inline constexpr const char* kCodeOrderText = "D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4";

struct Invocation {
    const QCommandLineParser& parser;
    store::AppDirectory appDir;
    QStringList arguments; // positional arguments after the subcommand
    bool json = false;
};

// What the shell completes for an option's value.
enum class ValueKind {
    None,      // a switch
    Text,      // anything: nothing to offer
    Choice,    // one of `values`
    File,      // a file name
    Directory, // a directory name
};

// One option as the help shows it and the completion offers it. An option
// that several commands take is one parser option: its value name must agree.
struct Option {
    const char* name;      // without the leading "--"
    const char* valueName; // "" for a switch
    const char* description;
    ValueKind kind = ValueKind::None;
    std::vector<const char*> values = {}; // for ValueKind::Choice
};

// A word after the command (serial read, field ac13, password set) with the
// options that go with it.
struct Subcommand {
    const char* name;
    const char* usage;
    const char* summary;
    std::vector<Option> options = {};
    // NAME=VALUE words after the subcommand's first argument (test point 1
    // set=5000): the names it takes, and what the shell completes for each.
    std::vector<Option> fields = {};
};

// One command: its help, its completion and how it runs, in one entry of
// the table in help.cpp (written with designated initializers).
struct Command {
    const char* name = "";
    const char* usage = "";   // after "gillham [options] "
    const char* summary = ""; // a line of the command list
    std::vector<const char*> examples = {};
    std::vector<Option> options = {};
    std::vector<Subcommand> subcommands = {};
    std::function<int(Invocation&)> run = {};
    std::vector<const char*> notes = {}; // paragraphs for the command's own help
    const char* form = nullptr;          // shown as written, after the notes
};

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
int RunTest(Invocation& call);
int RunIsa(Invocation& call);
// A command's own help, as `gillham COMMAND --help` prints it.
std::string CommandHelp(const char* name);
// The JSON description `test start` reads, as its help shows it.
const char* TestDescriptionForm();

} // namespace cli
