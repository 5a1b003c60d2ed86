#include "database/list_insert.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "database/clipboard_paste.h"
#include "database/edit_state.h"
#include "database/table_ids.h"
#include "platform/message_box.h"

namespace db {
namespace {

// Refusal texts, worded as the receiver's users know them.
constexpr const char* kSelectPositionText = "Select position!";
constexpr const char* kRadioAmongTvText = "Can't put Radio program among TV program";
constexpr const char* kTvAmongRadioText = "Can't put TV program among Radio program";
constexpr const char* kSatFullText = "Sat table if full";
constexpr const char* kProvidersFullText = "Providers table is full!";
constexpr const char* kProvidersFullAtPositionText = "Providers table is FULL!";
constexpr const char* kTsFullText = "Transponder table is full. Can't add next transponder!";
constexpr const char* kProgramsFullText = "Program table is full. Can't add program!";
constexpr const char* kFavFullAppendText = "Favorite Table is full!";
constexpr const char* kFavFullAtPositionText = "Favourite Table is full!";
constexpr const char* kNeedPositionText = "Select position to paste Your data!";

// The two bytes of a program record behind its name.
constexpr std::size_t kProgramSpare = st_program::name + kNameSize;
constexpr std::size_t kProgramSpareSize = st_program::size - kProgramSpare;

void refuse(const char* text) { platform::ShowMessage(text, platform::MB_OK, 0); }

bool is_tv(const program_info& r) { return r.is_tv != 0; }

// A carried name as a text: up to its first zero byte, at most 16 bytes.
std::string_view text_of(const std::array<char, kNameSize>& name) {
  return std::string_view(name.data(), ::strnlen(name.data(), kNameSize));
}

std::string_view provider_text(const all_tables_block& b, std::size_t i) {
  const char* p = reinterpret_cast<const char*>(b.provider(i));
  return std::string_view(p, ::strnlen(p, kNameSize));
}

// ---------------------------------------------------------------------------
// Satellite, provider and transponder rows

// What identifies a transponder: its satellite's id byte and the eight tuning
// values. The satellite is part of it so that a program is never attached to
// an identical transponder of another satellite.
struct ts_key {
  std::uint64_t low = 0, high = 0;
  bool operator==(const ts_key& o) const { return low == o.low && high == o.high; }
};

struct ts_key_hash {
  std::size_t operator()(const ts_key& k) const {
    return std::hash<std::uint64_t>()(k.low * 0x9E3779B97F4A7C15ull ^ k.high);
  }
};

ts_key make_key(std::uint8_t sat, std::uint8_t aux, std::uint8_t pol, std::uint8_t fec,
                std::uint16_t tsid, std::uint16_t nid, std::uint16_t onid, std::uint16_t freq,
                std::uint16_t rate) {
  ts_key k;
  k.low = std::uint64_t{sat} | std::uint64_t{aux} << 8 | std::uint64_t{pol} << 16 |
          std::uint64_t{fec} << 24 | std::uint64_t{tsid} << 32 | std::uint64_t{nid} << 48;
  k.high = std::uint64_t{onid} | std::uint64_t{freq} << 16 | std::uint64_t{rate} << 32;
  return k;
}

ts_key key_of(const program_info& r) {
  return make_key(r.ts_sat_id, r.ts_aux, r.ts_polarisation, r.ts_fec, r.ts_tsid, r.ts_nid,
                  r.ts_onid, r.ts_frequency, r.ts_symbol_rate);
}

ts_key key_of_row(const std::uint8_t* t) {
  return make_key(st_ts::sat_id.get(t), st_ts::aux.get(t), st_ts::polarisation.get(t),
                  st_ts::fec.get(t), st_ts::tsid.get(t), st_ts::nid.get(t), st_ts::onid.get(t),
                  st_ts::frequency.get(t), st_ts::symbol_rate.get(t));
}

// Finds and appends the satellite, provider and transponder rows of records
// during one insert. Providers and transponders are indexed on first use and
// kept up to date as rows are added, so a list of n records costs one pass
// over each table instead of n. Rows are only ever appended during an insert,
// so the name views into the block stay valid.
class row_finder {
 public:
  explicit row_finder(all_tables_block& b) : b_(b) {}

