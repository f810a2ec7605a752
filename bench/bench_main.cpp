// Runs every benchmark and prints each median against its target. Exits 1
// when a median is over its target.

#include "benchtargets.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            const auto target = bench::targets().find(name);
            if (target == bench::targets().end())
                continue;
            const double ms = run.GetAdjustedRealTime() * multiplier(run.time_unit);
            const bool ok = ms < target->second;
            std::printf("  %-34s median %9.3f ms   target < %7.2f ms   %s\n", name.c_str(), ms,
                        target->second, ok ? "ok" : "OVER");
            allWithinTarget = allWithinTarget && ok;
        }
    }
    bool allWithinTarget = true;

private:
    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        default:
            return 1e3;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.allWithinTarget ? 0 : 1;
}
