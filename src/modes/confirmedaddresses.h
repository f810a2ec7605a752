#pragma once

// The addresses a receiver has seen proven. A reply whose parity field
// carries its address (DF0, 4, 5, 16, 20, 21, and DF11 with an interrogator
// code) has nothing to check that address against, so one damaged bit of a
// squitter's format can make it another aircraft's reply. Such an address is
// believed only when a message whose parity leaves no remainder (DF11 with
// interrogator code 0, DF17, DF18 with an ICAO address) showed it before, or
// when the user listed it.

#include "modes/modesmessage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace modes {

// One bit for each of the 2^24 addresses (2 MiB, taken at the first add): a
// batch asks once a message, and with a hash set `gillham modes -` took 243
// ms instead of 224 ms on a million messages (medians of 11 runs each).
class ConfirmedAddresses {
public:
    void add(std::uint32_t address);
    bool contains(std::uint32_t address) const {
        address &= kAddressMask;
        return !words_.empty() && (words_[address >> 6] >> (address & 63) & 1) != 0;
    }
    void clear() { words_.clear(); }

    // Whether the message's address is to be believed: proven by its own
    // parity, or seen proven before. A proven address is kept for the
    // messages after it.
    bool confirm(const Message& message);

private:
    static constexpr std::uint32_t kAddressMask = 0xFFFFFF;
    std::vector<std::uint64_t> words_;
};

// What an address-parity reply's line says of its address.
inline constexpr const char* kConfirmedText = "address confirmed";
inline constexpr const char* kUnconfirmedText = "address not confirmed by a squitter";

// Whether the message's own parity proves its aircraft address.
bool ProvesAddress(const Message& message);

// Six hex digits, blanks around them ignored. Raises Error (AddressNotHex).
std::uint32_t ParseAddress(std::string_view text);
// The address as every line and page shows it: six upper-case hex digits, "4840D6".
std::string AddressText(std::uint32_t address);
// The same six digits put at the end of `out`, for a line being built.
void AppendAddressText(std::string& out, std::uint32_t address);
// Addresses separated by commas. Raises Error naming the entry.
std::vector<std::uint32_t> ParseAddressList(std::string_view text);
// One address a line; blank lines and "#" comments skipped. Raises Error
// naming the line by its number.
std::vector<std::uint32_t> ParseAddressFile(std::string_view text);

} // namespace modes
