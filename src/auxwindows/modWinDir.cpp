#include "modWinDir.h"

namespace auxwindows {

std::string ReportFilePath(const std::string& applicationDirectory) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (!applicationDirectory.empty() && applicationDirectory.back() == separator)
        return applicationDirectory + kReportFileName;
    return applicationDirectory + separator + kReportFileName;
}

} // namespace auxwindows
