#pragma once

#include "database/tables_block.h"

namespace db {

// Removes every provider that no program refers to, moving the names behind
// it down and lowering the programs' provider indexes to match.
void purge_unused_providers(all_tables_block& b);

}  // namespace db
