/*
 * Converts a header between host numbers and its 16-byte big-endian form, and computes the 16-bit
 * byte sum that the header carries.
 */
#include "database/db_header.h"

#include "database/byte_order.h"

namespace db {

std::array<std::uint8_t, kHeaderSize> encode_header(const db_header& h) {
  // Zero-initialised, though the five fields at offsets 0, 2, 6, 10 and 12 fill all 16 bytes.
  std::array<std::uint8_t, kHeaderSize> out{};
  put_be16(&out[0], h.head_word);
  put_be32(&out[2], h.length);
  put_be32(&out[6], h.aux_word);
  put_be16(&out[10], h.byte_sum);
  put_be32(&out[12], h.version);
  return out;
}

db_header decode_header(const std::uint8_t* bytes) {
  db_header h;
  h.head_word = get_be16(bytes);
  h.length = get_be32(bytes + 2);
  h.aux_word = get_be32(bytes + 6);
  h.byte_sum = get_be16(bytes + 10);
  h.version = get_be32(bytes + 12);
  return h;
}

std::uint16_t byte_sum16(const std::uint8_t* data, std::size_t length) {
  std::uint16_t sum = 0;
  // The cast wraps modulo 65536: a sum of 0xFFFF plus a byte 0x02 gives 0x0001.
  for (std::size_t i = 0; i < length; ++i) sum = static_cast<std::uint16_t>(sum + data[i]);
  return sum;
}

}  // namespace db
