#include "database/program_moves.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "database/edit_state.h"
#include "database/program_deletion.h"
#include "database/program_descriptions.h"
#include "database/table_ids.h"
#include "database/table_queries.h"

namespace db {
namespace {

// The rows a view shows of a table (or list) of `count` items whose first
// `tv` items are TV ones: the item at row 0, the number of rows, and the kind
// of each row by its item.
struct shown_part {
  std::size_t first = 0, rows = 0, tv = 0;

  bool row_is_tv(std::size_t r) const { return first + r < tv; }
};

shown_part part_shown(std::size_t count, std::size_t tv, std::uint32_t view_flags) {
  if (radio_only_view(view_flags)) return {tv, count - tv, tv};
  if ((view_flags & VF_TV) != 0 && (view_flags & VF_TV_RADIO) == 0) return {0, tv, tv};
  return {0, count, tv};
}

// The rows as item positions, ascending, after checking that each is shown
// and none repeats.
bool shown_positions(const shown_part& part, const std::vector<std::uint32_t>& rows,
                     std::vector<std::size_t>& positions) {
  if (rows.empty()) return false;
  positions.clear();
  for (std::uint32_t r : rows) {
    if (r >= part.rows) return false;
    positions.push_back(part.first + r);
  }
  std::sort(positions.begin(), positions.end());
  return std::adjacent_find(positions.begin(), positions.end()) == positions.end();
}

// The item order after a move: for each new position, the old position of
// the item there. The moved items (ascending old positions) go, in that
// order, to place `at` of the items without them.
std::vector<std::uint16_t> order_after_move(std::size_t count, const std::vector<std::size_t>& moved,
                                            std::size_t at) {
  std::vector<std::uint8_t> is_moved(count, 0);
  for (std::size_t m : moved) is_moved[m] = 1;
  std::vector<std::uint16_t> order;
  order.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (is_moved[i] == 0) order.push_back(static_cast<std::uint16_t>(i));
  }
  std::vector<std::uint16_t> block(moved.begin(), moved.end());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  return order;
}

// Checks a move of rows of `part` to `target` and works out the new order.
// The moved items must all be of one kind, and their new place must lie in
// the part of that kind among the items left.
int plan_move(const shown_part& part, std::size_t count, const std::vector<std::uint32_t>& rows,
              std::uint32_t target, std::vector<std::uint16_t>& order) {
  std::vector<std::size_t> moved;
  if (!shown_positions(part, rows, moved)) return ROWS_REFUSED;
  const bool tv = moved.front() < part.tv;
  if ((moved.back() < part.tv) != tv) return MOVE_MIXED_KINDS;
  const std::size_t n = moved.size();
  if (target > part.rows - n) return MOVE_BAD_TARGET;
  const std::size_t at = part.first + target;
  // Among the items left, the TV part ends at tv - n when TV items moved.
  if (tv ? at > part.tv - n : at < part.tv) return MOVE_BAD_TARGET;
  order = order_after_move(count, moved, at);
  return 0;
}

int move_in_table(all_tables_block& b, std::uint32_t view_flags,
                  const std::vector<std::uint32_t>& rows, std::uint32_t target) {
  const std::size_t count = b.program_count();
  std::vector<std::uint16_t> order;
  const int rc = plan_move(part_shown(count, b.tv_count(), view_flags), count, rows, target, order);
  if (rc != 0) return rc;

  // Whole records move, with their own provider and transponder indexes and
  // spare bytes: nothing is looked up again, so a program whose transponder
  // names no satellite stays on its rows like any other.
  const std::size_t size = st_program::size;
  std::vector<std::uint8_t> old(b.program(0), b.program(0) + count * size);
  std::vector<std::uint16_t> new_index(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(b.program(i), old.data() + order[i] * size, size);
    new_index[order[i]] = static_cast<std::uint16_t>(i);
  }
  // The kinds keep their parts, so the TV count stays. Every reference to a
  // program follows it; one beyond the table (a damaged entry) stays.
  for (std::size_t k = 0; k < kFavLists; ++k) {
    for (std::size_t j = 0; j < b.fav_count(k); ++j) {
      const std::uint16_t e = b.fav_entry(k, j);
      if (e < count) b.set_fav_entry(k, j, new_index[e]);
    }
  }
  for (program_info& info : g_clipboard) {
    if (info.source_index >= 0 && static_cast<std::size_t>(info.source_index) < count) {
      info.source_index = new_index[static_cast<std::size_t>(info.source_index)];
    }
  }
  return 0;
}

int move_in_list(all_tables_block& b, std::size_t k, std::uint32_t view_flags,
                 const std::vector<std::uint32_t>& rows, std::uint32_t target) {
  const std::size_t count = b.fav_count(k);
  std::vector<std::uint16_t> order;
  const int rc = plan_move(part_shown(count, b.fav_tv_count(k), view_flags), count, rows, target, order);
  if (rc != 0) return rc;
  std::vector<std::uint16_t> old(count);
  for (std::size_t j = 0; j < count; ++j) old[j] = b.fav_entry(k, j);
  for (std::size_t j = 0; j < count; ++j) b.set_fav_entry(k, j, old[order[j]]);
  return 0;
}

constexpr std::uint16_t kNoRow = 0xFFFF;

bool same_transponder(const std::uint8_t* t, const program_info& r) {
  return st_ts::sat_id.get(t) == r.ts_sat_id && st_ts::aux.get(t) == r.ts_aux &&
         st_ts::polarisation.get(t) == r.ts_polarisation && st_ts::fec.get(t) == r.ts_fec &&
         st_ts::tsid.get(t) == r.ts_tsid && st_ts::nid.get(t) == r.ts_nid &&
         st_ts::onid.get(t) == r.ts_onid && st_ts::frequency.get(t) == r.ts_frequency &&
         st_ts::symbol_rate.get(t) == r.ts_symbol_rate;
}

std::uint16_t transponder_in(const all_tables_block& b, const program_info& r) {
  for (std::size_t t = 0; t < b.ts_count(); ++t) {
    if (same_transponder(b.ts(t), r)) return static_cast<std::uint16_t>(t);
  }
  return kNoRow;
}

std::uint16_t provider_in(const all_tables_block& b, const program_info& r) {
  const std::string name(r.provider_name.data(), ::strnlen(r.provider_name.data(), kNameSize));
  const int p = find_provider_by_name(b, TBL_PROVIDER, 0, name);
  return p >= 0 ? static_cast<std::uint16_t>(p) : kNoRow;
}

std::vector<std::uint32_t> programs_of(const std::vector<listed_row>& rows) {
  std::vector<std::uint32_t> programs;
  programs.reserve(rows.size());
  for (const listed_row& r : rows) programs.push_back(r.program);
  return programs;
}

bool all_programs_exist(const all_tables_block& b, const std::vector<listed_row>& rows) {
  return std::all_of(rows.begin(), rows.end(),
                     [&b](const listed_row& r) { return r.program < b.program_count(); });
}

}  // namespace

