#pragma once

// The inputs of the Mode S and ARINC 429 benchmarks, made from a seed so that
// every run reads the same lines: many aircraft, altitudes, identities and
// formats in no order a cache or a branch predictor could learn, and about
// one line in a hundred refused. Written from the message and word layouts
// the README gives, not with the program's own code; the floors' output,
// compared byte for byte with the tool's, checks both.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The Mode S parity: the message bits, first bit first, divided by the
// generator x^24 + ... (0x1FFF409, its top bit implied: 0xFFF409); the 24-bit
// remainder. A table of each byte's remainder, made from that division.
inline std::uint32_t ModeSParity(const std::uint8_t* bytes, std::size_t count) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t r = byte << 16;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x800000U) != 0 ? (r << 1) ^ 0xFFF409U : r << 1;
            made[byte] = r & 0xFFFFFFU;
        }
        return made;
    }();
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < count; ++i)
        r = ((r << 8) & 0xFFFFFFU) ^ table[((r >> 16) ^ bytes[i]) & 0xFFU];
    return r;
}

namespace inputs {

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // 0 .. n-1; the engine's own output, so the same on every library.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
    bool chance(std::uint32_t inThousand) { return below(1000) < inThousand; }

private:
    std::mt19937 engine_;
};

// Bits of a message, from bit 1 (the first), as the layouts number them.
struct Bits {
    std::array<std::uint8_t, 14> bytes{};
    void set(int first, int count, std::uint32_t value) {
        for (int i = 0; i < count; ++i) {
            const int n = first + i - 1;
            const auto mask = static_cast<std::uint8_t>(0x80U >> (n % 8));
            if ((value >> (count - 1 - i)) & 1U)
                bytes[static_cast<std::size_t>(n / 8)] |= mask;
            else
                bytes[static_cast<std::size_t>(n / 8)] &= static_cast<std::uint8_t>(~mask);
        }
    }
};

// The Gillham pulses of an altitude on the 100-ft steps from -1000 to
// 126700 ft, from the code's definition: D2 D4 A1 A2 A4 B1 B2 B4 the
// reflected binary count of 500-ft steps from -1200 ft, C1 C2 C4 the count of
// 100-ft steps within it (1 to 5, as 001 011 010 110 100), running backwards
// in odd 500-ft steps.
struct Pulses {
    std::uint32_t a1, a2, a4, b1, b2, b4, c1, c2, c4, d2, d4;
};
inline Pulses GillhamPulses(int feet) {
    const int steps = (feet + 1300) / 100 - 1;
    const int fiveHundreds = steps / 5;
    int hundreds = steps % 5 + 1;
    if (fiveHundreds % 2 == 1)
        hundreds = 6 - hundreds;
    static constexpr std::array<std::uint32_t, 6> kC = {0, 1, 3, 2, 6, 4};
    const auto c = kC[static_cast<std::size_t>(hundreds)];
    const auto g = static_cast<std::uint32_t>(fiveHundreds ^ (fiveHundreds >> 1));
    return {(g >> 5) & 1U, (g >> 4) & 1U, (g >> 3) & 1U, (g >> 2) & 1U, (g >> 1) & 1U, g & 1U,
            (c >> 2) & 1U, (c >> 1) & 1U, c & 1U,        (g >> 7) & 1U, (g >> 6) & 1U};
}

