#pragma once

#include <cstdint>

#include "database/program_info.h"
#include "database/tables_block.h"

// Self-contained descriptions of programs, for the clipboard and moves.
namespace db {

// Describes the program at a row of the program table (view_flags 0) or of the
// favourite list named by view_flags, with copies of its provider, satellite
// and transponder and its provider and transponder indexes. 0; -3 beyond the
// program table; -2 its transponder names no satellite.
int get_program_info(const all_tables_block& b, std::uint32_t view_flags, std::uint32_t position,
                     program_info& info);

// Describes program index with its table indexes, kind and favourite places.
// 0; -1 when index is not a program.
int get_program_edit_info(const all_tables_block& b, std::uint32_t index, program_info& info);

// The program's own fields, kind, table indexes and the copies of its
// provider, satellite and transponder, without favourite places: 0; -1 when
// index is not a program; -2 when its transponder names no satellite (the
// program's own fields, indexes and provider name are written).
int describe_with_rows(const all_tables_block& b, std::uint32_t index, program_info& info);

}  // namespace db
