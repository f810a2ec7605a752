#include "report/report.h"

namespace report {

std::shared_ptr<const Report> Report::Open(const std::filesystem::path& reportPath,
                                           const std::filesystem::path& dataDir) {
    ReportDefinition definition = ReadReportDefinition(reportPath);
    std::filesystem::path chartDir = dataDir.empty() ? reportPath.parent_path() : dataDir;
    if (chartDir.empty())
        chartDir = ".";
    ReportTable table = BindChartData(definition, chartDir);
    return std::make_shared<const Report>(std::move(definition), std::move(table), reportPath,
                                          std::move(chartDir));
}

Report::Report(ReportDefinition definition, ReportTable table, std::filesystem::path reportPath,
               std::filesystem::path dataDir)
    : definition_(std::move(definition)), table_(std::move(table)),
      layout_(Paginate(definition_, table_.rows.size())), reportPath_(std::move(reportPath)),
      dataDir_(std::move(dataDir)) {}

std::shared_ptr<const Report> Engine::OpenReport(const std::filesystem::path& reportPath,
                                                 const std::filesystem::path& dataDir) const {
    return Report::Open(reportPath, dataDir);
}

} // namespace report
