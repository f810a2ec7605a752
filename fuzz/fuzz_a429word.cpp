// ARINC 429 word texts: any text is read or refused with the library's
// error, and a word read comes back the same through each of its written
// forms; its decode agrees with its fields and with the word Encode makes.

#include "a429/a429error.h"
#include "a429/a429word.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "ARINC 429 word: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t word = 0;
    try {
        word = a429::ParseWord(text);
    } catch (const a429::Error&) {
        return 0;
    }
    if (!a429::HasWordShape(text))
        broken("a word was read from a text without a word's shape");
    if (a429::ParseWord(a429::WordHex(word)) != word ||
        a429::ParseWord(a429::WordBits(word)) != word ||
        a429::ParseWord(a429::WordFields(word)) != word)
        broken("a word's written forms read back differently");
    const a429::Decoded decoded = a429::Decode(word);
    if (decoded.parityOk != (std::popcount(word) % 2 == 1))
        broken("the parity verdict disagrees with the count of 1 bits");
    if (decoded.verdict != a429::Verdict::Altitude) {
        if (a429::Refusal(decoded).empty())
            broken("a refused word says nothing");
        return 0;
    }
    if (decoded.feet < a429::kLowestFeet || decoded.feet > a429::kHighestFeet)
        broken("an altitude beyond the word's range");
    // Encode writes the pad bit 11 as 0 and makes the parity; with the pad
    // cleared the parity bit flips when the pad was set.
    const std::uint32_t made = a429::Encode(decoded.feet, decoded.label, decoded.sdi, decoded.ssm);
    const std::uint32_t padded = (word & 0x400u) ? (word & ~0x400u) ^ 0x80000000u : word;
    if (made != padded)
        broken("the decoded fields do not make the word again");
    return 0;
}