int delete_programs(all_tables_block& b, const std::vector<std::uint32_t>& indexes) {
  if (!b.counters_within_capacity()) return ROWS_REFUSED;
  const std::size_t count = b.program_count();
  std::vector<std::uint8_t> gone(count, 0);
  for (std::uint32_t i : indexes) {
    if (i >= count) return ROWS_REFUSED;
    gone[i] = 1;
  }
  // below[i]: how many deleted programs stood before index i (i up to count);
  // a reference to a program that stays drops by that many, one beyond the
  // table by all of them, as one deletion after another lowers it.
  std::vector<std::uint16_t> below(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) below[i + 1] = static_cast<std::uint16_t>(below[i] + gone[i]);
  const std::size_t removed = below[count];
  if (removed == 0) return 0;
  const auto lowered = [&below, count](std::uint32_t v) {
    return static_cast<std::uint16_t>(v - below[std::min<std::size_t>(v, count)]);
  };

  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (gone[i] != 0) continue;
    if (kept != i) std::memcpy(b.program(kept), b.program(i), st_program::size);
    ++kept;
  }
  b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() - below[b.tv_count()]));
  b.set_program_count(static_cast<std::uint16_t>(kept));

  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t entries = b.fav_count(k), tv = b.fav_tv_count(k);
    std::size_t left = 0, left_tv = 0;
    for (std::size_t j = 0; j < entries; ++j) {
      const std::uint16_t e = b.fav_entry(k, j);
      if (e < count && gone[e] != 0) continue;
      b.set_fav_entry(k, left, lowered(e));
      if (j < tv) ++left_tv;
      ++left;
    }
    b.set_fav_count(k, static_cast<std::uint16_t>(left));
    b.set_fav_tv_count(k, static_cast<std::uint16_t>(left_tv));
  }
  for (program_info& info : g_clipboard) {
    const std::int32_t s = info.source_index;
    if (s < 0) continue;
    const auto u = static_cast<std::uint32_t>(s);
    info.source_index = u < count && gone[u] != 0 ? -1 : static_cast<std::int32_t>(s - below[std::min<std::size_t>(u, count)]);
  }
  return 0;
}

