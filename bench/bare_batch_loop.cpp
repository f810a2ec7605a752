// The floor for the batch conversions: the least a program can do per line.
// It reads the chart once from a CSV file (as `gillham chart --format csv`
// writes it), precomputes each row's output line, then for every line of
// standard input reads it, turns it into a table index (altitude / 100, the
// 12-bit squawk or the 11-bit code) and writes the precomputed line. No
// rounding, no messages: a line it cannot index is written as an empty line.
//
// Usage: bare_batch_loop alt|squawk|code CHART.csv < LINES > OUTPUT

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLowestAltitude = -1000;
constexpr int kHighestAltitude = 126700; // the code has no D1 and ends here
constexpr int kAltitudeSlots = (kHighestAltitude - kLowestAltitude) / 100 + 1;

struct Row {
    int altitude = 0;
    std::string code;   // D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
    std::string squawk; // four octal digits
};

// The conversion line, pulses in the order they are written.
std::string lineOf(const Row& row) {
    // Index of each written pulse A1 A2 A4 B1 B2 B4 C1 C2 C4 in the code string.
    constexpr std::array<int, 9> kAtoC = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    constexpr std::array<const char*, 9> kNames = {"A1", "A2", "A4", "B1", "B2",
                                                   "B4", "C1", "C2", "C4"};
    std::string line = "altitude " + std::to_string(row.altitude) + " ft  pulses";
    for (std::size_t i = 0; i < kAtoC.size(); ++i)
        line += std::string(" ") + kNames[i] + "=" + row.code[kAtoC[i]];
    line += std::string(" D1=0 D2=") + row.code[0] + " D4=" + row.code[1];
    line += "  code " + row.code + "  squawk " + row.squawk + "\n";
    return line;
}

std::vector<Row> readChart(const char* path) {
    std::ifstream in(path);
    std::string text;
    std::vector<Row> rows;
    std::getline(in, text); // the header
    while (std::getline(in, text)) {
        std::stringstream fields(text);
        std::string altitude;
        std::string code;
        std::getline(fields, altitude, ',');
        std::getline(fields, code, ',');
        std::string squawk;
        for (std::string field; std::getline(fields, field, ',');)
            squawk = field;
        rows.push_back({std::atoi(altitude.c_str()), code, squawk});
    }
    return rows;
}

int indexOf(const char* mode, const char* text) {
    if (std::strcmp(mode, "alt") == 0) {
        char* end = nullptr;
        const long feet = std::strtol(text, &end, 10);
        if (end == text || feet < kLowestAltitude || feet > kHighestAltitude)
            return -1;
        return static_cast<int>((feet - kLowestAltitude) / 100);
    }
    int value = 0;
    const bool octal = std::strcmp(mode, "squawk") == 0;
    const int digits = octal ? 4 : 11;
    for (int i = 0; i < digits; ++i) {
        const int digit = text[i] - '0';
        if (digit < 0 || digit > (octal ? 7 : 1))
            return -1;
        value = value * (octal ? 8 : 2) + digit;
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "alt") != 0 && std::strcmp(argv[1], "squawk") != 0 &&
                      std::strcmp(argv[1], "code") != 0)) {
        std::fputs("usage: bare_batch_loop alt|squawk|code CHART.csv < LINES > OUTPUT\n", stderr);
        return 2;
    }
    const char* mode = argv[1];
    const std::size_t slots = std::strcmp(mode, "alt") == 0      ? kAltitudeSlots
                              : std::strcmp(mode, "squawk") == 0 ? 4096
                                                                 : 2048;
    std::vector<std::string> table(slots, "\n");
    // Ascending altitude, the last row of a value wins, as the chart's scan.
    for (const Row& row : readChart(argv[2])) {
        if (row.altitude > kHighestAltitude || row.code.size() != 11 || row.squawk.size() != 4)
            continue;
        const std::string key = std::strcmp(mode, "alt") == 0      ? std::to_string(row.altitude)
                                : std::strcmp(mode, "squawk") == 0 ? row.squawk
                                                                   : row.code;
        const int index = indexOf(mode, key.c_str());
        if (index >= 0)
            table[static_cast<std::size_t>(index)] = lineOf(row);
    }

    const std::string unindexed = "\n";
    std::array<char, 256> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), stdin) != nullptr) {
        const int index = indexOf(mode, line.data());
        const std::string& out = index >= 0 ? table[static_cast<std::size_t>(index)] : unindexed;
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}