// An altitude field: AC13 (C1 A1 C2 A2 C4 A4 M B1 Q B2 D2 B4 D4) or AC12
// (the same without M). Mostly Q=1 (25-ft steps), a fifth Gillham (Q=0), a
// few not available or metric. With `badGillham` the C pulses are one of the
// patterns that name no altitude.
inline std::uint32_t AltitudeField(Random& random, bool withM, bool badGillham = false) {
    const int width = withM ? 13 : 12;
    const int q = withM ? 9 : 8;
    std::uint32_t field = 0;
    const auto put = [&](int position, std::uint32_t bit) { field |= bit << (width - position); };
    const std::uint32_t kind = random.below(100);
    if (!badGillham && kind < 2)
        return 0; // not available
    if (!badGillham && withM && kind < 3)
        return (1U << (width - 7)) | random.below(1U << 6); // metric
    if (!badGillham && kind < 80) {
        const std::uint32_t n = random.below(2048); // 25 n - 1000 ft
        put(q, 1);
        for (int position = width, bit = 0; position >= 1; --position) {
            if (position == q || (withM && position == 7))
                continue;
            put(position, (n >> bit++) & 1U);
        }
        return field;
    }
    Pulses p = GillhamPulses(static_cast<int>(random.below(1278)) * 100 - 1000);
    if (badGillham) { // C1 C2 C4 of 000, 101 or 111
        static constexpr std::array<std::uint32_t, 3> kNone = {0, 5, 7};
        const auto c = kNone[random.below(3)];
        p.c1 = (c >> 2) & 1U;
        p.c2 = (c >> 1) & 1U;
        p.c4 = c & 1U;
    }
    const int s = withM ? 1 : 0;
    put(1, p.c1);
    put(2, p.a1);
    put(3, p.c2);
    put(4, p.a2);
    put(5, p.c4);
    put(6, p.a4);
    put(7 + s, p.b1);
    put(9 + s, p.b2);
    put(10 + s, p.d2);
    put(11 + s, p.b4);
    put(12 + s, p.d4);
    return field;
}

// ID13: C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4 of a squawk ABCD, each digit's
// pulses 4 2 1.
inline std::uint32_t IdentityField(Random& random) {
    const std::uint32_t a = random.below(8), b = random.below(8), c = random.below(8),
                        d = random.below(8);
    const std::array<std::uint32_t, 13> bits = {
        c & 1U, a & 1U, (c >> 1) & 1U, (a >> 1) & 1U, (c >> 2) & 1U, (a >> 2) & 1U, 0,
        b & 1U, d & 1U, (b >> 1) & 1U, (d >> 1) & 1U, (b >> 2) & 1U, (d >> 2) & 1U};
    std::uint32_t field = 0;
    for (const std::uint32_t bit : bits)
        field = field << 1 | bit;
    return field;
}

inline std::string Hex(const std::uint8_t* bytes, std::size_t count, bool lower) {
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xFU];
    }
    return text;
}

} // namespace inputs

