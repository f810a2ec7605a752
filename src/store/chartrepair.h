#pragma once

// A chart whose last generator run was cut short: what is after the last
// whole run, and its removal once a backup of the chart is made.

#include "store/chartstore.h"

#include <optional>
#include <string>

namespace store {

struct PartialRun {
    std::size_t rows = 0;      // every chart row
    std::size_t extraRows = 0; // rows after the last whole run
    // Why the extra rows are not the start of a generator run; empty when they are.
    std::string notGeneratorStart;
};

// Reads the chart rows in the order they were stored.
PartialRun FindPartialRun(Connection& connection);

struct RepairOutcome {
    std::size_t removedRows = 0;
    std::string backupPath; // empty when there was nothing to remove
};

// Removes the rows after the last whole run, first copying the chart to a
// dated backup beside it. Refuses, changing nothing, when those rows are not
// the start of a generator run.
RepairOutcome RepairChart(const AppDirectory& appDir);

} // namespace store
