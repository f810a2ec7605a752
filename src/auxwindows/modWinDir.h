#pragma once

// Where the chart report file is: in the application directory, beside the
// program and its chart database.

#include <filesystem>
#include <string>

namespace auxwindows {

inline constexpr const char* kReportFileName = "rptGreyCode.rpt";

// The directory followed by the report file name, with one separator between
// them: a directory that already ends in the separator (a root) gets none.
std::string ReportFilePath(const std::string& applicationDirectory);

} // namespace auxwindows
