#include "database/program_descriptions.h"

#include <algorithm>
#include <cstring>

#include "database/edit_state.h"

namespace db {
namespace {

// Results of the two descriptions.
constexpr int kDone = 0;
constexpr int kNotAProgram = -1;  // get_program_edit_info: index names no program
constexpr int kNoSatellite = -2;  // the program's transponder leads to no satellite
constexpr int kNoRow = -3;        // get_program_info: the row names no program

// Rows in use of a table, never more than it can hold: a damaged counter
// must not lead a walk outside the table.
std::size_t rows_in_use(std::uint16_t count, std::size_t capacity) {
  return std::min<std::size_t>(count, capacity);
}

std::size_t programs_in_use(const all_tables_block& b) {
  return rows_in_use(b.program_count(), kMaxPrograms);
}

std::size_t fav_entries_in_use(const all_tables_block& b, std::size_t k) {
  return rows_in_use(b.fav_count(k), kMaxFavEntries);
}

// Index of the lowest favourite list named in the view flags; -1 for none.
int shown_fav_list(std::uint32_t view_flags) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    if ((view_flags & (VF_FAV1 << k)) != 0) return static_cast<int>(k);
  }
  return -1;
}

void copy_name(std::array<char, kNameSize>& to, const std::uint8_t* name_field) {
  std::memcpy(to.data(), name_field, kNameSize);
}

// The fields both descriptions take from the program record itself.
void copy_program_fields(const all_tables_block& b, std::size_t p, program_info& info) {
  const std::uint8_t* r = b.program(p);
  info.is_tv = p < b.tv_count() ? 1 : 0;
  info.service_id = st_program::service_id.get(r);
  info.video_pid = st_program::video_pid.get(r);
  info.audio_pid = st_program::audio_pid.get(r);
  info.pcr_pid = st_program::pcr_pid.get(r);
  info.flags = st_program::flags.get(r);
  copy_name(info.name, r + st_program::name);
}

// The provider's name, or an empty one when the program's provider index
// names no provider in use (a damaged table): the paste then finds or adds a
// provider without a name instead of one built from a stale slot.
void copy_provider_name(const all_tables_block& b, std::size_t provider, program_info& info) {
  if (provider < rows_in_use(b.provider_count(), kMaxProviders)) {
    copy_name(info.provider_name, b.provider(provider));
  } else {
    info.provider_name.fill('\0');
  }
}

// Position of the first satellite in use whose 16-bit id equals the
// transponder's one-byte id (so an id above 255 matches no transponder); -1
// when none does.
int find_satellite_of(const all_tables_block& b, std::uint8_t ts_sat_id) {
  const std::size_t sats = rows_in_use(b.sat_count(), kMaxSats);
  for (std::size_t s = 0; s < sats; ++s) {
    if (st_sat::sat_id.get(b.sat(s)) == ts_sat_id) return static_cast<int>(s);
  }
  return -1;
}

void copy_satellite(const std::uint8_t* r, program_info& info) {
  info.sat_id = st_sat::sat_id.get(r);
  info.sat_position = st_sat::position.get(r);
  copy_name(info.sat_name, r + st_sat::name);
  info.sat_ts_count = st_sat::ts_count.get(r);
  info.sat_lo_low = st_sat::lo_low.get(r);
  info.sat_lo_high = st_sat::lo_high.get(r);
  info.sat_diseqc = st_sat::diseqc.get(r);
  info.sat_tone = st_sat::tone.get(r);
  info.sat_positioner = st_sat::positioner.get(r);
  info.sat_aux1 = st_sat::aux1.get(r);
  info.sat_aux2 = st_sat::aux2.get(r);
  info.sat_east_west = st_sat::east_west.get(r);
  info.sat_aux3 = st_sat::aux3.get(r);
}

void copy_transponder(const std::uint8_t* r, program_info& info) {
  info.ts_sat_id = st_ts::sat_id.get(r);
  info.ts_aux = st_ts::aux.get(r);
  info.ts_polarisation = st_ts::polarisation.get(r);
  info.ts_fec = st_ts::fec.get(r);
  info.ts_tsid = st_ts::tsid.get(r);
  info.ts_nid = st_ts::nid.get(r);
  info.ts_onid = st_ts::onid.get(r);
  info.ts_frequency = st_ts::frequency.get(r);
  info.ts_symbol_rate = st_ts::symbol_rate.get(r);
}

