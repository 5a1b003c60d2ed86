#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "database/records.h"
#include "database/tables_block.h"
#include "platform/tree_control.h"

// The tree's provider and satellite branches, and the test of which programs
// belong to the selected tree item. Nothing here writes to the tables.
namespace db {

// What the tree has selected: one of the SEL_* kinds (0 for none), the text of
// the selected item and the text of its parent.
struct tree_selection {
  std::uint8_t kind = 0;
  std::string item;
  std::string parent;
};

// The selection the tree view last stored in g_selKind, g_selItemName and
// g_selParentName.
tree_selection current_tree_selection();

// Tells whether programs belong to a tree selection. Whatever does not depend
// on the program (the selected satellite's id, the frequency, the favourite
// membership of every program) is worked out once at construction, so that a
// list rebuild answers each of its up to 4000 programs in constant time.
// The filter reads the tables when it is built and at every question: build
// it for one pass over the list, after the tables' last change.
class selection_filter {
 public:
  selection_filter(const all_tables_block& b, const tree_selection& selection);

  // 1 when the program does not belong to the selection, 0 when it does or
  // when the selection has no kind. With a kind, an index that names no
  // program and a program whose provider or transponder index lies behind
  // that table's count belong to nothing.
  int outside(std::uint32_t program) const;

 private:
  enum class test { none, satellite, transponder, provider, favs };

  bool on_selected_transponders(const std::uint8_t* program) const;
  bool of_selected_provider(const std::uint8_t* program) const;

  const all_tables_block* b_;
  test test_ = test::none;
  int sat_id_ = -1;     // the selected satellite's id; -1 when no satellite has the name
  int frequency_ = 0;   // transponder selection: the frequency of the item's text
  std::string provider_;
  std::bitset<kMaxPrograms> in_favs_;  // programs that stand in a favourite list
};

// 1 when the program does not belong to the selection the tree view stored,
// else 0 (see selection_filter). Each call works the selection out anew, and
// for the "Favs" root searches the nine lists for the program: for a whole
// list, build one selection_filter and ask it for every program instead.
int program_not_in_selection(const all_tables_block& b, std::uint32_t program);

// Fills the tree's second root ("Providers") with the provider names and its
// third ("Satellites") with the satellite names, in table order; under each
// satellite its transponders' frequencies in transponder-table order, or the
// single child "Empty". A missing root is left out. Returns 0.
int fill_tree_lists(const all_tables_block& b, platform::TreeControl& tree);

// Appends the last provider of the table under the tree's second root, unless
// the last child there already shows its name or the provider table is empty.
void tree_add_last_provider(const all_tables_block& b, platform::TreeControl& tree);

}  // namespace db
