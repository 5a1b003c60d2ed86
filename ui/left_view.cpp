#include "ui/left_view.h"

#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "database/decimal_text.h"
#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/strings.h"
#include "ui_logic/tr_edit_form.h"
#include "ui_logic/tree_commands.h"
#include "ui_logic/ui_state.h"
#include "ui/dialog_sat_edit.h"
#include "ui/dialog_tr_delete.h"
#include "ui/dialog_tr_edit.h"
#include "ui/tip_window.h"
#include "ui/zelmorix_doc.h"
#include "ui/wx_presenters.h"
#include "ui/wx_tree_control.h"

// The transponder commands act on the item of the menu that sent them.
wxBEGIN_EVENT_TABLE(LeftView, ViewBase)
  EVT_MENU(ID_TR_EDIT, LeftView::OnEditTransponder)
  EVT_UPDATE_UI(ID_TR_EDIT, LeftView::OnUpdateEditTransponder)
  EVT_MENU(ID_TR_ADD, LeftView::OnAddTransponder)
  EVT_UPDATE_UI(ID_TR_ADD, LeftView::OnUpdateAddTransponder)
  EVT_MENU(ID_TR_DELETE, LeftView::OnDeleteTransponder)
  EVT_UPDATE_UI(ID_TR_DELETE, LeftView::OnUpdateDeleteTransponder)
wxEND_EVENT_TABLE()

LeftView::LeftView(wxWindow* parent)
    : tree_(new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                               wxTR_EDIT_LABELS)) {
  // A size of its own, as the splitter's pane is made, spares measuring a
  // best size that the splitter overrides; no minimum beyond the splitter's.
  tree_->SetMinSize(wxDefaultSize);
  tree_->SetName("tree");
  // A rebuild deletes thousands of items, and nobody needs to hear of them:
  // each notice stops here instead of travelling to the frame and beyond.
  tree_->Bind(wxEVT_TREE_DELETE_ITEM, [](wxTreeEvent&) {});
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &LeftView::OnSelChanged, this);
  // One request per right click or menu key: the tree's own menu event. The
  // right-click event is left alone so that no second menu follows.
  tree_->Bind(wxEVT_TREE_ITEM_MENU, &LeftView::OnItemMenu, this);
  tree_->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &LeftView::OnItemRightClick, this);
  tree_->Bind(wxEVT_CONTEXT_MENU, &LeftView::OnContextMenu, this);
  tree_->Bind(wxEVT_RIGHT_DOWN, &LeftView::OnRightDown, this);
  // The satellite dialog opens from the mouse alone (a double click or a
  // right click); Enter and the keyboard's menu request do not open it.
  tree_->Bind(wxEVT_LEFT_DCLICK, &LeftView::OnLeftDoubleClick, this);
  // A double click that comes as two plain presses (see PressPairing) is a
  // double click for this view and for the control, whose own handling of
  // it opens the branch and keeps the second press from starting a rename.
  tree_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    if (!left_presses_.Press(event)) {
      event.Skip();
      return;
    }
    wxMouseEvent double_click(event);
    double_click.SetEventType(wxEVT_LEFT_DCLICK);
    tree_->GetEventHandler()->ProcessEvent(double_click);
  });
  tree_->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &LeftView::OnBeginLabelEdit, this);
  tree_->Bind(wxEVT_TREE_END_LABEL_EDIT, &LeftView::OnEndLabelEdit, this);
  tree_->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &LeftView::OnGetToolTip, this);
  tree_->Bind(wxEVT_MOTION, &LeftView::OnTipMotion, this);
  // The tips' timing: shown 200 ms after the pointer comes to rest, again
  // 200 ms after moving on, and kept for 32767 ms. GTK 3 keeps fixed delays
  // of its own and shows tips while the window is inactive anyway; these
  // calls reach the ports that let a program set them.
  wxToolTip::SetDelay(200);
  wxToolTip::SetReshow(200);
  wxToolTip::SetAutoPop(32767);
  // A tip lies over the rows below its item; a click there is the tree's.
  LetTipsPassInput();
  // F2 edits the selected item's label, as in the native tree of other systems.
  tree_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const wxTreeItemId item = tree_->GetSelection();
    if (event.GetKeyCode() == WXK_F2 && !event.HasAnyModifiers() && item.IsOk()) {
      tree_->EditLabel(item);
      return;
    }
    event.Skip();
  });
  tree_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    if (wxDocManager* manager = GetDocumentManager()) manager->ActivateView(this);
    event.Skip();
  });
  // A tip belongs to the tree under the pointer: it goes when the tree loses
  // the keyboard, so that it never stands over another window.
  tree_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    HideTip();
    event.Skip();
  });
}

