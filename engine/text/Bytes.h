#pragma once

// Little-endian byte images of 32-bit values, whatever the host order (stored arrays use them).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine {

inline std::array<std::uint8_t, 4> UInt32ToBytes(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// Reads 4 bytes at `p`.
inline std::uint32_t BytesToUInt32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::array<std::uint8_t, 4> IntToBytes(std::int32_t v) {
    return UInt32ToBytes(static_cast<std::uint32_t>(v));
}
inline std::int32_t BytesToInt(const std::uint8_t* p) {
    return static_cast<std::int32_t>(BytesToUInt32(p));
}

// The bit pattern is kept as is, NaN payloads included.
inline std::array<std::uint8_t, 4> FloatToBytes(float v) {
    return UInt32ToBytes(std::bit_cast<std::uint32_t>(v));
}
inline float BytesToFloat(const std::uint8_t* p) {
    return std::bit_cast<float>(BytesToUInt32(p));
}

}  // namespace engine
