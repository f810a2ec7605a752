// Mode S message decode: a thousand messages of every decoded format per
// iteration, so the figure in milliseconds is also microseconds per message.

#include "benchtargets.h"
#include "modes/crc24.h"
#include "modes/modesmessage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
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

// The hex digits of a message, without its receiver framing, as bytes.
std::size_t hexBytes(std::string_view text, std::array<std::uint8_t, 14>& bytes) {
    if (!text.empty() && text.front() == '*')
        text = text.substr(1, text.size() - 2);
    const auto nibble = [](char c) {
        return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    };
    const std::size_t count = text.size() / 2;
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
    return count;
}

} // namespace

// The least any checking decoder does: read the hex and divide by the
// generator.
static void FloorModesParity(benchmark::State& state) {
    std::uint32_t sum = 0;
    std::array<std::uint8_t, 14> bytes{};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const std::size_t count =
                hexBytes(kMessages[static_cast<std::size_t>(i) % kMessages.size()], bytes);
            sum += modes::Crc24(bytes.data(), count - 3);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BRANNEX_FLOOR(FloorModesParity);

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
BRANNEX_BENCHMARK(ModesDecodeThousandMessages, FloorModesParity, 4.0);
