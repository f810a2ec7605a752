// The seeded inputs of bench/modes_batch.sh and bench/a429_batch.sh, one
// message or word a line (bench/benchinputs.h): the same lines for the same
// seed on every run.
//
// Usage: bench_input modes|a429 COUNT SEED > LINES

#include "benchinputs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view kind = argc == 4 ? argv[1] : "";
    if (kind != "modes" && kind != "a429") {
        std::fprintf(stderr, "usage: bench_input modes|a429 COUNT SEED\n");
        return 2;
    }
    const std::size_t count = std::strtoul(argv[2], nullptr, 10);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto lines =
        kind == "modes" ? bench::ModeSMessages(count, seed) : bench::A429Words(count, seed);
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
