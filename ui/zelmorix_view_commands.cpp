// The channel list's own commands: its context menu, the edit dialogs a row
// opens, the program and transponder deletions of the menu and the TV and
// radio modes.
#include "ui/zelmorix_view.h"

#include <wx/docview.h>
#include <wx/menu.h>

#include <algorithm>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_commands.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/strings.h"
#include "ui_logic/ui_state.h"
#include "ui/dialog_ch_edit.h"
#include "ui/transponder_dialogs.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"

wxWindow* ZelmorixView::rows_window() const { return list_->RowsWindow(); }

int ZelmorixView::HitRow(const wxPoint& point) const {
  int flags = 0;
  const long row = list_->HitTest(point, flags);
  return row >= 0 && row < row_count_ && (flags & wxLIST_HITTEST_ONITEM) != 0 ? static_cast<int>(row) : -1;
}

wxPoint ZelmorixView::RowTopLeft(int row) const {
  wxRect rect;
  if (row < 0 || row >= row_count_ || !list_->GetItemRect(row, rect)) return wxPoint(0, 0);
  // The item rectangle is in the list's coordinates, which include the
  // column header above the rows.
  return rows_window()->ScreenToClient(list_->ClientToScreen(rect.GetTopLeft()));
}

int ZelmorixView::FirstSelectedRow() const {
  return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

bool ZelmorixView::FirstSelectedIsReal() const {
  const int row = FirstSelectedRow();
  return row >= 0 && !IsPlaceholderRow(row);
}

void ZelmorixView::OnContextMenu(wxContextMenuEvent& event) {
  // The mouse's requests come from the right button itself: the list reports
  // a click on a row twice and one below the rows not at all. The key's
  // menu opens while the key is handled, which GTK takes as its trigger.
  if (event.GetPosition() == wxDefaultPosition) ShowListContextMenu(wxDefaultPosition);
}

void ZelmorixView::OnRightDown(wxMouseEvent& event) {
  // A press of either button takes the focus to the rows, and with it the
  // commands to this view.
  if (!rows_window()->HasFocus()) rows_window()->SetFocus();
  // The menu waits for the release: a drag with the button down selects a
  // range of rows instead.
  right_press_ = rows_window()->ClientToScreen(event.GetPosition());
  right_press_row_ = HitRow(event.GetPosition());
  right_press_pending_ = true;
  // A row outside the selection becomes the whole selection, as with a
  // plain left click (the list alone keeps the others after Ctrl+click).
  if (right_press_row_ >= 0 && !IsRowSelected(right_press_row_)) ClearSelection();
  event.Skip();
}

void ZelmorixView::ShowListContextMenu(const wxPoint& screen) {
  wxPoint remembered(-1, -1);
  wxPoint shown_at;
  if (screen == wxDefaultPosition) {
    // From the keyboard: at the first selected row; Edit and Add then act on it.
    const int first = FirstSelectedRow();
    shown_at = RowTopLeft(first < 0 ? 0 : first);
  } else {
    remembered = rows_window()->ScreenToClient(screen);
    const int row = HitRow(remembered);
    g_contextOnEmpty = row < 0 ? 1 : 0;
    shown_at = remembered;
    // As a click of the left button does, a right click on a row outside
    // the selection makes that row the selection.
    if (row >= 0 && !IsRowSelected(row)) {
      // In one call: row by row would cost a notification for each of
      // thousands of selected rows.
      ClearSelection();
      SetRowSelected(row, true);
    }
  }
  // Only over the program table.
  if ((g_viewFilter & VF_PROGRAMS) == 0) return;
  // The menu's commands are carried out before the menu call returns.
  m_ptContext = remembered;
  wxMenu menu;
  AppendCommand(menu, ID_CH_EDIT, "Edit");
  AppendCommand(menu, ID_CH_ADD, "Add");
  menu.AppendSeparator();
  AppendCommand(menu, ID_EDIT_CUT, "Cut");
  AppendCommand(menu, ID_EDIT_COPY, "Copy");
  AppendCommand(menu, ID_EDIT_PASTE, "Paste");
  AppendCommand(menu, ID_EDIT_DELETE, "Delete");
  menu.AppendSeparator();
  auto* view = new wxMenu;
  AppendCommand(*view, ID_LIST_TV_RADIO, "T&V / Radio", wxITEM_CHECK);
  AppendCommand(*view, ID_LIST_TV, "&TV", wxITEM_CHECK);
  AppendCommand(*view, ID_LIST_RADIO, "&Radio", wxITEM_CHECK);
  for (int id : {ID_LIST_TV_RADIO, ID_LIST_TV, ID_LIST_RADIO}) view->Check(id, (g_viewFilter & ListModeBit(id)) != 0);
  menu.AppendSubMenu(view, "View");
  ShowContextMenu(rows_window(), menu, shown_at);
}

void ZelmorixView::OnLeftDown(wxMouseEvent& event) {
  TakeLeftPress(event);
  // The second of two quick clicks that came as plain presses (see
  // PressPairing) opens the dialog as a double click does; the list then
  // takes the press as its own.
  if (left_presses_.Press(event)) OpenOnDoubleClick(event.GetPosition());
  event.Skip();
}

void ZelmorixView::TakeLeftPress(const wxMouseEvent& event) {
  swallow_left_up_ = false;
  // A plain click on a row outside the selection makes that row the whole
  // selection. The list itself keeps the other rows selected when the
  // focused row was just unselected with Ctrl+click.
  if (!event.ControlDown() && !event.ShiftDown()) {
    const int row = HitRow(event.GetPosition());
    if (row >= 0 && !IsRowSelected(row)) ClearSelection();
  }
}

void ZelmorixView::OnLeftDoubleClick(wxMouseEvent& event) {
  // GTK turns the second of two quick presses into a double click and drops
  // its press, which counts as a press all the same.
  TakeLeftPress(event);
  left_presses_.DoubleClicked();
  OpenOnDoubleClick(event.GetPosition());
  event.Skip();
}

void ZelmorixView::OpenOnDoubleClick(const wxPoint& point) {
  const int row = HitRow(point);
  if (row >= 0 && !IsPlaceholderRow(row)) OpenEditDialog(point, CH_EDIT_EDIT);
}

void ZelmorixView::OnListKeyDown(wxListEvent& event) {
  const int key = event.GetKeyCode();
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && row_count_ > 0 && !IsPlaceholderRow(0)) {
    std::vector<int> selected;
    for (long r = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
         r = list_->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
      selected.push_back(static_cast<int>(r));
    }
    const int row = FirstVisibleSelectedRow(selected, static_cast<int>(list_->GetTopItem()),
                                            list_->GetCountPerPage());
    if (row >= 0) {
      m_ptContext = RowTopLeft(row);
      OpenEditDialog(m_ptContext, CH_EDIT_EDIT);
    }
  }
  event.Skip();
}

