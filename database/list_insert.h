#pragma once

#include <cstdint>

#include "database/program_info.h"
#include "database/tables_block.h"

// Putting lists of self-contained program descriptions back into the tables:
// into the program table at a position, or into one favourite list at a
// position or at its end. Each description's satellite, provider and
// transponder are found again from the copies it carries, or added.
namespace db {

// Results of paste_program_list besides 0 (and the row index that the
// single-row requests return). Some codes mean one thing on one path and
// another elsewhere, as the receiver's editor has always numbered them.
enum : int {
  INS_SAT_FULL = -1,
  INS_BAD_REQUEST = -1,      // an unknown table id or list number; no record for a row
  INS_PROVIDER_FULL = -2,
  INS_NO_SUCH_PLACE = -2,    // a program-table position beyond the table
  INS_ROW_TABLE_FULL = -2,   // single-row satellite or provider request, table full
  INS_TS_FULL = -3,
  INS_PROGRAM_FULL = -4,
  INS_FAV_FULL = -5,
  INS_NEED_POSITION = -6,    // no usable position given
  INS_RADIO_AMONG_TV = -7,
  INS_TS_ROW_TABLE_FULL = -7,  // single-row transponder request, table full
  INS_TV_AMONG_RADIO = -8,
  INS_NO_ROOM = -100,        // the whole list does not fit
};

// What the user is told when a list of programs does not fit the program
// table or the favourite list it goes into (INS_NO_ROOM); the list view's
// paste tells the same.
inline constexpr const char* kNoRoomText = "Not enought free space in programs table";

// Inserts the records of list, in list order.
//  table TBL_PROGRAM: into the program table, the first record at position.
//  table TBL_FAV: into favourite list `favourite` (0..8) at position, counted
//    from the list's first radio entry in a radio-only view; -1 appends.
//  tables TBL_SAT, TBL_TS, TBL_PROVIDER: finds or adds the satellite,
//    transponder or provider of the first record and returns its index.
// view_flags are the g_viewFilter bits of the list the user sees; they choose
// the capacity check and the TV/radio rules. Every refusal that the user can
// cause shows its message first. The records' provider and transponder
// indexes are set to the rows found or added, and their source and pasted
// marks are updated as the insert goes.
int paste_program_list(all_tables_block& b, int table, int favourite, int position,
                       program_list& list, std::uint32_t view_flags);

}  // namespace db
