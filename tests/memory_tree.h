#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/tree_control.h"

namespace testing_support {

// A tree held in memory, for tests of the code that fills the tree. Item
// handles are positions in the node table plus one, so kNoTreeItem never
// names an item. AppendChild refuses a handle that names no item, so a caller
// that appends below a missing item fails loudly instead of growing a root.
class MemoryTree : public platform::TreeControl {
 public:
  // Adds an item at the top level behind the last root.
  platform::TreeItem AddRoot(const std::string& text);
  // The three roots the tree view builds, in its order; returns the first.
  platform::TreeItem AddStandardRoots();

  platform::TreeItem FirstRoot() const override;
  platform::TreeItem NextSibling(platform::TreeItem item) const override;
  platform::TreeItem FirstChild(platform::TreeItem item) const override;
  platform::TreeItem Parent(platform::TreeItem item) const override;
  std::string ItemText(platform::TreeItem item) const override;
  platform::TreeItem AppendChild(platform::TreeItem parent, const std::string& text) override;

  // The first root with the text, kNoTreeItem when none.
  platform::TreeItem Root(const std::string& text) const;
  // The texts of the children of item, in order.
  std::vector<std::string> ChildTexts(platform::TreeItem item) const;
  // The children of item, in order.
  std::vector<platform::TreeItem> Children(platform::TreeItem item) const;
  std::size_t ItemCount() const { return nodes_.size(); }

 private:
  struct Node {
    std::string text;
    platform::TreeItem parent = platform::kNoTreeItem;
    std::vector<platform::TreeItem> children;
  };

  const Node* node(platform::TreeItem item) const;
  // The sibling list item stands in: its parent's children or the roots.
  const std::vector<platform::TreeItem>& siblings_of(const Node& n) const;

  std::vector<Node> nodes_;
  std::vector<platform::TreeItem> roots_;
};

}  // namespace testing_support
