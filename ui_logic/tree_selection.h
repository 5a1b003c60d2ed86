#pragma once

#include <string>

// Tree item texts the views and the engine recognise items by.
inline constexpr const char* kFavsRoot = "Favs";
inline constexpr const char* kProvidersRoot = "Providers";
inline constexpr const char* kSatellitesRoot = "Satellites";
inline constexpr const char* kEmptySatellite = "Empty";

// What the tree knows of a selected item: its text and the texts of its
// parent and grandparent (empty when there is none).
struct TreeItemTexts {
  std::string text;
  std::string parent;
  std::string grandparent;
};

// Turns tree selections into the selection state (g_viewFilter, g_selKind,
// g_selItemName, g_selParentName, g_editOps) that the list and the engine read.
class TreeSelection {
 public:
  // Applies the newly selected item; false when nothing changed (a move
  // between the "Providers" and "Satellites" roots, which list the same
  // programs), true otherwise, also when the item matched no kind.
  bool Apply(const TreeItemTexts& item);
  const std::string& last_selected() const { return last_selected_; }
  void Reset() { last_selected_.clear(); }

 private:
  std::string last_selected_;
};
