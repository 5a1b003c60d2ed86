/*
 * Reads the tables of an all_tables_block without changing them and keeps no state between calls.
 * The row getter checks an index against the table's capacity constant and then its row count, and
 * only then fetches a row pointer. The file-local readers decode that row through the st_* field
 * layouts into a table_record's numeric slots and name. The parameter lookup answers counts from
 * the block's counters, and the searches walk rows in order, returning a position or an id.
 */
#include "database/table_queries.h"

#include <algorithm>

namespace db {
namespace {

// Going through int32_t carries the sign into all 32 bits: -1 becomes 0xFFFFFFFF, while 5 stays 5.
std::uint32_t sign_extend(std::int8_t v) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
}

void read_sat(const std::uint8_t* r, table_record& rec) {
  auto& s = rec.slot;
  s[sat_slot::sat_id] = st_sat::sat_id.get(r);
  s[sat_slot::position] = st_sat::position.get(r);
  s[sat_slot::ts_count] = st_sat::ts_count.get(r);
  s[sat_slot::lo_low] = st_sat::lo_low.get(r);
  s[sat_slot::lo_high] = st_sat::lo_high.get(r);
  s[sat_slot::diseqc] = sign_extend(st_sat::diseqc.get(r));
  s[sat_slot::tone] = sign_extend(st_sat::tone.get(r));
  s[sat_slot::positioner] = st_sat::positioner.get(r);
  s[sat_slot::aux1] = st_sat::aux1.get(r);
  s[sat_slot::aux2] = st_sat::aux2.get(r);
  s[sat_slot::east_west] = sign_extend(st_sat::east_west.get(r));
  s[sat_slot::aux3] = st_sat::aux3.get(r);
  // The readers expect an index already checked by get_table_record; they write only the slots
  // their table uses and leave the rest of rec as it was.
  rec.name = read_name(r + st_sat::name);
}

void read_program(const std::uint8_t* r, table_record& rec) {
  auto& s = rec.slot;
  s[program_slot::service_id] = st_program::service_id.get(r);
  s[program_slot::provider_index] = st_program::provider_index.get(r);
  s[program_slot::ts_index] = st_program::ts_index.get(r);
  s[program_slot::video_pid] = st_program::video_pid.get(r);
  s[program_slot::audio_pid] = st_program::audio_pid.get(r);
  s[program_slot::pcr_pid] = st_program::pcr_pid.get(r);
  s[program_slot::flags] = st_program::flags.get(r);
  rec.name = read_name(r + st_program::name);
}

void read_ts(const std::uint8_t* r, table_record& rec) {
  auto& s = rec.slot;
  s[ts_slot::sat_id] = st_ts::sat_id.get(r);
  s[ts_slot::aux] = st_ts::aux.get(r);
  s[ts_slot::polarisation] = st_ts::polarisation.get(r);
  s[ts_slot::fec] = st_ts::fec.get(r);
  s[ts_slot::tsid] = st_ts::tsid.get(r);
  s[ts_slot::nid] = st_ts::nid.get(r);
  s[ts_slot::onid] = st_ts::onid.get(r);
  s[ts_slot::frequency] = st_ts::frequency.get(r);
  // Transponder rows have no name here, so rec.name keeps whatever the caller left in it.
  s[ts_slot::symbol_rate] = st_ts::symbol_rate.get(r);
}

}  // namespace

int get_table_param(const all_tables_block& b, int id, std::uint32_t& value) {
  switch (id) {
    case PAR_SAT_COUNT: value = b.sat_count(); return RES_OK;
    case PAR_PROGRAM_COUNT: value = b.program_count(); return RES_OK;
    case PAR_TS_COUNT: value = b.ts_count(); return RES_OK;
    case PAR_PROVIDER_COUNT: value = b.provider_count(); return RES_OK;
    case PAR_FAV_LISTS: value = kFavLists; return RES_OK;
    case PAR_TV_COUNT: value = b.tv_count(); return RES_OK;
    default: break;
  }
  // Ids from PAR_FAV_TV_COUNT up to PAR_LAST alternate between TV and radio counts: id 509 gives k
  // = (509 - 506) / 2 = 1 with an odd offset, so the radio count of list 1.
  if (id < PAR_FAV_TV_COUNT || id > PAR_LAST) return RES_NOT_FOUND;
  const int k = (id - PAR_FAV_TV_COUNT) / 2;
  const std::uint16_t tv = b.fav_tv_count(k);
  // The difference is taken modulo 2^16 like the receiver's own counters.
  value = ((id - PAR_FAV_TV_COUNT) % 2 == 0) ? tv
                                             : static_cast<std::uint16_t>(b.fav_count(k) - tv);
  return RES_OK;
}

