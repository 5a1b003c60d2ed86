#include "database/program_search.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "database/decimal_text.h"
#include "database/edit_state.h"
#include "database/table_ids.h"
#include "database/table_queries.h"
#include "platform/message_box.h"

namespace db {
namespace {

std::size_t rows(std::uint16_t count, std::size_t capacity) {
  return std::min<std::size_t>(count, capacity);
}

// ---------------------------------------------------------------------------
// The shown list

// The program table (fav < 0) or favourite list fav, with its row count and
// TV count, both kept within the list's capacity.
struct shown_list {
  int fav = -1;
  std::size_t size = 0;
  std::size_t tv = 0;
};

// The list view_filter shows; false when it names none.
bool list_of(const all_tables_block& b, std::uint32_t view_filter, shown_list& list) {
  if (view_filter & VF_PROGRAMS) {
    list.size = rows(b.program_count(), kMaxPrograms);
    list.tv = std::min<std::size_t>(b.tv_count(), list.size);
    return true;
  }
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if (view_filter & (VF_FAV1 << k)) {
      list.fav = static_cast<int>(k);
      list.size = rows(b.fav_count(k), kMaxFavEntries);
      list.tv = std::min<std::size_t>(b.fav_tv_count(k), list.size);
      return true;
    }
  }
  return false;
}

std::uint32_t program_at(const all_tables_block& b, const shown_list& list, std::size_t pos) {
  return list.fav < 0 ? static_cast<std::uint32_t>(pos) : b.fav_entry(list.fav, pos);
}

// ---------------------------------------------------------------------------
// Matching

struct search_key {
  int field = 0;
  std::string_view text;
  int value = 0;  // provider index, satellite byte, number or polarisation
};

// Works out the value the field compares with; false when there is none.
bool prepare(const all_tables_block& b, search_key& key) {
  switch (key.field) {
    case FIND_PROVIDER:
      key.value = find_provider_by_name(b, TBL_PROVIDER, 0, key.text);
      return key.value >= 0;
    case FIND_SATELLITE: {
      const int sat_id = find_satellite_by_name(b, key.text);
      // Transponders name their satellite by the low byte of its id.
      key.value = sat_id & 0xFF;
      return sat_id >= 0;
    }
    case FIND_FREQUENCY:
    case FIND_SYMBOL_RATE:
      key.value = leading_decimal(key.text);
      return true;
    case FIND_POLARISATION:
      if (key.text == "H" || key.text == "h") {
        key.value = 0;
      } else if (key.text == "V" || key.text == "v") {
        key.value = 1;
      } else {
        platform::ShowMessage("Unknown polarization identifier.", platform::MB_OK, 0);
        return false;
      }
      return true;
    default:
      return true;
  }
}

int ts_field(const std::uint8_t* ts, int field) {
  switch (field) {
    case FIND_SATELLITE: return st_ts::sat_id.get(ts);
    case FIND_FREQUENCY: return st_ts::frequency.get(ts);
    case FIND_SYMBOL_RATE: return st_ts::symbol_rate.get(ts);
    default: return st_ts::polarisation.get(ts);
  }
}

bool matches(const all_tables_block& b, std::uint32_t program, const search_key& key) {
  if (program >= rows(b.program_count(), kMaxPrograms)) return false;
  const std::uint8_t* p = b.program(program);
  switch (key.field) {
    case FIND_NAME: return name_equals(p + st_program::name, key.text);
    case FIND_PROVIDER: return st_program::provider_index.get(p) == key.value;
    default: {
      const std::uint16_t t = st_program::ts_index.get(p);
      if (t >= rows(b.ts_count(), kMaxTransponders)) return false;
      return ts_field(b.ts(t), key.field) == key.value;
    }
  }
}

// ---------------------------------------------------------------------------
// Sorting

std::string_view name_of(const all_tables_block& b, std::size_t program) {
  const char* p = reinterpret_cast<const char*>(b.program(program) + st_program::name);
  return std::string_view(p, ::strnlen(p, kNameSize));
}

// The arrangement a selection sort leaves: order[pos] is the program that
// ends at pos. Each pass takes the first of the smallest names and swaps it
// with the one at the pass's place, exactly as swapping the records would.
std::vector<std::size_t> selection_sorted_order(const all_tables_block& b, std::size_t n) {
  std::vector<std::string_view> names(n);
  for (std::size_t i = 0; i < n; ++i) names[i] = name_of(b, i);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t m = i;
    for (std::size_t j = i; j < n; ++j) {
      // char_traits<char> compares as unsigned char, as strcmp does.
      if (names[order[m]].compare(names[order[j]]) > 0) m = j;
    }
    if (m != i) std::swap(order[i], order[m]);
  }
  return order;
}

// Writes the first order.size() program records in the new order.
void move_records(all_tables_block& b, const std::vector<std::size_t>& order) {
  const std::size_t n = order.size();
  std::vector<std::uint8_t> old(n * st_program::size);
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(old.data() + i * st_program::size, b.program(i), st_program::size);
  }
  for (std::size_t pos = 0; pos < n; ++pos) {
    std::memcpy(b.program(pos), old.data() + order[pos] * st_program::size, st_program::size);
  }
}

// Gives every favourite entry of a moved program its new index.
void renumber_fav_entries(all_tables_block& b, const std::vector<std::uint16_t>& new_index) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t n = rows(b.fav_count(k), kMaxFavEntries);
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint16_t v = b.fav_entry(k, j);
      if (v < new_index.size()) b.set_fav_entry(k, j, new_index[v]);
    }
  }
}

void renumber_sources(program_list& list, const std::vector<std::uint16_t>& new_index) {
  for (program_info& info : list) {
    const std::int32_t s = info.source_index;
    if (s >= 0 && static_cast<std::size_t>(s) < new_index.size()) info.source_index = new_index[s];
  }
}

}  // namespace

int find_program(const all_tables_block& b, std::uint32_t view_filter, std::string_view text,
                 int field, std::uint32_t start) {
  if (field < FIND_NAME || field > FIND_POLARISATION) return -1;
  search_key key{field, terminated(text), 0};
  if (!prepare(b, key)) return -2;
  shown_list list;
  if (!list_of(b, view_filter, list)) return -2;
  const std::size_t base = (view_filter & VF_RADIO) ? list.tv : 0;
  // Computed in 64 bits: a start near 2^32 in the radio part must not wrap.
  for (std::uint64_t pos = std::uint64_t{start} + base; pos < list.size; ++pos) {
    if (matches(b, program_at(b, list, static_cast<std::size_t>(pos)), key)) {
      return static_cast<int>(pos - base);
    }
  }
  return -2;
}

int sort_tv_programs(all_tables_block& b, std::uint32_t key) {
  if (key == kSortByName) sort_programs_by_name(b, b.tv_count());
  // The engine's fixed answer, whatever it did; the database object reports 0.
  return -5;
}

void sort_programs_by_name(all_tables_block& b, std::size_t n) {
  n = std::min(n, rows(b.program_count(), kMaxPrograms));
  const std::vector<std::size_t> order = selection_sorted_order(b, n);
  std::vector<std::uint16_t> new_index(n);
  bool moved = false;
  for (std::size_t pos = 0; pos < n; ++pos) {
    new_index[order[pos]] = static_cast<std::uint16_t>(pos);
    moved = moved || order[pos] != pos;
  }
  if (!moved) return;
  move_records(b, order);
  // The records moved, so every reference to them follows.
  renumber_fav_entries(b, new_index);
  renumber_sources(g_clipboard, new_index);
  renumber_sources(g_moveList, new_index);
}

}  // namespace db
