#include "database/table_edits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/program_deletion.h"
#include "platform/message_box.h"

namespace db {
namespace {

using table = all_tables_block::table;

// The engine's own refusals: an OK box without icon or help topic.
void refuse(const char* text) { platform::ShowMessage(text, platform::MB_OK, 0); }

std::uint16_t low16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }
std::uint8_t low8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }

// Slots of the favourite edits: the program of a list edit (TBL_FAV), and the
// list and the counting of an entry removal by position (TBL_PROGRAM, OP_FAV_REMOVE).
constexpr int kFavProgramSlot = 1;
constexpr int kRemoveListSlot = 0;
constexpr int kRemoveFromTvCountSlot = 1;

// ---------------------------------------------------------------------------
// Favourite lists

// Raises by one every entry at or above index: a program was inserted there.
// An entry beyond every possible program (a damaged one) is left alone, so
// that it can never wrap round to name a real program.
void raise_fav_entries_from(all_tables_block& b, std::uint32_t index) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t count = b.fav_count(k);
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint16_t v = b.fav_entry(k, j);
      if (v >= index && v < kMaxPrograms) b.set_fav_entry(k, j, static_cast<std::uint16_t>(v + 1));
    }
  }
}

// Lowers by one every entry above index: the program at index left the table.
void lower_fav_entries_above(all_tables_block& b, std::uint32_t index) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t count = b.fav_count(k);
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint16_t v = b.fav_entry(k, j);
      if (v > index) b.set_fav_entry(k, j, static_cast<std::uint16_t>(v - 1));
    }
  }
}

// Removes entry j of list k; an entry of the TV part takes the list's TV count
// down with it.
void erase_fav_entry(all_tables_block& b, std::size_t k, std::size_t j, bool tv_entry) {
  b.erase_fav_entry(k, j);
  const std::uint16_t tv = b.fav_tv_count(k);
  if (tv_entry && tv > 0) b.set_fav_tv_count(k, static_cast<std::uint16_t>(tv - 1));
}

// Removes every entry of list k that names program; an entry of the list's
// TV part takes the TV count down with it, whatever the program's kind, so
// that the TV count stays within the count. After a removal the same
// position holds the next entry, so it is looked at again: adjacent
// duplicates (a paste can leave them) all go.
void remove_every_entry_of(all_tables_block& b, std::size_t k, std::uint32_t program) {
  std::size_t j = 0;
  while (j < b.fav_count(k)) {
    if (b.fav_entry(k, j) == program) {
      erase_fav_entry(b, k, j, j < b.fav_tv_count(k));
    } else {
      ++j;
    }
  }
}

bool list_holds(const all_tables_block& b, std::size_t k, std::uint32_t program) {
  const std::size_t count = b.fav_count(k);
  for (std::size_t j = 0; j < count; ++j) {
    if (b.fav_entry(k, j) == program) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Programs

void write_program(std::uint8_t* r, const table_record& rec) {
  const auto& s = rec.slot;
  st_program::service_id.set(r, low16(s[program_slot::service_id]));
  st_program::provider_index.set(r, low16(s[program_slot::provider_index]));
  st_program::ts_index.set(r, low16(s[program_slot::ts_index]));
  st_program::video_pid.set(r, low16(s[program_slot::video_pid]));
  st_program::audio_pid.set(r, low16(s[program_slot::audio_pid]));
  st_program::pcr_pid.set(r, low16(s[program_slot::pcr_pid]));
  st_program::flags.set(r, low16(s[program_slot::flags]));
  write_name(r + st_program::name, rec.name);
}

int set_program(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  if (index >= kMaxPrograms) return RES_CAPACITY;
  if (index >= b.program_count()) return RES_COUNT;
  // The program keeps its position, and with it its kind and its favourite entries.
  write_program(b.program(index), rec);
  return RES_OK;
}

// Whether a program inserted at index counts as TV, from the kind the channel
// dialog chose (0 TV, 1 radio) or, with -1, from where it lands.
bool inserted_program_is_tv(const all_tables_block& b, std::uint32_t index) {
  if (g_newProgramKind == -1) return index < b.tv_count();
  return g_newProgramKind == 0;
}

int insert_program(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  if (index >= kMaxPrograms) return RES_CAPACITY;
  const std::uint16_t count = b.program_count();
  if (index > count) return RES_COUNT;
  if (count >= kMaxPrograms) {
    refuse("Database is full.");
    return RES_FULL;
  }
  // A kind chosen against the place would put a TV program among the radio
  // programs or the other way round; the table's order must hold.
  if ((g_newProgramKind == 0 && index > b.tv_count()) ||
      (g_newProgramKind != 0 && g_newProgramKind != -1 && index < b.tv_count())) {
    return RES_NOT_ALLOWED;
  }
  const bool tv = inserted_program_is_tv(b, index);
  b.open_slot(table::programs, index, count);
  b.set_program_count(static_cast<std::uint16_t>(count + 1));
  if (tv) b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() + 1));
  write_program(b.program(index), rec);
  raise_fav_entries_from(b, index);
  inc_clipboard_refs_from(index);
  // The chosen kind serves one insert only.
  g_newProgramKind = -1;
  return RES_OK;
}

