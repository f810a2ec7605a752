// The floor for `gillham modes -` (text output): the same lines, byte for
// byte, by the shortest path. Per message it reads the hex, runs the CRC-24
// (generator 0xFFF409) over it, and decodes the field the format carries:
// AC13 (DF0, DF4, DF16, DF20), ID13 (DF5, DF21) or, in an extended
// squitter's airborne position (DF17/DF18, type codes 9 to 18), AC12. The
// Gillham decoding is written from the code's definition: D2..B4 a reflected
// binary count of 500 ft, C1 C2 C4 a five-state count of 100 ft that runs
// backwards in odd 500 ft steps. An address-parity reply is confirmed when
// a DF17 earlier in the input carried its address. A line that is no
// message (a digit that is no hex digit, a length of neither 14 nor 28
// digits), a squitter whose parity leaves a remainder and a Gillham field
// naming no altitude are refused on stderr, as the tool words them. Only
// what the benchmark's messages need: a line it cannot read (DF11, DF18
// among them) ends it with status 2.
//
// Usage: modes_floor < MESSAGES > LINES 2> REFUSALS   (exit 1 when any was refused)

#include "benchinputs.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "modes_floor: %s\n", why.c_str());
    std::exit(2);
}

// Each byte's value as a hex digit, or -1.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
    std::array<std::int8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                            : -1);
    return table;
}();
int hexValue(char c) {
    return kHexValue[static_cast<unsigned char>(c)];
}

// Bits `first` to `last` (from 1, the first bit; at most 32 of them) of a
// message.
int bits(const std::uint8_t* m, int first, int last) {
    std::uint64_t v = 0;
    for (int i = (first - 1) / 8; i <= (last - 1) / 8; ++i)
        v = v << 8 | m[i];
    const int shift = 7 - (last - 1) % 8;
    return static_cast<int>((v >> shift) & ((std::uint64_t{1} << (last - first + 1)) - 1));
}

int grayToBinary(int g) {
    int b = 0;
    for (; g != 0; g >>= 1)
        b ^= g;
    return b;
}

struct Pulses {
    int a1, a2, a4, b1, b2, b4, c1, c2, c4, d2, d4;
    int d1 = 0; // in an identity only
};

// Gillham pulses to feet; false for a pattern that names no altitude.
bool gillhamFeet(const Pulses& p, long& feet) {
    const int fiveHundreds = grayToBinary(p.d2 << 7 | p.d4 << 6 | p.a1 << 5 | p.a2 << 4 |
                                          p.a4 << 3 | p.b1 << 2 | p.b2 << 1 | p.b4);
    int hundreds = grayToBinary(p.c1 << 2 | p.c2 << 1 | p.c4);
    if (hundreds == 0 || hundreds == 5 || hundreds == 6)
        return false;
    if (hundreds == 7)
        hundreds = 5;
    if (fiveHundreds % 2 == 1)
        hundreds = 6 - hundreds;
    feet = fiveHundreds * 500L + hundreds * 100L - 1300;
    return true;
}

std::string squawkOf(const Pulses& p) {
    std::string s(4, '0');
    s[0] = static_cast<char>('0' + (p.a4 << 2 | p.a2 << 1 | p.a1));
    s[1] = static_cast<char>('0' + (p.b4 << 2 | p.b2 << 1 | p.b1));
    s[2] = static_cast<char>('0' + (p.c4 << 2 | p.c2 << 1 | p.c1));
    s[3] = static_cast<char>('0' + (p.d4 << 2 | p.d2 << 1 | p.d1));
    return s;
}

void appendNumber(std::string& out, long value);

// Why the line last read was refused.
std::string refusal;

// An altitude field of 13 bits (with M) or 12 (without), bits in the order
// C1 A1 C2 A2 C4 A4 [M] B1 Q B2 D2 B4 D4; false, the refusal set, for
// Gillham pulses that name no altitude.
bool appendAltitude(std::string& out, int field, bool hasM) {
    const int width = hasM ? 13 : 12;
    auto at = [&](int position) { return (field >> (width - position)) & 1; }; // from 1
    if (field == 0) {
        out += "altitude not available";
        return true;
    }
    if (hasM && at(7) == 1) {
        out += "metric altitude (M=1), not decoded";
        return true;
    }
    const int q = hasM ? 9 : 8;
    if (at(q) == 1) {
        int n = 0;
        for (int position = 1; position <= width; ++position)
            if (position != q && !(hasM && position == 7))
                n = n * 2 + at(position);
        out += "altitude ";
        appendNumber(out, n * 25L - 1000);
        out += " ft (25 ft, Q=1)";
        return true;
    }
    const int s = hasM ? 1 : 0; // the M bit shifts the pulses after A4
    const Pulses p{at(2), at(4), at(6), at(7 + s),  at(9 + s), at(11 + s),
                   at(1), at(3), at(5), at(10 + s), at(12 + s)};
    const std::array<int, 11> code = {p.d2, p.d4, p.a1, p.a2, p.a4, p.b1,
                                      p.b2, p.b4, p.c1, p.c2, p.c4};
    long feet = 0;
    if (!gillhamFeet(p, feet)) {
        refusal = "Gillham pulses ";
        for (const int pulse : code)
            refusal += static_cast<char>('0' + pulse);
        refusal += " (Q=0): C1 C2 C4 = ";
        for (const int pulse : {p.c1, p.c2, p.c4})
            refusal += static_cast<char>('0' + pulse);
        refusal += " is no 100-ft state";
        return false;
    }
    out += "altitude ";
    appendNumber(out, feet);
    out += " ft (Gillham, Q=0, code ";
    for (const int pulse : code)
        out += static_cast<char>('0' + pulse);
    out += " [D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4], squawk ";
    out += squawkOf(p);
    out += ')';
    return true;
}

