#include "report/modWinDir.h"

namespace report {

std::filesystem::path ReportFilePath(const std::filesystem::path& directory) {
    return directory / kReportFileName;
}

} // namespace report