int delete_program_row(all_tables_block& b, std::uint32_t index) {
  if (index >= kMaxPrograms) return RES_CAPACITY;
  const std::uint16_t count = b.program_count();
  if (index >= count) return RES_COUNT;
  b.close_slot(table::programs, index, count);
  b.set_program_count(static_cast<std::uint16_t>(count - 1));
  if (index < b.tv_count()) b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() - 1));
  // During a drag-and-drop move the lists and the clipboard keep their old
  // indexes; the drop renumbers them all at once (table TBL_SAT). Lowering a
  // clipboard record that names a moved program would leave it naming
  // another one.
  if (g_moveActive == 1) return RES_OK;
  dec_clipboard_refs_from(index);
  for (std::size_t k = 0; k < kFavLists; ++k) {
    remove_every_entry_of(b, k, index);
  }
  lower_fav_entries_above(b, index);
  return RES_OK;
}

// Removes the entry at a position of a list; 1 in the counting slot counts the
// position from the list's TV count (a radio entry). The drag-and-drop
// take-out never passes a list or position that does not exist; should one
// come, it is refused rather than written beyond the list.
int remove_fav_entry_at(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  const std::uint32_t k = rec.slot[kRemoveListSlot];
  if (k >= kFavLists) return RES_FULL;
  const bool radio_part = rec.slot[kRemoveFromTvCountSlot] == 1;
  const std::uint64_t position =
      static_cast<std::uint64_t>(index) + (radio_part ? b.fav_tv_count(k) : 0);
  if (position >= b.fav_count(k)) return RES_COUNT;
  const auto j = static_cast<std::size_t>(position);
  erase_fav_entry(b, k, j, !radio_part && j < b.fav_tv_count(k));
  return RES_OK;
}

// ---------------------------------------------------------------------------
// Transponders

void write_ts(std::uint8_t* r, const table_record& rec) {
  const auto& s = rec.slot;
  st_ts::sat_id.set(r, low8(s[ts_slot::sat_id]));
  st_ts::aux.set(r, low8(s[ts_slot::aux]));
  st_ts::polarisation.set(r, low8(s[ts_slot::polarisation]));
  st_ts::fec.set(r, low8(s[ts_slot::fec]));
  st_ts::tsid.set(r, low16(s[ts_slot::tsid]));
  st_ts::nid.set(r, low16(s[ts_slot::nid]));
  st_ts::onid.set(r, low16(s[ts_slot::onid]));
  st_ts::frequency.set(r, low16(s[ts_slot::frequency]));
  st_ts::symbol_rate.set(r, low16(s[ts_slot::symbol_rate]));
}

// Transponders name their satellite by the low byte of its id.
std::uint8_t row_sat(const table_record& rec) { return low8(rec.slot[ts_slot::sat_id]); }

// Position of the first of count transponders of the satellite; count when none.
std::size_t first_ts_of_sat(const all_tables_block& b, std::uint8_t sat, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (st_ts::sat_id.get(b.ts(i)) == sat) return i;
  }
  return count;
}

