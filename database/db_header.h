#pragma once

#include <array>
#include <cstdint>

namespace db {

// Header of a database file and of the first transfer packet; big-endian on
// disk and on the wire, host numbers in memory.
struct db_header {
  std::uint16_t head_word = 0;  // carried unchanged
  std::uint32_t length = 0;     // block length in bytes
  std::uint32_t aux_word = 0;   // carried unchanged
  std::uint16_t byte_sum = 0;   // sum of all block bytes modulo 65536
  std::uint32_t version = 0;    // layout version word

  bool operator==(const db_header& o) const {
    return head_word == o.head_word && length == o.length && aux_word == o.aux_word &&
           byte_sum == o.byte_sum && version == o.version;
  }
};

inline constexpr std::size_t kHeaderSize = 16;

std::array<std::uint8_t, kHeaderSize> encode_header(const db_header& h);
db_header decode_header(const std::uint8_t* bytes);

// Sum of all bytes modulo 65536: the header's byte_sum of that data.
std::uint16_t byte_sum16(const std::uint8_t* data, std::size_t length);

}  // namespace db
