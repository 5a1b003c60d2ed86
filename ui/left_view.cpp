#include "ui/left_view.h"

#include <wx/docview.h>

#include "database/stb_database.h"
#include "ui_logic/ui_state.h"
#include "ui/wx_presenters.h"
#include "ui/wx_tree_control.h"

LeftView::LeftView(wxWindow* parent)
    : tree_(new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE)) {
  tree_->SetName("tree");
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &LeftView::OnSelChanged, this);
  tree_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    if (wxDocManager* manager = GetDocumentManager()) manager->ActivateView(this);
    event.Skip();
  });
}

wxTreeItemId LeftView::FindChild(const wxTreeItemId& parent, const std::string& text) const {
  if (!parent.IsOk()) return {};
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree_->GetFirstChild(parent, cookie); child.IsOk();
       child = tree_->GetNextChild(parent, cookie)) {
    if (FromWx(tree_->GetItemText(child)) == text) return child;
  }
  return {};
}

wxTreeItemId LeftView::FindRoot(const std::string& text) const {
  return FindChild(tree_->GetRootItem(), text);
}

TreeItemTexts LeftView::TextsOf(const wxTreeItemId& item) const {
  TreeItemTexts texts;
  if (!item.IsOk()) return texts;
  const wxTreeItemId hidden = tree_->GetRootItem();
  texts.text = FromWx(tree_->GetItemText(item));
  const wxTreeItemId parent = tree_->GetItemParent(item);
  if (!parent.IsOk() || parent == hidden) return texts;
  texts.parent = FromWx(tree_->GetItemText(parent));
  const wxTreeItemId grandparent = tree_->GetItemParent(parent);
  if (grandparent.IsOk() && grandparent != hidden) texts.grandparent = FromWx(tree_->GetItemText(grandparent));
  return texts;
}

void LeftView::InsertRoots() {
  tree_->DeleteAllItems();
  const wxTreeItemId hidden = tree_->AddRoot(wxString());
  const wxTreeItemId favs = tree_->AppendItem(hidden, kFavsRoot);
  for (int k = 1; k <= 9; ++k) tree_->AppendItem(favs, wxString::Format("Fav %d", k));
  tree_->AppendItem(hidden, kProvidersRoot);
  tree_->AppendItem(hidden, kSatellitesRoot);
}

void LeftView::FillBranches() {
  WxTreeControl control(tree_);
  g_database.FillTree(control);
}

void LeftView::SelectSatellites() {
  const wxTreeItemId satellites = FindRoot(kSatellitesRoot);
  if (satellites.IsOk()) tree_->SelectItem(satellites);
}

void LeftView::OnInitialUpdate() {
  ViewBase::OnInitialUpdate();
  if (!tree_built_) {
    tree_->Freeze();
    InsertRoots();
    FillBranches();
    tree_->Thaw();
    tree_built_ = true;
    SelectSatellites();
  }
}

void LeftView::OnUpdate(wxView*, wxObject*) {
  if (g_rebuildTree == 1) {
    tree_->Freeze();
    InsertRoots();
    SelectSatellites();
    FillBranches();
    g_rebuildTree = 0;
    tree_->Thaw();
    tree_->Refresh();
  }
  if (g_treeAddProvider != 0) {
    WxTreeControl control(tree_);
    g_database.AddLastProviderToTree(control);
    g_treeAddProvider = 0;
  }
}

bool LeftView::ApplyTreeSelection(const wxTreeItemId& item) {
  return selection_.Apply(TextsOf(item));
}

void LeftView::OnSelChanged(wxTreeEvent& event) {
  if (ApplyTreeSelection(event.GetItem()) && GetDocument() != nullptr) GetDocument()->UpdateAllViews(this);
}
