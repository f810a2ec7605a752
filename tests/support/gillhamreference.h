#pragma once

// The standard Gillham encoding and decoding, written from the code's
// definition (a reflected Gray code of 500-ft steps, and a five-state 100-ft
// code that runs backwards in odd steps) and independent of the generator's
// counters, so the tests can judge what the program produces.

#include <array>
#include <optional>
#include <string>

namespace reference {

struct Code {
    // Pulses in the order of the code string: D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
    std::string bits;
    // Octal A B C D.
    std::string squawk;
};

inline int grayToBinary(int gray) {
    int binary = 0;
    for (; gray; gray >>= 1)
        binary ^= gray;
    return binary;
}

// C1 C2 C4 of the five 100-ft states, lowest altitude first in an even step.
inline constexpr std::array<const char*, 5> kHundreds = {"001", "011", "010", "110", "100"};

// Altitudes from -1200 to 126700 ft in steps of 100 have a code.
inline std::optional<Code> encode(int altitude) {
    if (altitude < -1200 || altitude > 126700 || altitude % 100 != 0)
        return std::nullopt;
    const int step = (altitude + 1200) / 500;
    int state = ((altitude + 1200) % 500) / 100;
    if (step % 2 == 1)
        state = 4 - state;
    const int gray = step ^ (step >> 1); // D1 D2 D4 A1 A2 A4 B1 B2 B4, D1 the top bit
    auto bit = [&](int position) { return (gray >> position) & 1; };
    // Bit positions in the Gray number: B4 0, B2 1, B1 2, A4 3, A2 4, A1 5, D4 6, D2 7, D1 8.
    const int d2 = bit(7), d4 = bit(6), a1 = bit(5), a2 = bit(4), a4 = bit(3), b1 = bit(2),
              b2 = bit(1), b4 = bit(0);
    if (bit(8))
        return std::nullopt; // needs D1, which the chart has no place for
    const std::string c = kHundreds[static_cast<std::size_t>(state)];
    Code code;
    code.bits = std::to_string(d2) + std::to_string(d4) + std::to_string(a1) + std::to_string(a2) +
                std::to_string(a4) + std::to_string(b1) + std::to_string(b2) + std::to_string(b4) +
                c;
    const int c1 = c[0] - '0', c2 = c[1] - '0', c4 = c[2] - '0';
    code.squawk = std::to_string(a4 * 4 + a2 * 2 + a1) + std::to_string(b4 * 4 + b2 * 2 + b1) +
                  std::to_string(c4 * 4 + c2 * 2 + c1) + std::to_string(d4 * 4 + d2 * 2);
    return code;
}

// The altitude a code string stands for, or nothing for a code no altitude
// encoder sends (an impossible 100-ft state).
inline std::optional<int> decode(const std::string& bits) {
    if (bits.size() != 11 || bits.find_first_not_of("01") != std::string::npos)
        return std::nullopt;
    int gray = 0;
    for (int i = 0; i < 8; ++i)
        gray = (gray << 1) | (bits[static_cast<std::size_t>(i)] - '0');
    const int step = grayToBinary(gray);
    int state = -1;
    for (int s = 0; s < 5; ++s)
        if (bits.substr(8) == kHundreds[static_cast<std::size_t>(s)])
            state = s;
    if (state < 0)
        return std::nullopt;
    if (step % 2 == 1)
        state = 4 - state;
    return step * 500 + state * 100 - 1200;
}

// The code string a four-digit octal squawk spells, or nothing when the D
// digit needs D1.
inline std::optional<std::string> squawkToBits(const std::string& squawk) {
    if (squawk.size() != 4 || squawk.find_first_not_of("01234567") != std::string::npos)
        return std::nullopt;
    auto digit = [&](int i) { return squawk[static_cast<std::size_t>(i)] - '0'; };
    const int a = digit(0), b = digit(1), c = digit(2), d = digit(3);
    if (d & 1)
        return std::nullopt;
    auto bit = [](int value, int weight) { return std::string(1, (value & weight) ? '1' : '0'); };
    return bit(d, 2) + bit(d, 4) + bit(a, 1) + bit(a, 2) + bit(a, 4) + bit(b, 1) + bit(b, 2) +
           bit(b, 4) + bit(c, 1) + bit(c, 2) + bit(c, 4);
}

} // namespace reference
