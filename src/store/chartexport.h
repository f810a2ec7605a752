#pragma once

// The chart as stored, written out in ascending altitude with the field names
// as the header.

#include "recordaccess.h"

#include <optional>
#include <ostream>
#include <string>

namespace chartexport {

enum class Format { Csv, Tsv, Json };

std::optional<Format> formatFromName(const std::string& name);
void WriteChart(store::Connection& connection, Format format, std::ostream& out);

} // namespace chartexport