// Where a transponder of the row's satellite and frequency belongs among count
// records: behind every transponder of that satellite with a lower or equal
// frequency in the satellite's first run; the first one of a satellite goes to
// the end.
std::size_t sorted_ts_position(const all_tables_block& b, const table_record& rec,
                               std::size_t count) {
  const std::uint8_t sat = row_sat(rec);
  std::size_t p = first_ts_of_sat(b, sat, count);
  while (p < count && st_ts::sat_id.get(b.ts(p)) == sat &&
         st_ts::frequency.get(b.ts(p)) <= rec.slot[ts_slot::frequency]) {
    ++p;
  }
  return p;
}

// Whether record r equals the row in all nine fields, each compared with the whole slot.
bool ts_equals_row(const std::uint8_t* r, const table_record& rec) {
  const auto& s = rec.slot;
  return st_ts::sat_id.get(r) == s[ts_slot::sat_id] && st_ts::aux.get(r) == s[ts_slot::aux] &&
         st_ts::polarisation.get(r) == s[ts_slot::polarisation] &&
         st_ts::fec.get(r) == s[ts_slot::fec] && st_ts::tsid.get(r) == s[ts_slot::tsid] &&
         st_ts::nid.get(r) == s[ts_slot::nid] && st_ts::onid.get(r) == s[ts_slot::onid] &&
         st_ts::frequency.get(r) == s[ts_slot::frequency] &&
         st_ts::symbol_rate.get(r) == s[ts_slot::symbol_rate];
}

bool ts_same_frequency(const std::uint8_t* r, const table_record& rec) {
  return st_ts::sat_id.get(r) == row_sat(rec) &&
         st_ts::frequency.get(r) == rec.slot[ts_slot::frequency];
}

// Layout B tells transponders of a satellite apart by frequency alone, the
// other layouts by all their fields.
bool frequency_is_key(const all_tables_block& b) { return b.layout().id == layout_id::B; }

// Whether one of the records from..count-1 makes the row a duplicate; shows
// the layout's message when it does.
bool refuse_duplicate_ts(const all_tables_block& b, const table_record& rec, std::size_t from,
                         std::size_t count) {
  const bool by_frequency = frequency_is_key(b);
  for (std::size_t i = from; i < count; ++i) {
    const std::uint8_t* r = b.ts(i);
    if (by_frequency ? ts_same_frequency(r, rec) : ts_equals_row(r, rec)) {
      refuse(by_frequency ? "Transponder with entered frequency exist"
                          : "Transponder with entered values exist");
      return true;
    }
  }
  return false;
}

// The first satellite whose id equals a transponder's satellite byte; nullptr when none.
std::uint8_t* sat_of_ts(all_tables_block& b, std::uint8_t sat) {
  const std::size_t count = b.sat_count();
  for (std::size_t i = 0; i < count; ++i) {
    if (st_sat::sat_id.get(b.sat(i)) == sat) return b.sat(i);
  }
  return nullptr;
}

void add_to_sat_ts_count(all_tables_block& b, std::uint8_t sat, int delta) {
  std::uint8_t* s = sat_of_ts(b, sat);
  if (s == nullptr) return;
  const std::uint16_t n = st_sat::ts_count.get(s);
  // A satellite that claims no transponders keeps 0 rather than wrapping round.
  if (delta < 0 && n == 0) return;
  st_sat::ts_count.set(s, static_cast<std::uint16_t>(n + delta));
}

// A clipboard transponder reference that names no transponder: a paste
// refuses such a record instead of putting the program on another one.
constexpr std::uint16_t kNoTransponder = 0xFFFF;

// Applies renumber to the ts_index of every program and of every clipboard
// record, so that cut and copied programs keep naming their transponders.
// A clipboard record on the deleted transponder (when one was deleted) is
// left naming none.
template <typename Renumber>
void renumber_ts_refs(all_tables_block& b, Renumber renumber, std::int64_t deleted = -1) {
  const std::size_t count = b.program_count();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* p = b.program(i);
    const std::uint16_t v = st_program::ts_index.get(p);
    // A reference beyond every possible transponder (a damaged one) is left
    // alone, so that it can never wrap round to name a real transponder.
    if (v < kMaxTransponders) st_program::ts_index.set(p, renumber(v));
  }
  for (program_info& info : g_clipboard) {
    if (info.ts_index >= kMaxTransponders) continue;
    info.ts_index = info.ts_index == deleted ? kNoTransponder : renumber(info.ts_index);
  }
}

