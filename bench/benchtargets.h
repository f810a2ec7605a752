#pragma once

// Each benchmark names the figure it must stay under; the reporter prints the
// median beside it.

#include <map>
#include <string>

namespace bench {

// Target in milliseconds, keyed by benchmark name.
inline std::map<std::string, double>& targets() {
    static std::map<std::string, double> table;
    return table;
}

inline bool setTarget(const std::string& name, double milliseconds) {
    targets()[name] = milliseconds;
    return true;
}

} // namespace bench

// Registers a benchmark function with its target.
#define BRANNEX_BENCHMARK(fn, target_ms)                                                           \
    static const bool fn##_target = bench::setTarget(#fn, target_ms);                              \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)
