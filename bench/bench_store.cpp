// The chart store: a whole generator run of durable appends and the chart
// export a user runs; and a fresh recordset read of the whole chart, the floor
// of a conversion request.

#include "benchtargets.h"
#include "chartexport/chartexport.h"
#include "chartfixture.h"
#include "instructioncount.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>

// A fresh recordset over the chart query on an open connection, every row read.
static void FloorFreshRecordsetRead(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto connection = store::OpenChartConnection(appDir);
    const bench::InstructionCounter instructions;
    for (auto _ : state) {
        store::Recordset rs;
        rs.Open(store::kChartQuery, *connection);
        std::size_t rows = 0;
        for (; !rs.Eof(); rs.MoveNext())
            ++rows;
        if (rows != static_cast<std::size_t>(store::kChartRowCount))
            state.SkipWithError("the walk missed rows");
        rs.Close();
    }
    instructions.report(state);
}
BRANNEX_FLOOR(FloorFreshRecordsetRead);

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
