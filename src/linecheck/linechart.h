#pragma once

// The chart as the line check reads it: the code each altitude must send, and
// the altitude a test set shows for each code it receives, both from the
// rows up to the top of the code.

#include "conversion/chart.h"
#include "store/chartstore.h"

namespace linecheck {

// The chart of appDir, read once. Raises store::Error when the database
// cannot be read, ChartMalformed for a row with no reading as a chart row,
// and ChartEmpty when no row lies at or below the top of the code.
conversion::Chart LoadChart(const store::AppDirectory& appDir);
// The same over a connection already open and keyed, such as the conversion
// window's: no key is derived again.
conversion::Chart ReadChart(store::Connection& connection);

} // namespace linecheck
