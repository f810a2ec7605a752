#pragma once

// What the pages of the Correspondence Test window share: the chart and the
// records of the application directory, and the test on the Points page
// with its point table. No widget code.

#include "corrtest/corrtest.h"
#include "corrtest/pointtable.h"
#include "corrtest/records.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct CorrTestState {
    store::AppDirectory appDir;
    std::optional<conversion::Chart> chart;
    std::unique_ptr<corrtest::RecordStore> records;

    // The test on the Points page; nothing before Start Test.
    std::optional<std::int64_t> testId;
    bool finished = false;
    std::optional<corrtest::Result> result;
    corrtest::Date testDate;
    QString registration;
    // The transponder's address the test's header gives, if any.
    std::optional<std::uint32_t> modesAddress;
    corrtest::PointTable table;
    std::vector<corrtest::Transition> transitions;

    // The chart and records are there and the test may still change.
    bool canChange() const { return records && chart && !finished; }
};
