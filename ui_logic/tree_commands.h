#pragma once

#include <string>
#include <vector>

#include "ui_logic/tree_selection.h"

// The tree's commands that need no window: where a frequency item goes, the
// in-place renaming of providers and satellites and the tooltip texts.

// The place, among children with these texts, of a new frequency item: before
// the first child whose number (the decimal number its text begins with, 0
// for none) is f or more; children.size() for behind the last.
std::size_t FrequencyItemPlace(const std::vector<std::string>& children, int f);

// Whether the item's text names one of the fixed items ("Favs", "Fav 1" to
// "Fav 9", "Providers", "Satellites"), which cannot be renamed.
bool IsFixedTreeItem(const std::string& text);
// Whether the item is a provider or a satellite, the items that can be renamed.
bool IsRenamableTreeItem(const TreeItemTexts& item);

enum class RenameResult {
  kRefused,    // a fixed item ("You cannot change name of this tree element.") or a
               // text the code page cannot hold (UnstorableCharactersText) was shown
  kUnchanged,  // nothing to write: another kind of item, or the same text
  kRenamed,    // the database holds the new name
  kFailed,     // the write failed and was reported; the item keeps its text
};

// Renames the provider or satellite of the item (whose texts are names) to
// new_text, the window text typed, stored in the code page and cut to 15
// characters; the stored name is put into new_name when it was written. A
// text equal to the item's writes nothing, so a 16-character name is never
// cut merely by an edit that changed nothing.
RenameResult RenameTreeItem(const TreeItemTexts& item, const std::string& new_text, std::string& new_name);

// Whether the item has a tooltip: the three roots, satellites and transponders.
bool HasItemTip(const TreeItemTexts& item);
// The tooltip text, read from g_database now; empty when the item has no tip
// or its row cannot be found.
std::string ItemTipText(const TreeItemTexts& item);
