#include "database/clipboard_paste.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "database/edit_state.h"
#include "database/program_deletion.h"
#include "database/table_queries.h"
#include "platform/message_box.h"

namespace db {
namespace {

// The paste position refusals carry this help id.
constexpr unsigned kPasteHelpId = 16;
constexpr const char* kTvAmongRadioText = "Can't put TV program among radio program.";
constexpr const char* kRadioAmongTvText = "Can't put radio program among TV program.";

bool is_tv(const program_info& r) { return r.is_tv != 0; }

// Index of the lowest favourite list named in the view flags; -1 for none.
int shown_fav_list(std::uint32_t view_flags) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if ((view_flags & (VF_FAV1 << k)) != 0) return static_cast<int>(k);
  }
  return -1;
}

// The kinds of the clipboard's records, and whether a TV record follows a
// radio record (it would land among radio programs wherever it goes).
struct clipboard_kinds {
  bool tv = false, radio = false, tv_after_radio = false;
};

clipboard_kinds kinds_of_clipboard() {
  clipboard_kinds k;
  for (const program_info& r : g_clipboard) {
    if (is_tv(r)) {
      k.tv = true;
      k.tv_after_radio = k.tv_after_radio || k.radio;
    } else {
      k.radio = true;
    }
  }
  return k;
}

// Whether the clipboard placed at position keeps TV programs (or entries)
// before radio ones, given the TV count of what it goes into.
bool keeps_kind_order(const clipboard_kinds& k, std::uint32_t position, std::uint32_t tv) {
  if (k.tv && position > tv) return false;
  if (k.radio && position < tv) return false;
  return !k.tv_after_radio;
}

// Whether the provider and transponder that a record's fields name exist.
bool rows_exist(const all_tables_block& b, const program_info& r) {
  return r.provider_index < b.provider_count() && r.ts_index < b.ts_count();
}

// Whether a record's source index names a program of the record's kind.
bool names_program(const all_tables_block& b, const program_info& r) {
  if (r.source_index < 0 || r.source_index >= b.program_count()) return false;
  return (r.source_index < b.tv_count()) == is_tv(r);
}

bool list_holds(const all_tables_block& b, std::size_t k, std::int64_t program) {
  for (std::size_t j = 0; j < b.fav_count(k); ++j) {
    if (b.fav_entry(k, j) == program) return true;
  }
  return false;
}

// The program table listed: the clipboard's programs go in front of program
// `position`, copies as new programs, cut programs back into their lists.
int paste_into_table(all_tables_block& b, std::uint32_t position) {
  const std::size_t length = g_clipboard.size();
  const std::size_t count = b.program_count();
  if (count + length > kMaxPrograms) return PASTE_NO_ROOM;
  if (length == 0) return PASTE_OK;
  if (position > count || !keeps_kind_order(kinds_of_clipboard(), position, b.tv_count())) {
    return PASTE_BAD_POSITION;
  }
  for (const program_info& r : g_clipboard) {
    if (!rows_exist(b, r)) return PASTE_STALE_RECORD;
  }

  if (position < count) {
    std::memmove(b.program(position + length), b.program(position),
                 (count - position) * st_program::size);
  }
  // Every reference to a program from position on follows it up by the
  // whole clipboard. Records of cut programs hold -1 and are set below.
  shift_fav_refs_from(b, position, static_cast<std::uint32_t>(length));
  shift_clipboard_refs_from(position, static_cast<std::uint32_t>(length));
  for (std::size_t n = 0; n < length; ++n) {
    program_info& r = g_clipboard[n];
    const auto at = static_cast<std::uint16_t>(position + n);
    write_program_fields(b.program(at), r);
    b.set_program_count(static_cast<std::uint16_t>(b.program_count() + 1));
    if (is_tv(r)) b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() + 1));
    // A cut program returns to the lists it stood in; a copy joins none.
    if (r.source_index == -1) {
      r.source_index = at;
      add_program_to_favs(b, at, r);
    }
    r.pasted = 1;
  }
  return PASTE_OK;
}

// Whether every record can be placed in a list: one for a program still in
// the table names a program of its kind, one for a cut program names rows
// that exist. Counts the programs to create.
bool records_placeable(const all_tables_block& b, std::size_t& to_create) {
  to_create = 0;
  for (const program_info& r : g_clipboard) {
    if (r.source_index == -1) {
      if (!rows_exist(b, r)) return false;
      ++to_create;
    } else if (!names_program(b, r)) {
      return false;
    }
  }
  return true;
}