wxTreeItemId LeftView::FindChild(const wxTreeItemId& parent, const std::string& text) const {
  if (!parent.IsOk()) return {};
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree_->GetFirstChild(parent, cookie); child.IsOk();
       child = tree_->GetNextChild(parent, cookie)) {
    if (NameFromWx(tree_->GetItemText(child)) == text) return child;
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
  texts.text = NameFromWx(tree_->GetItemText(item));
  const wxTreeItemId parent = tree_->GetItemParent(item);
  if (!parent.IsOk() || parent == hidden) return texts;
  texts.parent = NameFromWx(tree_->GetItemText(parent));
  const wxTreeItemId grandparent = tree_->GetItemParent(parent);
  if (grandparent.IsOk() && grandparent != hidden) texts.grandparent = NameFromWx(tree_->GetItemText(grandparent));
  return texts;
}

void LeftView::InsertRoots() {
  // The items that a menu request, a right click or a tip remembered go with
  // the tree: no later command may name an item of the tree before.
  context_item_ = wxTreeItemId();
  context_parent_ = wxTreeItemId();
  context_text_.clear();
  context_parent_text_.clear();
  right_click_item_ = wxTreeItemId();
  last_tip_point_ = wxPoint(-1, -1);
  tip_text_.clear();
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

// ---------------------------------------------------------------------------
// The transponder menu and its commands

wxWindow* LeftView::DialogParent() const { return wxGetTopLevelParent(tree_); }

void LeftView::MarkChanged() {
  if (auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument())) doc->SetChanged(this, CHANGED_ROWS);
}

void LeftView::OnRightDown(wxMouseEvent& event) {
  int flags = 0;
  if (!tree_->HitTest(event.GetPosition(), flags).IsOk()) {
    // A click beside every item forgets the last one and clears the selection;
    // the selection state keeps its values and the list is rebuilt with them.
    context_item_ = wxTreeItemId();
    context_text_.clear();
    tree_->UnselectAll();
    if (GetDocument() != nullptr) GetDocument()->UpdateAllViews(this);
  }
  event.Skip();
}

void LeftView::OnItemRightClick(wxTreeEvent& event) {
  // The control reports the menu request of this click right after it.
  right_click_item_ = event.GetItem();
  event.Skip();
}

void LeftView::OnItemMenu(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  const bool from_mouse = item.IsOk() && item == right_click_item_;
  right_click_item_ = wxTreeItemId();
  MenuRequest(item, from_mouse, event.GetPoint());
}

void LeftView::OnContextMenu(wxContextMenuEvent& event) {
  // Shift+F10 arrives here, without a point; the Menu key and the right
  // button come as the tree's own requests above.
  if (event.GetPosition() != wxDefaultPosition) {
    event.Skip();
    return;
  }
  MenuRequest(tree_->GetSelection(), false, wxDefaultPosition);
}

void LeftView::MenuRequest(const wxTreeItemId& item, bool from_mouse, const wxPoint& point) {
  if (!item.IsOk()) {
    context_item_ = wxTreeItemId();
    context_text_.clear();
    return;
  }
  if (tree_->GetSelection() != item) tree_->SelectItem(item);
  const TreeItemTexts texts = TextsOf(item);
  context_item_ = item;
  context_text_ = texts.text;
  context_parent_ = tree_->GetItemParent(item);
  context_parent_text_ = texts.parent;
  if (texts.parent == kSatellitesRoot && !IsFixedTreeItem(texts.text)) {
    if (from_mouse) EditSatellite(item);
  } else if (texts.grandparent == kSatellitesRoot && !IsFixedTreeItem(texts.text)) {
    wxPoint pos = point;
    wxRect text;
    // A request from the keyboard opens the menu under the item's text.
    if (!from_mouse && tree_->GetBoundingRect(item, text, true)) pos = wxPoint(text.GetLeft(), text.GetBottom());
    ShowTransponderMenu(pos);
  }
}

void LeftView::ShowTransponderMenu(const wxPoint& pos) {
  if ((g_viewFilter & VF_PROGRAMS) == 0) return;
  const TipsHeld held(this);
  wxMenu menu;
  AppendCommand(menu, ID_TR_ADD, "Add");
  AppendCommand(menu, ID_TR_EDIT, "Edit");
  AppendCommand(menu, ID_TR_DELETE, "Delete");
  ShowContextMenu(tree_, menu, pos);
}

