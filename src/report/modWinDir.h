#pragma once

// Where the chart report file is: in the application directory, beside the
// program and its chart database.

#include <filesystem>

namespace report {

inline constexpr const char* kReportFileName = "rptGreyCode.rpt";

// The report file in `directory`.
std::filesystem::path ReportFilePath(const std::filesystem::path& directory);

} // namespace report