int get_table_record(const all_tables_block& b, int table, std::uint32_t index,
                     table_record& rec) {
  switch (table) {
    case TBL_SAT:
      // Capacity is checked before the count, so even a counter larger than the table never lets
      // an index reach past it.
      if (index >= kMaxSats) return RES_CAPACITY;
      if (index >= b.sat_count()) return RES_COUNT;
      read_sat(b.sat(index), rec);
      return RES_OK;
    case TBL_PROGRAM:
      if (index >= kMaxPrograms) return RES_CAPACITY;
      if (index >= b.program_count()) return RES_COUNT;
      read_program(b.program(index), rec);
      return RES_OK;
    case TBL_TS:
      // Transponders are read by position alone, also behind the count.
      if (index >= kMaxTransponders) return -4;
      read_ts(b.ts(index), rec);
      return RES_OK;
    case TBL_PROVIDER:
      if (index >= kMaxProviders) return RES_CAPACITY;
      if (index >= b.provider_count()) return RES_COUNT;
      rec.name = read_name(b.provider(index));
      return RES_OK;
    case TBL_FAV: {
      if (index >= kFavLists) return RES_CAPACITY;
      // The position travels in through rec itself, so the caller sets slot 0 first; it is read as
      // signed, so values of 2^31 and above count as negative and get -4.
      const auto pos = static_cast<std::int32_t>(rec.slot[fav_slot::position]);
      if (pos < 0 || pos >= static_cast<std::int32_t>(kMaxFavEntries)) return -4;
      const std::uint16_t count = b.fav_count(index);
      // Position 0 is always accepted, also for an empty list; callers look at
      // the count first.
      if (pos != 0 && pos >= count) return RES_COUNT;
      // Slot 0 keeps the requested position; on an empty list position 0 returns whatever entry is
      // stored there, with count 0.
      rec.slot[fav_slot::entry] = b.fav_entry(index, static_cast<std::size_t>(pos));
      rec.slot[fav_slot::count] = count;
      rec.slot[fav_slot::tv_count] = b.fav_tv_count(index);
      return RES_OK;
    }
    default:
      return RES_NOT_FOUND;
  }
}

int find_satellite_by_name(const all_tables_block& b, std::string_view name,
                           std::uint32_t* index) {
  const std::uint16_t count = b.sat_count();
  // Bounding by kMaxSats as well as the counter stops the walk at the table's end even when the
  // counter is too large.
  for (std::uint16_t i = 0; i < count && i < kMaxSats; ++i) {
    const std::uint8_t* r = b.sat(i);
    if (name_equals(r + st_sat::name, name)) {
      if (index != nullptr) *index = i;
      return st_sat::sat_id.get(r);
    }
  }
  return RES_NOT_FOUND;
}

int find_transponder(const all_tables_block& b, std::uint32_t sat_id, std::uint32_t frequency) {
  const std::uint16_t count = b.ts_count();
  for (std::uint16_t i = 0; i < count && i < kMaxTransponders; ++i) {
    const std::uint8_t* r = b.ts(i);
    // The first match wins; later transponders with the same satellite and frequency are never
    // reported.
    if (st_ts::sat_id.get(r) == sat_id && st_ts::frequency.get(r) == frequency) return i;
  }
  return RES_NOT_FOUND;
}

// The third argument is not read.
int find_provider_by_name(const all_tables_block& b, int table, std::uint32_t,
                          std::string_view name) {
  if (table != TBL_PROVIDER) return RES_NO_ENGINE;
  const std::uint16_t count = b.provider_count();
  for (std::uint16_t i = 0; i < count && i < kMaxProviders; ++i) {
    if (name_equals(b.provider(i), name)) return i;
  }
  return RES_NOT_FOUND;
}

int get_program_fav_mask(const all_tables_block& b, std::uint32_t program, std::uint32_t& mask) {
  mask = 0;
  for (std::size_t k = 0; k < kFavLists; ++k) {
    // Clamping the counter keeps a list whose count exceeds kMaxFavEntries from being read past
    // its entries.
    const std::size_t count = std::min<std::size_t>(b.fav_count(k), kMaxFavEntries);
    for (std::size_t i = 0; i < count; ++i) {
      if (b.fav_entry(k, i) == program) {
        // The break sets each list's bit at most once; a program in lists 0 and 2 gives 0x20 |
        // 0x80 = 0xA0.
        mask |= 0x20u << k;
        break;
      }
    }
  }
  return RES_OK;
}

}  // namespace db