int remove_fav_entries(all_tables_block& b, std::size_t k, const std::vector<std::uint32_t>& positions) {
  if (k >= kFavLists || !b.counters_within_capacity()) return ROWS_REFUSED;
  const std::size_t count = b.fav_count(k), tv = b.fav_tv_count(k);
  std::vector<std::uint8_t> gone(count, 0);
  for (std::uint32_t p : positions) {
    if (p >= count) return ROWS_REFUSED;
    gone[p] = 1;
  }
  std::size_t left = 0, left_tv = 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (gone[j] != 0) continue;
    b.set_fav_entry(k, left, b.fav_entry(k, j));
    if (j < tv) ++left_tv;
    ++left;
  }
  b.set_fav_count(k, static_cast<std::uint16_t>(left));
  b.set_fav_tv_count(k, static_cast<std::uint16_t>(left_tv));
  return 0;
}

int delete_listed_rows(all_tables_block& b, const std::vector<listed_row>& rows) {
  const bool table_shown = (g_viewFilter & VF_PROGRAMS) != 0;
  const int k = lowest_fav_list(g_viewFilter);
  if (!table_shown && k < 0) return 0;  // nothing deletable is shown
  if (!b.counters_within_capacity()) return ROWS_REFUSED;

  if (table_shown && g_selItemName != "Favs") {
    return delete_programs(b, programs_of(rows));
  }
  if (table_shown) {
    // Under the "Favs" root: each program leaves the lists that hold it; no
    // index changes, so the order does not matter.
    if (!all_programs_exist(b, rows)) return ROWS_REFUSED;
    for (const listed_row& r : rows) {
      std::uint32_t mask = 0;
      get_program_fav_mask(b, r.program, mask);
      delete_program(b, r.program, mask);
    }
    return 0;
  }
  const auto list = static_cast<std::size_t>(k);
  const std::uint32_t base = radio_only_view(g_viewFilter) ? b.fav_tv_count(list) : 0;
  std::vector<std::uint32_t> positions;
  positions.reserve(rows.size());
  for (const listed_row& r : rows) {
    const std::uint64_t p = std::uint64_t{base} + r.row;
    // The row must show the entry it stands for: a stale row removes nothing.
    if (p >= b.fav_count(list) || b.fav_entry(list, static_cast<std::size_t>(p)) != r.program) {
      return ROWS_REFUSED;
    }
    positions.push_back(static_cast<std::uint32_t>(p));
  }
  return remove_fav_entries(b, list, positions);
}

