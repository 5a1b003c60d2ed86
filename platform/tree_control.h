#pragma once

#include <cstdint>
#include <string>

// The tree of favourite lists, providers and satellites, as the engine sees
// it. The engine fills the provider and satellite branches and appends new
// providers; the window system's tree control implements this in the user
// interface, tests use an in-memory tree.
namespace platform {

// Handle of one tree item; kNoTreeItem stands for "no such item". Items carry
// no data of their own: the engine and the views know them by their texts and
// places.
using TreeItem = std::uintptr_t;
inline constexpr TreeItem kNoTreeItem = 0;

class TreeControl {
 public:
  virtual ~TreeControl() = default;

  // The first item at the top level, or kNoTreeItem in an empty tree.
  virtual TreeItem FirstRoot() const = 0;
  // The item after item under the same parent (roots: the next root), or
  // kNoTreeItem after the last one and for kNoTreeItem itself.
  virtual TreeItem NextSibling(TreeItem item) const = 0;
  // The first child of item, or kNoTreeItem when it has none.
  virtual TreeItem FirstChild(TreeItem item) const = 0;
  // The parent of item, or kNoTreeItem for a root.
  virtual TreeItem Parent(TreeItem item) const = 0;
  // The item's text; empty for kNoTreeItem.
  virtual std::string ItemText(TreeItem item) const = 0;
  // Adds a child behind the last child of parent, which must be an item of the
  // tree, and returns it.
  //
  // Texts are the bytes of the database names unchanged, a leading
  // character-table byte (1 to 31) included. An implementation that shows them
  // converted must give back exactly these bytes from ItemText, because items
  // are found again by comparing their texts with the names in the tables.
  virtual TreeItem AppendChild(TreeItem parent, const std::string& text) = 0;
};

}  // namespace platform