void LeftView::OnUpdateEditTransponder(wxUpdateUIEvent& event) {
  event.Enable(context_item_.IsOk() && context_text_ != kEmptySatellite);
}

void LeftView::OnUpdateDeleteTransponder(wxUpdateUIEvent& event) {
  event.Enable(context_item_.IsOk() && context_text_ != kEmptySatellite);
}

void LeftView::OnUpdateAddTransponder(wxUpdateUIEvent& event) { event.Enable(context_item_.IsOk()); }

wxTreeItemId LeftView::FindFrequency(const wxTreeItemId& parent, int frequency) const {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree_->GetFirstChild(parent, cookie); child.IsOk();
       child = tree_->GetNextChild(parent, cookie)) {
    if (db::leading_decimal(NameFromWx(tree_->GetItemText(child))) == frequency) return child;
  }
  return {};
}

wxTreeItemId LeftView::PlaceFrequency(const wxTreeItemId& satellite, int frequency) {
  std::vector<std::string> children;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree_->GetFirstChild(satellite, cookie); child.IsOk();
       child = tree_->GetNextChild(satellite, cookie)) {
    children.push_back(NameFromWx(tree_->GetItemText(child)));
  }
  const std::size_t place = FrequencyItemPlace(children, frequency);
  return tree_->InsertItem(satellite, place, wxString::Format("%d", frequency));
}

void LeftView::OnEditTransponder(wxCommandEvent&) {
  const TipsHeld held(this);
  if (!context_item_.IsOk() || context_text_ == kEmptySatellite) return;
  const int old_frequency = db::leading_decimal(context_text_);
  const int sat_id = g_database.FindSatelliteByName(context_parent_text_);
  const int row = g_database.FindTransponder(static_cast<std::uint32_t>(sat_id),
                                             static_cast<std::uint32_t>(old_frequency));
  if (!ShowTrEditDialog(DialogParent(), row, TR_EDIT) || g_trFrequency < 0) return;
  if (g_trFrequency != old_frequency) {
    const wxTreeItemId old_item = FindFrequency(context_parent_, old_frequency);
    if (old_item.IsOk()) tree_->Delete(old_item);
    context_item_ = PlaceFrequency(context_parent_, g_trFrequency);
    context_text_ = NameFromWx(tree_->GetItemText(context_item_));
    tree_->SelectItem(context_item_);
  }
  // Also an edit that keeps the frequency has changed the transponder.
  MarkChanged();
}

void LeftView::OnAddTransponder(wxCommandEvent&) {
  const TipsHeld held(this);
  if (!context_item_.IsOk()) return;
  const int sat_id = g_database.FindSatelliteByName(context_parent_text_);
  if (!ShowTrEditDialog(DialogParent(), sat_id, TR_ADD) || g_trFrequency < 0) return;
  if (context_text_ == kEmptySatellite) {
    tree_->Delete(context_item_);
    context_item_ = tree_->InsertItem(context_parent_, 0, wxString::Format("%d", g_trFrequency));
    context_text_ = NameFromWx(tree_->GetItemText(context_item_));
  } else {
    tree_->SelectItem(PlaceFrequency(context_parent_, g_trFrequency));
  }
  MarkChanged();
}

void LeftView::OnDeleteTransponder(wxCommandEvent&) {
  const TipsHeld held(this);
  if (!context_item_.IsOk() || context_text_ == kEmptySatellite) return;
  const int sat_id = g_database.FindSatelliteByName(context_parent_text_);
  g_trFrequency = db::leading_decimal(context_text_);
  const int row = g_database.FindTransponder(static_cast<std::uint32_t>(sat_id),
                                             static_cast<std::uint32_t>(g_trFrequency));
  ShowTrDeleteDialog(DialogParent(), row);
  if (g_trFrequency >= 0) {
    const wxTreeItemId gone = FindFrequency(context_parent_, g_trFrequency);
    if (gone.IsOk()) {
      if (gone == context_item_) context_item_ = wxTreeItemId();
      tree_->Delete(gone);
    }
    if (tree_->GetChildrenCount(context_parent_, false) == 0) tree_->AppendItem(context_parent_, kEmptySatellite);
    MarkChanged();
  }
}

// ---------------------------------------------------------------------------
// The satellite dialog, renaming in place and the tooltips

void LeftView::RenameItem(const wxTreeItemId& item, const std::string& name) {
  tree_->SetItemText(item, NameToWx(name));
  // The list's satellite or provider filter looks the selection up by name.
  if (tree_->GetSelection() == item) g_selItemName = name;
}

