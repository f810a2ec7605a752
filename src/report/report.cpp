#include "report.h"

namespace report {

std::shared_ptr<const Report> Report::Open(const std::filesystem::path& reportPath) {
    ReportDefinition definition = ReadReportDefinition(reportPath);
    std::filesystem::path dataDir = reportPath.parent_path();
    if (dataDir.empty())
        dataDir = ".";
    ReportTable table = BindChartData(definition, dataDir);
    return std::make_shared<const Report>(std::move(definition), std::move(table));
}

Report::Report(ReportDefinition definition, ReportTable table)
    : definition_(std::move(definition)), table_(std::move(table)),
      layout_(Paginate(definition_, table_.rows.size())) {}

std::shared_ptr<const Report> Engine::OpenReport(const std::filesystem::path& reportPath) const {
    return Report::Open(reportPath);
}

} // namespace report
