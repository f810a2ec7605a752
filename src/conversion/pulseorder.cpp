#include "pulseorder.h"

namespace conversion {

std::string SquawkOfCode(std::string_view code) {
    if (code.size() != store::kCodeLength || code.find_first_not_of("01") != std::string_view::npos)
        return {};
    std::array<int, 4> digits{};
    for (const store::ChartField& field : store::kCodeFields)
        if (code[static_cast<std::size_t>(field.codePosition)] == '1')
            digits[static_cast<std::size_t>(field.squawkDigit)] += field.squawkWeight;
    std::string squawk;
    for (int digit : digits)
        squawk += static_cast<char>('0' + digit);
    return squawk;
}

} // namespace conversion
