// The chart store: a whole generator run of durable appends and the chart
// export a user runs.

#include "benchtargets.h"
#include "chartexport/chartexport.h"
#include "chartfixture.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>

static void GeneratorRun(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    for (auto _ : state) {
        state.PauseTiming();
        fixture::execute(appDir, "DELETE FROM tblGillhamChart");
        state.ResumeTiming();
        store::GenerateChart(appDir);
    }
}
BRANNEX_BENCHMARK(GeneratorRun, FloorDurableAppends, 1.5)->Iterations(3);

static void ChartExportCsv(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    for (auto _ : state) {
        auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
        std::ostringstream out;
        store::WriteChart(*connection, store::ExportFormat::Csv, out);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BRANNEX_BENCHMARK(ChartExportCsv, FloorOpenKeyScan, 2.0);