program_list describe_programs(const all_tables_block& b, const std::vector<std::uint32_t>& programs,
                               std::vector<std::size_t>& failed) {
  failed.clear();
  if (!b.counters_within_capacity()) {
    // A block that no load accepts is not read: no program gets a record.
    for (std::size_t i = 0; i < programs.size(); ++i) failed.push_back(i);
    return {};
  }
  // Where each program stands in the favourite lists, gathered in one walk
  // over the lists rather than one per program: the places of program p are
  // places[first[p]] to places[first[p + 1]] - 1, in list and position order.
  const std::size_t count = b.program_count();
  std::vector<std::uint32_t> first(count + 2, 0);
  for (std::size_t k = 0; k < kFavLists; ++k) {
    for (std::size_t j = 0; j < b.fav_count(k); ++j) {
      const std::uint16_t e = b.fav_entry(k, j);
      if (e < count) ++first[e + 2];
    }
  }
  for (std::size_t p = 2; p < first.size(); ++p) first[p] += first[p - 1];
  struct place {
    std::uint8_t list;
    std::uint8_t position;
  };
  std::vector<place> places(first[count + 1]);
  for (std::size_t k = 0; k < kFavLists; ++k) {
    for (std::size_t j = 0; j < b.fav_count(k); ++j) {
      const std::uint16_t e = b.fav_entry(k, j);
      if (e < count) places[first[e + 1]++] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(j)};
    }
  }

  program_list records;
  records.reserve(programs.size());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const std::uint32_t p = programs[i];
    program_info info;
    const int rc = describe_with_rows(b, p, info);
    if (rc == -1) {
      failed.push_back(i);
      continue;
    }
    // As the edit description marks them: every entry naming the program,
    // and in each list the last such position.
    for (std::size_t at = first[p]; at < first[p + 1]; ++at) {
      info.fav_member[places[at].list][places[at].position] = 1;
      info.fav_pos[places[at].list] = places[at].position;
    }
    info.source_index = static_cast<std::int32_t>(p);
    info.pasted = 1;
    info.rows_copied = rc == 0 ? 1 : 0;
    records.push_back(info);
  }
  return records;
}

int copy_listed_rows(const all_tables_block& b, const std::vector<listed_row>& rows,
                     std::vector<std::size_t>& failed) {
  g_clipboard = describe_programs(b, programs_of(rows), failed);
  return static_cast<int>(g_clipboard.size());
}

int cut_listed_rows(all_tables_block& b, const std::vector<listed_row>& rows,
                    std::vector<std::size_t>& failed) {
  program_list records = describe_programs(b, programs_of(rows), failed);
  std::vector<listed_row> read;
  read.reserve(rows.size());
  for (std::size_t i = 0, f = 0; i < rows.size(); ++i) {
    if (f < failed.size() && failed[f] == i) {
      ++f;
    } else {
      read.push_back(rows[i]);
    }
  }
  if ((g_viewFilter & VF_PROGRAMS) != 0 && g_selItemName != "Favs") {
    for (program_info& r : records) r.source_index = -1;
  }
  const int result = delete_listed_rows(b, read);
  if (result != 0) return result;
  g_clipboard = std::move(records);
  return 0;
}

void rebase_clipboard(const all_tables_block& b) {
  forget_clipboard_places();
  for (program_info& r : g_clipboard) {
    r.provider_index = r.rows_copied != 0 ? provider_in(b, r) : kNoRow;
    r.ts_index = r.rows_copied != 0 ? transponder_in(b, r) : kNoRow;
  }
}

int move_listed_rows(all_tables_block& b, std::uint32_t view_flags,
                     const std::vector<std::uint32_t>& rows, std::uint32_t target) {
  if (!b.counters_within_capacity()) return ROWS_REFUSED;
  if ((view_flags & VF_PROGRAMS) != 0) return move_in_table(b, view_flags, rows, target);
  const int k = lowest_fav_list(view_flags);
  if (k < 0) return MOVE_NOT_MOVABLE;
  return move_in_list(b, static_cast<std::size_t>(k), view_flags, rows, target);
}

}  // namespace db