void appendNumber(std::string& out, long value) {
    std::array<char, 24> digits{};
    out.append(digits.data(),
               std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

void appendAddress(std::string& out, std::uint32_t address) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kDigits[(address >> shift) & 0xF];
}

// The addresses DF17 squitters proved, one bit each.
std::vector<bool> proven(std::size_t{1} << 24);

// A message's line appended to `out`; false, the refusal set, when the
// message is refused (what it appended is then to be dropped).
bool decode(std::string& out, std::string_view text) {
    if (text.size() > 2 && text.front() == '*' && text.back() == ';')
        text = text.substr(1, text.size() - 2);
    else if (text.size() > 14 && text.front() == '@' && text.back() == ';')
        text = text.substr(13, text.size() - 14);
    int all = 0; // negative when any is no hex digit
    for (const char c : text)
        all |= hexValue(c);
    for (std::size_t i = 0; all < 0 && i < text.size(); ++i) {
        if (hexValue(text[i]) < 0) {
            refusal = std::string("'") + text[i] + "' at digit " + std::to_string(i + 1) +
                      " is not a hex digit";
            return false;
        }
    }
    if (text.size() != 14 && text.size() != 28) {
        refusal = "message has " + std::to_string(text.size()) +
                  " hex digits; a Mode S message has 14 or 28";
        return false;
    }
    std::array<std::uint8_t, 14> m{};
    const std::size_t length = text.size() / 2;
    for (std::size_t i = 0; i < length; ++i)
        m[i] = static_cast<std::uint8_t>(hexValue(text[2 * i]) << 4 | hexValue(text[2 * i + 1]));
    const int df = bits(m.data(), 1, 5);
    const std::uint32_t parity = static_cast<std::uint32_t>(m[length - 3]) << 16 |
                                 static_cast<std::uint32_t>(m[length - 2]) << 8 | m[length - 1];
    const std::uint32_t remainder = bench::ModeSParity(m.data(), length - 3) ^ parity;
    out += "DF";
    appendNumber(out, df);
    if (df == 17) {
        if (length != 14)
            fail("a short DF17");
        if (remainder != 0) {
            refusal = "bad CRC: DF17 parity leaves a remainder; not repaired";
            return false;
        }
        const auto address = static_cast<std::uint32_t>(bits(m.data(), 9, 32));
        out += "  address ";
        appendAddress(out, address);
        out += "  ";
        const int typeCode = bits(m.data(), 33, 37);
        const int ac12 = bits(m.data(), 41, 52);
        if ((typeCode >= 9 && typeCode <= 18) || (typeCode == 0 && ac12 != 0)) {
            if (!appendAltitude(out, ac12, false))
                return false;
            if (typeCode == 0)
                out += ", no position";
        } else {
            out += "type code ";
            appendNumber(out, typeCode);
            out += typeCode == 0                      ? ", no position, no altitude"
                   : typeCode >= 20 && typeCode <= 22 ? ", GNSS height, no barometric altitude"
                                                      : ", no barometric altitude";
        }
        out += "  CRC ok\n";
        proven[address] = true;
        return true;
    }
    const bool longFormat = df >= 16;
    if (length != (longFormat ? 14U : 7U))
        fail("wrong length for DF" + std::to_string(df));
    out += "  address ";
    appendAddress(out, remainder);
    out += "  ";
    const int field = bits(m.data(), 20, 32);
    if (df == 0 || df == 4 || df == 16 || df == 20) {
        if (!appendAltitude(out, field, true))
            return false;
    } else if (df == 5 || df == 21) {
        auto at = [&](int position) { return (field >> (13 - position)) & 1; };
        // C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4
        const Pulses p{at(2), at(4), at(6), at(8),  at(10), at(12),
                       at(1), at(3), at(5), at(11), at(13), at(9)};
        out += "identity squawk ";
        out += squawkOf(p);
    } else {
        fail("format DF" + std::to_string(df));
    }
    out += proven[remainder] ? "  CRC gives the address  address confirmed\n"
                             : "  CRC gives the address  address not confirmed by a squitter\n";
    return true;
}

void flush(int fd, std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0)
            fail("cannot write");
        done += static_cast<std::size_t>(wrote);
    }
    text.clear();
}

std::string out;
std::string err;
std::size_t number = 0;
bool refusedAny = false;

// One line of the input: its message's line on stdout, or its refusal as
// "gillham: line N (TEXT): REASON" on stderr.
void decodeLine(std::string_view line) {
    ++number;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    const std::size_t before = out.size();
    if (decode(out, line))
        return;
    out.resize(before);
    refusedAny = true;
    err += "gillham: line ";
    appendNumber(err, static_cast<long>(number));
    err += " (";
    err += line;
    err += "): ";
    err += refusal;
    err += '\n';
}

} // namespace

int main() {
    std::string pending;
    std::array<char, 1 << 16> block{};
    for (ssize_t n; (n = ::read(0, block.data(), block.size())) != 0;) {
        if (n < 0)
            fail("cannot read standard input");
        std::string_view rest(block.data(), static_cast<std::size_t>(n));
        for (std::size_t newline; (newline = rest.find('\n')) != std::string_view::npos;) {
            if (pending.empty()) {
                decodeLine(rest.substr(0, newline));
            } else {
                pending.append(rest.substr(0, newline));
                decodeLine(pending);
                pending.clear();
            }
            rest.remove_prefix(newline + 1);
        }
        pending.append(rest);
        if (out.size() > (1U << 16))
            flush(1, out);
        if (err.size() > (1U << 16))
            flush(2, err);
    }
    if (!pending.empty())
        decodeLine(pending);
    flush(1, out);
    flush(2, err);
    return refusedAny ? 1 : 0;
}
