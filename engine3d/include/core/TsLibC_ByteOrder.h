#pragma once
// Little-endian 32-bit words, the order of the engine's data files. The PC is little endian, so
// these are plain loads and pass-throughs.

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the engine's data words are read in host order");

namespace ts {

// The address need not be aligned.
inline std::uint32_t ReadLE32(const void* const address) {
    std::uint32_t value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

namespace libc {

inline std::uint32_t HostToLE32(const std::uint32_t value) {
    return value;
}
inline std::uint32_t LE32ToHost(const std::uint32_t value) {
    return value;
}
// A word for the graphics device's buffers, which the device reads in host order.
inline std::uint32_t HostToDevice32(const std::uint32_t value) {
    return value;
}

} // namespace libc

} // namespace ts
