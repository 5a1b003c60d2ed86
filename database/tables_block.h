#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "database/block_layout.h"
#include "database/records.h"

namespace db {

// Memory for a block image, taken zeroed from the system (calloc) and not
// written again when the vector makes its bytes: the editor keeps an image
// of every layout for the whole run, and one that is never used touches no
// memory (a large calloc comes as fresh pages, which the system zeroes only
// when first touched). Only the vector's size constructor makes elements
// without a value; a block never grows after it is made.
template <class T>
struct zeroed_allocator {
  using value_type = T;
  zeroed_allocator() = default;
  template <class U>
  zeroed_allocator(const zeroed_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  // A value-initialised byte is a zero, which calloc gave already.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const zeroed_allocator&, const zeroed_allocator&) { return true; }
  friend bool operator!=(const zeroed_allocator&, const zeroed_allocator&) { return false; }
};

// The receiver's memory image of its tables in one layout. The bytes are the
// data part of a database file and the payload of a transfer; only the tables,
// their counters, the edited mark and the timers are ever changed, everything
// else is carried through.
//
// Record accessors take positions up to the table's capacity and throw
// std::out_of_range beyond it, so that a damaged reference can never reach
// memory outside a table.
class all_tables_block {
 public:
  enum class table { sats, programs, transponders, providers };

  explicit all_tables_block(const block_layout& layout);

  const block_layout& layout() const { return *layout_; }
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

  std::uint16_t sat_count() const { return counter(area::sat_count); }
  std::uint16_t program_count() const { return counter(area::program_count); }
  std::uint16_t tv_count() const { return counter(area::tv_count); }
  std::uint16_t ts_count() const { return counter(area::ts_count); }
  std::uint16_t provider_count() const { return counter(area::provider_count); }
  void set_sat_count(std::uint16_t v) { set_counter(area::sat_count, v); }
  void set_program_count(std::uint16_t v) { set_counter(area::program_count, v); }
  void set_tv_count(std::uint16_t v) { set_counter(area::tv_count, v); }
  void set_ts_count(std::uint16_t v) { set_counter(area::ts_count, v); }
  void set_provider_count(std::uint16_t v) { set_counter(area::provider_count, v); }

  std::uint8_t* sat(std::size_t i) { return record(area::sats, st_sat::size, kMaxSats, i); }
  std::uint8_t* program(std::size_t i) {
    return record(area::programs, st_program::size, kMaxPrograms, i);
  }
  std::uint8_t* fav(std::size_t k) { return record(area::favs, st_fav::size, kFavLists, k); }
  std::uint8_t* ts(std::size_t i) {
    return record(area::transponders, st_ts::size, kMaxTransponders, i);
  }
  std::uint8_t* provider(std::size_t i) {
    return record(area::providers, provider_name::size, kMaxProviders, i);
  }
  const std::uint8_t* sat(std::size_t i) const { return mut().sat(i); }
  const std::uint8_t* program(std::size_t i) const { return mut().program(i); }
  const std::uint8_t* fav(std::size_t k) const { return mut().fav(k); }
  const std::uint8_t* ts(std::size_t i) const { return mut().ts(i); }
  const std::uint8_t* provider(std::size_t i) const { return mut().provider(i); }

  // Favourite list k: entry count, TV entry count, and entry i (i < 200).
  std::uint16_t fav_count(std::size_t k) const { return st_fav::count.get(fav(k)); }
  std::uint16_t fav_tv_count(std::size_t k) const { return st_fav::tv_count.get(fav(k)); }
  std::uint16_t fav_entry(std::size_t k, std::size_t i) const;
  void set_fav_count(std::size_t k, std::uint16_t v) { st_fav::count.set(fav(k), v); }
  void set_fav_tv_count(std::size_t k, std::uint16_t v) { st_fav::tv_count.set(fav(k), v); }
  void set_fav_entry(std::size_t k, std::size_t i, std::uint16_t program);

  // Whole-record moves inside a table of count rows, as every insert and
  // delete does them: open_slot moves rows at..count-1 one place up (count
  // must be below the capacity), close_slot moves rows at+1..count-1 one
  // place down. Counters are left to the caller.
  void open_slot(table t, std::size_t at, std::size_t count);
  void close_slot(table t, std::size_t at, std::size_t count);

  // Favourite list k: removes the entry at j (the entries behind it move
  // down, count - 1) or inserts program at j (count + 1; the list must have
  // room). The list's TV count is left to the caller.
  void erase_fav_entry(std::size_t k, std::size_t j);
  void insert_fav_entry(std::size_t k, std::size_t j, std::uint16_t program);

  // Whether every counter lies within its table's capacity (and each TV count
  // within its total). Only such a block may be edited or queried.
  bool counters_within_capacity() const;

 private:
  std::uint16_t counter(std::size_t at) const {
    return get_le16(bytes_.data() + layout_->counters_offset + at);
  }
  void set_counter(std::size_t at, std::uint16_t v) {
    put_le16(bytes_.data() + layout_->counters_offset + at, v);
  }
  std::uint8_t* record(std::size_t table, std::size_t rec_size, std::size_t capacity,
                       std::size_t i);
  struct table_shape {
    std::size_t area, rec_size, capacity;
  };
  static table_shape shape(table t);
  all_tables_block& mut() const { return const_cast<all_tables_block&>(*this); }

  const block_layout* layout_;
  std::vector<std::uint8_t, zeroed_allocator<std::uint8_t>> bytes_;
};

// 32-bit sum (modulo 2^32) of the little-endian words of a buffer whose length
// is a multiple of 4.
std::uint32_t sum_dwords(const std::uint8_t* data, std::size_t length);

// The engine's block operations of one layout.
inline std::uint8_t* get_tables_block(all_tables_block& b) { return b.data(); }
inline int get_tables_block_size(const all_tables_block& b) {
  return static_cast<int>(b.size());
}

// Sets the edited mark, then stores the bitwise NOT of the word sum from
// offset 12 to the end at offset 8 (so the checksum covers the mark).
void update_tables_checksum(all_tables_block& b);

// Whether the stored checksum matches the block's content.
bool tables_checksum_ok(const std::uint8_t* block, std::size_t size);

// Fills the nine timer records with 0xFF and clears the u16 at offset 4 of each.
void reset_timers(all_tables_block& b);

// Prints the firmware's structure sizes, one "name: value" line each.
void print_struct_sizes(const all_tables_block& b, std::ostream& out);

}  // namespace db
