#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds table blocks and database files byte by byte for tests and sample
// data. It shares no code with the database engine, so that a block written by
// one and read by the other checks both.
namespace fixture {

struct Sat {
  uint16_t sat_id = 0;
  uint16_t position = 0;  // tenths of a degree
  std::string name;       // at most 16 bytes
  uint16_t ts_count = 0;
  uint16_t lo_low = 9750, lo_high = 10600;
  int8_t diseqc = 0, tone = 0;
  uint8_t positioner = 0, aux1 = 0, aux2 = 0;
  char east_west = 'E';
  uint8_t aux3 = 0;
};

struct Transponder {
  uint8_t sat_id = 0;  // low byte of the satellite's id
  uint8_t aux = 0;
  uint8_t polarisation = 0, fec = 0;
  uint16_t tsid = 0, nid = 0, onid = 0, frequency = 0, symbol_rate = 0;
};

struct Program {
  uint16_t service_id = 0, provider_index = 0, ts_index = 0, video_pid = 0, audio_pid = 0,
           pcr_pid = 0, flags = 0;
  std::string name;  // at most 16 bytes, may start with a character-table byte 1..31
};

enum class Counter { Sats, Programs, Tv, Transponders, Providers };

// Absolute offsets from the start of the block; `counters` is where sat_count stands.
struct Offsets {
  size_t counters, sats, programs, favs, transponders, providers, end;
};

// Record sizes and table capacities, the same in every layout.
inline constexpr size_t kSatSize = 36, kProgramSize = 32, kFavSize = 404, kTsSize = 16,
                        kProviderSize = 16, kNameSize = 16;
inline constexpr size_t kMaxSats = 100, kMaxPrograms = 4000, kFavLists = 9,
                        kMaxFavEntries = 200, kMaxTransponders = 1500, kMaxProviders = 400;
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kEditedMark = 0x1053;

Offsets offsets_for(uint32_t version);  // throws std::invalid_argument for an unknown version
size_t block_size_for(uint32_t version);

class BlockBuilder {
 public:
  explicit BlockBuilder(uint32_t version);  // all bytes zero

  // Fills every byte of the image with a repeatable pseudo-random pattern.
  // Records, counters, favourite counts and the checksum are laid over it by
  // block() whatever the call order, so only the bytes those do not name (the
  // leading words, the settings region with the edited mark and timers, the
  // spare counter, spare record bytes, slots behind each count) keep it.
  BlockBuilder& sentinels(uint32_t seed);

  // Each returns the record's position; a full table throws std::length_error,
  // a name longer than 16 bytes std::invalid_argument.
  size_t add_sat(const Sat&);
  size_t add_transponder(const Transponder&);
  size_t add_tv(const Program&);  // throws std::logic_error once a radio program was added
  size_t add_radio(const Program&);
  size_t add_provider(const std::string& name);  // raw bytes; exactly 16 get no terminator

  // Favourite list k (0..8): TV entries first, at most 200 entries in all.
  void set_fav(int k, std::vector<uint16_t> tv_entries, std::vector<uint16_t> radio_entries);

  // Hostile counts, written in place of the counts of the added records.
  BlockBuilder& override_counter(Counter c, uint16_t value);
  BlockBuilder& override_fav_counts(int k, uint16_t tv_count, uint16_t count);

  BlockBuilder& set_head_word(uint16_t);
  BlockBuilder& set_aux_word(uint32_t);
  BlockBuilder& set_header_length(uint32_t);    // default: the block size
  BlockBuilder& set_header_byte_sum(uint16_t);  // default: byte_sum_of(block())

  // The block with every record written, counters set and the checksum at
  // offset 8 renewed; the edited mark keeps whatever the image holds.
  std::vector<uint8_t> block() const;
  // The 16-byte big-endian header followed by block().
  std::vector<uint8_t> file() const;

  uint32_t version() const { return version_; }
  const Offsets& offsets() const { return off_; }
  size_t sat_count() const { return sats_.size(); }
  size_t transponder_count() const { return transponders_.size(); }
  size_t tv_count() const { return tv_.size(); }
  size_t radio_count() const { return radio_.size(); }
  size_t provider_count() const { return providers_.size(); }

 private:
  struct Fav {
    std::vector<uint16_t> entries;  // TV entries, then radio entries
    uint16_t tv_count = 0;
  };

  uint32_t version_;
  Offsets off_;
  std::vector<uint8_t> image_;  // zero or sentinel bytes under the records
  std::vector<Sat> sats_;
  std::vector<Transponder> transponders_;
  std::vector<Program> tv_, radio_;
  std::vector<std::string> providers_;
  std::array<Fav, kFavLists> favs_{};
  std::array<std::optional<uint16_t>, 5> counter_override_{};
  std::array<std::optional<std::array<uint16_t, 2>>, kFavLists> fav_override_{};
  uint16_t head_word_ = 0;
  uint32_t aux_word_ = 0;
  std::optional<uint32_t> header_length_;
  std::optional<uint16_t> header_byte_sum_;
};

uint32_t checksum_of(const std::vector<uint8_t>& block);  // ~sum of LE u32 words from offset 12 to end
uint16_t byte_sum_of(const std::vector<uint8_t>& block);  // sum of all bytes mod 65536
void store_checksum(std::vector<uint8_t>& block);         // writes checksum_of() at offset 8

// Little-endian reads for checking blocks in tests.
uint16_t le16_at(const std::vector<uint8_t>& bytes, size_t offset);
uint32_t le32_at(const std::vector<uint8_t>& bytes, size_t offset);

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);  // throws on failure

// A full database: 100 satellites, 1500 transponders (15 per satellite, rising
// frequency), 3000 TV and 1000 radio programs, 400 providers all in use, nine
// favourite lists of 200 entries each; names of every length 1..16, some with
// a leading character-table byte. The seed varies the values; call sentinels()
// on the result for a hostile image under the records.
BlockBuilder full_database(uint32_t version, uint32_t seed);

}  // namespace fixture
