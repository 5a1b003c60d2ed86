#pragma once

#include <cstddef>
#include <cstdint>

#include "database/program_info.h"
#include "database/tables_block.h"

// The list view's Paste: the programs of g_clipboard go into the program
// table or into the shown favourite list at a position. Also the helpers that
// keep program references (favourite entries, clipboard source indexes)
// naming the same programs while programs are inserted.
namespace db {

// Results of paste_clipboard.
enum : int {
  PASTE_OK = 0,
  PASTE_NO_ROOM = -1,        // the table or the list would overflow
  PASTE_STALE_RECORD = -2,   // a record names a provider, transponder or program that is gone
  PASTE_BAD_POSITION = -3,   // beyond the end, or it would mix TV and radio programs
};

// 1 when the clipboard's programs may go to position of what the channel
// list shows (the program table, or the favourite list of g_viewFilter);
// 0 after a message when they would stand among programs of the other kind.
int check_paste_position(const all_tables_block& b, std::uint32_t position);

// Inserts the clipboard at position: new programs into the table when
// g_viewFilter has VF_PROGRAMS, else entries into the shown favourite list
// (programs that are no longer in the table are created first). An empty
// list and position -1 start at 0, which is written back. Every refusal
// happens before anything changes. Sets each record's pasted mark.
int paste_clipboard(all_tables_block& b, std::uint32_t& position);

// What the first clipboard record that a PASTE_STALE_RECORD refusal stops
// at names and is gone: its transponder or provider (a program cut from the
// table, created again by the paste), or its program (a record of a program
// still in the table, pasted into a favourite list). `record` is its place in
// g_clipboard; none when every record can be placed.
enum class stale_part { none, transponder, provider, program };
struct stale_record {
  std::size_t record = 0;
  stale_part missing = stale_part::none;
};
stale_record find_stale_record(const all_tables_block& b);

// Layout B: index of a program that belongs to the tree selection (a
// provider, a satellite, or a lower transponder of the selected transponder's
// satellite or of an earlier satellite); -1 when none. Other layouts: -1.
int find_paste_position(const all_tables_block& b);

// Position of the first transponder of satellite sat_id whose frequency is
// below limit; -1 when none.
int find_transponder_below(const all_tables_block& b, std::uint32_t sat_id, std::uint32_t limit);

// The number of records in g_clipboard.
std::size_t clipboard_length();

// Raises by n every entry in use of the nine lists that is index or more.
void shift_fav_refs_from(all_tables_block& b, std::uint32_t index, std::uint32_t n = 1);

// Adds n to every clipboard source index that is index or more (-1 stays).
void shift_clipboard_refs_from(std::uint32_t index, std::uint32_t n);

// Writes a description's own program fields (ids, PIDs, flags, the 16 name
// bytes) into a program record; the record's two spare bytes are kept.
void write_program_fields(std::uint8_t* program_record, const program_info& info);

// Creates the description's program where its kind belongs: a TV program at
// the end of the TV part (the radio programs move up, and every favourite
// entry and clipboard source index naming them follows), a radio program at
// the end of the table. Returns the new index; the table must have room.
std::uint16_t add_program(all_tables_block& b, const program_info& info);

}  // namespace db
