#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "database/byte_order.h"

// The receiver's record formats, as byte offsets inside each record. Every
// field is read and written through these descriptors in little-endian order;
// bytes that no descriptor names (the spare bytes) are never touched.
namespace db {

template <typename T>
struct field {
  std::size_t offset;

  T get(const std::uint8_t* rec) const {
    if constexpr (sizeof(T) == 1) {
      return static_cast<T>(rec[offset]);
    } else {
      static_assert(sizeof(T) == 2, "records hold 8- and 16-bit fields only");
      return get_le16(rec + offset);
    }
  }
  void set(std::uint8_t* rec, T v) const {
    if constexpr (sizeof(T) == 1) {
      rec[offset] = static_cast<std::uint8_t>(v);
    } else {
      put_le16(rec + offset, v);
    }
  }
};

// Every name field is 16 bytes; a name of 16 characters has no terminator.
inline constexpr std::size_t kNameSize = 16;

// The name stored in a 16-byte field, never read past the field.
inline std::string read_name(const std::uint8_t* name_field) {
  const char* p = reinterpret_cast<const char*>(name_field);
  return std::string(p, ::strnlen(p, kNameSize));
}

// Whether the stored name equals text, both as zero-terminated texts.
inline bool name_equals(const std::uint8_t* name_field, std::string_view text) {
  const char* p = reinterpret_cast<const char*>(name_field);
  return std::string_view(p, ::strnlen(p, kNameSize)) == text;
}

// Stores text as a name: at most 16 bytes, the rest of the field zero.
// The text ends at its first zero byte, as a C text does.
inline void write_name(std::uint8_t* name_field, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const std::size_t n = text.size() < kNameSize ? text.size() : kNameSize;
  std::memcpy(name_field, text.data(), n);
  std::memset(name_field + n, 0, kNameSize - n);
}

// Table capacities.
inline constexpr std::size_t kMaxSats = 100;
inline constexpr std::size_t kMaxPrograms = 4000;
inline constexpr std::size_t kFavLists = 9;
inline constexpr std::size_t kMaxFavEntries = 200;
inline constexpr std::size_t kMaxTransponders = 1500;
inline constexpr std::size_t kMaxProviders = 400;

// Offsets of the counters and tables from the layout's counters offset.
namespace area {
inline constexpr std::size_t sat_count = 0x0;
inline constexpr std::size_t program_count = 0x2;
inline constexpr std::size_t tv_count = 0x4;
inline constexpr std::size_t ts_count = 0x6;
inline constexpr std::size_t provider_count = 0x8;
inline constexpr std::size_t spare_counter = 0xA;
inline constexpr std::size_t sats = 0xC;
inline constexpr std::size_t programs = 0xE1C;
inline constexpr std::size_t favs = 0x2021C;
inline constexpr std::size_t transponders = 0x21050;
inline constexpr std::size_t providers = 0x26E10;
inline constexpr std::size_t end = 0x28710;
}  // namespace area

// Satellite record.
namespace st_sat {
inline constexpr std::size_t size = 36;
inline constexpr field<std::uint16_t> sat_id{0x0};
inline constexpr field<std::uint16_t> position{0x2};
inline constexpr std::size_t name = 0x4;
inline constexpr field<std::uint16_t> ts_count{0x14};
inline constexpr field<std::uint16_t> lo_low{0x16};
inline constexpr field<std::uint16_t> lo_high{0x18};
inline constexpr field<std::int8_t> diseqc{0x1A};
inline constexpr field<std::int8_t> tone{0x1B};
inline constexpr field<std::uint8_t> positioner{0x1C};
inline constexpr field<std::uint8_t> aux1{0x1D};
inline constexpr field<std::uint8_t> aux2{0x1E};
inline constexpr field<std::int8_t> east_west{0x1F};
inline constexpr field<std::uint8_t> aux3{0x20};
}  // namespace st_sat

// Program (TV or radio channel) record. TV or radio follows from its position.
namespace st_program {
inline constexpr std::size_t size = 32;
inline constexpr field<std::uint16_t> service_id{0x0};
inline constexpr field<std::uint16_t> provider_index{0x2};
inline constexpr field<std::uint16_t> ts_index{0x4};
inline constexpr field<std::uint16_t> video_pid{0x6};
inline constexpr field<std::uint16_t> audio_pid{0x8};
inline constexpr field<std::uint16_t> pcr_pid{0xA};
inline constexpr field<std::uint16_t> flags{0xC};
inline constexpr std::size_t name = 0xE;
}  // namespace st_program

// Program flags.
inline constexpr std::uint16_t PF_SCRAMBLED = 0x1;
inline constexpr std::uint16_t PF_SCPC = 0x2;
inline constexpr std::uint16_t PF_LOCKED = 0x4;
inline constexpr std::uint16_t PF_USER = 0x20;

// Transponder record.
namespace st_ts {
inline constexpr std::size_t size = 16;
inline constexpr field<std::uint8_t> sat_id{0x0};
inline constexpr field<std::uint8_t> aux{0x1};
inline constexpr field<std::uint8_t> polarisation{0x2};
inline constexpr field<std::uint8_t> fec{0x3};
inline constexpr field<std::uint16_t> tsid{0x4};
inline constexpr field<std::uint16_t> nid{0x6};
inline constexpr field<std::uint16_t> onid{0x8};
inline constexpr field<std::uint16_t> frequency{0xA};
inline constexpr field<std::uint16_t> symbol_rate{0xC};
}  // namespace st_ts

// One favourite list: program indexes, TV entries first.
namespace st_fav {
inline constexpr std::size_t size = 404;
inline constexpr std::size_t entries = 0;
inline constexpr field<std::uint16_t> tv_count{400};
inline constexpr field<std::uint16_t> count{402};
}  // namespace st_fav

// Provider name record: the 16-byte name only.
namespace provider_name {
inline constexpr std::size_t size = 16;
}  // namespace provider_name

}  // namespace db
