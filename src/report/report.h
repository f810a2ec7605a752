#pragma once

// An opened report: its definition, its rows and their pages. Opening reads
// the definition at the path and the chart database of the data directory,
// by default the one beside the definition; the result is immutable, so a
// viewer and a printer can share it.

#include "report/reportdata.h"
#include "report/reportdefinition.h"
#include "report/reportlayout.h"

#include <filesystem>
#include <memory>

namespace report {

class Report {
public:
    // Raises report::Error for any definition or data it cannot use.
    static std::shared_ptr<const Report> Open(const std::filesystem::path& reportPath,
                                              const std::filesystem::path& dataDir = {});
    // `reportPath` and `dataDir` name the files an export must never overwrite.
    Report(ReportDefinition definition, ReportTable table, std::filesystem::path reportPath = {},
           std::filesystem::path dataDir = {});

    const ReportDefinition& definition() const { return definition_; }
    const ReportTable& table() const { return table_; }
    const ReportLayout& layout() const { return layout_; }
    int pageCount() const { return static_cast<int>(layout_.pages.size()); }
    // The definition file and the directory of the chart it was read with.
    const std::filesystem::path& reportPath() const { return reportPath_; }
    const std::filesystem::path& dataDirectory() const { return dataDir_; }

private:
    ReportDefinition definition_;
    ReportTable table_;
    ReportLayout layout_;
    std::filesystem::path reportPath_;
    std::filesystem::path dataDir_;
};

// The report engine the windows create and ask for reports; it is handed a
// report file's path and, when the chart is not beside it, the chart's directory.
class Engine {
public:
    std::shared_ptr<const Report> OpenReport(const std::filesystem::path& reportPath,
                                             const std::filesystem::path& dataDir = {}) const;
};

} // namespace report
