#include "conversion/gillhamcode.h"

namespace conversion {

namespace {

// C1 C2 C4 of the five 100-ft states, lowest altitude first in an even step
// (001, 011, 010, 110, 100), as C1 + 2 C2 + 4 C4.
constexpr std::array<unsigned, 5> kHundreds = {4, 6, 2, 3, 1};

// The pulses D2 to B4 of the code string hold the 500-ft step's Gray code,
// most significant (D2) first, D1 above them always 0.
constexpr std::size_t kFiveHundredPulses = 8;

unsigned hundredsOf(GillhamCode code) {
    return (code[Pulse::C1] ? 1U : 0U) | (code[Pulse::C2] ? 2U : 0U) | (code[Pulse::C4] ? 4U : 0U);
}

} // namespace

std::optional<Pulse> PulseNamed(std::string_view name) {
    for (const Pulse pulse : kCodeOrder)
        if (name == PulseName(pulse))
            return pulse;
    return std::nullopt;
}

std::optional<GillhamCode> GillhamCode::Parse(std::string_view text) {
    if (text.size() != kPulseCount)
        return std::nullopt;
    std::uint16_t bits = 0;
    for (std::size_t i = 0; i < kPulseCount; ++i) {
        // The digit's value taken as it is: no branch on a bit of the code.
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
        if (digit > 1)
            return std::nullopt;
        bits = static_cast<std::uint16_t>(bits | (digit << i));
    }
    return FromBits(bits);
}

std::string GillhamCode::text() const {
    std::string code(kPulseCount, '0');
    for (std::size_t i = 0; i < kPulseCount; ++i)
        if (bits_ & (1U << i))
            code[i] = '1';
    return code;
}

std::string GillhamCode::squawk() const {
    const GillhamCode& c = *this;
    auto digit = [&](Pulse one, Pulse two, Pulse four) {
        return static_cast<char>('0' + (c[one] ? 1 : 0) + (c[two] ? 2 : 0) + (c[four] ? 4 : 0));
    };
    const char d = static_cast<char>('0' + (c[Pulse::D2] ? 2 : 0) + (c[Pulse::D4] ? 4 : 0));
    return {digit(Pulse::A1, Pulse::A2, Pulse::A4), digit(Pulse::B1, Pulse::B2, Pulse::B4),
            digit(Pulse::C1, Pulse::C2, Pulse::C4), d};
}

std::optional<GillhamCode> StandardCode(std::int32_t altitude) {
    if (altitude < kLowestCode || altitude > kTopOfCode || altitude % 100 != 0)
        return std::nullopt;
    const int step = (altitude - kLowestCode) / 500;
    int state = (altitude - kLowestCode) % 500 / 100;
    if (step % 2 == 1)
        state = 4 - state;
    const auto gray = static_cast<unsigned>(step ^ (step >> 1));
    std::uint16_t bits = 0;
    for (std::size_t i = 0; i < kFiveHundredPulses; ++i)
        if ((gray >> (kFiveHundredPulses - 1 - i)) & 1U)
            bits = static_cast<std::uint16_t>(bits | (1U << i));
    const unsigned hundreds = kHundreds[static_cast<std::size_t>(state)];
    GillhamCode code = GillhamCode::FromBits(bits);
    code = code.with(Pulse::C1, (hundreds & 1U) != 0);
    code = code.with(Pulse::C2, (hundreds & 2U) != 0);
    return code.with(Pulse::C4, (hundreds & 4U) != 0);
}

std::optional<GillhamCode> ChartRowCode(std::int32_t altitude) {
    constexpr std::int32_t kRepeatedRows = 3;
    if (altitude < kChartBottom || altitude > kTopOfCode + kRepeatedRows * 100)
        return std::nullopt;
    if (altitude > kTopOfCode)
        altitude = 2 * kTopOfCode + 100 - altitude;
    return StandardCode(altitude);
}

std::optional<std::int32_t> StandardAltitude(GillhamCode code) {
    int step = 0;
    for (std::size_t i = 0, parity = 0; i < kFiveHundredPulses; ++i) {
        parity ^= (code.bits() >> i) & 1U;
        step = step << 1 | static_cast<int>(parity);
    }
    const unsigned hundreds = hundredsOf(code);
    for (std::size_t state = 0; state < kHundreds.size(); ++state) {
        if (hundreds == kHundreds[state]) {
            const int position =
                step % 2 == 1 ? 4 - static_cast<int>(state) : static_cast<int>(state);
            return step * 500 + position * 100 + kLowestCode;
        }
    }
    return std::nullopt;
}

} // namespace conversion
