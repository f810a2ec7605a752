#pragma once

// The chart generator: walks the Gillham code upward from -1000 ft, one
// counter and toggle per pulse, and appends a chart row per 100 ft.

#include "store/chartstore.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace store {

inline constexpr int kChartRowCount = 1281;
inline constexpr int kChartBottomAltitude = -1000;
inline constexpr int kChartTopAltitude = 127000;

// Appends kChartRowCount rows to tblGillhamChart, each its own durable
// commit. Raises at the first failure; rows stored before it stay.
// Holds the writer lock while it runs.
void GenerateChart(const AppDirectory& appDir);

// One chart row as the generator makes it; bits in the order of kCodeFields.
struct GeneratorRow {
    std::int32_t altitude = 0;
    std::string gillham;
    std::array<std::uint8_t, kCodeLength> bits{};
    std::string squawk;
};

// The kChartRowCount rows of one generator run, from the bottom up.
std::vector<GeneratorRow> GeneratorRun();
// Appends one run through `connection`, each row by its own insert.
void AppendGeneratorRun(Connection& connection);

// "000" to "111" give "0" to "7"; any other text gives the empty text.
std::string BitsToOctalDigit(const std::string& bits);

} // namespace store
