// The altitude entry: any text either is refused or gives a multiple of
// 100 ft within 50 ft of its value, and the text the box then shows reads
// back as the same altitude.

#include "conversion/entrytext.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "altitude entry: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entry = conversion::ReadAltitudeEntry(text);
    if (!entry)
        return 0;
    if (entry->target % 100 != 0)
        broken("the target is not a multiple of 100");
    if (entry->keptAsTyped && entry->boxText)
        broken("an entry kept as typed was rewritten");

    // Whatever was accepted is a plain decimal number, so strtod reads it whole.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (std::string_view(end).find_first_not_of(" \t") != std::string_view::npos)
        broken("an accepted entry is not a decimal number");
    if (std::abs(value - entry->target) > 50.0)
        broken("the target is more than 50 ft from the entry");

    const std::string shown = entry->boxText ? *entry->boxText : text;
    const auto again = conversion::ReadAltitudeEntry(shown);
    if (!again || again->target != entry->target)
        broken("the box text does not read back as the same altitude");
    if (again->boxText && *again->boxText != shown)
        broken("the box text would be rewritten a second time");
    return 0;
}
