#pragma once

// gillham's PDF commands as brannex takes them over: the tool, on Qt Core
// alone, checks what it can and starts brannex with these arguments in its
// own process; brannex, which has Qt Gui, paints and writes the PDF and
// answers as the tool does (src/toolpdf). One form, made and read here:
//   brannex --report-pdf=FILE --dir=DIR [--json]
//   brannex --worksheet-pdf=FILE --test=ID --dir=DIR [--json]

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct PdfRequest {
    enum class Kind { Report, Worksheet };
    Kind kind = Kind::Report;
    std::filesystem::path pdf;    // the file to write
    std::filesystem::path appDir; // the application directory
    std::int64_t test = 0;        // the worksheet's test
    bool json = false;            // answers in JSON
};

// The arguments after the program's name.
std::vector<std::string> PdfRequestArguments(const PdfRequest& request);

// Whether the program was started with one (its first argument is one of the
// two options above).
bool IsPdfRequest(int argc, char** argv);

// The request PdfRequestArguments made; nullopt for arguments of any other
// form.
std::optional<PdfRequest> ReadPdfRequest(int argc, char** argv);

} // namespace cli