void LeftView::EditSatellite(const wxTreeItemId& item) {
  const std::string name = NameFromWx(tree_->GetItemText(item));
  const TipsHeld held(this);
  if (!ShowSatEditDialog(DialogParent(), name)) return;
  if (g_satName != name) RenameItem(item, g_satName);
  MarkChanged();
}

void LeftView::OnLeftDoubleClick(wxMouseEvent& event) {
  left_presses_.DoubleClicked();
  int flags = 0;
  const wxTreeItemId item = tree_->HitTest(event.GetPosition(), flags);
  if (item.IsOk()) {
    const TreeItemTexts texts = TextsOf(item);
    if (texts.parent == kSatellitesRoot && !IsFixedTreeItem(texts.text)) {
      // The first click on the item that was already selected started the
      // control's slow-click timer, which only the control's own handling of
      // this double click stops; until then no label edit may begin, or an
      // edit field would open on the satellite during or after its dialog.
      in_double_click_ = true;
      EditSatellite(item);
      CallAfter([this] { in_double_click_ = false; });
    }
  }
  // The control's own double-click handling follows for every item: it
  // opens or closes the branch.
  event.Skip();
}

void LeftView::OnBeginLabelEdit(wxTreeEvent& event) {
  if (in_double_click_) {
    event.Veto();
    return;
  }
  HideTip();
  const TreeItemTexts texts = TextsOf(event.GetItem());
  if (IsFixedTreeItem(texts.text)) {
    platform::ShowMessage("You cannot change name of this tree element.");
    event.Veto();
  }
  // A transponder or "Empty" gets its edit field too; the end of the edit
  // keeps its text whatever was typed.
}

void LeftView::OnEndLabelEdit(wxTreeEvent& event) {
  // The control never applies the text itself: an accepted rename sets it here.
  event.Veto();
  // The keyboard goes back to the tree once the edit field has gone, so
  // that the window's keys (Ctrl+S) work at once.
  CallAfter([this] { tree_->SetFocus(); });
  if (event.IsEditCancelled()) return;
  const wxTreeItemId item = event.GetItem();
  std::string name;
  if (RenameTreeItem(TextsOf(item), FromWx(event.GetLabel()), name) != RenameResult::kRenamed) return;
  RenameItem(item, name);
  if (auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument())) doc->SetChanged(nullptr, CHANGED_ROWS);
}

void LeftView::SetTip(const std::string& text) {
  if (text == tip_text_ && (text.empty() || tree_->GetToolTip() != nullptr)) return;
  tip_text_ = text;
  if (text.empty())
    tree_->UnsetToolTip();
  else
    tree_->SetToolTip(ToWx(text));
}

void LeftView::OnTipMotion(wxMouseEvent& event) {
  event.Skip();
  int flags = 0;
  if (!tree_->HitTest(event.GetPosition(), flags).IsOk()) {
    SetTip(std::string());  // over no item there is no tip
    return;
  }
  if (event.GetPosition() == last_tip_point_) return;
  // A move to a new point over an item hides the tip shown; the text for the
  // point where the pointer then rests is asked for afresh.
  SetTip(std::string());
  if (!tip_request_pending_) {
    tip_request_pending_ = true;
    CallAfter(&LeftView::RequestTip);
  }
}

void LeftView::HideTip() {
  last_tip_point_ = wxPoint(-1, -1);
  SetTip(std::string());
}

LeftView::TipsHeld::TipsHeld(LeftView* view) : view_(view) {
  ++view_->tips_held_;
  view_->HideTip();
}

LeftView::TipsHeld::~TipsHeld() { --view_->tips_held_; }

void LeftView::RequestTip() {
  tip_request_pending_ = false;
  // No tip while a menu or a dialog of the tree is open, nor during a label edit.
  if (tips_held_ > 0 || tree_->GetEditControl() != nullptr) return;
  const wxPoint point = tree_->ScreenToClient(wxGetMousePosition());
  if (!tree_->GetClientRect().Contains(point)) return;
  int flags = 0;
  const wxTreeItemId item = tree_->HitTest(point, flags);
  if (!item.IsOk()) {
    SetTip(std::string());
    return;
  }
  last_tip_point_ = point;
  // Read from the database now, so the tip shows its current state.
  SetTip(ItemTipText(TextsOf(item)));
}

void LeftView::OnGetToolTip(wxTreeEvent& event) {
  // The control asks on its own at its moves over items; it keeps the tip
  // that the moves above chose.
  if (tip_text_.empty() || tips_held_ > 0 || tree_->GetEditControl() != nullptr)
    event.Veto();
  else
    event.SetToolTip(ToWx(tip_text_));
}
