#pragma once

// The rows of a report, read from the chart database beside the report file
// through the store, picked by the definition's checked field names.

#include "report/reportdefinition.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace report {

struct ReportTable {
    // One text per column of the definition, in its order.
    std::vector<std::vector<QString>> rows;
};

// Reads the whole chart with the store's fixed chart query, keeps the rows
// whose code belongs to their altitude and orders them by the definition's
// sort. Store failures are raised as report::Error.
ReportTable BindChartData(const ReportDefinition& definition, const std::filesystem::path& dataDir);

} // namespace report
