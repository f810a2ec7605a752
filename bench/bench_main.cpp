// Runs every benchmark, then prints each median beside its floor's median,
// their ratio and the target ratio. Exits 1 when a ratio misses its target.

#include "benchtargets.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * multiplier(run.time_unit);
    }

    // Prints every figure against its floor; false when a ratio misses.
    bool reportRatios() const {
        bool allWithinTarget = true;
        for (const auto& [name, target] : bench::targets()) {
            const auto figure = medians.find(name);
            if (figure == medians.end())
                continue;
            const auto floor = medians.find(target.floor);
            if (floor == medians.end() || floor->second <= 0) {
                std::printf("  %-30s %9.3f ms   floor %s not run: no ratio\n", name.c_str(),
                            figure->second, target.floor.c_str());
                allWithinTarget = false;
                continue;
            }
            const double ratio = figure->second / floor->second;
            const bool ok = ratio <= target.maxRatio;
            std::printf("  %-30s %9.3f ms   floor %-26s %9.3f ms   ratio %6.2f   target <= %5.2f   "
                        "%s\n",
                        name.c_str(), figure->second, target.floor.c_str(), floor->second, ratio,
                        target.maxRatio, ok ? "ok" : "MISS");
            allWithinTarget = allWithinTarget && ok;
        }
        return allWithinTarget;
    }

    std::map<std::string, double> medians;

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
    std::printf("\nEach median against its floor's, measured in this run:\n");
    return reporter.reportRatios() ? 0 : 1;
}
