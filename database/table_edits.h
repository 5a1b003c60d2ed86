#pragma once

#include <cstdint>

#include "database/table_ids.h"
#include "database/tables_block.h"

// Row edits of the tables, by table and operation id, keeping the references
// between the tables consistent: favourite entries and clipboard records name
// the same programs, programs the same transponders, TV before radio.
namespace db {

// 0, or a negative code; the engine shows its own refusal messages. Table
// TBL_SAT with any operation renumbers the favourite lists after a move.
// An entry removal by position (TBL_PROGRAM, OP_FAV_REMOVE) refuses a list
// above 8 with -4 and a position at or beyond the list's count with -3.
// A block whose counters exceed their tables' capacities (one that no load
// accepts) is refused with -3 and left unchanged, so that no edit can reach
// past a table.
int modify_table(all_tables_block& b, int table, int op, std::uint32_t index,
                 const table_record& rec);

// Writes satellite row index (an existing satellite) from slots 0 to 11 and the
// name. 0; -2 for an index at or beyond the table's capacity, -3 at or beyond
// sat_count, with nothing written.
int set_satellite_record(all_tables_block& b, std::uint32_t index, const table_record& rec);

}  // namespace db
