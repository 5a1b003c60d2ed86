#pragma once

#include <wx/treectrl.h>

#include "platform/tree_control.h"

// The engine's view of the tree, over a wxTreeCtrl whose hidden root holds
// the visible top-level items: those count as the roots here.
class WxTreeControl : public platform::TreeControl {
 public:
  explicit WxTreeControl(wxTreeCtrl* tree) : tree_(tree) {}

  platform::TreeItem FirstRoot() const override;
  platform::TreeItem NextSibling(platform::TreeItem item) const override;
  platform::TreeItem FirstChild(platform::TreeItem item) const override;
  platform::TreeItem Parent(platform::TreeItem item) const override;
  std::string ItemText(platform::TreeItem item) const override;
  platform::TreeItem AppendChild(platform::TreeItem parent, const std::string& text) override;

  static platform::TreeItem Handle(const wxTreeItemId& id) {
    return reinterpret_cast<platform::TreeItem>(id.GetID());
  }
  static wxTreeItemId Id(platform::TreeItem item) {
    return wxTreeItemId(reinterpret_cast<void*>(item));
  }

 private:
  wxTreeCtrl* tree_;
};
