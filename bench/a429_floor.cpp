// The floor for `gillham a429 -` (text output): the same lines, byte for
// byte, by the shortest path. It keys and reads the chart with the SQLCipher
// C API, keeps each row's code and squawk, then per word reads the hex,
// checks odd parity over the 32 bits, takes the label from bits 1-8 read
// backwards, the SDI, the SSM and the two's complement feet of bits 12-29,
// and writes the word's line, or the refusal on stderr. The label 203 feet
// are rounded to 100 ft, halves away from zero, to find their row. Written
// from the word layout the README gives, not from the tool's code. Only
// the 0x form: a line it cannot read ends it with status 2.
//
// Usage: a429_floor DIR < WORDS > LINES

#include "floorpassword.h"
#include "store/chartstore.h"

#include <sqlcipher/sqlite3.h>

#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kLowest = -1000;
constexpr int kTopOfCode = 126700; // rows above it repeat lower codes and never show
constexpr int kRows = (kTopOfCode - kLowest) / 100 + 1;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "a429_floor: %s\n", why.c_str());
    std::exit(2);
}

// "  code C (ORDER)  squawk S" of each row from -1000 ft up; empty for no row.
std::vector<std::string> readChart(const std::string& dir) {
    sqlite3* db = nullptr;
    const std::string path = dir + "/" + store::kDatabaseFileName;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open " + path);
    const std::string key = bench::FloorPassword(dir);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_stmt* chart = nullptr;
    if (sqlite3_prepare_v2(db, store::kChartQuery, -1, &chart, nullptr) != SQLITE_OK)
        fail(std::string("cannot read the chart: ") + sqlite3_errmsg(db));
    std::vector<std::string> rows(kRows);
    while (sqlite3_step(chart) == SQLITE_ROW) {
        const int altitude = sqlite3_column_int(chart, 0);
        if (altitude < kLowest || altitude > kTopOfCode || altitude % 100 != 0)
            continue;
        rows[static_cast<std::size_t>((altitude - kLowest) / 100)] =
            std::string("  code ") + reinterpret_cast<const char*>(sqlite3_column_text(chart, 1)) +
            " (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk " +
            reinterpret_cast<const char*>(sqlite3_column_text(chart, 13));
    }
    sqlite3_finalize(chart);
    sqlite3_close(db);
    return rows;
}

void appendNumber(std::string& out, long value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

void appendHex(std::string& out, std::uint32_t word) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    out += "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kDigits[(word >> shift) & 0xF];
}

constexpr std::array<const char*, 4> kSsmName = {"warning", "ncd", "test", "normal"};
constexpr std::array<const char*, 4> kSsmMeaning = {"failure warning", "no computed data",
                                                    "functional test", "normal operation"};

struct Floor {
    std::vector<std::string> rows;
    std::string out;
    std::string err;
    std::size_t number = 0;
    bool refused = false;

    void refuse(std::string_view line, const std::string& why) {
        err += "gillham: line ";
        appendNumber(err, static_cast<long>(number));
        err += " (";
        err += line;
        err += "): ";
        err += why;
        err += '\n';
        refused = true;
    }

    void decode(std::string_view line) {
        ++number;
        if (line.size() != 10 || line[0] != '0' || line[1] != 'x')
            fail("line " + std::to_string(number) + " is not 0x and eight hex digits");
        std::uint32_t word = 0;
        const auto parsed = std::from_chars(line.data() + 2, line.data() + 10, word, 16);
        if (parsed.ptr != line.data() + 10)
            fail("line " + std::to_string(number) + " is not 0x and eight hex digits");
        if (std::popcount(word) % 2 == 0) {
            std::string why = "parity error: ";
            appendHex(why, word);
            why += " has an even number of 1 bits (" + std::to_string(std::popcount(word)) + ")";
            refuse(line, why);
            return;
        }
        std::uint32_t label = 0;
        for (int bit = 0; bit < 8; ++bit)
            label |= ((word >> bit) & 1u) << (7 - bit);
        const std::string labelText = {static_cast<char>('0' + (label >> 6)),
                                       static_cast<char>('0' + ((label >> 3) & 7)),
                                       static_cast<char>('0' + (label & 7))};
        if (label != 0203 && label != 0204) {
            refuse(line, "label " + labelText + " is not an altitude label (203 or 204)");
            return;
        }
        const std::uint32_t ssm = (word >> 29) & 3u;
        if (ssm != 3) {
            refuse(line, std::string("SSM ") + char('0' + (ssm >> 1)) + char('0' + (ssm & 1)) +
                             " (" + kSsmMeaning[ssm] +
                             "), not normal operation: no valid altitude");
            return;
        }
        const auto field = static_cast<std::int32_t>((word >> 11) & 0x3FFFFu);
        const std::int32_t feet = field >= 0x20000 ? field - 0x40000 : field;
        appendHex(out, word);
        out += "  label ";
        out += labelText;
        out += "  SDI ";
        out += char('0' + ((word >> 8) & 3u));
        out += "  SSM ";
        out += kSsmName[ssm];
        out += "  parity ok  altitude ";
        appendNumber(out, feet);
        out += " ft";
        if (label == 0204) {
            out += " (baro-corrected)\n";
            return;
        }
        const std::int32_t rounded =
            feet >= 0 ? (feet + 50) / 100 * 100 : -((-feet + 50) / 100 * 100);
        const std::string* row = nullptr;
        if (rounded >= kLowest && rounded <= kTopOfCode &&
            !rows[static_cast<std::size_t>((rounded - kLowest) / 100)].empty())
            row = &rows[static_cast<std::size_t>((rounded - kLowest) / 100)];
        if (!row) {
            out += "  no chart row\n";
            return;
        }
        out += *row;
        if (rounded != feet) {
            out += "  (chart row ";
            appendNumber(out, rounded);
            out += " ft)";
        }
        out += '\n';
    }
};

void flush(int fd, std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0)
            fail("cannot write");
        done += static_cast<std::size_t>(wrote);
    }
    text.clear();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        fail("usage: a429_floor DIR < WORDS");
    Floor floor{readChart(argv[1]), {}, {}, 0, false};
    std::string pending;
    std::array<char, 1 << 16> block{};
    for (ssize_t n; (n = ::read(0, block.data(), block.size())) != 0;) {
        if (n < 0)
            fail("cannot read standard input");
        std::string_view rest(block.data(), static_cast<std::size_t>(n));
        for (std::size_t newline; (newline = rest.find('\n')) != std::string_view::npos;) {
            if (pending.empty()) {
                floor.decode(rest.substr(0, newline));
            } else {
                pending.append(rest.substr(0, newline));
                floor.decode(pending);
                pending.clear();
            }
            rest.remove_prefix(newline + 1);
        }
        pending.append(rest);
        if (floor.out.size() > (1U << 16))
            flush(1, floor.out);
        if (floor.err.size() > (1U << 16))
            flush(2, floor.err);
    }
    if (!pending.empty())
        floor.decode(pending);
    flush(1, floor.out);
    flush(2, floor.err);
    return floor.refused ? 1 : 0;
}
