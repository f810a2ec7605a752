#pragma once

// The Mode S altitude and identity fields and the CRC-24 parity, written for
// the tests from the public field layouts (pulse names MSB first) and the
// parity's definition as a long division, not from the program's tables. The
// altitude of a Gillham code is the code's standard one (gillhamcode.h).

#include "conversion/gillhamcode.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modesref {

inline const std::vector<std::string> kAc13 = {"C1", "A1", "C2", "A2", "C4", "A4", "M",
                                               "B1", "Q",  "B2", "D2", "B4", "D4"};
inline const std::vector<std::string> kAc12 = {"C1", "A1", "C2", "A2", "C4", "A4",
                                               "B1", "Q",  "B2", "D2", "B4", "D4"};
inline const std::vector<std::string> kId13 = {"C1", "A1", "C2", "A2", "C4", "A4", "X",
                                               "B1", "D1", "B2", "D2", "B4", "D4"};

// Each pulse name's bit in `value`, the first name the top bit.
inline std::map<std::string, int> pulses(const std::vector<std::string>& layout, int value) {
    std::map<std::string, int> named;
    const int width = static_cast<int>(layout.size());
    for (int i = 0; i < width; ++i)
        named[layout[static_cast<std::size_t>(i)]] = (value >> (width - 1 - i)) & 1;
    return named;
}

inline int fieldOf(const std::vector<std::string>& layout, const std::map<std::string, int>& bits) {
    int value = 0;
    for (const std::string& name : layout) {
        const auto it = bits.find(name);
        value = value << 1 | (it == bits.end() ? 0 : it->second);
    }
    return value;
}

enum class Form { NotAvailable, Metric, Feet25, Gillham, Refused };

struct Answer {
    Form form = Form::Refused;
    int feet = 0;
    std::string code; // Gillham only
};

// What an AC13 or AC12 field means.
inline Answer altitude(const std::vector<std::string>& layout, int value) {
    if (value == 0)
        return {Form::NotAvailable, 0, {}};
    auto bits = pulses(layout, value);
    if (bits.count("M") && bits["M"] == 1)
        return {Form::Metric, 0, {}};
    if (bits["Q"] == 1) {
        int n = 0;
        for (const std::string& name : layout)
            if (name != "M" && name != "Q")
                n = n * 2 + bits[name];
        return {Form::Feet25, 25 * n - 1000, {}};
    }
    std::string code;
    for (const char* name : {"D2", "D4", "A1", "A2", "A4", "B1", "B2", "B4", "C1", "C2", "C4"})
        code += bits[name] ? '1' : '0';
    const auto feet = conversion::StandardAltitude(*conversion::GillhamCode::Parse(code));
    // The chart starts at -1000 ft; the two codes below it are no chart row.
    if (!feet || *feet < -1000)
        return {Form::Refused, 0, code};
    return {Form::Gillham, *feet, code};
}

// The field of a Gillham code string with Q = M = 0.
inline int gillhamField(const std::vector<std::string>& layout, const std::string& code) {
    static const std::array<const char*, 11> kOrder = {"D2", "D4", "A1", "A2", "A4", "B1",
                                                       "B2", "B4", "C1", "C2", "C4"};
    std::map<std::string, int> bits;
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        bits[kOrder[i]] = code[i] - '0';
    return fieldOf(layout, bits);
}

// The squawk an ID13 field spells: each digit its group's pulses 4 2 1.
inline std::string identity(int value) {
    auto bits = pulses(kId13, value);
    std::string squawk;
    for (char group : {'A', 'B', 'C', 'D'}) {
        const std::string g(1, group);
        squawk += static_cast<char>('0' + bits[g + "4"] * 4 + bits[g + "2"] * 2 + bits[g + "1"]);
    }
    return squawk;
}

// Parity of the message bits (0/1 values) by long division: the bits with 24
// zeros appended, divided by 1 1111 1111 1111 0100 0000 1001.
inline std::uint32_t parity(const std::vector<int>& bits) {
    std::vector<int> work = bits;
    work.resize(bits.size() + 24, 0);
    const std::uint32_t generator = 0x1FFF409;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (!work[i])
            continue;
        for (int g = 0; g < 25; ++g)
            work[i + static_cast<std::size_t>(g)] ^= static_cast<int>((generator >> (24 - g)) & 1);
    }
    std::uint32_t remainder = 0;
    for (std::size_t i = bits.size(); i < work.size(); ++i)
        remainder = remainder << 1 | static_cast<std::uint32_t>(work[i]);
    return remainder;
}

// A message's bits as upper-case hex.
inline std::string hexOf(const std::vector<int>& bits) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < bits.size(); i += 4)
        hex += digits[bits[i] * 8 + bits[i + 1] * 4 + bits[i + 2] * 2 + bits[i + 3]];
    return hex;
}

// Writes `value` into bits `first` to `last` (numbered from 1).
inline void put(std::vector<int>& bits, int first, int last, std::uint32_t value) {
    for (int bit = last; bit >= first; --bit, value >>= 1)
        bits[static_cast<std::size_t>(bit - 1)] = static_cast<int>(value & 1);
}

// A Mode S reply from `address` reporting `feet` (Q=0), built bit by bit:
// a DF4 surveillance reply, its AC13 under a parity field that is the
// parity XOR the address, or a DF17 airborne-position squitter (type code
// 11), its AC12 after the address in clear and a parity that leaves none.
inline std::string replyAt(int df, std::uint32_t address, int feet) {
    const std::string code = conversion::StandardCode(feet)->text();
    std::vector<int> bits(df == 4 ? 56 : 112, 0);
    put(bits, 1, 5, static_cast<std::uint32_t>(df));
    if (df == 4) {
        put(bits, 20, 32, static_cast<std::uint32_t>(gillhamField(kAc13, code)));
    } else {
        put(bits, 6, 8, 5);
        put(bits, 9, 32, address);
        put(bits, 33, 37, 11);
        put(bits, 41, 52, static_cast<std::uint32_t>(gillhamField(kAc12, code)));
    }
    const std::size_t data = bits.size() - 24;
    const std::uint32_t remainder =
        parity(std::vector<int>(bits.begin(), bits.begin() + static_cast<long>(data)));
    put(bits, static_cast<int>(data) + 1, static_cast<int>(bits.size()),
        df == 4 ? remainder ^ address : remainder);
    return hexOf(bits);
}

} // namespace modesref
