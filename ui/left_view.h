#pragma once

#include <wx/event.h>
#include <wx/treectrl.h>

#include <string>

#include "ui_logic/tree_selection.h"
#include "ui/press_pairing.h"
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

  // The transponder menu and its commands, on the item of the last menu request.
  void OnItemMenu(wxTreeEvent& event);
  void OnItemRightClick(wxTreeEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  // A menu request on the item: the transponder menu on a transponder or
  // "Empty"; the satellite dialog on a satellite, from the mouse only. A
  // request from the keyboard opens the menu under the item's text.
  void MenuRequest(const wxTreeItemId& item, bool from_mouse, const wxPoint& point);
  void OnRightDown(wxMouseEvent& event);
  void ShowTransponderMenu(const wxPoint& pos);
  void OnEditTransponder(wxCommandEvent& event);
  void OnAddTransponder(wxCommandEvent& event);
  void OnDeleteTransponder(wxCommandEvent& event);
  void OnUpdateEditTransponder(wxUpdateUIEvent& event);
  void OnUpdateDeleteTransponder(wxUpdateUIEvent& event);
  void OnUpdateAddTransponder(wxUpdateUIEvent& event);
  // Puts a frequency item under the satellite item in ascending order.
  wxTreeItemId PlaceFrequency(const wxTreeItemId& satellite, int frequency);
  // The first child of parent whose number is frequency.
  wxTreeItemId FindFrequency(const wxTreeItemId& parent, int frequency) const;

  // The satellite dialog, renaming in place and the tooltips.
  void OnLeftDoubleClick(wxMouseEvent& event);
  void EditSatellite(const wxTreeItemId& item);
  void OnBeginLabelEdit(wxTreeEvent& event);
  void OnEndLabelEdit(wxTreeEvent& event);
  void OnGetToolTip(wxTreeEvent& event);
  // The tip follows the pointer: none over no item, hidden on every move to
  // a new point over an item, and asked for where the pointer comes to rest.
  void OnTipMotion(wxMouseEvent& event);
  void RequestTip();
  void SetTip(const std::string& text);
  // Hides the tip shown; the next rest of the pointer asks again.
  void HideTip();
  // While one lives (a menu or a dialog of the tree is open) no tip shows.
  class TipsHeld {
   public:
    explicit TipsHeld(LeftView* view);
    ~TipsHeld();
    TipsHeld(const TipsHeld&) = delete;
    TipsHeld& operator=(const TipsHeld&) = delete;

   private:
    LeftView* view_;
  };
  // The item's new name: its text, and the selection's name when it is selected.
  void RenameItem(const wxTreeItemId& item, const std::string& name);
  void MarkChanged();
  wxWindow* DialogParent() const;

  wxTreeCtrl* tree_;
  TreeSelection selection_;
  bool tree_built_ = false;
  // The item of the last menu request and its parent, with their texts.
  wxTreeItemId context_item_;
  wxTreeItemId context_parent_;
  std::string context_text_;
  std::string context_parent_text_;
  // The item of the right click whose menu request comes next: a request
  // without it comes from the keyboard.
  wxTreeItemId right_click_item_;
  // The point of the last tip request and the tip given there.
  wxPoint last_tip_point_{-1, -1};
  std::string tip_text_;
  bool tip_request_pending_ = false;
  int tips_held_ = 0;
  // A double click on a satellite is being handled: no label edit begins.
  bool in_double_click_ = false;
  // The presses that GTK reports singly although they make a double click.
  PressPairing left_presses_;

  wxDECLARE_EVENT_TABLE();
};
