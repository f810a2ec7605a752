#include "gillhamcode.h"

#include <array>

namespace conversion {

namespace {

// C1 C2 C4 of the five 100-ft states, lowest altitude first in an even step.
constexpr std::array<const char*, 5> kHundreds = {"001", "011", "010", "110", "100"};

bool isCodeString(const std::string& code) {
    return code.size() == 11 && code.find_first_not_of("01") == std::string::npos;
}

} // namespace

std::optional<std::string> StandardCode(int altitude) {
    if (altitude < -1200 || altitude > 126700 || altitude % 100 != 0)
        return std::nullopt;
    const int step = (altitude + 1200) / 500;
    int state = (altitude + 1200) % 500 / 100;
    if (step % 2 == 1)
        state = 4 - state;
    const int gray = step ^ (step >> 1);
    std::string code;
    for (int bit = 7; bit >= 0; --bit) // D2 down to B4; D1 (bit 8) is 0 in this range
        code += (gray >> bit) & 1 ? '1' : '0';
    return code + kHundreds[static_cast<std::size_t>(state)];
}

std::optional<int> StandardAltitude(const std::string& code) {
    if (!isCodeString(code))
        return std::nullopt;
    int step = 0;
    for (int i = 0, parity = 0; i < 8; ++i) {
        parity ^= code[static_cast<std::size_t>(i)] - '0';
        step = step << 1 | parity;
    }
    const std::string hundreds = code.substr(8);
    for (int state = 0; state < 5; ++state) {
        if (hundreds == kHundreds[static_cast<std::size_t>(state)]) {
            const int position = step % 2 == 1 ? 4 - state : state;
            return step * 500 + position * 100 - 1200;
        }
    }
    return std::nullopt;
}

std::string SquawkOfCode(const std::string& code) {
    if (!isCodeString(code))
        return {};
    auto bit = [&](int i) { return code[static_cast<std::size_t>(i)] - '0'; };
    // Positions in D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
    const int a = bit(4) * 4 + bit(3) * 2 + bit(2);
    const int b = bit(7) * 4 + bit(6) * 2 + bit(5);
    const int c = bit(10) * 4 + bit(9) * 2 + bit(8);
    const int d = bit(1) * 4 + bit(0) * 2;
    return std::string{static_cast<char>('0' + a), static_cast<char>('0' + b),
                       static_cast<char>('0' + c), static_cast<char>('0' + d)};
}

} // namespace conversion
