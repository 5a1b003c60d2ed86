/*
 * Turns a selected tree item into the shared selection globals: the item's kind, what the view
 * filter shows, the names the list and engine read, and the list commands allowed. Root, provider,
 * satellite and transponder items show the program table with their names recorded. A "Fav N" item
 * under "Favs" shows that one favourite list instead and leaves the names as they were.
 */
#include "ui_logic/tree_selection.h"

#include <cstdint>
#include <cstdlib>

#include "database/edit_state.h"
#include "ui_logic/ui_state.h"

namespace {

constexpr std::uint32_t kListBits = 0x3FE0;              // VF_FAV1..VF_FAV9
// Clearing these bits as well lets a favourite list replace the program table in the filter.
constexpr std::uint32_t kRangeBits = kListBits | VF_PROGRAMS;

bool IsPlainRoot(const std::string& text) {
  return text == kProvidersRoot || text == kSatellitesRoot;
}

void ShowProgramTable(std::uint8_t kind, std::uint8_t ops) {
  g_selKind = kind;
  // The favourite-list bits are cleared and the program table bit is set; every other filter bit
  // is kept.
  g_viewFilter = (g_viewFilter & ~kListBits) | VF_PROGRAMS;
  g_editOps = ops;
}

// "Fav 1" to "Fav 9" as 0 to 8, else -1.
int FavouriteListIndex(const std::string& text) {
  // Only a five-character text can match, so "Fav 10" gives -1.
  if (text.size() != 5 || text.compare(0, 4, "Fav ") != 0) return -1;
  const char digit = text[4];
  return digit >= '1' && digit <= '9' ? digit - '1' : -1;
}

}  // namespace

bool TreeSelection::Apply(const TreeItemTexts& item) {
  // Moving between the two plain roots, or selecting the same one again, returns before
  // last_selected_ changes.
  if (IsPlainRoot(last_selected_) && IsPlainRoot(item.text)) return false;
  last_selected_ = item.text;
  constexpr std::uint8_t kAll = EDIT_CUT | EDIT_COPY | EDIT_PASTE | EDIT_DELETE;
  constexpr std::uint8_t kNoPaste = EDIT_CUT | EDIT_COPY | EDIT_DELETE;

  // A root has no parent: a parent name left by an earlier selection would
  // make the export's title and the channel dialog's preselection take the
  // root for a provider or a transponder.
  if (item.parent.empty() && IsPlainRoot(item.text)) {
    g_selItemName = item.text;
    g_selParentName.clear();
    ShowProgramTable(SEL_ROOT_OR_LIST, kAll);
  } else if (item.parent.empty() && item.text == kFavsRoot) {
    g_selItemName = item.text;
    g_selParentName.clear();
    ShowProgramTable(SEL_FAVS_ROOT, kNoPaste);
  } else if (item.parent == kProvidersRoot) {
    g_selItemName = item.text;
    g_selParentName = item.parent;
    ShowProgramTable(SEL_PROVIDER, kNoPaste);
  } else if (item.parent == kSatellitesRoot) {
    g_selItemName = item.text;
    g_selParentName = item.parent;
    ShowProgramTable(SEL_SATELLITE, kNoPaste);
  } else if (item.grandparent == kSatellitesRoot) {
    g_selItemName = item.text;
    g_selParentName = item.parent;
    ShowProgramTable(SEL_TRANSPONDER, kNoPaste);
  } else if (item.parent == kFavsRoot && FavouriteListIndex(item.text) >= 0) {
    g_selKind = SEL_ROOT_OR_LIST;
    g_viewFilter = (g_viewFilter & ~kRangeBits) | (VF_FAV1 << FavouriteListIndex(item.text));
    g_editOps = kAll;
  }
  // An item that matched no branch still returns true and is remembered in last_selected_, with
  // the globals unchanged.
  return true;
}
