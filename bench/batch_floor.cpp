// The floor for the conversions of `gillham alt|squawk|code`: the same
// answers, byte for byte, by the shortest path. It opens and keys the chart
// with the SQLCipher C API, reads the chart query once into three tables (by
// altitude, squawk and code) holding each finished result line, then streams
// standard input as the tool does, a line at a time through stdio, and
// answers every value (a line without its comment from '#' and the blanks
// around it; a line left empty is skipped) as it comes: its result line on
// stdout, or "gillham: line N (TEXT): REASON" on stderr. Written from the
// rules the README gives, not from the tool's code, so benchmarks that
// compare its output with the tool's also check the tool.
//
// Usage: batch_floor alt|squawk|code DIR -      (one value per line of stdin)
//        batch_floor alt|squawk|code DIR TEXT   (one value, as `gillham alt TEXT`)
// Exits 0 when every value was answered, 1 when any was refused.

#include "floorpassword.h"
#include "store/chartstore.h"

#include <sqlcipher/sqlite3.h>

#include <stdio_ext.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kLowest = -1000;
constexpr int kTopOfCode = 126700; // rows above it repeat lower codes and never show
constexpr int kAltitudeSlots = (kTopOfCode - kLowest) / 100 + 1;

enum class Mode { Altitude, Squawk, Code };

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "batch_floor: %s\n", why.c_str());
    std::exit(2);
}

std::string password(const std::string& dir) {
    std::string key = bench::FloorPassword(dir);
    if (key.empty())
        fail("no password setting in " + dir);
    return key;
}

// The table slots of each key; -1 when the text names none.
int squawkSlot(std::string_view text) {
    if (text.size() != 4)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '7')
            return -1;
        value = value * 8 + (c - '0');
    }
    return value;
}
int codeSlot(std::string_view text) {
    if (text.size() != 11)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c != '0' && c != '1')
            return -1;
        value = value * 2 + (c - '0');
    }
    return value;
}

struct Tables {
    std::vector<std::string> byAltitude = std::vector<std::string>(kAltitudeSlots);
    std::vector<std::string> bySquawk = std::vector<std::string>(4096);
    std::vector<std::string> byCode = std::vector<std::string>(2048);
};

// The result line of a row: the pulses A1..C4, D1 (never set), D2, D4.
std::string resultLine(int altitude, const std::string& code, const std::string& squawk) {
    static constexpr std::array<const char*, 11> kNames = {"A1", "A2", "A4", "B1", "B2", "B4",
                                                           "C1", "C2", "C4", "D2", "D4"};
    // Where each of them stands in the code text D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
    static constexpr std::array<int, 11> kInCode = {2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1};
    std::string line = "altitude " + std::to_string(altitude) + " ft  pulses";
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (i == 9)
            line += " D1=0";
        line += std::string(" ") + kNames[i] + "=" + code[static_cast<std::size_t>(kInCode[i])];
    }
    return line + "  code " + code + " (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk " + squawk + "\n";
}

Tables readChart(const std::string& dir) {
    sqlite3* db = nullptr;
    const std::string path = dir + "/" + store::kDatabaseFileName;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open " + path);
    const std::string key = password(dir);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_stmt* chart = nullptr;
    if (sqlite3_prepare_v2(db, store::kChartQuery, -1, &chart, nullptr) != SQLITE_OK)
        fail(std::string("cannot read the chart: ") + sqlite3_errmsg(db));
    Tables tables;
    // Ascending altitude: a later row of the same key is the one shown.
    while (sqlite3_step(chart) == SQLITE_ROW) {
        const int altitude = sqlite3_column_int(chart, 0);
        const std::string code = reinterpret_cast<const char*>(sqlite3_column_text(chart, 1));
        const std::string squawk = reinterpret_cast<const char*>(sqlite3_column_text(chart, 13));
        if (altitude > kTopOfCode || altitude < kLowest || altitude % 100 != 0)
            continue;
        const std::string line = resultLine(altitude, code, squawk);
        tables.byAltitude[static_cast<std::size_t>((altitude - kLowest) / 100)] = line;
        if (const int s = squawkSlot(squawk); s >= 0)
            tables.bySquawk[static_cast<std::size_t>(s)] = line;
        if (const int c = codeSlot(code); c >= 0)
            tables.byCode[static_cast<std::size_t>(c)] = line;
    }
    sqlite3_finalize(chart);
    sqlite3_close(db);
    return tables;
}

struct Answer {
    const std::string* line = nullptr; // the result, or
    std::string refusal;               // why there is none
};

bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// An altitude: [blanks][sign]digits[.digits][blanks]. A whole number as typed
// keeps its text in the message when it names hundreds; any other is rounded
// to the nearest 100 ft, halves away from zero, and named rounded.
Answer altitude(const Tables& tables, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t whole = 0;
    std::size_t digits = 0;
    bool tooBig = false;
    for (; i < text.size() && digit(text[i]); ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        tooBig = tooBig || whole > 2147483648LL;
        if (tooBig)
            whole = 2147483649LL;
    }
    bool point = false;
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        point = true;
        for (++i; i < text.size() && digit(text[i]); ++i)
            ++fraction;
    }
    const std::size_t end = i;
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i != text.size() || digits + fraction == 0 || tooBig || (!negative && whole > 2147483647))
        return {nullptr, "not a number of feet"};
    const std::int64_t rounded =
        (negative ? -1 : 1) * (whole - whole % 100 + (whole % 100 >= 50 ? 100 : 0));
    if (rounded >= kLowest && rounded <= kTopOfCode) {
        const std::string& line =
            tables.byAltitude[static_cast<std::size_t>((rounded - kLowest) / 100)];
        if (!line.empty())
            return {&line, {}};
    }
    const bool asTyped = !point && end == text.size() && whole >= 100 && whole % 100 == 0;
    const std::string named = asTyped ? std::string(text) : std::to_string(rounded);
    return {nullptr, "There is no Gillham Grey Code representing " + named + " feet"};
}

