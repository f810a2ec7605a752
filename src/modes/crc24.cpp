#include "modes/crc24.h"

#include <array>

namespace modes {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte << 16;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x800000) ? (crc << 1) ^ (kCrcGenerator & 0xFFFFFF) : crc << 1;
        table[byte] = crc & 0xFFFFFF;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

std::uint32_t Crc24(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
        crc = ((crc << 8) ^ kTable[((crc >> 16) ^ bytes[i]) & 0xFF]) & 0xFFFFFF;
    return crc;
}

} // namespace modes
