#pragma once

// The Mode S parity: CRC-24 with the generator polynomial 0x1FFF409.

#include <cstddef>
#include <cstdint>

namespace modes {

inline constexpr std::uint32_t kCrcGenerator = 0x1FFF409;

// The remainder of the bytes, shifted up by 24 bits, divided by the generator:
// the parity a transmitter puts after those bytes.
std::uint32_t Crc24(const std::uint8_t* bytes, std::size_t count);

} // namespace modes
