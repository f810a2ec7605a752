// A code bit box's text after any edit: always "0" or "1"; only a text that
// is no number keeps the previous digit, and a short number gives the digit
// of its value rounded half to even.

#include "conversion/entrytext.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "bit text: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string afterZero = conversion::NormaliseBitText(text, "0");
    const std::string afterOne = conversion::NormaliseBitText(text, "1");
    for (const std::string* digit : {&afterZero, &afterOne})
        if (*digit != "0" && *digit != "1")
            broken("the box would hold something other than 0 or 1");
    if (afterZero != afterOne) {
        if (afterZero != "0" || afterOne != "1")
            broken("a text that is no number did not keep the previous digit");
        return 0;
    }
    if (conversion::NormaliseBitText(afterZero, "0") != afterZero)
        broken("the digit itself does not stay");

    // Short texts are exact in a double, so their rounded value can judge.
    if (text.empty() || text.size() > 12)
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (std::string(end).find_first_not_of(" \t") != std::string::npos)
        broken("a number was accepted that is no decimal number");
    std::fesetround(FE_TONEAREST);
    const std::string expected = std::nearbyint(value) >= 1 ? "1" : "0";
    if (afterZero != expected)
        broken("the digit does not follow the rounded value");
    return 0;
}