bool ts_in_use(const all_tables_block& b, std::uint32_t index) {
  const std::size_t count = b.program_count();
  for (std::size_t i = 0; i < count; ++i) {
    if (st_program::ts_index.get(b.program(i)) == index) return true;
  }
  return false;
}

// Layout B keeps each satellite's transponders in frequency order: a changed
// frequency takes the record out and puts it back at its sorted place.
int move_ts_to_new_frequency(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  const std::size_t count = b.ts_count();
  if (refuse_duplicate_ts(b, rec, 0, count)) return RES_DUPLICATE_TS;
  b.close_slot(table::transponders, index, count);
  const std::size_t p = sorted_ts_position(b, rec, count - 1);
  b.open_slot(table::transponders, p, count - 1);
  write_ts(b.ts(p), rec);
  renumber_ts_refs(b, [index, p](std::uint16_t v) -> std::uint16_t {
    if (v == index) return static_cast<std::uint16_t>(p);
    if (v > index) --v;
    if (v >= p) ++v;
    return v;
  });
  return RES_OK;
}

int set_ts(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  if (index >= kMaxTransponders) return RES_CAPACITY;
  if (index >= b.ts_count()) return RES_COUNT;
  if (frequency_is_key(b) &&
      rec.slot[ts_slot::frequency] != st_ts::frequency.get(b.ts(index))) {
    return move_ts_to_new_frequency(b, index, rec);
  }
  // In place, even when the frequency changes; no satellite's count changes.
  write_ts(b.ts(index), rec);
  return RES_OK;
}

int delete_ts(all_tables_block& b, std::uint32_t index) {
  if (index >= kMaxTransponders) return RES_CAPACITY;
  const std::uint16_t count = b.ts_count();
  if (index >= count) return RES_COUNT;
  if (ts_in_use(b, index)) return RES_TS_IN_USE;
  add_to_sat_ts_count(b, st_ts::sat_id.get(b.ts(index)), -1);
  b.close_slot(table::transponders, index, count);
  b.set_ts_count(static_cast<std::uint16_t>(count - 1));
  renumber_ts_refs(
      b, [index](std::uint16_t v) { return v > index ? static_cast<std::uint16_t>(v - 1) : v; },
      index);
  return RES_OK;
}

// The index is not used: the place follows from the satellite and the frequency.
int insert_ts(all_tables_block& b, const table_record& rec) {
  const std::uint16_t count = b.ts_count();
  if (count >= kMaxTransponders) {
    refuse("Not enought free space in transponder table.");
    return -1;  // the transponder table's own code for a full table
  }
  const std::size_t first = first_ts_of_sat(b, row_sat(rec), count);
  if (refuse_duplicate_ts(b, rec, first, count)) return RES_DUPLICATE_TS;
  const std::size_t p = sorted_ts_position(b, rec, count);
  b.open_slot(table::transponders, p, count);
  renumber_ts_refs(b, [p](std::uint16_t v) {
    return v >= p ? static_cast<std::uint16_t>(v + 1) : v;
  });
  b.set_ts_count(static_cast<std::uint16_t>(count + 1));
  write_ts(b.ts(p), rec);
  add_to_sat_ts_count(b, row_sat(rec), +1);
  return RES_OK;
}

// ---------------------------------------------------------------------------
// Providers

int set_provider(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  if (index >= kMaxProviders) return RES_CAPACITY;
  if (index >= b.provider_count()) return RES_COUNT;
  write_name(b.provider(index), rec.name);
  return RES_OK;
}

// Programs keep their provider indexes: the editor inserts providers only at the end.
int insert_provider(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  if (index >= kMaxProviders) return RES_CAPACITY;
  const std::uint16_t count = b.provider_count();
  if (index > count) return RES_COUNT;
  if (count >= kMaxProviders) {
    refuse("Provider table is full.");
    return RES_FULL;
  }
  b.open_slot(table::providers, index, count);
  b.set_provider_count(static_cast<std::uint16_t>(count + 1));
  write_name(b.provider(index), rec.name);
  return RES_OK;
}

