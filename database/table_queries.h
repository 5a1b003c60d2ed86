#pragma once

#include <cstdint>
#include <string_view>

#include "database/table_ids.h"
#include "database/tables_block.h"

// Read-only queries of the tables, by table and parameter id.
namespace db {

// 0 with the value of the parameter; -1 for an unknown id, value untouched.
int get_table_param(const all_tables_block& b, int id, std::uint32_t& value);

// 0 with the row in rec; -1 unknown table, -2 beyond capacity, -3 beyond the
// count. Transponders answer -4 beyond capacity and are read also behind the
// count. Favourite lists take the list as index and the position in slot 0.
int get_table_record(const all_tables_block& b, int table, std::uint32_t index,
                     table_record& rec);

// The satellite's sat_id, and its position through index when given; -1 when
// no satellite has the name (compared exactly, letter case included).
int find_satellite_by_name(const all_tables_block& b, std::string_view name,
                           std::uint32_t* index = nullptr);

// Position of the first transponder of the satellite on the frequency; -1 when none.
int find_transponder(const all_tables_block& b, std::uint32_t sat_id, std::uint32_t frequency);

// Position of the provider with the name; -1 when none, -5 for a table other
// than the provider table.
int find_provider_by_name(const all_tables_block& b, int table, std::uint32_t unused,
                          std::string_view name);

// 0, with the bits 0x20 << k of every favourite list k that holds the program.
int get_program_fav_mask(const all_tables_block& b, std::uint32_t program, std::uint32_t& mask);

}  // namespace db
