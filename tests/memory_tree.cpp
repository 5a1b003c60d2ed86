/*
 * Builds a tree in memory out of one node table, where each node keeps its text, its parent handle
 * and its ordered child handles, and a separate list holds the top-level handles in insertion
 * order. Every read call goes through node(), so a handle that names nothing gives an empty answer
 * instead of an error. The code only appends nodes and never removes them, so a handle stays valid
 * while the tree lives.
 */
#include "tests/memory_tree.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

using platform::kNoTreeItem;
using platform::TreeItem;

const MemoryTree::Node* MemoryTree::node(TreeItem item) const {
  // With three nodes, handle 3 reads nodes_[2] and handle 4 returns null.
  if (item == kNoTreeItem || item > nodes_.size()) return nullptr;
  return &nodes_[item - 1];
}

const std::vector<TreeItem>& MemoryTree::siblings_of(const Node& n) const {
  // A node with no parent is listed in roots_, so that list holds its siblings.
  return n.parent == kNoTreeItem ? roots_ : nodes_[n.parent - 1].children;
}

TreeItem MemoryTree::AddRoot(const std::string& text) {
  nodes_.push_back({text, kNoTreeItem, {}});
  // The new node's handle is the table size after the push, so the first root gets handle 1.
  roots_.push_back(nodes_.size());
  return nodes_.size();
}

TreeItem MemoryTree::AddStandardRoots() {
  const TreeItem favs = AddRoot("Favs");
  // The nine children are added before the other two roots, so on an empty tree they take handles
  // 2 to 10, and "Providers" and "Satellites" get 11 and 12.
  for (int k = 1; k <= 9; ++k) AppendChild(favs, "Fav " + std::to_string(k));
  AddRoot("Providers");
  AddRoot("Satellites");
  return favs;
}

TreeItem MemoryTree::FirstRoot() const { return roots_.empty() ? kNoTreeItem : roots_.front(); }

TreeItem MemoryTree::NextSibling(TreeItem item) const {
  const Node* n = node(item);
  if (n == nullptr) return kNoTreeItem;
  const std::vector<TreeItem>& list = siblings_of(*n);
  auto at = std::find(list.begin(), list.end(), item);
  // An item that is the last in its list, or is not found there, has no next sibling.
  return (at == list.end() || at + 1 == list.end()) ? kNoTreeItem : *(at + 1);
}

TreeItem MemoryTree::FirstChild(TreeItem item) const {
  const Node* n = node(item);
  return (n == nullptr || n->children.empty()) ? kNoTreeItem : n->children.front();
}

TreeItem MemoryTree::Parent(TreeItem item) const {
  const Node* n = node(item);
  return n == nullptr ? kNoTreeItem : n->parent;
}

std::string MemoryTree::ItemText(TreeItem item) const {
  const Node* n = node(item);
  return n == nullptr ? std::string() : n->text;
}

TreeItem MemoryTree::AppendChild(TreeItem parent, const std::string& text) {
  if (node(parent) == nullptr) throw std::invalid_argument("AppendChild below no item");
  nodes_.push_back({text, parent, {}});
  const TreeItem item = nodes_.size();
  // The parent is indexed again after the push instead of through a reference taken earlier,
  // because the push can reallocate the table.
  nodes_[parent - 1].children.push_back(item);
  return item;
}

TreeItem MemoryTree::Root(const std::string& text) const {
  for (TreeItem r : roots_) {
    // Only an exact text match counts, and among roots with the same text the earliest added wins.
    if (nodes_[r - 1].text == text) return r;
  }
  return kNoTreeItem;
}

std::vector<TreeItem> MemoryTree::Children(TreeItem item) const {
  const Node* n = node(item);
  return n == nullptr ? std::vector<TreeItem>() : n->children;
}

std::vector<std::string> MemoryTree::ChildTexts(TreeItem item) const {
  std::vector<std::string> texts;
  // Children turns an unknown handle into an empty list, so this loop then adds no texts.
  for (TreeItem c : Children(item)) texts.push_back(nodes_[c - 1].text);
  return texts;
}

}  // namespace testing_support
