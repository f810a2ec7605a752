#pragma once

// Each benchmark names its floor, a benchmark of the least work that gives
// the same result, and the largest ratio of its median to the floor's median
// measured in the same run. The reporter prints figure, floor, ratio and
// target side by side.

#include <map>
#include <string>

namespace bench {

struct Target {
    std::string floor;
    double maxRatio = 0;
};

// Targets keyed by benchmark name.
inline std::map<std::string, Target>& targets() {
    static std::map<std::string, Target> table;
    return table;
}

inline bool setTarget(const std::string& name, const std::string& floor, double maxRatio) {
    targets()[name] = {floor, maxRatio};
    return true;
}

} // namespace bench

#define BRANNEX_REGISTER(fn)                                                                       \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)

// Registers a benchmark with its floor and the largest ratio to that floor.
#define BRANNEX_BENCHMARK(fn, floor, max_ratio)                                                    \
    static const bool fn##_target = bench::setTarget(#fn, #floor, max_ratio);                      \
    BRANNEX_REGISTER(fn)

// Registers a floor: a benchmark others are measured against.
#define BRANNEX_FLOOR(fn) BRANNEX_REGISTER(fn)
