#include "database/program_deletion.h"

#include <cstddef>

#include "database/edit_state.h"

namespace db {
namespace {

constexpr int kDone = 0;
constexpr int kRefused = -1;

// A list whose counts lie within its capacity and whose TV part lies within
// the list; only such a list is edited here, so no entry outside it is moved.
bool fav_list_sound(const all_tables_block& b, std::size_t k) {
  return b.fav_count(k) <= kMaxFavEntries && b.fav_tv_count(k) <= b.fav_count(k);
}

// Removes the entry at j of list k; an entry of the TV part takes the TV
// count down with it.
void remove_fav_entry(all_tables_block& b, std::size_t k, std::size_t j) {
  const std::uint16_t tv = b.fav_tv_count(k);
  if (j < tv) b.set_fav_tv_count(k, static_cast<std::uint16_t>(tv - 1));
  b.erase_fav_entry(k, j);
}

// First position in use of list k that names the program; -1 when none does.
long find_fav_entry(const all_tables_block& b, std::size_t k, std::uint32_t program) {
  for (std::size_t j = 0; j < b.fav_count(k); ++j) {
    if (b.fav_entry(k, j) == program) return static_cast<long>(j);
  }
  return -1;
}

// Removes the first entry of list k that names the program; false when the
// list does not hold it.
bool remove_first_fav_entry(all_tables_block& b, std::size_t k, std::uint32_t program) {
  const long j = find_fav_entry(b, k, program);
  if (j < 0) return false;
  remove_fav_entry(b, k, static_cast<std::size_t>(j));
  return true;
}

// The lowest favourite list named in the view flags; -1 for none.
int shown_fav_list(std::uint32_t view_flags) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if ((view_flags & (VF_FAV1 << k)) != 0) return static_cast<int>(k);
  }
  return -1;
}

// The program leaves the table: the records behind it close the gap, every
// favourite entry and clipboard reference is renumbered to keep naming the
// same program.
int delete_from_table(all_tables_block& b, std::uint32_t index) {
  const std::size_t count = b.program_count();
  if (index >= count) return kRefused;
  b.close_slot(all_tables_block::table::programs, index, count);
  remove_program_from_favs(b, index);
  b.set_program_count(static_cast<std::uint16_t>(count - 1));
  if (index < b.tv_count()) b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() - 1));
  dec_clipboard_refs_from(index);
  return kDone;
}

// Under the "Favs" root: the program stays in the table and leaves only the
// lists of the mask; no other entry changes.
int delete_from_masked_favs(all_tables_block& b, std::uint32_t index, std::uint32_t fav_mask) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if (fav_selected_in_mask(static_cast<std::uint32_t>(k), fav_mask) == 1) {
      remove_first_fav_entry(b, k, index);
    }
  }
  return kDone;
}

// Position p at which a restored entry goes into list k: the recorded one,
// brought into the part of the list that holds programs of its kind.
std::size_t restore_position(const all_tables_block& b, std::size_t k, std::uint32_t recorded,
                             bool tv) {
  const std::size_t tv_count = b.fav_tv_count(k);
  const std::size_t count = b.fav_count(k);
  if (tv) return recorded > tv_count ? tv_count : recorded;
  if (recorded < tv_count) return tv_count;
  return recorded > count ? count : recorded;
}

void restore_fav_entry(all_tables_block& b, std::size_t k, std::uint16_t index,
                       const program_info& info) {
  // A full list has no room for the entry: that membership is not restored,
  // so that no list ever holds more than it can.
  if (!fav_list_sound(b, k) || b.fav_count(k) >= kMaxFavEntries) return;
  const bool tv = info.is_tv != 0;
  b.insert_fav_entry(k, restore_position(b, k, info.fav_pos[k], tv), index);
  if (tv) b.set_fav_tv_count(k, static_cast<std::uint16_t>(b.fav_tv_count(k) + 1));
}

}  // namespace

int delete_program(all_tables_block& b, std::uint32_t index, std::uint32_t fav_mask) {
  const bool table_shown = (g_viewFilter & VF_PROGRAMS) != 0;
  const int shown_list = shown_fav_list(g_viewFilter);
  if (!table_shown && shown_list < 0) return kDone;  // nothing deletable is shown
  // A block with a counter beyond its table (never loaded, but reachable by
  // a direct call) is refused whole rather than edited up to a throw.
  if (!b.counters_within_capacity()) return kRefused;

  if (table_shown && g_selItemName != "Favs") return delete_from_table(b, index);
  if (table_shown) return delete_from_masked_favs(b, index, fav_mask);
  return remove_first_fav_entry(b, static_cast<std::size_t>(shown_list), index) ? kDone : kRefused;
}

void remove_program_from_favs(all_tables_block& b, std::uint32_t index) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if (!fav_list_sound(b, k)) continue;
    // The walk follows the list as it shrinks: after a removal the same
    // position holds the next entry, which is then looked at in turn.
    std::size_t j = 0;
    while (j < b.fav_count(k)) {
      const std::uint16_t entry = b.fav_entry(k, j);
      if (entry == index) {
        remove_fav_entry(b, k, j);
        continue;
      }
      if (entry > index) b.set_fav_entry(k, j, static_cast<std::uint16_t>(entry - 1));
      ++j;
    }
  }
}

void add_program_to_favs(all_tables_block& b, std::uint16_t index, const program_info& info) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    for (std::size_t j = 0; j < kMaxFavEntries; ++j) {
      if (info.fav_member[k][j] == 1) restore_fav_entry(b, k, index, info);
    }
  }
}

int fav_selected_in_mask(std::uint32_t k, std::uint32_t mask) {
  return k < kFavLists && (mask & (VF_FAV1 << k)) != 0 ? 1 : 0;
}

void dec_clipboard_refs_from(std::uint32_t index) {
  for (program_info& info : g_clipboard) {
    // A record of the deleted program itself no longer names a program of the
    // table: like a cut program it is created anew from the record when it is
    // pasted, rather than naming its neighbour.
    if (info.source_index == static_cast<std::int64_t>(index)) {
      info.source_index = -1;
    } else if (info.source_index > static_cast<std::int64_t>(index)) {
      --info.source_index;
    }
  }
}

void inc_clipboard_refs_from(std::uint32_t index) {
  for (program_info& info : g_clipboard) {
    if (info.source_index >= static_cast<std::int64_t>(index)) ++info.source_index;
  }
}

}  // namespace db