void ZelmorixView::OpenEditDialog(wxPoint point, int mode) {
  if (point.x < 0 && point.y < 0) point = RowTopLeft(FirstSelectedRow());
  const int row = HitRow(point);
  if (row < 0) return;
  wxWindow* parent = wxGetTopLevelParent(list_);
  const bool placeholder = IsPlaceholderRow(row);
  if (mode == CH_EDIT_EDIT || mode == CH_EDIT_ADD) {
    if (placeholder && mode == CH_EDIT_EDIT) return;
    const ChannelEditResult result = ShowChannelEditDialog(parent, placeholder ? -1 : ItemData(row), mode);
    // A cancelled dialog whose OK had already written something still
    // changed the database.
    if (!result.ok && !result.database_changed) return;
    // Only the program table, listed whole, keeps its rows through an edit:
    // a favourite list may have lost or gained the program.
    const bool in_place = result.ok && mode == CH_EDIT_EDIT && (g_viewFilter & VF_PROGRAMS) != 0 &&
                          (g_selItemName == "Providers" || g_selItemName == "Satellites");
    FollowEdit(row, result.ok, in_place);
    return;
  }
  if (placeholder) return;
  if (ShowTransponderEditDialog(parent, ItemData(row), mode)) FollowEdit(row, false, false);
}

void ZelmorixView::FollowEdit(int row, bool ok, bool in_place) {
  auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument());
  if (in_place) {
    RebuildItemData();
    if (row >= static_cast<int>(items_.size())) return;
    list_->RefreshItem(row);
    SetRowSelected(row, true);
    // The list keeps its rows and its scroll position; the tree follows.
    if (doc != nullptr) doc->SetChanged(this, CHANGED_PROVIDER_ADDED);
    return;
  }
  const int last_visible = static_cast<int>(list_->GetTopItem()) + list_->GetCountPerPage() - 1;
  if (doc != nullptr) doc->SetChanged(nullptr, CHANGED_PROVIDER_ADDED);
  if (last_visible >= 0 && last_visible < row_count_) list_->EnsureVisible(last_visible);
  if (ok && row < row_count_) SetRowSelected(row, true);
}

void ZelmorixView::OnDeleteTransponder(wxCommandEvent&) {
  const int row = HitRow(m_ptContext);
  if (row < 0 || IsPlaceholderRow(row)) return;
  if (ShowTransponderDeleteDialog(wxGetTopLevelParent(list_), ItemData(row), kTransponderEdit)) {
    if (auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument())) doc->SetChanged(nullptr, CHANGED_TREE);
  }
}

void ZelmorixView::OnDeleteProgram(wxCommandEvent&) {
  const int row = HitRow(m_ptContext);
  if (row < 0 || IsPlaceholderRow(row)) return;
  const std::string question = DeleteProgramQuestion(ItemText(row, COL_NAME), ItemText(row, COL_PROVIDER),
                                                     ItemText(row, COL_FREQUENCY), ItemText(row, COL_SATELLITE));
  if (platform::ShowMessage(question, platform::MB_YESNO) != platform::IDYES) return;
  const db::table_record none;
  if (CheckResult(db::TBL_PROGRAM, g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE,
                                                         static_cast<std::uint32_t>(ItemData(row)), none))) {
    return;
  }
  RenewBlockChecksum();
  // The rows after the deleted program now name other programs.
  if (auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument())) doc->SetChanged(nullptr, CHANGED_ROWS);
}

void ZelmorixView::OnShowListMode(wxCommandEvent& event) {
  g_viewFilter = FilterWithListMode(g_viewFilter, event.GetId());
  // Every view follows the new mode at once; the frame's toolbar buttons
  // read the filter at their next update.
  if (g_viewFilter == shown_filter_) return;
  if (wxDocument* doc = GetDocument()) {
    doc->UpdateAllViews();
  } else {
    BuildChannelList();
  }
}

void ZelmorixView::OnUpdateEditProgram(wxUpdateUIEvent& event) { event.Enable(CanEditProgram(FirstSelectedIsReal())); }

void ZelmorixView::OnUpdateAddProgram(wxUpdateUIEvent& event) { event.Enable(CanAddProgram()); }

void ZelmorixView::OnUpdateListMode(wxUpdateUIEvent& event) {
  event.Enable(true);
  event.Check((g_viewFilter & ListModeBit(event.GetId())) != 0);
}
