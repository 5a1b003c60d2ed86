#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace db {

// Table ids. In modify_table, TBL_SAT also names the favourite renumbering
// after a move.
enum : int {
  TBL_SAT = 500,
  TBL_PROGRAM = 501,
  TBL_TS = 502,
  TBL_PROVIDER = 503,
  TBL_FAV = 504,
};

// Operation ids of modify_table.
enum : int {
  OP_SET = 550,
  OP_DELETE = 551,
  OP_INSERT = 552,
  OP_FAV_REMOVE = 553,
};

// Parameter ids of get_table_param.
enum : int {
  PAR_SAT_COUNT = 500,
  PAR_PROGRAM_COUNT = 501,
  PAR_TS_COUNT = 502,
  PAR_PROVIDER_COUNT = 503,
  PAR_FAV_LISTS = 504,
  PAR_TV_COUNT = 505,
  PAR_FAV_TV_COUNT = 506,     // + 2k for favourite list k
  PAR_FAV_RADIO_COUNT = 507,  // + 2k for favourite list k
  PAR_LAST = 523,
};

// One table row as exchanged with the views. Slots 0 to 11 hold the row's
// numbers in a fixed order per table (u16 fields from the low 16 bits, u8 and
// char fields from the low 8; on reading the char fields diseqc, tone and
// east_west are sign-extended). The name is kept apart from the numeric
// slots: on reading it receives a copy of the row's 16-byte name field (so a
// 16-character name without terminator is never read past its field), on
// writing it is the text to store.
struct table_record {
  std::array<std::uint32_t, 20> slot{};
  std::string name;
};

// Slot numbers of each table.
namespace sat_slot {
enum : int { sat_id, position, ts_count, lo_low, lo_high, diseqc, tone, positioner, aux1, aux2,
             east_west, aux3 };
}
namespace program_slot {
enum : int { service_id, provider_index, ts_index, video_pid, audio_pid, pcr_pid, flags };
}
namespace ts_slot {
enum : int { sat_id, aux, polarisation, fec, tsid, nid, onid, frequency, symbol_rate };
}
// Favourite read: slot 0 in the position, out slot 1 the entry, 2 count, 3 tv_count.
namespace fav_slot {
enum : int { position, entry, count, tv_count };
}

// Result codes shared by the engine operations; the meaning of a code depends
// on the operation.
enum : int {
  RES_OK = 0,
  RES_NOT_FOUND = -1,       // also an unknown table, operation or parameter id
  RES_CAPACITY = -2,        // index at or beyond the table's capacity
  RES_COUNT = -3,           // index at or beyond the row count
  RES_FULL = -4,            // table full
  RES_NO_ENGINE = -5,       // no layout serves the active version
  RES_FAV_FULL = -6,        // favourite list full
  RES_NOT_ALLOWED = -7,     // operation not allowed on this table
  RES_TS_IN_USE = -8,       // transponder still used by a program
  RES_DUPLICATE_TS = -10,   // duplicate transponder
  RES_NO_ROOM = -100,       // not enough room for a paste
};

}  // namespace db
