// The chart store: a full fetch through a fresh recordset, and a whole
// generator run of durable appends.

#include "benchtargets.h"
#include "chartfixture.h"
#include "modGillhamGrayCode.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void FetchWholeChart(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto connection = store::OpenChartConnection(appDir);
    for (auto _ : state) {
        store::Recordset rs;
        rs.SetCursorLocation(store::adUseClient);
        rs.Open(store::kChartQuery, *connection);
        benchmark::DoNotOptimize(rs.RecordCount());
        rs.Close();
    }
}
BRANNEX_BENCHMARK(FetchWholeChart, 1.0);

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
BRANNEX_BENCHMARK(GeneratorRun, 500.0)->Iterations(3);
