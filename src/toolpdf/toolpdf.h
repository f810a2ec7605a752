#pragma once

// gillham's PDF commands run in brannex's process: `gillham report --pdf` and
// `gillham test export --pdf` hand over to brannex (cli/pdfrequest.h), which
// has the Qt Gui that painting needs, so that gillham runs on Qt Core alone.
// What the user sees is the tool's: its lines and JSON objects, its error
// lines starting "gillham: ", its exit codes, the same file written as
// durably, with no display needed.

namespace toolpdf {

// Runs the request brannex was started with (cli::IsPdfRequest holds): makes
// its own application object on the offscreen platform unless one is named,
// writes the PDF, answers as gillham does and returns gillham's exit code.
int Run(int argc, char** argv);

} // namespace toolpdf