// ---------------------------------------------------------------------------
// Favourite list edits (table TBL_FAV): the index is the list, slot 1 the program.

int remove_program_from_list(all_tables_block& b, std::uint32_t k, const table_record& rec) {
  if (k >= kFavLists) return RES_FULL;
  remove_every_entry_of(b, k, rec.slot[kFavProgramSlot]);
  return RES_OK;
}

int add_program_to_list(all_tables_block& b, std::uint32_t k, const table_record& rec) {
  if (k >= kFavLists) return RES_FULL;
  const std::uint16_t count = b.fav_count(k);
  // One slot of the 200 stays for a paste.
  if (count + 1 >= static_cast<int>(kMaxFavEntries)) return RES_FAV_FULL;
  const std::uint32_t program = rec.slot[kFavProgramSlot];
  // Only a program of the table can be a favourite.
  if (program >= b.program_count()) return RES_COUNT;
  if (list_holds(b, k, program)) return RES_OK;
  const auto entry = static_cast<std::uint16_t>(program);
  if (program < b.tv_count()) {
    const std::uint16_t tv = b.fav_tv_count(k);
    b.insert_fav_entry(k, tv, entry);
    b.set_fav_tv_count(k, static_cast<std::uint16_t>(tv + 1));
  } else {
    b.insert_fav_entry(k, count, entry);
  }
  return RES_OK;
}

// ---------------------------------------------------------------------------
// Favourite renumbering after a drag-and-drop move (table TBL_SAT).
//
// The moved programs have left the table while g_moveActive was set, so the
// lists and the clipboard still hold the old indexes; g_moveList names them
// by their old index, ascending. Each entry keeps its place in its list and
// is given the index its program will have once the moved programs are
// inserted at the drop index in list order; so is each clipboard record.

// Old indexes of the moved programs, in list order, read once: the records
// themselves are large.
std::vector<std::int64_t> moved_sources() {
  std::vector<std::int64_t> sources;
  sources.reserve(g_moveList.size());
  for (const program_info& info : g_moveList) sources.push_back(info.source_index);
  return sources;
}

// The number of moved programs that stood below v: counted from the head up to
// the first one that stood above it.
std::int64_t moved_below(const std::vector<std::int64_t>& sources, std::int64_t v) {
  std::int64_t n = 0;
  for (std::int64_t s : sources) {
    if (s > v) break;
    if (s < v) ++n;
  }
  return n;
}

// Place in the move list of the first moved program that stood at v; -1 when none.
std::int64_t moved_place(const std::vector<std::int64_t>& sources, std::int64_t v) {
  for (std::size_t r = 0; r < sources.size(); ++r) {
    if (sources[r] == v) return static_cast<std::int64_t>(r);
  }
  return -1;
}

std::int64_t renumbered_entry(const std::vector<std::int64_t>& sources, std::int64_t drop,
                              std::int64_t old_entry) {
  const std::int64_t place = moved_place(sources, old_entry);
  if (place >= 0) return drop + place;
  const std::int64_t closed = old_entry - moved_below(sources, old_entry);
  const auto n = static_cast<std::int64_t>(sources.size());
  return closed >= drop ? closed + n : closed;
}

int renumber_favs_after_move(all_tables_block& b, std::uint32_t index) {
  std::int64_t drop = index;
  // A radio-only view counts rows within the radio part; the insert that
  // follows sees the raised source indexes too.
  if ((g_viewFilter & VF_RADIO) != 0) {
    drop += b.tv_count();
    for (program_info& info : g_moveList) info.source_index += b.tv_count();
  }
  const std::vector<std::int64_t> sources = moved_sources();
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t count = b.fav_count(k);
    for (std::size_t j = 0; j < count; ++j) {
      b.set_fav_entry(k, j,
                      static_cast<std::uint16_t>(renumbered_entry(sources, drop, b.fav_entry(k, j))));
    }
  }
  // Clipboard source indexes name programs the same way; -1 (no program) stays.
  for (program_info& info : g_clipboard) {
    if (info.source_index >= 0) {
      info.source_index = static_cast<std::int32_t>(renumbered_entry(sources, drop, info.source_index));
    }
  }
  return RES_OK;
}

