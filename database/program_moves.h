#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "database/program_info.h"
#include "database/tables_block.h"

// The channel list's commands on many rows at once: delete, the two halves
// of cut and copy, and the drag-and-drop move. Each works in one pass over the
// tables, checks everything it needs before it changes anything, and leaves
// the block exactly as it was when it refuses.
namespace db {

// One selected row of the channel list: its index in the list and its item
// data, the program index it shows.
struct listed_row {
  std::uint32_t row = 0;
  std::uint32_t program = 0;
};

// Results of the operations below besides 0.
enum : int {
  ROWS_REFUSED = -1,      // a row, program or position that is not there; a damaged block
  MOVE_MIXED_KINDS = -2,  // rows of both the TV and the radio part
  MOVE_BAD_TARGET = -3,   // the place lies beyond the list or among programs of the other kind
  MOVE_NOT_MOVABLE = -4,  // the view flags name neither the program table nor a favourite list
};

// Deletes the programs at the indexes (any order; a repeated index counts
// once) from the program table in one pass, with the outcome of deleting them
// one at a time: the programs behind them close the gaps, their entries leave
// every favourite list, every other entry and every clipboard source index is
// renumbered to keep naming its program, and a clipboard record of a deleted
// program names none (-1). Slots behind the new counts are not part of the
// data. 0; ROWS_REFUSED for an index outside the table.
int delete_programs(all_tables_block& b, const std::vector<std::uint32_t>& indexes);

// Removes the entries at the positions (counted from the list's start; any
// order, a repeated position counts once) of favourite list k in one pass;
// entries of the TV part take the list's TV count down with them. 0;
// ROWS_REFUSED for a list above 8 or a position at or beyond its count.
int remove_fav_entries(all_tables_block& b, std::size_t k,
                       const std::vector<std::uint32_t>& positions);

// Delete of rows of the channel list, as g_viewFilter and g_selItemName
// decide: with the program table listed the programs leave the table
// (delete_programs); under the "Favs" root they leave the favourite lists
// that hold them and stay in the table; with a favourite list shown the entry
// at each row leaves that list, by its position (the row plus the list's TV
// count in the radio-only view), so that of two entries naming the same
// program the one at the row goes. Each such entry must name the row's
// program. 0 (also when nothing deletable is shown); ROWS_REFUSED with
// nothing changed when a row does not match the database.
int delete_listed_rows(all_tables_block& b, const std::vector<listed_row>& rows);

// Clipboard records for the programs (the Copy half of Copy and Cut): one
// record per program that could be read, in the given order, with its source
// index set to the program and its pasted mark to 1, and, when its
// transponder leads to a satellite, the copies of its provider, satellite and
// transponder (rows_copied 1). A program that could not be read gets no
// record; its place in `programs` goes to `failed`.
program_list describe_programs(const all_tables_block& b, const std::vector<std::uint32_t>& programs,
                               std::vector<std::size_t>& failed);

// Copy: g_clipboard becomes the records of the rows' programs
// (describe_programs); the places in `rows` of programs that could not be
// read go to `failed`. The number of records taken.
int copy_listed_rows(const all_tables_block& b, const std::vector<listed_row>& rows,
                     std::vector<std::size_t>& failed);

// Cut: the records as Copy takes them, then the rows whose programs were read
// are deleted (delete_listed_rows); a program that could not be read stays
// where it is. With the program table listed (not under the "Favs" root) the
// records name no program (-1), as their programs leave the table. The
// clipboard is replaced only when the delete succeeds. 0; ROWS_REFUSED with
// nothing changed, the clipboard included.
int cut_listed_rows(all_tables_block& b, const std::vector<listed_row>& rows,
                    std::vector<std::size_t>& failed);

// Another database, b, became active: the clipboard forgets its program
// indexes and favourite places (forget_clipboard_places), and each record's
// provider and transponder indexes are found again in b from the copies it
// carries: the first provider of the same name, the first transponder with
// the same satellite byte and values. A record without complete copies, or
// whose rows b lacks, names none (0xFFFF), so that a paste refuses it rather
// than putting the program on rows that mean something else here.
void rebase_clipboard(const all_tables_block& b);

// The drag-and-drop move: the programs (program table shown) or entries
// (favourite list shown) at the rows of the list that view_flags shows go, in
// row order, to place `target` of the list without them, as the drop counts
// it (the drop row minus the moved rows above it). Rows count as the view
// shows them: within the radio part in a radio-only view, within the TV part
// in a TV-only one. In the program table every favourite entry and clipboard
// source index keeps naming its program; each moved program keeps its own
// record whole, with its provider, transponder and satellite rows, whatever
// its description would hold. A move in a favourite list changes that list's
// order only. 0; ROWS_REFUSED (no rows, a repeated row, a row not shown),
// MOVE_MIXED_KINDS, MOVE_BAD_TARGET or MOVE_NOT_MOVABLE with the block
// unchanged.
int move_listed_rows(all_tables_block& b, std::uint32_t view_flags,
                     const std::vector<std::uint32_t>& rows, std::uint32_t target);

}  // namespace db
