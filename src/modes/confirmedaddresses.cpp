#include "modes/confirmedaddresses.h"

#include "common/textutil.h"
#include "modes/modeserror.h"

#include <array>
#include <string>

namespace modes {

bool ProvesAddress(const Message& message) {
    return message.parity == Parity::Ok && message.addressType == AddressType::Icao;
}

void ConfirmedAddresses::add(std::uint32_t address) {
    if (words_.empty())
        words_.resize((kAddressMask + 1) / 64);
    address &= kAddressMask;
    words_[address >> 6] |= std::uint64_t{1} << (address & 63);
}

bool ConfirmedAddresses::confirm(const Message& message) {
    if (message.parity == Parity::Ok) {
        if (ProvesAddress(message))
            add(message.address);
        // A squitter's address is in clear under a parity that checks it.
        return true;
    }
    return contains(message.address);
}

std::uint32_t ParseAddress(std::string_view text) {
    const std::string_view digits = common::Trimmed(text);
    const auto address = digits.size() == 6 ? common::ReadHex(digits, 24) : std::nullopt;
    if (!address)
        throw Error(ErrorKind::AddressNotHex,
                    "'" + common::ShownInput(digits) + "' is not an address (six hex digits)");
    return static_cast<std::uint32_t>(*address);
}

std::string AddressText(std::uint32_t address) {
    std::string text;
    AppendAddressText(text, address);
    return text;
}

void AppendAddressText(std::string& out, std::uint32_t address) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::array<char, 6> digits{};
    for (std::size_t i = 0; i < digits.size(); ++i)
        digits[i] = kDigits[(address >> (20 - 4 * i)) & 0xF];
    out.append(digits.data(), digits.size());
}

std::vector<std::uint32_t> ParseAddressList(std::string_view text) {
    std::vector<std::uint32_t> addresses;
    while (true) {
        const auto comma = text.find(',');
        addresses.push_back(ParseAddress(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            return addresses;
        text.remove_prefix(comma + 1);
    }
}

std::vector<std::uint32_t> ParseAddressFile(std::string_view text) {
    std::vector<std::uint32_t> addresses;
    int number = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto hash = line.find('#');
        const std::string_view entry = common::Trimmed(line.substr(0, hash));
        if (entry.empty())
            continue;
        try {
            addresses.push_back(ParseAddress(entry));
        } catch (const Error& e) {
            throw Error(ErrorKind::AddressNotHex,
                        "line " + std::to_string(number) + ": " + e.what());
        }
    }
    return addresses;
}

} // namespace modes
