/*
 * Reads and writes 16- and 32-bit unsigned values at a byte pointer in a fixed byte order, one
 * byte at a time, so results match on any host and the pointer needs no alignment; the caller must
 * supply two or four valid bytes.
 */
#pragma once

#include <cstdint>

// Explicit byte-order accessors. The block is little-endian and the file
// header big-endian whatever the host is, so no record is ever read through
// a struct overlay.
namespace db {

inline std::uint16_t get_le16(const std::uint8_t* p) {
  // Least significant byte first: bytes 34 12 give 0x1234.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t get_le32(const std::uint8_t* p) {
  // Each byte is widened before shifting, so p[3] << 24 never shifts into the sign bit of int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void put_le16(std::uint8_t* p, std::uint16_t v) {
  // Each cast keeps only the low eight bits of the shifted value.
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_le32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint16_t get_be16(const std::uint8_t* p) {
  // Most significant byte first: bytes 12 34 give 0x1234.
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t get_be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline void put_be16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

inline void put_be32(std::uint8_t* p, std::uint32_t v) {
  // 0x12345678 is stored as 12 34 56 78.
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace db