  // First satellite whose 16-bit id equals sat_id; -1 when none.
  int satellite(std::uint16_t sat_id) const {
    for (std::size_t s = 0; s < b_.sat_count(); ++s) {
      if (st_sat::sat_id.get(b_.sat(s)) == sat_id) return static_cast<int>(s);
    }
    return -1;
  }

  int add_satellite(const program_info& r) {
    const std::uint16_t at = b_.sat_count();
    std::uint8_t* s = b_.sat(at);
    st_sat::sat_id.set(s, r.sat_id);
    st_sat::position.set(s, r.sat_position);
    std::memcpy(s + st_sat::name, r.sat_name.data(), kNameSize);
    st_sat::ts_count.set(s, r.sat_ts_count);
    st_sat::lo_low.set(s, r.sat_lo_low);
    st_sat::lo_high.set(s, r.sat_lo_high);
    st_sat::diseqc.set(s, r.sat_diseqc);
    st_sat::tone.set(s, r.sat_tone);
    st_sat::positioner.set(s, r.sat_positioner);
    st_sat::aux1.set(s, r.sat_aux1);
    st_sat::aux2.set(s, r.sat_aux2);
    st_sat::east_west.set(s, r.sat_east_west);
    st_sat::aux3.set(s, r.sat_aux3);
    b_.set_sat_count(static_cast<std::uint16_t>(at + 1));
    return at;
  }

  // First provider with the name; -1 when none.
  int first_provider(std::string_view name) {
    index_providers();
    const auto it = providers_.find(name);
    return it == providers_.end() ? -1 : it->second;
  }

  // The record's own provider index when it still names a provider of the
  // record's name (a moved program keeps its provider even when another one
  // has the same name), else the first provider with that name.
  int provider_of(const program_info& r) {
    const std::string_view name = text_of(r.provider_name);
    if (r.provider_index < b_.provider_count() && provider_text(b_, r.provider_index) == name) {
      return r.provider_index;
    }
    return first_provider(name);
  }

  int add_provider(const program_info& r) {
    const std::uint16_t at = b_.provider_count();
    std::memcpy(b_.provider(at), r.provider_name.data(), kNameSize);
    b_.set_provider_count(static_cast<std::uint16_t>(at + 1));
    if (providers_indexed_) providers_.emplace(provider_text(b_, at), at);
    return at;
  }

  // First transponder with the key; -1 when none.
  int first_transponder(const ts_key& key) {
    index_transponders();
    const auto it = transponders_.find(key);
    return it == transponders_.end() ? -1 : it->second;
  }

  // The record's own transponder index when that row still carries the
  // record's values, else the first such transponder of its satellite.
  int transponder_of(const program_info& r) {
    const ts_key key = key_of(r);
    if (r.ts_index < b_.ts_count() && key_of_row(b_.ts(r.ts_index)) == key) return r.ts_index;
    return first_transponder(key);
  }

  // Appended behind every other transponder; the satellite's own
  // transponder count is left as it is.
  int add_transponder(const program_info& r) {
    const std::uint16_t at = b_.ts_count();
    std::uint8_t* t = b_.ts(at);
    st_ts::sat_id.set(t, r.ts_sat_id);
    st_ts::aux.set(t, r.ts_aux);
    st_ts::polarisation.set(t, r.ts_polarisation);
    st_ts::fec.set(t, r.ts_fec);
    st_ts::tsid.set(t, r.ts_tsid);
    st_ts::nid.set(t, r.ts_nid);
    st_ts::onid.set(t, r.ts_onid);
    st_ts::frequency.set(t, r.ts_frequency);
    st_ts::symbol_rate.set(t, r.ts_symbol_rate);
    b_.set_ts_count(static_cast<std::uint16_t>(at + 1));
    if (transponders_indexed_) transponders_.emplace(key_of_row(t), at);
    return at;
  }

