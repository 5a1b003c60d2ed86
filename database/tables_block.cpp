/*
 * Holds one layout's block image and works on it in place: bounds-checked record pointers,
 * whole-record moves for inserts and deletes in the tables and favourite lists, a capacity check
 * of the counters, and the block's checksum. Every table address is worked out from the layout's
 * counters offset plus the table's area, so each accessor passes through record() and its capacity
 * check. Editors move rows first and set the counters themselves afterwards;
 * update_tables_checksum comes after the last change, because it sums the bytes as they stand.
 */
#include "database/tables_block.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace db {

// The block keeps a pointer to the layout, so the layout must outlive it; the bytes start zeroed
// at the layout's block size.
all_tables_block::all_tables_block(const block_layout& layout)
    : layout_(&layout), bytes_(layout.block_size) {}

std::uint8_t* all_tables_block::record(std::size_t table, std::size_t rec_size,
                                       std::size_t capacity, std::size_t i) {
  // Only the position is checked, and only against the capacity, not the counter, so a row behind
  // the count can still be reached.
  if (i >= capacity) throw std::out_of_range("table position beyond capacity");
  return bytes_.data() + layout_->counters_offset + table + i * rec_size;
}

std::uint16_t all_tables_block::fav_entry(std::size_t k, std::size_t i) const {
  // The position is checked against the list's capacity, not its count; callers compare with
  // fav_count themselves.
  if (i >= kMaxFavEntries) throw std::out_of_range("favourite entry beyond capacity");
  return get_le16(fav(k) + st_fav::entries + 2 * i);
}

void all_tables_block::set_fav_entry(std::size_t k, std::size_t i, std::uint16_t program) {
  if (i >= kMaxFavEntries) throw std::out_of_range("favourite entry beyond capacity");
  put_le16(fav(k) + st_fav::entries + 2 * i, program);
}

all_tables_block::table_shape all_tables_block::shape(table t) {
  switch (t) {
    case table::sats: return {area::sats, st_sat::size, kMaxSats};
    case table::programs: return {area::programs, st_program::size, kMaxPrograms};
    case table::transponders: return {area::transponders, st_ts::size, kMaxTransponders};
    case table::providers: return {area::providers, provider_name::size, kMaxProviders};
  }
  // Reached only for a value outside the four enumerators, such as one made by a cast.
  throw std::logic_error("unknown table");
}

void all_tables_block::open_slot(table t, std::size_t at, std::size_t count) {
  const table_shape s = shape(t);
  // Example: count 5, at 2 moves rows 2..4 to 3..5, which is three records. Row 5 must exist, so
  // count has to stay below the capacity; at == count moves nothing and just opens the row at the
  // end.
  if (count >= s.capacity || at > count) throw std::out_of_range("no room to open a slot");
  std::uint8_t* first = record(s.area, s.rec_size, s.capacity, at);
  std::memmove(first + s.rec_size, first, (count - at) * s.rec_size);
}

void all_tables_block::close_slot(table t, std::size_t at, std::size_t count) {
  const table_shape s = shape(t);
  // Example: count 5, at 2 moves rows 3..4 down to 2..3, which is (5 - 2 - 1) = 2 records. The
  // stale last row stays in place.
  if (count > s.capacity || at >= count) throw std::out_of_range("no slot to close");
  std::uint8_t* first = record(s.area, s.rec_size, s.capacity, at);
  std::memmove(first, first + s.rec_size, (count - at - 1) * s.rec_size);
}

void all_tables_block::erase_fav_entry(std::size_t k, std::size_t j) {
  const std::size_t count = fav_count(k);
  // Checking count against the capacity first keeps a damaged counter from making the move reach
  // past the list.
  if (count > kMaxFavEntries || j >= count) throw std::out_of_range("no favourite entry to erase");
  std::uint8_t* entries = fav(k) + st_fav::entries;
  std::memmove(entries + 2 * j, entries + 2 * (j + 1), 2 * (count - j - 1));
  set_fav_count(k, static_cast<std::uint16_t>(count - 1));
}

void all_tables_block::insert_fav_entry(std::size_t k, std::size_t j, std::uint16_t program) {
  const std::size_t count = fav_count(k);
  // The list needs one free entry; j == count appends.
  if (count >= kMaxFavEntries || j > count) throw std::out_of_range("no room in the favourite list");
  std::uint8_t* entries = fav(k) + st_fav::entries;
  std::memmove(entries + 2 * (j + 1), entries + 2 * j, 2 * (count - j));
  put_le16(entries + 2 * j, program);
  set_fav_count(k, static_cast<std::uint16_t>(count + 1));
}

bool all_tables_block::counters_within_capacity() const {
  // The program count is tested against its capacity before the TV count is compared with it.
  if (sat_count() > kMaxSats || program_count() > kMaxPrograms ||
      tv_count() > program_count() || ts_count() > kMaxTransponders ||
      provider_count() > kMaxProviders) {
    return false;
  }
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if (fav_count(k) > kMaxFavEntries || fav_tv_count(k) > fav_count(k)) return false;
  }
  return true;
}

std::uint32_t sum_dwords(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  // Words are summed while four bytes remain, so a tail of 1 to 3 bytes is left out: with length
  // 10, the words at 0 and 4 count and bytes 8..9 do not.
  for (std::size_t i = 0; i + 4 <= length; i += 4) sum += get_le32(data + i);
  return sum;
}

void update_tables_checksum(all_tables_block& b) {
  b.data()[kEditedMarkOffset] = 1;
  std::uint32_t sum = sum_dwords(b.data() + kChecksumStart, b.size() - kChecksumStart);
  put_le32(b.data() + kChecksumOffset, ~sum);
}

bool tables_checksum_ok(const std::uint8_t* block, std::size_t size) {
  // A size below the summed range's start is rejected before any byte is read.
  if (size < kChecksumStart) return false;
  return ~sum_dwords(block + kChecksumStart, size - kChecksumStart) ==
         get_le32(block + kChecksumOffset);
}

void reset_timers(all_tables_block& b) {
  const std::size_t rec = b.layout().timer_size;
  std::uint8_t* timers = b.data() + kTimersOffset;
  // Every byte of all the timer records is filled first, and then the 16-bit field of each is
  // cleared. With a record size of 8, timer 2 starts at offset 16 and its bytes 20..21 become
  // zero.
  for (std::size_t i = 0; i < kTimerCount * rec; ++i) timers[i] = 0xFF;
  for (int t = 0; t < kTimerCount; ++t) put_le16(timers + t * rec + 4, 0);
}

void print_struct_sizes(const all_tables_block&, std::ostream& out) {
  // The firmware's own sizes, those of the first layout, whatever layout is active.
  static const struct {
    const char* name;
    int size;
  } kSizes[] = {
      {"download_config_struct", 100}, {"IRDCfg_Comn_s", 4056}, {"RAM_subttxt_t", 4},
      {"st_sat", 36},                  {"st_program", 32},      {"st_ts", 16},
      {"st_bq", 40},                   {"st_fav", 404},         {"timer", 8},
      {"FlashParams_s", 4312},         {"all_tables_block", 169972},
  };
  for (const auto& s : kSizes) {
    char label[64];
    std::snprintf(label, sizeof label, "%s:", s.name);
    char line[96];
    // The name plus its colon is left-aligned in 33 columns. A label longer than 63 characters is
    // cut by the first snprintf.
    std::snprintf(line, sizeof line, "%-33s%d\n", label, s.size);
    out << line;
  }
}

}  // namespace db
