// The load target's mutator: most inputs that a plain mutation makes fail
// the byte sum or the checksum and never reach the tables. After each
// mutation both are made to match again, and most mutations go to the
// counters and tables rather than to the settings region that covers most of
// the block.
#include <cstddef>
#include <cstdint>
#include <random>

#include "database/block_layout.h"
#include "database/byte_order.h"
#include "database/db_header.h"
#include "database/records.h"
#include "database/tables_block.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

// Renews the checksum word and the header's byte sum of a file that holds a
// whole block of a known layout.
void MakeSumsMatch(std::uint8_t* file, std::size_t size) {
  if (size < db::kHeaderSize) return;
  const db::db_header header = db::decode_header(file);
  const db::block_layout* layout = db::layout_for_version(header.version);
  if (layout == nullptr || size < db::kHeaderSize + layout->block_size) return;
  std::uint8_t* block = file + db::kHeaderSize;
  db::put_le32(
      block + db::kChecksumOffset,
      ~db::sum_dwords(block + db::kChecksumStart, layout->block_size - db::kChecksumStart));
  const std::uint16_t sum = db::byte_sum16(block, layout->block_size);
  file[10] = static_cast<std::uint8_t>(sum >> 8);
  file[11] = static_cast<std::uint8_t>(sum);
}

// A window of the tables of the file's layout: the counters, the favourite
// lists, or one record of the satellites, programs, transponders or providers.
bool TablesWindow(const std::uint8_t* file, std::size_t size, std::minstd_rand& rng,
                  std::size_t& at, std::size_t& length) {
  if (size < db::kHeaderSize) return false;
  const db::block_layout* layout = db::layout_for_version(db::decode_header(file).version);
  if (layout == nullptr || size < db::kHeaderSize + layout->block_size) return false;
  const std::size_t tables = db::kHeaderSize + layout->counters_offset;
  switch (rng() % 6) {
    case 0:
      at = tables;
      length = db::area::sats;
      break;
    case 1:  // entries of a favourite list
      at = tables + db::area::favs + rng() % (db::kFavLists * db::st_fav::size - 8);
      length = 8;
      break;
    case 2:  // a favourite list's TV count and count, behind its 200 entries
      at = tables + db::area::favs + rng() % db::kFavLists * db::st_fav::size +
           2 * db::kMaxFavEntries;
      length = 4;
      break;
    case 3:
      at = tables + db::area::programs + rng() % 64 * db::st_program::size;
      length = db::st_program::size;
      break;
    case 4:
      at = tables + db::area::transponders + rng() % 64 * db::st_ts::size;
      length = db::st_ts::size;
      break;
    default:
      at = tables + db::area::sats + rng() % 16 * db::st_sat::size;
      length = db::st_sat::size;
      break;
  }
  return at + length <= size;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
  std::minstd_rand rng(seed);
  std::size_t at = 0, length = 0;
  if (rng() % 8 != 0 && TablesWindow(data, size, rng, at, length)) {
    // The window keeps its length: bytes a shrinking mutation gives up stay.
    LLVMFuzzerMutate(data + at, length, length);
  } else {
    size = LLVMFuzzerMutate(data, size, max_size);
  }
  MakeSumsMatch(data, size);
  return size;
}