// Program index shown at a row of a favourite list, or -1 when the row lies
// outside the part of the list the flags show (radio-only: the entries from
// the list's TV count on; TV-only: those before it) or its entry names no
// program in use.
long fav_row_program(const all_tables_block& b, std::uint32_t view_flags, std::uint32_t position) {
  const int k = shown_fav_list(view_flags);
  if (k < 0) return -1;
  const std::size_t count = fav_entries_in_use(b, k);
  const std::size_t tv = std::min<std::size_t>(b.fav_tv_count(k), count);
  std::size_t first = 0, end = count;
  if ((view_flags & VF_RADIO) != 0) {
    first = tv;
  } else if ((view_flags & VF_TV) != 0) {
    end = tv;
  }
  // Compared before adding, so that a huge position cannot wrap around.
  if (position >= end - first) return -1;
  const std::uint16_t p = b.fav_entry(k, first + position);
  return p < programs_in_use(b) ? static_cast<long>(p) : -1;
}

// Marks, for every entry in use of every list, whether it names program p,
// and tells on_match each list and position that does. Marks behind a
// list's count keep what the record held.
template <typename OnMatch>
void mark_fav_entries(const all_tables_block& b, std::size_t p, program_info& info,
                      OnMatch on_match) {
  for (std::size_t k = 0; k < kFavLists; ++k) {
    const std::size_t count = fav_entries_in_use(b, k);
    for (std::size_t j = 0; j < count; ++j) {
      const bool match = b.fav_entry(k, j) == p;
      info.fav_member[k][j] = match ? 1 : 0;
      if (match) on_match(k, j);
    }
  }
}

}  // namespace

int get_program_info(const all_tables_block& b, std::uint32_t view_flags, std::uint32_t position,
                     program_info& info) {
  std::size_t p = 0;
  if (view_flags == 0) {
    if (position >= programs_in_use(b)) return kNoRow;
    p = position;
  } else {
    // Flags without a favourite list, a row outside the shown part of the
    // list and an entry naming no program are all refused the same way.
    const long listed = fav_row_program(b, view_flags, position);
    if (listed < 0) return kNoRow;
    p = static_cast<std::size_t>(listed);
  }

  const int rc = describe_with_rows(b, static_cast<std::uint32_t>(p), info);
  if (rc != kDone) return rc;
  if (view_flags == 0) mark_fav_entries(b, p, info, [](std::size_t, std::size_t) {});
  return kDone;
}

int describe_with_rows(const all_tables_block& b, std::uint32_t p, program_info& info) {
  if (p >= programs_in_use(b)) return kNotAProgram;
  copy_program_fields(b, p, info);
  const std::uint8_t* r = b.program(p);
  // The program's own rows, besides the copies: when a moved program comes
  // back, the list insert keeps it on these rows as long as they still hold
  // what the copies say, rather than on the first provider of the same name
  // or the first transponder of the same values.
  info.provider_index = st_program::provider_index.get(r);
  info.ts_index = st_program::ts_index.get(r);
  copy_provider_name(b, st_program::provider_index.get(r), info);

  // A transponder index beyond the table in use names no transponder, hence
  // no satellite either.
  const std::size_t t = st_program::ts_index.get(r);
  if (t >= rows_in_use(b.ts_count(), kMaxTransponders)) return kNoSatellite;
  const int s = find_satellite_of(b, st_ts::sat_id.get(b.ts(t)));
  if (s < 0) return kNoSatellite;
  copy_satellite(b.sat(static_cast<std::size_t>(s)), info);
  copy_transponder(b.ts(t), info);
  return kDone;
}

int get_program_edit_info(const all_tables_block& b, std::uint32_t index, program_info& info) {
  if (index >= programs_in_use(b)) return kNotAProgram;
  copy_program_fields(b, index, info);
  const std::uint8_t* r = b.program(index);
  info.provider_index = st_program::provider_index.get(r);
  info.ts_index = st_program::ts_index.get(r);
  // A list holding the program more than once keeps its last position.
  mark_fav_entries(b, index, info, [&info](std::size_t k, std::size_t j) {
    info.fav_pos[k] = static_cast<std::uint32_t>(j);
  });
  return kDone;
}

}  // namespace db