 private:
  // emplace keeps the first row of equal names or keys, as a search in
  // table order finds it.
  void index_providers() {
    if (providers_indexed_) return;
    providers_indexed_ = true;
    providers_.reserve(b_.provider_count());
    for (std::uint16_t i = 0; i < b_.provider_count(); ++i) providers_.emplace(provider_text(b_, i), i);
  }

  void index_transponders() {
    if (transponders_indexed_) return;
    transponders_indexed_ = true;
    transponders_.reserve(b_.ts_count());
    for (std::uint16_t i = 0; i < b_.ts_count(); ++i) transponders_.emplace(key_of_row(b_.ts(i)), i);
  }

  all_tables_block& b_;
  bool providers_indexed_ = false;
  std::unordered_map<std::string_view, std::uint16_t> providers_;
  bool transponders_indexed_ = false;
  std::unordered_map<ts_key, std::uint16_t, ts_key_hash> transponders_;
};

// Finds or adds the satellite, provider and transponder of a record and
// stores the provider and transponder indexes in it. 0, or the code of the
// full table after its message.
int attach_rows(row_finder& rows, const all_tables_block& b, program_info& r,
                const char* providers_full_text) {
  if (rows.satellite(r.sat_id) < 0) {
    if (b.sat_count() >= kMaxSats) {
      refuse(kSatFullText);
      return INS_SAT_FULL;
    }
    rows.add_satellite(r);
  }
  int provider = rows.provider_of(r);
  if (provider < 0) {
    if (b.provider_count() >= kMaxProviders) {
      refuse(providers_full_text);
      return INS_PROVIDER_FULL;
    }
    provider = rows.add_provider(r);
  }
  r.provider_index = static_cast<std::uint16_t>(provider);
  int ts = rows.transponder_of(r);
  if (ts < 0) {
    if (b.ts_count() >= kMaxTransponders) {
      refuse(kTsFullText);
      return INS_TS_FULL;
    }
    ts = rows.add_transponder(r);
  }
  r.ts_index = static_cast<std::uint16_t>(ts);
  return 0;
}

// ---------------------------------------------------------------------------
// Programs

bool program_equals(const std::uint8_t* p, const program_info& r) {
  return st_program::service_id.get(p) == r.service_id &&
         st_program::provider_index.get(p) == r.provider_index &&
         st_program::ts_index.get(p) == r.ts_index && st_program::video_pid.get(p) == r.video_pid &&
         st_program::audio_pid.get(p) == r.audio_pid && st_program::pcr_pid.get(p) == r.pcr_pid &&
         st_program::flags.get(p) == r.flags && name_equals(p + st_program::name, text_of(r.name));
}

struct found_program {
  int index = -1;
  bool via_source = false;  // found through the record's source index
};

// The record's program: the one its source index names when that one equals
// it, else the first equal program. Only programs of the record's kind are
// looked at, so that a TV entry never names a radio program or the reverse.
found_program find_program(const all_tables_block& b, const program_info& r) {
  const std::int64_t first = is_tv(r) ? 0 : b.tv_count();
  const std::int64_t end = is_tv(r) ? b.tv_count() : b.program_count();
  const std::int64_t source = r.source_index;
  if (source >= first && source < end && program_equals(b.program(source), r)) {
    return {static_cast<int>(source), true};
  }
  for (std::int64_t i = first; i < end; ++i) {
    if (program_equals(b.program(i), r)) return {static_cast<int>(i), false};
  }
  return {};
}

// Creates the record's program (see add_program); its index, or -4 after
// the message when the table is full.
int create_program(all_tables_block& b, const program_info& r) {
  if (b.program_count() >= kMaxPrograms) {
    refuse(kProgramsFullText);
    return INS_PROGRAM_FULL;
  }
  return add_program(b, r);
}

// Moves programs at..count-1 up by n places in one go; the caller has made
// sure that count + n fits. The spare bytes of the opened slots become those
// of the program that stood at `at`, as moving up one place per inserted
// program would leave them.
void open_program_gap(all_tables_block& b, std::size_t at, std::size_t n) {
  const std::size_t count = b.program_count();
  if (count + n > kMaxPrograms || at > count) throw std::out_of_range("no room for the programs");
  if (n == 0 || at == count) return;
  std::memmove(b.program(at + n), b.program(at), (count - at) * st_program::size);
  for (std::size_t i = at + 1; i < at + n; ++i) {
    std::memcpy(b.program(i) + kProgramSpare, b.program(at) + kProgramSpare, kProgramSpareSize);
  }
}

// Writes the first n records of the list as programs at..at+n-1.
void place_programs(all_tables_block& b, std::size_t at, const program_list& list, std::size_t n) {
  if (n == 0) return;
  open_program_gap(b, at, n);
  std::size_t tv_added = 0;
  for (std::size_t r = 0; r < n; ++r) {
    write_program_fields(b.program(at + r), list[r]);
    if (is_tv(list[r])) ++tv_added;
  }
  b.set_program_count(static_cast<std::uint16_t>(b.program_count() + n));
  b.set_tv_count(static_cast<std::uint16_t>(b.tv_count() + tv_added));
}

// n programs went in at `at`: references to the programs behind them follow.
// During a move the favourite lists, the clipboard and the moved records keep
// the indexes they had before the take-out: the drop has already renumbered
// the lists and the clipboard all at once for the programs as they stand
// after this insert.
void renumber_after_table_insert(all_tables_block& b, std::size_t at, std::size_t n,
                                 program_list& list) {
  if (n == 0 || g_moveActive != 0) return;
  const auto index = static_cast<std::uint32_t>(at);
  const auto raise = static_cast<std::uint32_t>(n);
  shift_fav_refs_from(b, index, raise);
  for (program_info& r : list) {
    if (r.source_index >= static_cast<std::int64_t>(at)) r.source_index += static_cast<std::int32_t>(n);
  }
  if (&list != &g_clipboard) shift_clipboard_refs_from(index, raise);
}

// ---------------------------------------------------------------------------
// Checks shared by the paths

// The TV/radio rules for inserting the list at position of a part of tv
// programs (or entries) followed by radio ones, count in all. A list that
// holds both kinds passes only at the boundary, and only with its TV records
// first: a TV record behind a radio record would land among radio programs.
int check_kinds(const program_list& list, std::int64_t position, std::int64_t tv,
                std::int64_t count) {
  bool has_tv = false, has_radio = false, tv_after_radio = false;
  for (const program_info& r : list) {
    if (is_tv(r)) {
      has_tv = true;
      tv_after_radio = tv_after_radio || has_radio;
    } else {
      has_radio = true;
    }
  }
  if (has_radio && position < tv) {
    refuse(kRadioAmongTvText);
    return INS_RADIO_AMONG_TV;
  }
  if ((has_tv && position > tv && position <= count) || tv_after_radio) {
    refuse(kTvAmongRadioText);
    return INS_TV_AMONG_RADIO;
  }
  return 0;
}

// Whether n more records fit: the program table or the favourite lists that
// the view flags name, and in any case the table or list inserted into.
bool list_fits(const all_tables_block& b, int table, int favourite, std::size_t n,
               std::uint32_t view_flags) {
  const bool programs_fit = b.program_count() + n <= kMaxPrograms;
  if ((view_flags & VF_PROGRAMS) != 0) {
    if (!programs_fit) return false;
  } else {
    for (std::size_t k = 0; k < kFavLists; ++k) {
      if ((view_flags & (VF_FAV1 << k)) != 0 && b.fav_count(k) + n > kMaxFavEntries) return false;
    }
  }
  if (table == TBL_PROGRAM && !programs_fit) return false;
  if (table == TBL_FAV && favourite >= 0 && static_cast<std::size_t>(favourite) < kFavLists &&
      b.fav_count(static_cast<std::size_t>(favourite)) + n > kMaxFavEntries) {
    return false;
  }
  return true;
}

bool list_holds(const all_tables_block& b, std::size_t k, int program) {
  for (std::size_t j = 0; j < b.fav_count(k); ++j) {
    if (b.fav_entry(k, j) == program) return true;
  }
  return false;
}

void add_fav_entry(all_tables_block& b, std::size_t k, std::size_t at, int program, bool tv) {
  b.insert_fav_entry(k, at, static_cast<std::uint16_t>(program));
  if (tv) b.set_fav_tv_count(k, static_cast<std::uint16_t>(b.fav_tv_count(k) + 1));
}

// ---------------------------------------------------------------------------
// The paths

int insert_into_table(all_tables_block& b, int position, program_list& list) {
  if (position < 0) {
    if (b.program_count() > 0) refuse(kSelectPositionText);
    // Nothing to insert is done; records with no place to go are refused.
    return list.empty() ? 0 : INS_NEED_POSITION;
  }
  if (const int rc = check_kinds(list, position, b.tv_count(), b.program_count()); rc != 0) {
    return rc;
  }
  // A place beyond the table is refused before any satellite, provider or
  // transponder row is added for the records: a refused insert changes nothing.
  if (!list.empty() && position > b.program_count()) return INS_NO_SUCH_PLACE;
  // The rows of every record are found or added first and the programs then
  // go in with one move of the table's tail. The outcome is that of placing
  // them one by one, as the rows do not depend on the programs.
  row_finder rows(b);
  std::size_t ready = 0;
  int rc = 0;
  while (ready < list.size()) {
    rc = attach_rows(rows, b, list[ready], kProvidersFullText);
    if (rc != 0) break;
    ++ready;
  }
  const auto at = static_cast<std::size_t>(position);
  place_programs(b, at, list, ready);
  renumber_after_table_insert(b, at, ready, list);
  return rc;
}

// The favourite list part that the user sees must be empty to append.
bool shown_part_empty(const all_tables_block& b, std::size_t k, std::uint32_t view_flags) {
  const std::uint16_t tv = b.fav_tv_count(k), count = b.fav_count(k);
  if ((view_flags & VF_TV) != 0 && tv > 0) return false;
  if ((view_flags & VF_RADIO) != 0 && count - tv > 0) return false;
  if ((view_flags & VF_TV_RADIO) != 0 && count > 0) return false;
  return true;
}

// The record's program, found or created; negative after a refusal.
int program_for(all_tables_block& b, const program_info& r, found_program found) {
  return found.index >= 0 ? found.index : create_program(b, r);
}

int append_to_fav(all_tables_block& b, std::size_t k, program_list& list, std::uint32_t view_flags) {
  if (b.fav_count(k) >= kMaxFavEntries) {
    refuse(kFavFullAppendText);
    return INS_FAV_FULL;
  }
  if (!shown_part_empty(b, k, view_flags)) {
    refuse(kNeedPositionText);
    return INS_NEED_POSITION;
  }
  row_finder rows(b);
  for (program_info& r : list) {
    if (const int rc = attach_rows(rows, b, r, kProvidersFullText); rc != 0) return rc;
    const int program = program_for(b, r, find_program(b, r));
    if (program < 0) return program;
    // A TV entry closes the list's TV part, a radio entry the whole list.
    add_fav_entry(b, k, is_tv(r) ? b.fav_tv_count(k) : b.fav_count(k), program, is_tv(r));
    r.pasted = 1;
  }
  return 0;
}

// Whether a positional favourite insert skips the record's program because
// the list already holds it; sets the pasted mark where the layout's
// firmware does. Layouts A and B skip a program found through its source
// index, layout A also one found by the search; layouts C and D skip nothing
// and leave the mark alone.
bool skip_held(const all_tables_block& b, std::size_t k, found_program found, program_info& r) {
  const layout_id layout = b.layout().id;
  if (layout == layout_id::C || layout == layout_id::D) return false;
  const bool held = list_holds(b, k, found.index);
  if (found.via_source) {
    r.pasted = held ? 0 : 1;
    return held;
  }
  return layout == layout_id::A && held;
}

// The place in the list that a view-relative position names: the radio-only
// view counts from the list's first radio entry. The TV/radio rules are
// tested in every view, so that TV entries stay before radio entries.
int absolute_fav_position(const all_tables_block& b, std::size_t k, const program_list& list,
                          std::uint32_t view_flags, std::int64_t& position) {
  if ((view_flags & (VF_TV_RADIO | VF_TV)) == 0 && (view_flags & VF_RADIO) != 0) {
    position += b.fav_tv_count(k);
  }
  return check_kinds(list, position, b.fav_tv_count(k), b.fav_count(k));
}

int insert_into_fav_at(all_tables_block& b, std::size_t k, int requested, program_list& list,
                       std::uint32_t view_flags) {
  if (requested < 0) return INS_NEED_POSITION;  // only -1 (append) names a place
  std::int64_t position = requested;
  if (const int rc = absolute_fav_position(b, k, list, view_flags, position); rc != 0) return rc;
  if (b.fav_count(k) >= kMaxFavEntries) {
    refuse(kFavFullAtPositionText);
    return INS_FAV_FULL;
  }
  if (position > b.fav_count(k)) return INS_NEED_POSITION;  // would leave a gap in the list
  row_finder rows(b);
  std::size_t inserted = 0;
  for (program_info& r : list) {
    if (const int rc = attach_rows(rows, b, r, kProvidersFullAtPositionText); rc != 0) return rc;
    const found_program found = find_program(b, r);
    if (found.index >= 0 && skip_held(b, k, found, r)) continue;
    const int program = program_for(b, r, found);
    if (program < 0) return program;
    if (found.index < 0 && b.layout().id == layout_id::B) r.source_index = program;
    add_fav_entry(b, k, static_cast<std::size_t>(position) + inserted, program, is_tv(r));
    ++inserted;
  }
  return 0;
}

// Tables TBL_SAT, TBL_TS and TBL_PROVIDER: find or add one row from the
// first record, without messages.
int find_or_add_row(all_tables_block& b, int table, const program_list& list) {
  if (list.empty()) return INS_BAD_REQUEST;
  const program_info& r = list.front();
  row_finder rows(b);
  switch (table) {
    case TBL_SAT: {
      if (b.sat_count() >= kMaxSats) return INS_ROW_TABLE_FULL;
      const int s = rows.satellite(r.sat_id);
      return s >= 0 ? s : rows.add_satellite(r);
    }
    case TBL_TS: {
      if (b.ts_count() >= kMaxTransponders) return INS_TS_ROW_TABLE_FULL;
      const int t = rows.first_transponder(key_of(r));
      return t >= 0 ? t : rows.add_transponder(r);
    }
    default: {
      const int p = rows.first_provider(text_of(r.provider_name));
      if (p >= 0) return p;
      if (b.provider_count() >= kMaxProviders) return INS_ROW_TABLE_FULL;
      return rows.add_provider(r);
    }
  }
}

}  // namespace

int paste_program_list(all_tables_block& b, int table, int favourite, int position,
                       program_list& list, std::uint32_t view_flags) {
  // A block with a counter beyond its table is never edited.
  if (!b.counters_within_capacity()) return INS_BAD_REQUEST;
  if (!list_fits(b, table, favourite, list.size(), view_flags)) {
    refuse(kNoRoomText);
    return INS_NO_ROOM;
  }
  switch (table) {
    case TBL_PROGRAM:
      return insert_into_table(b, position, list);
    case TBL_FAV: {
      if (favourite < 0 || static_cast<std::size_t>(favourite) >= kFavLists) return INS_BAD_REQUEST;
      const auto k = static_cast<std::size_t>(favourite);
      return position == -1 ? append_to_fav(b, k, list, view_flags)
                            : insert_into_fav_at(b, k, position, list, view_flags);
    }
    case TBL_SAT:
    case TBL_TS:
    case TBL_PROVIDER:
      return find_or_add_row(b, table, list);
    default:
      return INS_BAD_REQUEST;
  }
}

}  // namespace db
