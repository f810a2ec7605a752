#pragma once

// How gillham answers, whichever program runs the command: plain lines on
// stdout, or one JSON object per result with --json; errors as one line on
// stderr starting "gillham: " and a non-zero exit code, and with --json also
// as one object with an "error" key on stdout. brannex answers so for the PDF
// commands that gillham hands over to it (src/toolpdf).

#include <QJsonObject>

#include <string>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// A change took effect, and a step after it failed (a directory sync, the
// output): a script must not make it again, nor read it as no change at all.
constexpr int kExitChangedIncompletely = 4;

// Errors: one line on stderr; with --json (see SetJsonErrors) also
// {"error": message} on stdout, or `object` with that key added.
void PrintError(const std::string& message);
void PrintError(const std::string& message, QJsonObject object);
// The stderr line alone: notices, and errors whose JSON object a command has
// already written.
void PrintErrorLine(const std::string& message);
void SetJsonErrors(bool json);
void PrintJson(const QJsonObject& object);

// Qt's own messages (a font or platform warning, a file it cannot open) as
// the tool's error lines, each line with "gillham: ", and the store's notices
// likewise. Before the application object is made, so that what it says on
// its start is told so too.
void TellQtMessagesAsTheTools();

} // namespace cli