// `count` Mode S messages, one a line: DF17 airborne-position squitters and
// other type codes, and DF0, DF4, DF5, DF16, DF20 and DF21 replies (the
// address under the parity) from a few thousand aircraft, a quarter of which
// send no squitter; bare hex in either case, *HEX; and @TIMESTAMPHEX;. About
// one in a hundred is refused: a digit that is no hex digit, a squitter with
// a bit damaged, a length that is no message's, a Gillham field naming no
// altitude.
inline std::vector<std::string> ModeSMessages(std::size_t count, std::uint32_t seed) {
    inputs::Random random(seed);
    std::vector<std::uint32_t> aircraft(4096);
    for (auto& address : aircraft)
        address = random.below(1U << 24);
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        inputs::Bits m;
        for (auto& byte : m.bytes)
            byte = static_cast<std::uint8_t>(random.below(256));
        const std::uint32_t plane = random.below(static_cast<std::uint32_t>(aircraft.size()));
        const std::uint32_t address = aircraft[plane];
        const bool squitters = plane % 4 != 0;
        const std::uint32_t refusal = random.chance(10) ? 1 + random.below(4) : 0;
        const std::uint32_t kind = random.below(100);
        std::size_t length = 14;
        if (refusal == 4 || refusal == 2 || (kind < 45 && squitters)) {
            const std::uint32_t df = refusal == 4 ? 4 + 16 * random.below(2) : 17;
            if (df == 17) {
                m.set(1, 5, 17);
                m.set(6, 3, 5);
                m.set(9, 24, address);
                const std::uint32_t tc =
                    random.below(10) < 7 ? 9 + random.below(10) : random.below(32);
                m.set(33, 5, tc);
                if ((tc >= 9 && tc <= 18) || (tc == 0 && random.below(2) == 0))
                    m.set(41, 12, inputs::AltitudeField(random, false));
                else if (tc == 0)
                    m.set(41, 12, 0);
                m.set(89, 24, ModeSParity(m.bytes.data(), 11));
            } else { // DF4 or DF20 whose Gillham field names no altitude
                length = df == 20 ? 14 : 7;
                m.set(1, 5, df);
                m.set(20, 13, inputs::AltitudeField(random, true, true));
                m.set(static_cast<int>(length) * 8 - 23, 24,
                      ModeSParity(m.bytes.data(), length - 3) ^ address);
            }
        } else {
            static constexpr std::array<std::uint32_t, 6> kReplies = {0, 4, 5, 16, 20, 21};
            const std::uint32_t df = kReplies[kind % kReplies.size()];
            length = df >= 16 ? 14 : 7;
            m.set(1, 5, df);
            m.set(20, 13,
                  df == 5 || df == 21 ? inputs::IdentityField(random)
                                      : inputs::AltitudeField(random, true));
            m.set(static_cast<int>(length) * 8 - 23, 24,
                  ModeSParity(m.bytes.data(), length - 3) ^ address);
        }
        if (refusal == 2 && length == 14 && m.bytes[0] >> 3 == 17) // one bit damaged
            m.bytes[4 + random.below(10)] ^= static_cast<std::uint8_t>(1U << random.below(8));
        std::string hex = inputs::Hex(m.bytes.data(), length, random.chance(100));
        if (refusal == 1)
            hex[random.below(static_cast<std::uint32_t>(hex.size()))] = "gzxG"[random.below(4)];
        else if (refusal == 3)
            hex.resize(hex.size() - 1 - random.below(3));
        const std::uint32_t framing = random.below(10);
        std::string line;
        if (framing == 0) {
            line += '*';
        } else if (framing == 1) {
            std::array<std::uint8_t, 6> stamp{};
            for (auto& byte : stamp)
                byte = static_cast<std::uint8_t>(random.below(256));
            line += '@';
            line += inputs::Hex(stamp.data(), stamp.size(), false);
        }
        line += hex;
        if (framing <= 1)
            line += ';';
        lines.push_back(std::move(line));
    }
    return lines;
}

// `count` ARINC 429 words as 0x and eight hex digits: label 203 (pressure
// altitude) and 204 (baro-corrected), every SDI, two's complement feet in
// bits 12-29 mostly within the chart and on and off its 100-ft steps, odd
// parity in bit 32. About one in a hundred is refused: a parity error,
// another label, an SSM other than normal operation.
inline std::vector<std::string> A429Words(std::size_t count, std::uint32_t seed) {
    inputs::Random random(seed);
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t refusal = random.chance(10) ? 1 + random.below(3) : 0;
        std::uint32_t label = random.below(5) == 0 ? 0204 : 0203;
        if (refusal == 2)
            label = 0200 + random.below(0100);
        if (refusal == 2 && (label == 0203 || label == 0204))
            label = 0206;
        std::uint32_t word = 0;
        for (int bit = 0; bit < 8; ++bit) // bit 1 holds the label's top bit
            word |= ((label >> bit) & 1U) << (7 - bit);
        word |= random.below(4) << 8; // SDI
        std::int32_t feet = 0;
        const std::uint32_t where = random.below(10);
        if (where < 6)
            feet = static_cast<std::int32_t>(random.below(50001)) - 1000;
        else if (where < 9)
            feet = static_cast<std::int32_t>(random.below(1278)) * 100 - 1000;
        else
            feet = static_cast<std::int32_t>(random.below(1U << 18)) - (1 << 17);
        word |= (static_cast<std::uint32_t>(feet) & 0x3FFFFU) << 11;
        const std::uint32_t ssm = refusal == 3 ? random.below(3) : 3;
        word |= ssm << 29;
        if (std::popcount(word) % 2 == 0)
            word |= 1U << 31;
        if (refusal == 1)
            word ^= 1U << random.below(31);
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        std::string text = "0x";
        for (int shift = 28; shift >= 0; shift -= 4)
            text += kDigits[(word >> shift) & 0xFU];
        lines.push_back(std::move(text));
    }
    return lines;
}

} // namespace bench
