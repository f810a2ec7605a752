#pragma once

// The correspondence test's worksheet: the record as the technician signs
// it, laid out and painted by the report engine. Its footer carries the
// record's digest, so a printout can be checked against the stored record.

#include "corrtest/corrtest.h"
#include "report/report.h"

#include <filesystem>
#include <optional>
#include <string>

namespace corrtest {

// The worksheet of a record: the header fields above the table of points,
// then transitions, refusals, result, dates, technician and signature line.
report::Report Worksheet(const TestRecord& record, const std::filesystem::path& appDir);

// Writes it as a PDF file as report::WritePdf does (written aside, never
// over the program's own files). Raises report::Error; returns what failed
// after the file was in place. Needs a running QGuiApplication.
[[nodiscard]] std::optional<std::string> WriteWorksheetPdf(const TestRecord& record,
                                                           const std::filesystem::path& pdfPath,
                                                           const std::filesystem::path& appDir);

} // namespace corrtest
