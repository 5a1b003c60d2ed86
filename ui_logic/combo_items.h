#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The item lists behind the edit dialogs' combo boxes: one item per combo
// entry, in combo order, each naming the table row it stands for. A dialog
// builds its lists before its window exists (or again when a selection
// changes), fills its combos from them and keeps them while it is open to
// turn a combo position or a typed text back into a table row.

// One combo item: the text the combo shows (window text, names converted
// from the code page) and the table row behind it.
struct ComboItemNode {
  std::string text;
  int db_index = 0;
};

// Items in combo order: an item's position in the combo is its place here.
class ComboItemList {
 public:
  // A list of fixed texts (db_index = position).
  static ComboItemList FromTexts(std::initializer_list<const char*> texts);

  void Append(std::string text, int db_index);
  // Releases every item; afterwards no position or text finds a row.
  void Clear() { items_.clear(); }

  const std::vector<ComboItemNode>& items() const { return items_; }
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  // The texts in combo order, as a combo box is filled with them.
  std::vector<std::string> Texts() const;

  // The row of the item at the position; none for no selection (-1) or a
  // position the list does not hold.
  std::optional<int> RowAt(int position) const;
  // The position of the first item whose text equals text exactly (letter
  // case included); -1 when none.
  int PositionOfText(std::string_view text) const;
  // The row of that item; none when no item has the text.
  std::optional<int> RowOfText(std::string_view text) const;
  // The position of the first item standing for the row; -1 when none.
  int PositionOfRow(int db_index) const;

 private:
  std::vector<ComboItemNode> items_;
};

// What a build gives besides its list. ok is false after a failure that the
// build has already reported ("Error: %d->(%d)" for a failed database call,
// "Missing memory (n)" for a failed allocation); the list is then empty and
// the dialog releases its other lists too. preselect is the position of the
// row to preselect, -1 when none matched (the combo then opens without a
// selection).
struct ComboBuild {
  bool ok = true;
  int preselect = -1;
};

// Every satellite of the table, named as stored; the item of the satellite
// with the id sat_id (when given) is preselected.
ComboBuild BuildSatelliteList(ComboItemList& list, std::optional<std::uint32_t> sat_id);

// Every provider of the table, without a leading character-table byte (1 to
// 31); the item of row provider_row (when given) is preselected.
ComboBuild BuildProviderList(ComboItemList& list, std::optional<int> provider_row);

// The frequencies ("%d") of the transponders, in table order, that stand on
// the satellite at table position sat_pos (by their satellite id's table
// position); the item of transponder row ts_row (when given) is preselected.
ComboBuild BuildFrequencyListAt(ComboItemList& list, int sat_pos, std::optional<int> ts_row);

// The frequencies of the transponders whose satellite id is sat_id; of the
// items with the frequency (when given), the last one is preselected.
ComboBuild BuildFrequencyListOf(ComboItemList& list, std::uint32_t sat_id,
                                std::optional<std::uint32_t> frequency);

// The texts of the failed-allocation messages, by list: 1 satellites,
// 2 providers, 3 frequencies.
std::string MissingMemoryText(int which);
