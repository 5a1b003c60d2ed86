/*
 * Fills the dialog's combo boxes: each ComboItemList holds shown texts paired with the table row
 * each came from, and the builders read a whole database table through BuildList, letting a lambda
 * skip rows, make the text and mark the preselection. Lookups go both ways, from a combo position
 * to its row and from a row or text back to a position. A failed read or a bad_alloc is shown in a
 * message box and leaves the list empty.
 */
#include "ui_logic/combo_items.h"

#include <functional>
#include <new>

#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/window_text.h"

// Each text's row is its own position, so position and row agree in such a list.
ComboItemList ComboItemList::FromTexts(std::initializer_list<const char*> texts) {
  ComboItemList list;
  for (const char* text : texts) list.Append(text, list.size());
  return list;
}

void ComboItemList::Append(std::string text, int db_index) {
  items_.push_back(ComboItemNode{std::move(text), db_index});
}

std::vector<std::string> ComboItemList::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(items_.size());
  for (const ComboItemNode& item : items_) texts.push_back(item.text);
  return texts;
}

// Any position outside the list, -1 included, gives no row.
std::optional<int> ComboItemList::RowAt(int position) const {
  if (position < 0 || position >= size()) return std::nullopt;
  return items_[static_cast<std::size_t>(position)].db_index;
}

// Linear search; with duplicate texts the first position wins.
int ComboItemList::PositionOfText(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

// An unknown text gives -1 from PositionOfText, which RowAt turns into nullopt.
std::optional<int> ComboItemList::RowOfText(std::string_view text) const {
  return RowAt(PositionOfText(text));
}

// As with texts, the first position holding db_index wins, and a missing row gives -1.
int ComboItemList::PositionOfRow(int db_index) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].db_index == db_index) return static_cast<int>(i);
  }
  return -1;
}

std::string MissingMemoryText(int which) {
  return "Missing memory (" + std::to_string(which) + ")";
}

namespace {

// Reads every row of the table whose count is count_param and appends the
// items that item() makes of them. item() says whether to keep the row and
// may mark it as the one to preselect.
using ItemMaker = std::function<bool(std::uint32_t row, const db::table_record& rec,
                                     std::string& text, bool& preselect)>;

// The list is cleared first, so every failure path ends with an empty list. The preselection is a
// list position, not a row: with rows 0 to 4 of which only 1 and 3 are kept, preselecting row 3
// gives position 1. When several rows ask to be preselected, the last one wins.
ComboBuild BuildList(ComboItemList& list, int table, int count_param, int missing_memory,
                     const ItemMaker& item) {
  ComboBuild build;
  list.Clear();
  std::uint32_t count = 0;
  if (CheckResult(table, g_database.GetParam(count_param, count))) {
    build.ok = false;
    return build;
  }
  db::table_record rec;
  try {
    for (std::uint32_t row = 0; row < count; ++row) {
      // A failed row read drops the items already gathered rather than showing a partial list.
      if (CheckResult(table, g_database.GetRecord(table, row, rec))) {
        list.Clear();
        return ComboBuild{false, -1};
      }
      std::string text;
      bool preselect = false;
      if (!item(row, rec, text, preselect)) continue;
      if (preselect) build.preselect = list.size();
      list.Append(std::move(text), static_cast<int>(row));
    }
  } catch (const std::bad_alloc&) {
    list.Clear();
    platform::ShowMessage(MissingMemoryText(missing_memory));
    return ComboBuild{false, -1};
  }
  return build;
}

}  // namespace

ComboBuild BuildSatelliteList(ComboItemList& list, std::optional<std::uint32_t> sat_id) {
  return BuildList(list, db::TBL_SAT, db::PAR_SAT_COUNT, 1,
                   [&](std::uint32_t, const db::table_record& rec, std::string& text, bool& pre) {
                     text = NameToWindow(rec.name);
                     // With no id given, nothing is preselected and build.preselect keeps its
                     // initial value.
                     pre = sat_id && rec.slot[db::sat_slot::sat_id] == *sat_id;
                     return true;
                   });
}

ComboBuild BuildProviderList(ComboItemList& list, std::optional<int> provider_row) {
  return BuildList(list, db::TBL_PROVIDER, db::PAR_PROVIDER_COUNT, 2,
                   [&](std::uint32_t row, const db::table_record& rec, std::string& text, bool& pre) {
                     // A leading byte from 1 to 31 is a character-table selector, not part of the
                     // shown name.
                     const bool table_byte = !rec.name.empty() && rec.name[0] >= 1 && rec.name[0] <= 31;
                     text = NameToWindow(table_byte ? std::string_view(rec.name).substr(1)
                                                    : std::string_view(rec.name));
                     pre = provider_row && static_cast<int>(row) == *provider_row;
                     return true;
                   });
}

ComboBuild BuildFrequencyListAt(ComboItemList& list, int sat_pos, std::optional<int> ts_row) {
  return BuildList(list, db::TBL_TS, db::PAR_TS_COUNT, 3,
                   [&](std::uint32_t row, const db::table_record& rec, std::string& text, bool& pre) {
                     // Each row resolves its satellite id to a satellite row, so transponders are
                     // matched by the satellite's table position.
                     if (g_database.FindSatelliteIndex(rec.slot[db::ts_slot::sat_id]) != sat_pos) return false;
                     text = std::to_string(rec.slot[db::ts_slot::frequency]);
                     pre = ts_row && static_cast<int>(row) == *ts_row;
                     return true;
                   });
}

ComboBuild BuildFrequencyListOf(ComboItemList& list, std::uint32_t sat_id,
                                std::optional<std::uint32_t> frequency) {
  return BuildList(list, db::TBL_TS, db::PAR_TS_COUNT, 3,
                   [&](std::uint32_t, const db::table_record& rec, std::string& text, bool& pre) {
                     // Matched by satellite id directly; when several transponders share the
                     // wanted frequency, the last of them is preselected.
                     if (rec.slot[db::ts_slot::sat_id] != sat_id) return false;
                     text = std::to_string(rec.slot[db::ts_slot::frequency]);
                     pre = frequency && rec.slot[db::ts_slot::frequency] == *frequency;
                     return true;
                   });
}
