#pragma once

// Where the chart report file is: in the application directory, beside the
// program and its chart database.

#include "store/ownfiles.h"

#include <filesystem>

namespace report {

// One of the program's own files, which no export may overwrite.
inline constexpr const char* kReportFileName = store::kReportFileName;

// The report file in `directory`.
std::filesystem::path ReportFilePath(const std::filesystem::path& directory);

} // namespace report
