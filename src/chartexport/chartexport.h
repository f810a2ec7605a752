#pragma once

// The chart as stored, written out in ascending altitude with the field names
// as the header.

#include "store/recordaccess.h"

#include <optional>
#include <ostream>
#include <string>

namespace store {

enum class ExportFormat { Csv, Tsv, Json };

std::optional<ExportFormat> ExportFormatFromName(const std::string& name);
void WriteChart(Connection& connection, ExportFormat format, std::ostream& out);

} // namespace store