// A favourite list shown: entries go in at `position`; programs cut from the
// table are created again first. Records already in the list are skipped.
int paste_into_fav(all_tables_block& b, std::size_t k, std::uint32_t& position) {
  const std::size_t length = g_clipboard.size();
  const std::size_t count = b.fav_count(k);
  if (count + length > kMaxFavEntries) return PASTE_NO_ROOM;
  std::uint32_t at = position;
  if (count == 0 && at == std::numeric_limits<std::uint32_t>::max()) at = 0;
  if (length == 0) {
    position = at;
    return PASTE_OK;
  }
  if (at > count || !keeps_kind_order(kinds_of_clipboard(), at, b.fav_tv_count(k))) {
    return PASTE_BAD_POSITION;
  }
  std::size_t to_create = 0;
  if (!records_placeable(b, to_create)) return PASTE_STALE_RECORD;
  if (b.program_count() + to_create > kMaxPrograms) return PASTE_NO_ROOM;

  position = at;
  std::size_t inserted = 0;
  for (program_info& r : g_clipboard) {
    if (b.fav_count(k) > 0 && list_holds(b, k, r.source_index)) {
      r.pasted = 0;
      continue;
    }
    if (r.source_index == -1) r.source_index = add_program(b, r);
    b.insert_fav_entry(k, at + inserted, static_cast<std::uint16_t>(r.source_index));
    if (is_tv(r)) b.set_fav_tv_count(k, static_cast<std::uint16_t>(b.fav_tv_count(k) + 1));
    r.pasted = 1;
    ++inserted;
  }
  return PASTE_OK;
}

// First program (table order) for which pred holds; -1 when none.
template <typename Pred>
int first_program(const all_tables_block& b, Pred pred) {
  for (std::size_t p = 0; p < b.program_count(); ++p) {
    if (pred(b.program(p))) return static_cast<int>(p);
  }
  return -1;
}

int first_program_on(const all_tables_block& b, int ts) {
  if (ts < 0) return -1;
  return first_program(b, [ts](const std::uint8_t* p) { return st_program::ts_index.get(p) == ts; });
}

// The satellite id of the transponder a program is on; -1 when its index
// names no transponder.
int satellite_of_program(const all_tables_block& b, const std::uint8_t* p) {
  const std::size_t t = st_program::ts_index.get(p);
  return t < b.ts_count() ? st_ts::sat_id.get(b.ts(t)) : -1;
}

// The frequency at the start of a transponder item's text; 0 when the text
// starts with no digit (the "Empty" placeholder).
std::uint32_t leading_number(const std::string& text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 0xFFFFFF) break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// A selected transponder: the first program on the first lower transponder
// of its satellite, else on the first transponder of the nearest earlier
// satellite that has programs there.
int program_below_transponder(const all_tables_block& b) {
  std::uint32_t sat_position = 0;
  const int sat_id = find_satellite_by_name(b, g_selParentName, &sat_position);
  const std::uint32_t frequency = leading_number(g_selItemName);
  if (sat_id < 0 || frequency == 0) return -1;
  int p = first_program_on(b, find_transponder_below(b, static_cast<std::uint32_t>(sat_id), frequency));
  for (std::uint32_t s = sat_position; p < 0 && s > 0; --s) {
    const std::uint32_t earlier = st_sat::sat_id.get(b.sat(s - 1));
    p = first_program_on(b, find_transponder_below(b, earlier, std::numeric_limits<std::uint32_t>::max()));
  }
  return p;
}

}  // namespace

int check_paste_position(const all_tables_block& b, std::uint32_t position) {
  const clipboard_kinds kinds = kinds_of_clipboard();
  const int k = shown_fav_list(g_viewFilter);
  const std::uint32_t limit = k >= 0 ? b.fav_tv_count(static_cast<std::size_t>(k)) : b.tv_count();
  // A TV record behind a radio record would stand among radio programs
  // even at the boundary.
  if ((kinds.tv && position > limit) || kinds.tv_after_radio) {
    platform::ShowMessage(kTvAmongRadioText, platform::MB_OK, kPasteHelpId);
    return 0;
  }
  if (kinds.radio && position < limit) {
    platform::ShowMessage(kRadioAmongTvText, platform::MB_OK, kPasteHelpId);
    return 0;
  }
  return 1;
}

