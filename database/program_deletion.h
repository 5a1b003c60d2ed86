#pragma once

#include <cstdint>

#include "database/program_info.h"
#include "database/tables_block.h"

// Deleting programs from the table or from favourite lists, as the shown
// list decides, and putting cut programs back into their lists.
namespace db {

// 0 done (also when the view shows nothing deletable); -1 refused.
int delete_program(all_tables_block& b, std::uint32_t index, std::uint32_t fav_mask);

// Removes a program that leaves the table from all nine lists and lowers the
// entries above it.
void remove_program_from_favs(all_tables_block& b, std::uint32_t index);

// 1 when bit 0x20 << k is set in mask.
int fav_selected_in_mask(std::uint32_t k, std::uint32_t mask);

// A program left the table at index: clipboard source indexes above it are
// lowered by one, and one that named it becomes -1 (no program).
void dec_clipboard_refs_from(std::uint32_t index);

// Raises by one every clipboard source index at or after index (a program was
// inserted there).
void inc_clipboard_refs_from(std::uint32_t index);

// Puts program index back into the favourite lists that info records, at the
// recorded positions.
void add_program_to_favs(all_tables_block& b, std::uint16_t index, const program_info& info);

}  // namespace db
