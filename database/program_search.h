#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/tables_block.h"

// Searching the shown program list, and sorting the TV programs by name.
namespace db {

// The program fields find_program can search.
enum : int {
  FIND_NAME = 197,          // the name equals the text
  FIND_PROVIDER = 198,      // the provider is the first one with the text as name
  FIND_SATELLITE = 199,     // the transponder's satellite byte is the low byte of
                            // the id of the first satellite with the text as name
  FIND_FREQUENCY = 200,     // the transponder's frequency is the text's number
  FIND_SYMBOL_RATE = 201,   // the transponder's symbol rate is the text's number
  FIND_POLARISATION = 202,  // "H"/"h" horizontal (0), "V"/"v" vertical (1)
};

// The key of sort_tv_programs that sorts by name.
inline constexpr std::uint32_t kSortByName = 177;

// Searches the list that view_filter shows (VF_PROGRAMS: the program table,
// else the favourite list of the lowest VF_FAV bit; with VF_RADIO its radio
// part only, positions counted from its TV count) for the first program at or
// after start whose field matches the text. Texts compare exactly up to their
// first zero byte; numbers are read as atoi reads them.
// Returns the position; -1 for an unknown field; -2 when nothing matches, the
// text names no provider or satellite, the polarisation text is not one of
// the four (after a message box), or the filter shows no list. A favourite
// entry that names no program, and a program whose transponder index lies
// behind the transponder count, match no transponder field.
int find_program(const all_tables_block& b, std::uint32_t view_filter, std::string_view text,
                 int field, std::uint32_t start);

// Layout A only (the database object calls it for no other layout): with key
// kSortByName sorts the TV programs by name; any other key changes nothing.
// Returns -5 in either case.
int sort_tv_programs(all_tables_block& b, std::uint32_t key);

// Sorts programs 0 to n-1 (n at most the program count) by name, comparing
// the names' bytes as unsigned values, shorter before longer. Programs with
// equal names end up in the order a selection sort that swaps whole records
// leaves them. Every favourite entry and every clipboard and move-list source
// index that names a moved program is renumbered, so that each keeps naming
// the same program.
void sort_programs_by_name(all_tables_block& b, std::size_t n);

}  // namespace db
