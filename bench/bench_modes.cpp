// Mode S message decode: a thousand messages of every decoded format per
// iteration, so the figure in milliseconds is also microseconds per message.

#include "benchtargets.h"
#include "modesmessage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace {

// Squitters with their published answers, and replies of each other format
// built with their parity over the address.
constexpr std::array<std::string_view, 12> kMessages = {
    "8D40621D58C382D690C8AC2863A7",
    "8D40621D58C386435CC412692AD6",
    "8D4840D6202CC371C32CE0576098",
    "8D485020994409940838175B284F",
    "*8DA05F219B06B6AF189400CBC33F;",
    "272D8C80BCC3B0",
    "23AC1838A76AA0",
    "28BF2AAA75361D",
    "A4A57838B807EA54A3B221EEF490",
    "AAE4A8088143C834262FB65948FA",
    "013D2400A1F233",
    "8127B8387CFECBABD563DD4BCB1A",
};

} // namespace

static void ModesDecodeThousandMessages(benchmark::State& state) {
    long feet = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const auto message = modes::DecodeMessage(kMessages[static_cast<std::size_t>(i) % 12]);
            if (message.altitude)
                feet += message.altitude->feet;
        }
        benchmark::DoNotOptimize(feet);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
// 1 ms per thousand is one million messages a second.
BRANNEX_BENCHMARK(ModesDecodeThousandMessages, 1.0);
