// One whole conversion request per mode: fresh recordset, full fetch and
// scan of the chart, boxes written.

#include "benchtargets.h"
#include "chartfixture.h"
#include "conversionrequest.h"
#include "instructioncount.h"
#include "textview.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

void runRequest(benchmark::State& state, std::uint8_t mode,
                const std::map<conversion::Box, std::string>& entries) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::ChartWindowState window;
    window.cnChart = store::OpenChartConnection(appDir);
    conversion::TextView view;
    const bench::InstructionCounter instructions;
    for (auto _ : state) {
        for (const auto& [box, text] : entries)
            view.texts[box] = text;
        const auto result = conversion::RunConversionRequest(window, mode, view);
        if (result.code != conversion::ResultCode::Found)
            state.SkipWithError("the request found nothing");
    }
    instructions.report(state);
}

} // namespace

static void RequestAltitudeToCode(benchmark::State& state) {
    runRequest(state, conversion::kModeAltitudeToCode, {{conversion::Box::Altitude, "23049"}});
}
BRANNEX_BENCHMARK(RequestAltitudeToCode, FloorChartScan, 0.3);

static void RequestSquawkToAltitude(benchmark::State& state) {
    runRequest(state, conversion::kModeSquawkToAltitude, {{conversion::Box::Squawk, "5020"}});
}
BRANNEX_BENCHMARK(RequestSquawkToAltitude, FloorChartScan, 0.3);

static void RequestCodeToAltitude(benchmark::State& state) {
    // 23000 ft: A1, A4 and C2 set; the other boxes read "0".
    using conversion::Box;
    runRequest(state, conversion::kModeCodeToAltitude,
               {{Box::A1, "1"}, {Box::A4, "1"}, {Box::C2, "1"}});
}
BRANNEX_BENCHMARK(RequestCodeToAltitude, FloorChartScan, 0.3);
