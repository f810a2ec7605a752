// Arbitrary bytes as an unencrypted chart database: the engine's page and
// schema parser behind the record layer, without the cost of a key.

#include "chartfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzchart::OpenAsChart(data, size, fuzzchart::Key::None);
    return 0;
}
