// Arbitrary bytes as the chart database opened with the password setting,
// exactly as the conversion window opens it. Each open derives the key
// afresh, so this target runs far fewer inputs than the others.

#include "chartfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzchart::OpenAsChart(data, size, fuzzchart::Key::PasswordSetting);
    return 0;
}
