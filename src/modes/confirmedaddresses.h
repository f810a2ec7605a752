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
#include <string_view>
#include <unordered_set>
#include <vector>

namespace modes {

class ConfirmedAddresses {
public:
    void add(std::uint32_t address) { addresses_.insert(address); }
    bool contains(std::uint32_t address) const { return addresses_.count(address) != 0; }
    std::size_t size() const { return addresses_.size(); }
    void clear() { addresses_.clear(); }

    // Whether the message's address is to be believed: proven by its own
    // parity, or seen proven before. A proven address is kept for the
    // messages after it.
    bool confirm(const Message& message);

private:
    std::unordered_set<std::uint32_t> addresses_;
};

// What an address-parity reply's line says of its address.
inline constexpr const char* kConfirmedText = "address confirmed";
inline constexpr const char* kUnconfirmedText = "address not confirmed by a squitter";

// Whether the message's own parity proves its aircraft address.
bool ProvesAddress(const Message& message);

// Six hex digits, blanks around them ignored. Raises Error (AddressNotHex).
std::uint32_t ParseAddress(std::string_view text);
// Addresses separated by commas. Raises Error naming the entry.
std::vector<std::uint32_t> ParseAddressList(std::string_view text);
// One address a line; blank lines and "#" comments skipped. Raises Error
// naming the line by its number.
std::vector<std::uint32_t> ParseAddressFile(std::string_view text);

} // namespace modes
