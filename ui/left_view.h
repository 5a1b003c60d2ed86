#pragma once

#include <wx/treectrl.h>

#include <string>

#include "ui_logic/tree_selection.h"
#include "ui/view_base.h"

// The left pane: the tree of favourite lists ("Favs"), providers and
// satellites with their transponders. Its selection sets the selection state
// that the channel list and the engine read.
class LeftView : public ViewBase {
 public:
  explicit LeftView(wxWindow* parent);

  wxTreeCtrl* tree() const { return tree_; }
  void OnInitialUpdate() override;
  // Rebuilds the tree when g_rebuildTree is 1, then appends the newest
  // provider when g_treeAddProvider is set.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  // Applies the selection of item; true when the views must update.
  bool ApplyTreeSelection(const wxTreeItemId& item);

  // The top-level item with the text, or an invalid id.
  wxTreeItemId FindRoot(const std::string& text) const;
  // The child of parent with the text, or an invalid id.
  wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& text) const;
  TreeItemTexts TextsOf(const wxTreeItemId& item) const;
  const TreeSelection& selection() const { return selection_; }

 private:
  void InsertRoots();
  void FillBranches();
  void SelectSatellites();
  void OnSelChanged(wxTreeEvent& event);

  wxTreeCtrl* tree_;
  TreeSelection selection_;
  bool tree_built_ = false;
};
