// Mode S message decode: a thousand messages per iteration, so the figure in
// milliseconds is also microseconds per message, taken in turn from 65536
// made from a seed (bench/benchinputs.h: thousands of aircraft, every decoded
// format, random altitudes and identities, about one in a hundred refused),
// too many and too varied for caches or branch prediction to learn.

#include "benchinputs.h"
#include "benchtargets.h"
#include "modes/modeserror.h"
#include "modes/modesmessage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<std::string>& messages() {
    static const std::vector<std::string> made = bench::ModeSMessages(std::size_t{1} << 16, 1090);
    return made;
}

// The hex digits of a message, without its receiver framing (*HEX; or
// @TIMESTAMPHEX;), as bytes.
std::size_t hexBytes(std::string_view text, std::array<std::uint8_t, 14>& bytes) {
    if (text.size() > 2 && text.front() == '*')
        text = text.substr(1, text.size() - 2);
    else if (text.size() > 14 && text.front() == '@')
        text = text.substr(13, text.size() - 14);
    const auto nibble = [](char c) {
        return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    };
    const std::size_t count = std::min<std::size_t>(text.size() / 2, bytes.size());
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
    return count;
}

} // namespace

// The least any checking decoder does: read the hex and divide by the
// generator, with the bench's own CRC-24 (bench::ModeSParity, from its
// definition), not the program's.
static void FloorModesParity(benchmark::State& state) {
    const auto& all = messages();
    std::uint32_t sum = 0;
    std::size_t next = 0;
    std::array<std::uint8_t, 14> bytes{};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const std::size_t count = hexBytes(all[next], bytes);
            sum += bench::ModeSParity(bytes.data(), count - 3);
            next = (next + 1) % all.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BRANNEX_FLOOR(FloorModesParity);

static void ModesDecodeThousandMessages(benchmark::State& state) {
    const auto& all = messages();
    long feet = 0;
    long refused = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            try {
                const auto message = modes::DecodeMessage(all[next]);
                if (message.altitude)
                    feet += message.altitude->feet;
            } catch (const modes::Error&) {
                ++refused;
            }
            next = (next + 1) % all.size();
        }
        benchmark::DoNotOptimize(feet);
    }
    if (refused == 0)
        state.SkipWithError("no message was refused");
    state.SetItemsProcessed(state.iterations() * 1000);
}
// Floor: the same messages' hex read and divided by the generator
// (FloorModesParity). Measured 1.75 and 1.79 (0.110 and 0.113 ms against
// 0.063 ms, medians of 7, two runs on a shared machine of load about 11 on
// 15 cores).
BRANNEX_BENCHMARK(ModesDecodeThousandMessages, FloorModesParity, 2.0);
