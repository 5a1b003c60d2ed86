/*
 * Builds receiver database images for tests. A BlockBuilder collects satellites, transponders,
 * programs, providers and favourite lists in memory. block() writes them into a copy of a base
 * image at the offsets of the chosen layout, fills in the counters, and stores the checksum last.
 * file() puts a big-endian header in front of that block. The override and set_ methods let a test
 * write wrong counts or header fields. full_database fills every table to capacity from a seeded
 * generator, so one seed always gives the same bytes.
 */
#include "tools/block_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace fixture {

namespace {

void put8(std::vector<uint8_t>& b, size_t off, uint8_t v) { b.at(off) = v; }

// Block fields are little-endian: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, size_t off, uint16_t v) {
  b.at(off) = static_cast<uint8_t>(v);
  b.at(off + 1) = static_cast<uint8_t>(v >> 8);
}

// Header fields are big-endian: 0x1234 is stored as 12 34.
void put_be16(std::vector<uint8_t>& b, size_t off, uint16_t v) {
  b.at(off) = static_cast<uint8_t>(v >> 8);
  b.at(off + 1) = static_cast<uint8_t>(v);
}

void put_be32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(off + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void put32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(off + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Writes the name and one terminating zero byte (none for 16 characters). The
// bytes behind the terminator keep what the image holds, as on the receiver,
// so sentinel bytes show whether the engine reads or writes past a name.
void put_name(std::vector<uint8_t>& b, size_t off, const std::string& name) {
  // Writing through at() throws out_of_range instead of writing past the image.
  for (size_t i = 0; i < name.size(); ++i) b.at(off + i) = static_cast<uint8_t>(name[i]);
  // A name of exactly kNameSize bytes fills its field and gets no terminator.
  if (name.size() < kNameSize) b.at(off + name.size()) = 0;
}

void check_name(const std::string& name) {
  if (name.size() > kNameSize)
    throw std::invalid_argument("name longer than 16 bytes: " + name);
}

// This is checked before each push, so a table holds at most capacity entries. The entry at index
// capacity is refused.
void check_room(size_t used, size_t capacity, const char* table) {
  if (used >= capacity) throw std::length_error(std::string(table) + " table is full");
}

// Valid list indices are 0 to kFavLists - 1; negative values are rejected before the cast to
// size_t.
size_t fav_index(int k) {
  if (k < 0 || static_cast<size_t>(k) >= kFavLists)
    throw std::out_of_range("favourite list index " + std::to_string(k));
  return static_cast<size_t>(k);
}

// splitmix64: small, fast and the same sequence on every platform.
struct Rng {
  uint64_t state;
  uint32_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Returns bits 16 to 47 of the mixed 64-bit value.
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

}  // namespace

// Each version listed maps to one fixed set of offsets, and several versions share a layout. The
// last offset is the block's end and so its size. Any other version throws, with the version in
// hex in the message.
Offsets offsets_for(uint32_t version) {
  switch (version) {
    case 0x20011005:
    case 0x20011006:  // layout A
      return {0x10E4, 0x10F0, 0x1F00, 0x21300, 0x22134, 0x27EF4, 0x297F4};
    case 0x20011007:
    case 0x20011009:  // layout B
    case 0x2001100A:  // layout D, placed like B
      return {0x78F0, 0x78FC, 0x870C, 0x27B0C, 0x28940, 0x2E700, 0x30000};
    case 0x20011008:  // layout C
      return {0x30E8, 0x30F4, 0x3F04, 0x23304, 0x24138, 0x29EF8, 0x2B7F8};
    default:
      char text[48];
      std::snprintf(text, sizeof text, "no layout for version 0x%08X", static_cast<unsigned>(version));
      throw std::invalid_argument(text);
  }
}

size_t block_size_for(uint32_t version) { return offsets_for(version).end; }

BlockBuilder::BlockBuilder(uint32_t version)
    : version_(version), off_(offsets_for(version)), image_(off_.end, 0) {}

BlockBuilder& BlockBuilder::sentinels(uint32_t seed) {
  Rng rng{seed};
  // The whole base image is overwritten, so bytes that no record covers hold seeded noise instead
  // of zeros.
  for (auto& byte : image_) byte = static_cast<uint8_t>(rng.next());
  return *this;
}

size_t BlockBuilder::add_sat(const Sat& s) {
  check_room(sats_.size(), kMaxSats, "satellite");
  check_name(s.name);
  sats_.push_back(s);
  return sats_.size() - 1;
}

size_t BlockBuilder::add_transponder(const Transponder& t) {
  check_room(transponders_.size(), kMaxTransponders, "transponder");
  transponders_.push_back(t);
  return transponders_.size() - 1;
}

size_t BlockBuilder::add_tv(const Program& p) {
  // The block stores programs as one table, TV first and radio after. Once a radio program exists,
  // a TV program could no longer stand before it.
  if (!radio_.empty()) throw std::logic_error("TV programs must stand before radio programs");
  check_room(tv_.size() + radio_.size(), kMaxPrograms, "program");
  check_name(p.name);
  tv_.push_back(p);
  return tv_.size() - 1;
}

size_t BlockBuilder::add_radio(const Program& p) {
  check_room(tv_.size() + radio_.size(), kMaxPrograms, "program");
  check_name(p.name);
  radio_.push_back(p);
  // Returns the index in the combined table: with 3 TV programs, the first radio program gets 3.
  return tv_.size() + radio_.size() - 1;
}

size_t BlockBuilder::add_provider(const std::string& name) {
  check_room(providers_.size(), kMaxProviders, "provider");
  check_name(name);
  providers_.push_back(name);
  return providers_.size() - 1;
}

void BlockBuilder::set_fav(int k, std::vector<uint16_t> tv_entries,
                           std::vector<uint16_t> radio_entries) {
  // The list is taken and checked before anything changes, so a throw leaves it as it was.
  Fav& fav = favs_[fav_index(k)];
  if (tv_entries.size() + radio_entries.size() > kMaxFavEntries)
    throw std::length_error("favourite list holds at most 200 entries");
  // tv_count marks where the TV entries end and the radio entries begin in the single entries
  // vector.
  fav.tv_count = static_cast<uint16_t>(tv_entries.size());
  fav.entries = std::move(tv_entries);
  fav.entries.insert(fav.entries.end(), radio_entries.begin(), radio_entries.end());
}

BlockBuilder& BlockBuilder::override_counter(Counter c, uint16_t value) {
  // The value replaces the true count in the slot of this index when block() writes the counters.
  counter_override_[static_cast<size_t>(c)] = value;
  return *this;
}

BlockBuilder& BlockBuilder::override_fav_counts(int k, uint16_t tv_count, uint16_t count) {
  fav_override_[fav_index(k)] = std::array<uint16_t, 2>{tv_count, count};
  return *this;
}

BlockBuilder& BlockBuilder::set_head_word(uint16_t v) {
  head_word_ = v;
  return *this;
}

BlockBuilder& BlockBuilder::set_aux_word(uint32_t v) {
  aux_word_ = v;
  return *this;
}

BlockBuilder& BlockBuilder::set_header_length(uint32_t v) {
  header_length_ = v;
  return *this;
}

BlockBuilder& BlockBuilder::set_header_byte_sum(uint16_t v) {
  header_byte_sum_ = v;
  return *this;
}

std::vector<uint8_t> BlockBuilder::block() const {
  // Records are written over a copy, so calling block() again gives the same bytes.
  std::vector<uint8_t> b = image_;

  for (size_t i = 0; i < sats_.size(); ++i) {
    const Sat& s = sats_[i];
    // Each table is an array of fixed-size records starting at its layout offset: record i is at
    // base + size * i.
    const size_t r = off_.sats + kSatSize * i;
    put16(b, r + 0x00, s.sat_id);
    put16(b, r + 0x02, s.position);
    put_name(b, r + 0x04, s.name);
    put16(b, r + 0x14, s.ts_count);
    put16(b, r + 0x16, s.lo_low);
    put16(b, r + 0x18, s.lo_high);
    put8(b, r + 0x1A, static_cast<uint8_t>(s.diseqc));
    put8(b, r + 0x1B, static_cast<uint8_t>(s.tone));
    put8(b, r + 0x1C, s.positioner);
    put8(b, r + 0x1D, s.aux1);
    put8(b, r + 0x1E, s.aux2);
    put8(b, r + 0x1F, static_cast<uint8_t>(s.east_west));
    put8(b, r + 0x20, s.aux3);
  }

  for (size_t i = 0; i < transponders_.size(); ++i) {
    const Transponder& t = transponders_[i];
    const size_t r = off_.transponders + kTsSize * i;
    put8(b, r + 0x0, t.sat_id);
    put8(b, r + 0x1, t.aux);
    put8(b, r + 0x2, t.polarisation);
    put8(b, r + 0x3, t.fec);
    put16(b, r + 0x4, t.tsid);
    put16(b, r + 0x6, t.nid);
    put16(b, r + 0x8, t.onid);
    put16(b, r + 0xA, t.frequency);
    put16(b, r + 0xC, t.symbol_rate);
  }

  const size_t program_count = tv_.size() + radio_.size();
  for (size_t i = 0; i < program_count; ++i) {
    const Program& p = i < tv_.size() ? tv_[i] : radio_[i - tv_.size()];
    const size_t r = off_.programs + kProgramSize * i;
    put16(b, r + 0x0, p.service_id);
    put16(b, r + 0x2, p.provider_index);
    put16(b, r + 0x4, p.ts_index);
    put16(b, r + 0x6, p.video_pid);
    put16(b, r + 0x8, p.audio_pid);
    put16(b, r + 0xA, p.pcr_pid);
    put16(b, r + 0xC, p.flags);
    put_name(b, r + 0xE, p.name);
  }

  for (size_t i = 0; i < providers_.size(); ++i)
    put_name(b, off_.providers + kProviderSize * i, providers_[i]);

  for (size_t k = 0; k < kFavLists; ++k) {
    const Fav& fav = favs_[k];
    const size_t r = off_.favs + kFavSize * k;
    for (size_t j = 0; j < fav.entries.size(); ++j) put16(b, r + 2 * j, fav.entries[j]);
    // The two counts follow the entry area, at 400 and 402 bytes after the list's start. A test's
    // override replaces the true counts when one is set.
    const auto counts = fav_override_[k].value_or(
        std::array<uint16_t, 2>{fav.tv_count, static_cast<uint16_t>(fav.entries.size())});
    put16(b, r + 400, counts[0]);
    put16(b, r + 402, counts[1]);
  }

  // Counters in block order: sats, programs, TV, transponders, providers.
  const size_t counts[5] = {sats_.size(), program_count, tv_.size(), transponders_.size(),
                            providers_.size()};
  for (size_t c = 0; c < 5; ++c)
    put16(b, off_.counters + 2 * c,
          counter_override_[c].value_or(static_cast<uint16_t>(counts[c])));

  // The checksum covers every byte from offset 12 on, so it must be stored after all other writes.
  store_checksum(b);
  return b;
}

std::vector<uint8_t> BlockBuilder::file() const {
  const std::vector<uint8_t> b = block();
  // Header: head word at 0, length at 2, aux word at 6, byte sum at 10, version at 12, then the
  // block.
  std::vector<uint8_t> f(kHeaderSize);
  put_be16(f, 0, head_word_);
  // Unless a test sets them, the length and the byte sum are derived from the finished block.
  put_be32(f, 2, header_length_.value_or(static_cast<uint32_t>(b.size())));
  put_be32(f, 6, aux_word_);
  put_be16(f, 10, header_byte_sum_.value_or(byte_sum_of(b)));
  put_be32(f, 12, version_);
  f.insert(f.end(), b.begin(), b.end());
  return f;
}

uint32_t checksum_of(const std::vector<uint8_t>& block) {
  if (block.size() < 12 || block.size() % 4 != 0)
    throw std::invalid_argument("block size must be a multiple of 4 and at least 12");
  uint32_t sum = 0;
  // The checksum field at bytes 8 to 11 lies before offset 12, so it is not part of its own sum.
  // The sum wraps modulo 2^32. Example: a 16-byte block whose word at 12 is 1 sums to 1 and stores
  // 0xFFFFFFFE.
  for (size_t off = 12; off < block.size(); off += 4) sum += le32_at(block, off);
  return ~sum;
}

uint16_t byte_sum_of(const std::vector<uint8_t>& block) {
  uint32_t sum = 0;
  for (uint8_t byte : block) sum += byte;
  // Only the low 16 bits are kept: 65536 bytes of 0x01 sum to 0x10000 and give 0.
  return static_cast<uint16_t>(sum);
}

void store_checksum(std::vector<uint8_t>& block) { put32(block, 8, checksum_of(block)); }

uint16_t le16_at(const std::vector<uint8_t>& bytes, size_t offset) {
  // at() throws when fewer than two bytes remain from offset.
  return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

uint32_t le32_at(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint32_t>(le16_at(bytes, offset)) |
         (static_cast<uint32_t>(le16_at(bytes, offset + 2)) << 16);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The message carries the system error from the failed open.
  if (!out) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the data, so a write error shows up in the stream state checked next.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// Text to cut names from; cutting at varied places gives varied names.
constexpr char kWords[] =
    "Channel Nord Cinema One News 24 Radio Alpha Sport Plus Kids Zone Docu World Music Box "
    "Travel Weather Now Comedy Max History Gold Nature View Science Hub Jazz Wave Talk ";

// A name of exactly `length` bytes: `tag` (kept whole so names stay distinct), then filler.
std::string make_name(Rng& rng, const std::string& tag, size_t length) {
  // When length is shorter than tag, the tag is cut: tag "S00 " with length 3 gives "S00".
  std::string name = tag.substr(0, length);
  const size_t words = sizeof(kWords) - 1;
  // The filler starts at a random point in the text and wraps around to its start.
  size_t at = rng.below(static_cast<uint32_t>(words));
  while (name.size() < length) {
    name += kWords[at];
    at = (at + 1) % words;
  }
  return name;
}

}  // namespace

BlockBuilder full_database(uint32_t version, uint32_t seed) {
  BlockBuilder b(version);
  // The seed is mixed with a fixed constant, so seed 0 still starts from a nonzero state.
  Rng rng{0x5EED0000ull ^ seed};
  constexpr uint8_t kFecs[] = {0, 1, 2, 3, 5, 7};
  constexpr uint16_t kRates[] = {22000, 27500, 29900, 30000};
  constexpr size_t kTsPerSat = kMaxTransponders / kMaxSats;  // 15
  constexpr size_t kTv = 3000;

  for (size_t s = 0; s < kMaxSats; ++s) {
    Sat sat;
    sat.sat_id = static_cast<uint16_t>(s + 1);
    // Satellite s is at 10 + 17s tenths, so satellite 2 is at 44. Every third satellite, starting
    // with the first, is west.
    sat.position = static_cast<uint16_t>(10 + 17 * s);
    sat.east_west = s % 3 == 0 ? 'W' : 'E';
    char tag[8];
    std::snprintf(tag, sizeof tag, "S%02zu ", s);
    // Name lengths cycle from 3 to 16 bytes.
    sat.name = make_name(rng, tag, 3 + s % 14);
    sat.ts_count = kTsPerSat;
    // Every tenth satellite (s = 9, 19, ...) gets 5150 for both oscillators. Its transponders
    // below draw polarisation from four values instead of two.
    sat.lo_low = s % 10 == 9 ? 5150 : 9750;
    sat.lo_high = s % 10 == 9 ? 5150 : 10600;
    sat.diseqc = static_cast<int8_t>(s % 7);
    sat.tone = static_cast<int8_t>(s % 3);
    sat.positioner = s % 5 == 0;
    sat.aux1 = static_cast<uint8_t>(rng.next());
    sat.aux2 = static_cast<uint8_t>(rng.next());
    sat.aux3 = static_cast<uint8_t>(rng.next());
    b.add_sat(sat);

    // All transponders of one satellite share one network id, used for both nid and onid.
    const uint16_t onid = static_cast<uint16_t>(1 + rng.below(0xFFF0));
    for (size_t j = 0; j < kTsPerSat; ++j) {
      Transponder t;
      t.sat_id = static_cast<uint8_t>(sat.sat_id);
      t.aux = static_cast<uint8_t>(rng.below(4));
      t.polarisation = static_cast<uint8_t>(rng.below(s % 10 == 9 ? 4 : 2));
      t.fec = kFecs[rng.below(6)];
      t.tsid = static_cast<uint16_t>(rng.next());
      t.nid = onid;
      t.onid = onid;
      // Each transponder's frequency window is 130 wide and the windows are 136 apart. Frequencies
      // therefore rise within a satellite: j = 0 gives 10700 to 10829 and j = 1 gives 10836 to
      // 10965.
      t.frequency = static_cast<uint16_t>(10700 + 136 * j + rng.below(130));
      t.symbol_rate = kRates[rng.below(4)];
      b.add_transponder(t);
    }
  }

  for (size_t p = 0; p < kMaxProviders; ++p) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "P%03zu ", p);
    b.add_provider(make_name(rng, tag, 4 + p % 13));
  }

  for (size_t i = 0; i < kMaxPrograms; ++i) {
    const bool tv = i < kTv;
    Program p;
    p.service_id = static_cast<uint16_t>(1 + rng.below(0xFFFE));
    p.provider_index = static_cast<uint16_t>(i % kMaxProviders);  // every provider in use
    p.ts_index = static_cast<uint16_t>(rng.below(kMaxTransponders));
    p.video_pid = tv ? static_cast<uint16_t>(0x20 + rng.below(0x1FD0)) : 0;
    p.audio_pid = static_cast<uint16_t>(0x20 + rng.below(0x1FD0));
    p.pcr_pid = tv ? p.video_pid : p.audio_pid;
    // The low three flag bits are random, and 0x20 is set about one time in four.
    p.flags = static_cast<uint16_t>(rng.below(8) | (rng.below(4) == 0 ? 0x20 : 0));
    // An SCPC program's PIDs are all real ones (17..8190, as the channel
    // dialog takes them): a radio program's video PID is its audio PID.
    if (!tv && (p.flags & 0x2) != 0) p.video_pid = p.audio_pid;
    // Name lengths cycle from 1 to 16 bytes.
    const size_t length = 1 + i % 16;
    // Every tenth name starts with a character-table byte, which counts toward the 16.
    p.name = i % 10 == 3 ? std::string(1, static_cast<char>(1 + rng.below(31))) : std::string();
    // max keeps the single table byte even when the length is 1. For i = 3 the name is that byte
    // plus 3 bytes of filler.
    p.name = make_name(rng, p.name, std::max(length, p.name.size()));
    // Since i below kTv means TV, all TV programs are added before any radio program, which is the
    // order add_tv requires.
    if (tv)
      b.add_tv(p);
    else
      b.add_radio(p);
  }

  for (int k = 0; k < static_cast<int>(kFavLists); ++k) {
    // The radio entries fill each list up to kMaxFavEntries, so every list holds that many entries
    // in total.
    const size_t tv_n = 20 + 20 * static_cast<size_t>(k);  // 20..180 TV entries
    const size_t start = rng.below(kTv), radio_start = rng.below(kMaxPrograms - kTv);
    std::vector<uint16_t> tv_entries, radio_entries;
    // Steps coprime to the table sizes keep the entries of a list distinct.
    for (size_t j = 0; j < tv_n; ++j)
      tv_entries.push_back(static_cast<uint16_t>((start + 7 * j) % kTv));
    for (size_t j = tv_n; j < kMaxFavEntries; ++j)
      radio_entries.push_back(
          static_cast<uint16_t>(kTv + (radio_start + 3 * j) % (kMaxPrograms - kTv)));
    b.set_fav(k, std::move(tv_entries), std::move(radio_entries));
  }
  return b;
}

}  // namespace fixture
