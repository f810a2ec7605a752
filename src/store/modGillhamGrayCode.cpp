#include "store/modGillhamGrayCode.h"

#include <array>
#include <cstdint>

namespace store {

namespace {

// A pulse is switched by its own counter. The 100-ft pulses have one switch
// value per state; the 500-ft pulses toggle on one value in either state.
struct Pulse {
    bool on;
    std::int16_t counter;
    std::int16_t offToOn;
    std::int16_t onToOff;

    void advance() {
        ++counter;
        const std::int16_t switchAt = on ? onToOff : offToOn;
        if (counter == switchAt) {
            on = !on;
            counter = 1;
        }
    }
    char bit() const { return on ? '1' : '0'; }
};

enum PulseIndex { C4, C2, C1, B4, B2, B1, A4, A2, A1, D4, D2, kPulseCount };

// In update order: C4, C2, C1, B4, B2, B1, A4, A2, A1, D4, D2.
std::array<Pulse, kPulseCount> startPulses() {
    return {{
        {false, 0, 7, 5},         // C4
        {true, 1, 3, 4},          // C2
        {false, 5, 7, 5},         // C1
        {false, 7, 11, 11},       // B4
        {false, 12, 21, 21},      // B2
        {false, 22, 41, 41},      // B1
        {false, 42, 81, 81},      // A4
        {false, 82, 161, 161},    // A2
        {false, 162, 321, 321},   // A1
        {false, 322, 641, 641},   // D4
        {false, 642, 1281, 1281}, // D2
    }};
}

std::string group(const Pulse& four, const Pulse& two, char one) {
    return std::string{four.bit(), two.bit(), one};
}

} // namespace

std::string BitsToOctalDigit(const std::string& bits) {
    static constexpr std::array<const char*, 8> kPatterns = {"000", "001", "010", "011",
                                                             "100", "101", "110", "111"};
    for (std::size_t digit = 0; digit < kPatterns.size(); ++digit)
        if (bits == kPatterns[digit])
            return {static_cast<char>('0' + digit)};
    return {};
}

std::vector<GeneratorRow> GeneratorRun() {
    std::vector<GeneratorRow> rows;
    rows.reserve(kChartRowCount);
    std::int32_t altitude = kChartBottomAltitude - 100;
    auto p = startPulses();
    for (std::int32_t row = 1; row <= kChartRowCount; ++row) {
        altitude += 100;
        for (Pulse& pulse : p)
            pulse.advance();

        GeneratorRow& out = rows.emplace_back();
        out.altitude = altitude;
        out.gillham = {p[D2].bit(), p[D4].bit(), p[A1].bit(), p[A2].bit(), p[A4].bit(), p[B1].bit(),
                       p[B2].bit(), p[B4].bit(), p[C1].bit(), p[C2].bit(), p[C4].bit()};
        out.squawk = BitsToOctalDigit(group(p[A4], p[A2], p[A1].bit())) +
                     BitsToOctalDigit(group(p[B4], p[B2], p[B1].bit())) +
                     BitsToOctalDigit(group(p[C4], p[C2], p[C1].bit())) +
                     BitsToOctalDigit(group(p[D4], p[D2], '0'));
        for (std::size_t i = 0; i < kCodeLength; ++i)
            out.bits[i] = out.gillham[i] == '1' ? 1 : 0;
    }
    return rows;
}

void AppendGeneratorRun(Connection& connection) {
    Statement insert(connection.database(), kChartInsert);
    for (const GeneratorRow& row : GeneratorRun()) {
        // Bound in the order of kChartFields: altitude, code, its pulses, squawk.
        int index = 1;
        insert.bind(index++, std::int64_t{row.altitude});
        insert.bind(index++, row.gillham);
        for (const std::uint8_t bit : row.bits)
            insert.bind(index++, std::int64_t{bit});
        insert.bind(index++, row.squawk);
        try {
            insert.step();
        } catch (const Error& e) {
            throw Error(e.kind(),
                        std::string("cannot store the new row in tblGillhamChart: ") + e.what(),
                        e.engineCode());
        }
        insert.reset();
    }
}

void GenerateChart(const AppDirectory& appDir) {
    const auto writer = LockChartForWriting(appDir);
    auto connection = OpenChartConnection(appDir, Connection::Access::ReadWrite, writer.get());
    AppendGeneratorRun(*connection);
}

} // namespace store
