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

} // namespace conversion
