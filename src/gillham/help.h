#pragma once

// The command table and what is made from it: the help, a command's own
// help and the shell completion's table. The options the parser takes and
// the checks of which command takes which come from the same table.

#include "gillham/command.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace cli {

// Every command, with its options, subcommands and examples.
const std::vector<Command>& Commands();
// The options every command takes.
const std::vector<Option>& GlobalOptions();
// The command named `name`; nothing for an unknown name.
const Command* FindCommand(const QString& name);
// The subcommand of `command` named `name`; nothing for an unknown name.
const Subcommand* FindSubcommand(const Command& command, const QString& name);
// The NAME=VALUE field names `sub` takes, in the table's order.
QStringList FieldNames(const Subcommand& sub);
// The options a command takes, with those of `sub`, or of every subcommand.
std::vector<Option> CommandOptions(const Command& command, const Subcommand* sub);

// gillham --help.
QString HelpText();
// gillham COMMAND --help.
QString CommandHelpText(const Command& command);
// The table for the shell completion (gillham --completion-table).
QString CompletionTable();
// The parts of the manual page help2man cannot make from the help, as its
// include file (gillham --manual-include).
QString ManualInclude();

} // namespace cli
