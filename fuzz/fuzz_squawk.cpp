// The squawk entry checks: each verdict must agree with the characters it
// names, for any text.

#include "conversion/entrytext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "squawk check: %s\n", what);
    std::abort();
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto verdict = conversion::CheckSquawkEntry(text);

    // The first of the four places that is not an octal digit decides.
    std::size_t first = 0;
    while (first < 4 && first < text.size() && isOctal(text[first]))
        ++first;
    using conversion::SquawkCheck;
    if (first == 4) {
        if (verdict != (text.size() == 4 ? SquawkCheck::Ok : SquawkCheck::TooLong))
            broken("four octal digits were judged wrongly");
    } else if (first < text.size() && isDigit(text[first])) {
        if (verdict != SquawkCheck::NotOctal)
            broken("an 8 or 9 was not called out");
    } else if (verdict != SquawkCheck::NotANumber) {
        broken("a non-digit or a short text passed");
    }
    return 0;
}
