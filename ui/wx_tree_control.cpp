/*
 * Walks and fills a wxTreeCtrl through opaque TreeItem handles, turning each handle into a
 * wxTreeItemId and back by its pointer value. The hidden root never leaves this class: FirstRoot
 * starts below it, and Parent gives kNoTreeItem for top-level items. Item text is converted as a
 * database name in both directions.
 */
#include "ui/wx_tree_control.h"

#include "ui/wx_presenters.h"

using platform::kNoTreeItem;
using platform::TreeItem;

TreeItem WxTreeControl::FirstRoot() const {
  const wxTreeItemId root = tree_->GetRootItem();
  if (!root.IsOk()) return kNoTreeItem;
  wxTreeItemIdValue cookie;
  return Handle(tree_->GetFirstChild(root, cookie));
}

TreeItem WxTreeControl::NextSibling(TreeItem item) const {
  if (item == kNoTreeItem) return kNoTreeItem;
  return Handle(tree_->GetNextSibling(Id(item)));
}

TreeItem WxTreeControl::FirstChild(TreeItem item) const {
  if (item == kNoTreeItem) return kNoTreeItem;
  wxTreeItemIdValue cookie;
  return Handle(tree_->GetFirstChild(Id(item), cookie));
}

TreeItem WxTreeControl::Parent(TreeItem item) const {
  if (item == kNoTreeItem) return kNoTreeItem;
  const wxTreeItemId parent = tree_->GetItemParent(Id(item));
  // A top-level item's parent is the hidden root, which callers never see, so it maps to
  // kNoTreeItem.
  if (!parent.IsOk() || parent == tree_->GetRootItem()) return kNoTreeItem;
  return Handle(parent);
}

std::string WxTreeControl::ItemText(TreeItem item) const {
  if (item == kNoTreeItem) return {};
  return NameFromWx(tree_->GetItemText(Id(item)));
}

TreeItem WxTreeControl::AppendChild(TreeItem parent, const std::string& text) {
  return Handle(tree_->AppendItem(Id(parent), NameToWx(text)));
}