// A squawk: four octal digits. Read left to right, the first four characters
// tell a non-digit from an 8 or 9; more than four is too long.
Answer squawk(const Tables& tables, std::string_view text) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (i >= text.size() || !digit(text[i]))
            return {nullptr, "squawk must be four octal digits"};
        if (text[i] > '7')
            return {nullptr,
                    "The squawk codes represent Octal Numbers and cannot exceed the value of 7"};
    }
    if (text.size() > 4)
        return {nullptr, "The squawk code can only consist of 4 digits"};
    const std::string& line = tables.bySquawk[static_cast<std::size_t>(squawkSlot(text))];
    if (line.empty())
        return {nullptr, "The selected squawk code " + std::string(text) +
                             " does not exist in the Gillham Gray Code scale, please try again."};
    return {&line, {}};
}

Answer code(const Tables& tables, std::string_view text) {
    const int slot = codeSlot(text);
    if (slot < 0)
        return {nullptr,
                "code must be eleven 0/1 digits in the order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4"};
    const std::string& line = tables.byCode[static_cast<std::size_t>(slot)];
    if (line.empty())
        return {nullptr,
                "The Code selection does not correspond to a known Gillham Gray Code Value"};
    return {&line, {}};
}

Answer answer(Mode mode, const Tables& tables, std::string_view text) {
    if (mode == Mode::Altitude)
        return altitude(tables, text);
    if (mode == Mode::Squawk)
        return squawk(tables, text);
    return code(tables, text);
}

// A refused value as messages quote it: control bytes as \xNN, and past 80
// bytes (cut where no UTF-8 character is split) its length instead.
std::string quoted(std::string_view text) {
    std::size_t keep = text.size();
    if (keep > 80) {
        keep = 80;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string shown;
    for (std::size_t i = 0; i < keep; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            constexpr std::string_view kHex = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += text[i];
        }
    }
    if (keep < text.size())
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            fail("cannot write");
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        fail("usage: batch_floor alt|squawk|code DIR TEXT|-");
    const std::string_view name = argv[1];
    const Mode mode = name == "alt"      ? Mode::Altitude
                      : name == "squawk" ? Mode::Squawk
                      : name == "code"   ? Mode::Code
                                         : (fail("no mode " + std::string(name)), Mode::Code);
    const Tables tables = readChart(argv[2]);

    if (std::strcmp(argv[3], "-") != 0) {
        const Answer one = answer(mode, tables, argv[3]);
        if (one.line)
            writeAll(1, *one.line);
        else
            writeAll(2, "gillham: " + quoted(argv[3]) + ": " + one.refusal + "\n");
        return one.line ? 0 : 1;
    }

    // Line by line through stdio, as the tool streams them: each answer
    // written as soon as it is found, both outputs fully buffered in 64 KiB
    // (as the tool buffers both when they are no terminal), and no stream
    // locked per call, as one thread needs none.
    for (FILE* stream : {stdin, stdout, stderr})
        __fsetlocking(stream, FSETLOCKING_BYCALLER);
    static std::array<char, 1 << 16> outBuffer{};
    static std::array<char, 1 << 16> errBuffer{};
    std::setvbuf(stdout, outBuffer.data(), _IOFBF, outBuffer.size());
    std::setvbuf(stderr, errBuffer.data(), _IOFBF, errBuffer.size());
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t number = 0;
    bool refused = false;
    const auto refuse = [&](std::string_view line, const std::string& reason) {
        refused = true;
        const std::string message =
            "gillham: line " + std::to_string(number) + " (" + quoted(line) + "): " + reason + "\n";
        std::fwrite(message.data(), 1, message.size(), stderr);
    };
    for (ssize_t got; (got = ::getline(&buffer, &capacity, stdin)) >= 0;) {
        std::string_view line(buffer, static_cast<std::size_t>(got));
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++number;
        if (line.size() > (std::size_t{1} << 20)) {
            refuse(line, "longer than a batch line can be");
            continue;
        }
        // A '#' starts a comment; the value is what is left without the
        // blanks around it, and a line with none is skipped.
        line = line.substr(0, line.find('#'));
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!line.empty() && blank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && blank(line.back()))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const Answer a = answer(mode, tables, line);
        if (a.line)
            std::fwrite(a.line->data(), 1, a.line->size(), stdout);
        else
            refuse(line, a.refusal);
    }
    std::free(buffer);
    if (std::ferror(stdin) || std::fflush(stdout) != 0 || std::fflush(stderr) != 0)
        fail("cannot read or write");
    return refused ? 1 : 0;
}