int paste_clipboard(all_tables_block& b, std::uint32_t& position) {
  // A block with a counter beyond its table is never edited.
  if (!b.counters_within_capacity()) return PASTE_NO_ROOM;
  if ((g_viewFilter & VF_PROGRAMS) != 0) return paste_into_table(b, position);
  const int k = shown_fav_list(g_viewFilter);
  if (k < 0) return PASTE_OK;  // nothing that takes a paste is shown
  return paste_into_fav(b, static_cast<std::size_t>(k), position);
}

stale_record find_stale_record(const all_tables_block& b) {
  const bool into_table = (g_viewFilter & VF_PROGRAMS) != 0;
  for (std::size_t n = 0; n < g_clipboard.size(); ++n) {
    const program_info& r = g_clipboard[n];
    if (into_table || r.source_index == -1) {
      // The same tests as rows_exist, one at a time to name the missing row.
      if (r.ts_index >= b.ts_count()) return {n, stale_part::transponder};
      if (r.provider_index >= b.provider_count()) return {n, stale_part::provider};
    } else if (!names_program(b, r)) {
      return {n, stale_part::program};
    }
  }
  return {};
}

int find_paste_position(const all_tables_block& b) {
  if (b.layout().id != layout_id::B) return -1;
  switch (g_selKind) {
    case SEL_PROVIDER:
      return first_program(b, [&b](const std::uint8_t* p) {
        const std::size_t provider = st_program::provider_index.get(p);
        return provider < b.provider_count() && name_equals(b.provider(provider), g_selItemName);
      });
    case SEL_SATELLITE: {
      const int sat_id = find_satellite_by_name(b, g_selItemName);
      if (sat_id < 0) return -1;
      return first_program(b, [&b, sat_id](const std::uint8_t* p) {
        return satellite_of_program(b, p) == sat_id;
      });
    }
    case SEL_TRANSPONDER:
      return program_below_transponder(b);
    default:
      return -1;
  }
}

int find_transponder_below(const all_tables_block& b, std::uint32_t sat_id, std::uint32_t limit) {
  for (std::size_t t = 0; t < b.ts_count(); ++t) {
    const std::uint8_t* ts = b.ts(t);
    if (st_ts::sat_id.get(ts) == sat_id && st_ts::frequency.get(ts) < limit) {
      return static_cast<int>(t);
    }
  }
  return -1;
}

std::size_t clipboard_length() { return g_clipboard.size(); }

void shift_fav_refs_from(all_tables_block& b, std::uint32_t index, std::uint32_t n) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t count = std::min<std::size_t>(b.fav_count(k), kMaxFavEntries);
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint16_t entry = b.fav_entry(k, j);
      // A damaged entry beyond every possible program never wraps round.
      if (entry >= index && entry < kMaxPrograms) {
        b.set_fav_entry(k, j, static_cast<std::uint16_t>(entry + n));
      }
    }
  }
}

void shift_clipboard_refs_from(std::uint32_t index, std::uint32_t n) {
  for (program_info& r : g_clipboard) {
    if (r.source_index >= static_cast<std::int64_t>(index)) {
      r.source_index += static_cast<std::int32_t>(n);
    }
  }
}

void write_program_fields(std::uint8_t* rec, const program_info& info) {
  st_program::service_id.set(rec, info.service_id);
  st_program::provider_index.set(rec, info.provider_index);
  st_program::ts_index.set(rec, info.ts_index);
  st_program::video_pid.set(rec, info.video_pid);
  st_program::audio_pid.set(rec, info.audio_pid);
  st_program::pcr_pid.set(rec, info.pcr_pid);
  st_program::flags.set(rec, info.flags);
  std::memcpy(rec + st_program::name, info.name.data(), kNameSize);
}

std::uint16_t add_program(all_tables_block& b, const program_info& info) {
  const std::uint16_t count = b.program_count();
  const std::uint16_t at = is_tv(info) ? b.tv_count() : count;
  if (at < count) {
    // References to the radio programs follow them up by one place.
    shift_fav_refs_from(b, at);
    shift_clipboard_refs_from(at, 1);
    b.open_slot(all_tables_block::table::programs, at, count);
  }
  write_program_fields(b.program(at), info);
  b.set_program_count(static_cast<std::uint16_t>(count + 1));
  if (is_tv(info)) b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() + 1));
  return at;
}

}  // namespace db