// ---------------------------------------------------------------------------
// Dispatch by table

int edit_programs(all_tables_block& b, int op, std::uint32_t index, const table_record& rec) {
  switch (op) {
    case OP_SET: return set_program(b, index, rec);
    case OP_DELETE: return delete_program_row(b, index);
    case OP_INSERT: return insert_program(b, index, rec);
    case OP_FAV_REMOVE: return remove_fav_entry_at(b, index, rec);
    default: return RES_NOT_FOUND;
  }
}

int edit_transponders(all_tables_block& b, int op, std::uint32_t index,
                      const table_record& rec) {
  switch (op) {
    case OP_SET: return set_ts(b, index, rec);
    case OP_DELETE: return delete_ts(b, index);
    case OP_INSERT: return insert_ts(b, rec);
    default: return RES_NOT_FOUND;
  }
}

int edit_providers(all_tables_block& b, int op, std::uint32_t index, const table_record& rec) {
  switch (op) {
    case OP_SET: return set_provider(b, index, rec);
    case OP_INSERT: return insert_provider(b, index, rec);
    default: return RES_NOT_FOUND;
  }
}

int edit_favs(all_tables_block& b, int op, std::uint32_t index, const table_record& rec) {
  switch (op) {
    case OP_SET: return RES_NOT_ALLOWED;
    case OP_DELETE: return remove_program_from_list(b, index, rec);
    case OP_INSERT: return add_program_to_list(b, index, rec);
    default: return RES_NOT_FOUND;
  }
}

// Copies the name up to and including its terminator; the field's bytes
// behind it keep their content, and a name of 16 or more characters fills the
// field without one.
void copy_sat_name(std::uint8_t* field, const std::string& name) {
  const std::size_t length = std::min(name.find('\0'), name.size());
  if (length < kNameSize) {
    std::memcpy(field, name.data(), length);
    field[length] = 0;
  } else {
    std::memcpy(field, name.data(), kNameSize);
  }
}

}  // namespace

int modify_table(all_tables_block& b, int table, int op, std::uint32_t index,
                 const table_record& rec) {
  if (table < TBL_SAT || table > TBL_FAV) return RES_NOT_FOUND;
  if (!b.counters_within_capacity()) return RES_COUNT;
  switch (table) {
    case TBL_SAT: return renumber_favs_after_move(b, index);
    case TBL_PROGRAM: return edit_programs(b, op, index, rec);
    case TBL_TS: return edit_transponders(b, op, index, rec);
    case TBL_PROVIDER: return edit_providers(b, op, index, rec);
    default: return edit_favs(b, op, index, rec);
  }
}

int set_satellite_record(all_tables_block& b, std::uint32_t index, const table_record& rec) {
  if (index >= kMaxSats) return RES_CAPACITY;
  if (index >= b.sat_count()) return RES_COUNT;
  std::uint8_t* r = b.sat(index);
  const auto& s = rec.slot;
  st_sat::sat_id.set(r, low16(s[sat_slot::sat_id]));
  st_sat::position.set(r, low16(s[sat_slot::position]));
  st_sat::ts_count.set(r, low16(s[sat_slot::ts_count]));
  st_sat::lo_low.set(r, low16(s[sat_slot::lo_low]));
  st_sat::lo_high.set(r, low16(s[sat_slot::lo_high]));
  st_sat::diseqc.set(r, static_cast<std::int8_t>(low8(s[sat_slot::diseqc])));
  st_sat::tone.set(r, static_cast<std::int8_t>(low8(s[sat_slot::tone])));
  st_sat::positioner.set(r, low8(s[sat_slot::positioner]));
  st_sat::aux1.set(r, low8(s[sat_slot::aux1]));
  st_sat::aux2.set(r, low8(s[sat_slot::aux2]));
  st_sat::east_west.set(r, static_cast<std::int8_t>(low8(s[sat_slot::east_west])));
  st_sat::aux3.set(r, low8(s[sat_slot::aux3]));
  copy_sat_name(r + st_sat::name, rec.name);
  return RES_OK;
}

}  // namespace db
