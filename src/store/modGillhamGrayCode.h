#pragma once

// The chart generator: walks the Gillham code upward from -1000 ft, one
// counter and toggle per pulse, and appends a chart row per 100 ft.

#include "chartstore.h"

#include <string>

namespace store {

inline constexpr int kChartRowCount = 1281;
inline constexpr int kChartBottomAltitude = -1000;
inline constexpr int kChartTopAltitude = 127000;

// Appends kChartRowCount rows to tblGillhamChart, each stored by its own
// Update. Raises at the first failure; rows stored before it stay.
void GenerateChart(const AppDirectory& appDir);

// "000" to "111" give "0" to "7"; any other text gives the empty text.
std::string BitsToOctalDigit(const std::string& bits);

} // namespace store
