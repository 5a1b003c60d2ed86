#include "ui/zelmorix_view.h"

#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_commands.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/text_export.h"
#include "ui_logic/ui_state.h"
#include "ui/dialog_ch_edit.h"
#include "ui/main_frame.h"
#include "ui/transponder_dialogs.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"

wxBEGIN_EVENT_TABLE(ZelmorixView, ViewBase)
  EVT_MENU(ID_CH_EDIT, ZelmorixView::OnEditProgram)
  EVT_UPDATE_UI(ID_CH_EDIT, ZelmorixView::OnUpdateEditProgram)
  EVT_MENU(ID_CH_ADD, ZelmorixView::OnAddProgram)
  EVT_UPDATE_UI(ID_CH_ADD, ZelmorixView::OnUpdateAddProgram)
  EVT_MENU(ID_TR_EDIT, ZelmorixView::OnEditTransponder)
  EVT_MENU(ID_TR_ADD, ZelmorixView::OnAddTransponder)
  EVT_MENU(ID_TR_DELETE, ZelmorixView::OnDeleteTransponder)
  EVT_MENU(ID_CH_DELETE_ALL, ZelmorixView::OnDeleteProgram)
  EVT_MENU_RANGE(ID_LIST_TV_RADIO, ID_LIST_RADIO, ZelmorixView::OnShowListMode)
  EVT_UPDATE_UI_RANGE(ID_LIST_TV_RADIO, ID_LIST_RADIO, ZelmorixView::OnUpdateListMode)
  EVT_MENU(ID_EDIT_CUT, ZelmorixView::OnEditCut)
  EVT_UPDATE_UI(ID_EDIT_CUT, ZelmorixView::OnUpdateEditCut)
  EVT_MENU(ID_EDIT_COPY, ZelmorixView::OnEditCopy)
  EVT_UPDATE_UI(ID_EDIT_COPY, ZelmorixView::OnUpdateEditCopy)
  EVT_MENU(ID_EDIT_PASTE, ZelmorixView::OnEditPaste)
  EVT_UPDATE_UI(ID_EDIT_PASTE, ZelmorixView::OnUpdateEditPaste)
  EVT_MENU(ID_EDIT_DELETE, ZelmorixView::OnEditDelete)
  EVT_UPDATE_UI(ID_EDIT_DELETE, ZelmorixView::OnUpdateEditDelete)
wxEND_EVENT_TABLE()

// Made with a size of its own, as the splitter's pane is made: the control
// then skips measuring a best size that the splitter overrides anyway, and
// keeps no minimum beyond the splitter's.
ChannelListCtrl::ChannelListCtrl(wxWindow* parent, const ZelmorixView* owner)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxLC_REPORT | wxLC_VIRTUAL),
      owner_(owner) {
  SetMinSize(wxDefaultSize);
  SetName("channels");
}

wxWindow* ChannelListCtrl::RowsWindow() const {
  // The generic list keeps the window as a pointer to a class of its own
  // that is a plain window (single inheritance), so the addresses agree.
  for (wxWindow* child : GetChildren()) {
    if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin)) return child;
  }
  return const_cast<ChannelListCtrl*>(this);
}

void ChannelListCtrl::SelectQuietly(const std::vector<int>& rows) {
  quiet_ = true;
  for (int r : rows) SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  quiet_ = false;
}

wxString ChannelListCtrl::OnGetItemText(long item, long column) const {
  const std::string text = owner_->ItemText(static_cast<int>(item), static_cast<int>(column));
  if (quiet_) return ToWx(text);
  // A text wider than its cell is cut and ends in "...".
  const int width = GetColumnWidth(column);
  const int offset = column == 0 ? 4 : 12;
  const std::string shown = MakeShortString(text, width, offset, [this](const std::string& t) {
    int w = 0, h = 0;
    GetTextExtent(ToWx(t), &w, &h);
    return w;
  });
  return ToWx(shown);
}

ZelmorixView::ZelmorixView(wxWindow* parent) : list_(new ChannelListCtrl(parent, this)) {
  g_moveList.clear();
  list_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    if (wxDocManager* manager = GetDocumentManager()) manager->ActivateView(this);
    event.Skip();
  });
  list_->Bind(wxEVT_CONTEXT_MENU, &ZelmorixView::OnContextMenu, this);
  list_->Bind(wxEVT_LIST_KEY_DOWN, &ZelmorixView::OnListKeyDown, this);
  rows_window()->Bind(wxEVT_LEFT_DCLICK, &ZelmorixView::OnLeftDoubleClick, this);
  rows_window()->Bind(wxEVT_RIGHT_DOWN, &ZelmorixView::OnRightDown, this);
  list_->Bind(wxEVT_LIST_BEGIN_DRAG, &ZelmorixView::OnBeginDrag, this);
  list_->Bind(wxEVT_LIST_BEGIN_RDRAG, &ZelmorixView::OnBeginRightDrag, this);
  rows_window()->Bind(wxEVT_MOTION, &ZelmorixView::OnDragMotion, this);
  rows_window()->Bind(wxEVT_LEFT_UP, &ZelmorixView::OnDragLeftUp, this);
  rows_window()->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    swallow_left_up_ = false;
    event.Skip();
  });
  rows_window()->Bind(wxEVT_RIGHT_UP, &ZelmorixView::OnDragRightUp, this);
  rows_window()->Bind(wxEVT_KEY_DOWN, &ZelmorixView::OnDragKey, this);
  rows_window()->Bind(wxEVT_MOUSE_CAPTURE_LOST, &ZelmorixView::OnDragCaptureLost, this);
  move_timer_.Bind(wxEVT_TIMER, &ZelmorixView::OnMoveTimer, this);
}

void ZelmorixView::OnInitialUpdate() {
  ViewBase::OnInitialUpdate();
  if (!columns_inserted_) {
    // The widths were chosen for a small font in which "Tr. Frequency" just
    // fits its 80 pixels; a wider font widens every column alike.
    const double scale = std::max(1.0, (list_->GetTextExtent("Tr. Frequency").GetWidth() + 12) / 80.0);
    for (int c = 0; c < kChannelColumns; ++c) {
      const ChannelColumnInfo& info = kChannelColumnInfo[static_cast<std::size_t>(c)];
      list_->InsertColumn(c, info.title, wxLIST_FORMAT_LEFT, static_cast<int>(info.width * scale + 0.5));
    }
    columns_inserted_ = true;
    if (GetDocument() != nullptr) GetDocument()->UpdateAllViews();
  }
}

void ZelmorixView::EmptyList() {
  items_.clear();
  placeholder_ = false;
  row_count_ = 0;
  list_->SetItemCount(0);
}

void ZelmorixView::OnUpdate(wxView*, wxObject*) {
  shown_filter_ = g_viewFilter;
  EmptyList();
  if (columns_inserted_ && g_database.IsLoaded()) BuildChannelList();
  list_->Refresh();
}

void ZelmorixView::BuildChannelList() {
  // The wait cursor while the window can be seen; before the window is first
  // shown it would change nothing, and loading it would only delay the start.
  std::optional<wxBusyCursor> wait;
  if (list_->IsShownOnScreen()) wait.emplace();
  EmptyList();
  const bool complete = BuildChannelItems(items_);
  row_count_ = static_cast<int>(items_.size());
  if (complete && items_.empty()) {
    placeholder_ = true;
    row_count_ = 1;
  }
  list_->SetItemCount(row_count_);
  list_->Refresh();
}

void ZelmorixView::RebuildItemData() {
  std::vector<ChannelListItem> fresh;
  BuildChannelItems(fresh);
  items_ = std::move(fresh);
  list_->Refresh();
}

std::string ZelmorixView::ItemText(int row, int column) const {
  if (column < 0 || column >= kChannelColumns || row < 0) return {};
  if (placeholder_) return row == 0 && column == COL_NAME ? kNoChannelsText : std::string();
  if (row >= static_cast<int>(items_.size())) return {};
  return items_[static_cast<std::size_t>(row)].text[static_cast<std::size_t>(column)];
}

int ZelmorixView::ItemData(int row) const {
  if (placeholder_ || row < 0 || row >= static_cast<int>(items_.size())) return 0;
  return items_[static_cast<std::size_t>(row)].program_index;
}

bool ZelmorixView::IsPlaceholderRow(int row) const { return ItemText(row, COL_CH_NO).empty(); }

void ZelmorixView::SetRowSelected(int row, bool selected) {
  const long state = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
  list_->SetItemState(row, selected ? state : 0, state);
}

void ZelmorixView::SelectRows(const std::vector<int>& rows) {
  ClearSelection();
  if (rows.empty() || placeholder_) return;
  if (rows.size() == items_.size()) {
    // Every row: the list marks them all in one step.
    list_->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  } else {
    list_->SelectQuietly(rows);
  }
  list_->SetItemState(rows.front(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

bool ZelmorixView::IsRowSelected(int row) const {
  return list_->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
}

std::vector<int> ZelmorixView::SelectedRows() const {
  std::vector<int> rows;
  if (placeholder_) return rows;
  for (long r = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
       r = list_->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    if (r < static_cast<long>(items_.size())) rows.push_back(static_cast<int>(r));
  }
  return rows;
}

void ZelmorixView::ClearSelection() {
  if (row_count_ > 0) list_->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

int ZelmorixView::ExportVisibleChannels(const std::string& path, const std::string& file_name) const {
  ExportInput input;
  input.sel_item = g_selItemName;
  input.sel_parent = g_selParentName;
  input.view_filter = g_viewFilter;
  input.file_name = file_name;
  input.rows.reserve(static_cast<std::size_t>(row_count_));
  for (int r = 0; r < row_count_; ++r) {
    std::array<std::string, kChannelColumns> row;
    for (int c = 0; c < kChannelColumns; ++c) row[static_cast<std::size_t>(c)] = ItemText(r, c);
    input.rows.push_back(std::move(row));
  }
  return WriteChannelExport(path, input);
}

// ---------------------------------------------------------------------------
// Commands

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
  // a click on a row twice and one below the rows not at all.
  if (event.GetPosition() == wxDefaultPosition) PostContextMenu(wxDefaultPosition);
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
  event.Skip();
}

void ZelmorixView::PostContextMenu(const wxPoint& screen) {
  // The menu opens once the click or key has been handled.
  if (context_menu_pending_) return;
  context_menu_pending_ = true;
  CallAfter([this, screen] {
    context_menu_pending_ = false;
    ShowListContextMenu(screen);
  });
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
      for (long r = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
           r = list_->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        SetRowSelected(static_cast<int>(r), false);
      }
      SetRowSelected(row, true);
    }
  }
  // Only over the program table.
  if ((g_viewFilter & VF_PROGRAMS) == 0) return;
  // The menu's commands are carried out before the menu call returns.
  m_ptContext = remembered;
  wxMenu menu;
  menu.Append(ID_CH_EDIT, "Edit");
  menu.Append(ID_CH_ADD, "Add");
  menu.AppendSeparator();
  menu.Append(ID_EDIT_CUT, "Cut");
  menu.Append(ID_EDIT_COPY, "Copy");
  menu.Append(ID_EDIT_PASTE, "Paste");
  menu.Append(ID_EDIT_DELETE, "Delete");
  menu.AppendSeparator();
  auto* view = new wxMenu;
  view->AppendCheckItem(ID_LIST_TV_RADIO, "T&V / Radio");
  view->AppendCheckItem(ID_LIST_TV, "&TV");
  view->AppendCheckItem(ID_LIST_RADIO, "&Radio");
  for (int id : {ID_LIST_TV_RADIO, ID_LIST_TV, ID_LIST_RADIO}) view->Check(id, (g_viewFilter & ListModeBit(id)) != 0);
  menu.AppendSubMenu(view, "View");
  ShowContextMenu(rows_window(), menu, shown_at);
}

void ZelmorixView::OnLeftDoubleClick(wxMouseEvent& event) {
  const int row = HitRow(event.GetPosition());
  if (row >= 0 && !IsPlaceholderRow(row)) OpenEditDialog(event.GetPosition(), CH_EDIT_EDIT);
  event.Skip();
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
  g_database.RenewChecksum(g_database.GetHeader()->version);
  // The rows after the deleted program now name other programs.
  if (auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument())) doc->SetChanged(nullptr, CHANGED_ROWS);
}

void ZelmorixView::OnShowListMode(wxCommandEvent& event) {
  g_viewFilter = FilterWithListMode(g_viewFilter, event.GetId());
  if (auto* frame = dynamic_cast<MainFrame*>(wxGetTopLevelParent(list_))) {
    frame->FollowViewFilter();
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

// ---------------------------------------------------------------------------
// Cut, copy, paste and delete

namespace {

constexpr const char* kMixedClipboardText = "You have together TV and Radio programs in clipboard!";

void RenewChecksum() {
  if (const auto* header = g_database.GetHeader()) g_database.RenewChecksum(header->version);
}

}  // namespace

std::vector<db::listed_row> ZelmorixView::ListedRows(const std::vector<int>& rows) const {
  std::vector<db::listed_row> listed;
  listed.reserve(rows.size());
  for (int r : rows) {
    listed.push_back({static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(ItemData(r))});
  }
  return listed;
}

void ZelmorixView::WarnMixedClipboard() {
  bool tv = false, radio = false;
  for (const db::program_info& record : g_clipboard) (record.is_tv != 0 ? tv : radio) = true;
  if (tv && radio) platform::ShowMessage(kMixedClipboardText, platform::MB_OK);
}

void ZelmorixView::RebuildKeepingScroll() {
  const int top = static_cast<int>(list_->GetTopItem());
  const int last_visible = top + list_->GetCountPerPage() - 1;
  // The rows after a removed or inserted one now name other programs, and
  // the tree's counts may have changed: every view follows.
  if (auto* doc = dynamic_cast<ZelmorixDoc*>(GetDocument())) {
    doc->SetChanged(nullptr, CHANGED_ROWS);
  } else {
    BuildChannelList();
  }
  ClearSelection();
  if (top > 0 && row_count_ > 0) list_->EnsureVisible(std::min(last_visible, row_count_ - 1));
}

void ZelmorixView::FollowRemoval(int last, int removed, int count_before) {
  RebuildKeepingScroll();
  if (placeholder_ || row_count_ == 0) return;
  int row = last == count_before - 1 ? last - removed : last - removed + 1;
  row = std::max(0, std::min(row, row_count_ - 1));
  SetRowSelected(row, true);
  list_->EnsureVisible(row);
}

void ZelmorixView::OnEditCopy(wxCommandEvent&) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !g_database.IsLoaded()) return;
  std::vector<std::size_t> failed;
  if (g_database.CopyPrograms(ListedRows(rows), failed) < 0) return;
  WarnMixedClipboard();
  RenewChecksum();
}

void ZelmorixView::OnEditCut(wxCommandEvent&) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !g_database.IsLoaded()) return;
  std::vector<std::size_t> failed;
  const int result = g_database.CutPrograms(ListedRows(rows), failed);
  if (CheckResult(db::TBL_PROGRAM, result)) return;
  WarnMixedClipboard();
  RenewChecksum();
  // A program that could not be read keeps its row.
  FollowRemoval(rows.back(), static_cast<int>(rows.size() - failed.size()), row_count_);
}

void ZelmorixView::OnEditDelete(wxCommandEvent&) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !g_database.IsLoaded()) return;
  if (CheckResult(db::TBL_PROGRAM, g_database.DeletePrograms(ListedRows(rows)))) return;
  RenewChecksum();
  FollowRemoval(rows.back(), static_cast<int>(rows.size()), row_count_);
}

void ZelmorixView::OnEditPaste(wxCommandEvent&) {
  if (!g_database.IsLoaded() || g_clipboard.empty()) return;
  const std::vector<int> selected = SelectedRows();
  const int first = selected.empty() ? 0 : selected.front();
  const int fav = lowest_fav_list(g_viewFilter);
  const bool programs = fav < 0 && (g_viewFilter & VF_PROGRAMS) != 0;
  std::uint32_t base = 0;
  if (radio_only_view(g_viewFilter)) {
    g_database.GetParam(programs ? db::PAR_TV_COUNT : db::PAR_FAV_TV_COUNT + 2 * std::max(fav, 0), base);
  }
  // In front of the first selected row's program, or of its place in the
  // favourite list.
  std::uint32_t position = base + static_cast<std::uint32_t>(first);
  if (programs) {
    if (selected.empty()) return;
    position = static_cast<std::uint32_t>(ItemData(first));
  } else if (fav < 0) {
    return;
  }
  if (g_database.CheckPastePosition(position) != 1) return;
  g_pasteActive = 1;
  const int result = g_database.PastePrograms(position);
  g_pasteActive = 0;
  RenewChecksum();
  if (CheckResult(db::TBL_PROGRAM, result < 0 ? result : 0)) {
    // Nothing was inserted; the rows stay as they are.
    return;
  }
  std::uint32_t pasted = 0;
  for (const db::program_info& record : g_clipboard) pasted += record.pasted != 0 ? 1 : 0;
  RebuildKeepingScroll();
  // The pasted programs stand at position and the places after it: their
  // rows become the selection.
  std::vector<int> rows;
  for (int r = 0; r < static_cast<int>(items_.size()); ++r) {
    const auto at = programs ? static_cast<std::uint32_t>(items_[static_cast<std::size_t>(r)].program_index)
                             : base + static_cast<std::uint32_t>(r);
    if (at >= position && at < position + pasted) rows.push_back(r);
  }
  SelectRows(rows);
  if (!rows.empty()) list_->EnsureVisible(rows.front());
}

void ZelmorixView::OnUpdateEditCut(wxUpdateUIEvent& event) { event.Enable(CanCutPrograms(FirstSelectedIsReal())); }

void ZelmorixView::OnUpdateEditCopy(wxUpdateUIEvent& event) { event.Enable(CanCopyPrograms(FirstSelectedIsReal())); }

void ZelmorixView::OnUpdateEditPaste(wxUpdateUIEvent& event) {
  event.Enable(CanPastePrograms(FirstSelectedIsReal()));
}

void ZelmorixView::OnUpdateEditDelete(wxUpdateUIEvent& event) {
  event.Enable(CanDeletePrograms(FirstSelectedIsReal()));
}

// ---------------------------------------------------------------------------
// Drag-and-drop move

namespace {

constexpr const char* kMixedDragText = "You can't drag TV and Radio programs together ";
constexpr int kMoveTimerMs = 50;

}  // namespace

bool ZelmorixView::TryBefore(wxEvent& event) {
  // While rows are being dragged the database and the shown rows must stay
  // as the drag found them.
  if (moving_ && ChangesListedPrograms(event.GetId())) {
    if (event.GetEventType() == wxEVT_UPDATE_UI) {
      static_cast<wxUpdateUIEvent&>(event).Enable(false);
      return true;
    }
    if (event.GetEventType() == wxEVT_MENU) return true;
  }
  return ViewBase::TryBefore(event);
}

int ZelmorixView::CurrentShownTvCount() const {
  const int fav = lowest_fav_list(g_viewFilter);
  std::uint32_t tv = 0, count = 0, fav_tv = 0, fav_radio = 0;
  g_database.GetParam(db::PAR_TV_COUNT, tv);
  g_database.GetParam(db::PAR_PROGRAM_COUNT, count);
  if (fav >= 0) {
    g_database.GetParam(db::PAR_FAV_TV_COUNT + 2 * fav, fav_tv);
    g_database.GetParam(db::PAR_FAV_RADIO_COUNT + 2 * fav, fav_radio);
  }
  return ShownTvCount(g_viewFilter, fav, tv, count, fav_tv, fav_radio);
}

void ZelmorixView::ClearVisibleSelection() {
  const int top = static_cast<int>(list_->GetTopItem());
  const int last = std::min(row_count_ - 1, top + list_->GetCountPerPage());
  for (int r = std::max(0, top); r <= last; ++r) SetRowSelected(r, false);
}

void ZelmorixView::OnBeginDrag(wxListEvent& event) {
  if (event.GetIndex() >= 0) BeginMove();
}

bool ZelmorixView::BeginMove() {
  if (moving_ || placeholder_ || !g_database.IsLoaded()) return false;
  // Only the program table listed whole, or a favourite list, can be reordered.
  const bool fav_list = lowest_fav_list(g_viewFilter) >= 0;
  const bool whole_table = (g_viewFilter & VF_PROGRAMS) != 0 &&
                           (g_selItemName == "Providers" || g_selItemName == "Satellites");
  if (!fav_list && !whole_table) return false;
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return false;
  shown_tv_count_ = CurrentShownTvCount();
  const bool tv = rows.front() < shown_tv_count_;
  const bool radio = rows.back() >= shown_tv_count_;
  if (tv && radio) {
    platform::ShowMessage(kMixedDragText, platform::MB_OK);
    return false;
  }
  moved_kind_ = radio ? 1 : 0;
  moved_rows_ = std::move(rows);
  moving_ = true;
  drop_row_ = -1;
  // The selection gives way to the drop mark; a cancelled move brings it back.
  ClearSelection();
  rows_window()->CaptureMouse();
  rows_window()->SetCursor(wxCursor(wxCURSOR_HAND));
  move_timer_.Start(kMoveTimerMs);
  return true;
}

void ZelmorixView::MarkDropRow(int row) {
  if (row >= 0 && (g_viewFilter & VF_TV_RADIO) != 0) {
    // Only rows of the moved rows' part take the mark.
    const bool allowed = moved_kind_ == 0 ? row <= shown_tv_count_ : row >= shown_tv_count_;
    if (!allowed) return;
  }
  if (row == drop_row_) return;
  if (drop_row_ >= 0 && drop_row_ < row_count_) SetRowSelected(drop_row_, false);
  drop_row_ = row;
  if (row >= 0) SetRowSelected(row, true);
}

void ZelmorixView::OnDragMotion(wxMouseEvent& event) {
  if (moving_) {
    const wxRect view = rows_window()->GetScreenRect();
    const wxPoint screen = rows_window()->ClientToScreen(event.GetPosition());
    // Above or below the rows the timer scrolls and marks instead.
    if (screen.y >= view.GetTop() && screen.y <= view.GetBottom()) MarkDropRow(HitRow(event.GetPosition()));
    move_timer_.Start(kMoveTimerMs);
    return;
  }
  if (right_dragging_) {
    if (!event.RightIsDown()) {
      // The button went up where the list did not see it.
      right_dragging_ = false;
    } else {
      const int row = HitRow(event.GetPosition());
      if (row < 0) {
        ClearVisibleSelection();
      } else if (row != right_press_row_) {
        ClearVisibleSelection();
        for (int r = std::min(row, right_press_row_); r <= std::max(row, right_press_row_); ++r) {
          SetRowSelected(r, true);
        }
      }
    }
  }
  event.Skip();
}

void ZelmorixView::OnMoveTimer(wxTimerEvent&) {
  if (!moving_) {
    move_timer_.Stop();
    return;
  }
  const wxRect view = rows_window()->GetScreenRect();
  const wxPoint mouse = wxGetMousePosition();
  const int top = static_cast<int>(list_->GetTopItem());
  const int per_page = list_->GetCountPerPage();
  const bool table = lowest_fav_list(g_viewFilter) < 0;
  int mark = -1;
  if (mouse.y < view.GetTop()) {
    // A radio move of the program table never scrolls above the radio part.
    bool up = row_count_ > per_page && top > 0;
    if (table && moved_kind_ == 1) up = up && top > shown_tv_count_;
    if (up) mark = top - 1;
  } else if (mouse.y > view.GetBottom()) {
    // Nor a TV move below the TV part.
    bool down = top + per_page < row_count_;
    if (table && moved_kind_ == 0) down = down && top + per_page <= shown_tv_count_;
    if (down) mark = top + per_page;
  }
  if (mark >= 0) {
    list_->EnsureVisible(mark);
    MarkDropRow(mark);
  }
}

void ZelmorixView::EndDrag() {
  moving_ = false;
  move_timer_.Stop();
  if (rows_window()->HasCapture()) rows_window()->ReleaseMouse();
  rows_window()->SetCursor(wxNullCursor);
  if (drop_row_ >= 0 && drop_row_ < row_count_) SetRowSelected(drop_row_, false);
  drop_row_ = -1;
}

void ZelmorixView::CancelMove() {
  EndDrag();
  SelectRows(moved_rows_);
  moved_rows_.clear();
  // The list would take the release of the cancelled drag for a click on
  // its row and select that row alone.
  swallow_left_up_ = wxGetMouseState().LeftIsDown();
}

void ZelmorixView::OnDragLeftUp(wxMouseEvent& event) {
  if (swallow_left_up_) {
    swallow_left_up_ = false;
    return;
  }
  if (!moving_) {
    event.Skip();
    return;
  }
  // A release outside the rows drops at the nearest row: the cursor's height
  // left or right of them, the first row above them, the bottom row below.
  wxPoint point = event.GetPosition();
  const wxSize size = rows_window()->GetClientSize();
  if (point.x < 0 || point.x >= size.x) point.x = 7;
  if (point.y >= size.y) point.y = size.y - 2;
  if (point.y < 0) point.y = 2;
  int row = HitRow(point);
  if (row < 0) row = row_count_ - 1;
  DropMovedRows(row);
}

void ZelmorixView::DropMovedRows(int row) {
  if (!moving_) return;
  EndDrag();
  row = KeepDropInPart(row, moved_kind_, shown_tv_count_);
  const std::uint32_t target = MoveTarget(row, moved_rows_);
  const std::vector<std::uint32_t> rows(moved_rows_.begin(), moved_rows_.end());
  const int result = g_database.MovePrograms(rows, target);
  if (result != 0) {
    if (result == db::MOVE_MIXED_KINDS) {
      platform::ShowMessage(kMixedDragText, platform::MB_OK);
    } else {
      CheckResult(db::TBL_PROGRAM, result);
    }
    // Nothing moved: the rows get their selection back.
    CancelMove();
    return;
  }
  RenewChecksum();
  const int moved = static_cast<int>(moved_rows_.size());
  moved_rows_.clear();
  RebuildKeepingScroll();
  std::vector<int> dropped;
  for (int r = static_cast<int>(target); r < static_cast<int>(target) + moved && r < row_count_; ++r) {
    dropped.push_back(r);
  }
  SelectRows(dropped);
  if (static_cast<int>(target) < row_count_) list_->EnsureVisible(static_cast<long>(target));
}

void ZelmorixView::OnDragKey(wxKeyEvent& event) {
  if (!moving_) {
    event.Skip();
    return;
  }
  // Escape ends the move with nothing moved; other keys wait for the drop.
  if (event.GetKeyCode() == WXK_ESCAPE) CancelMove();
}

void ZelmorixView::OnDragCaptureLost(wxMouseCaptureLostEvent&) {
  if (moving_) CancelMove();
}

void ZelmorixView::OnBeginRightDrag(wxListEvent&) {
  // The list names the row of the last left click; the range starts where
  // the right button went down.
  if (!right_press_pending_ || right_press_row_ < 0) return;
  right_dragging_ = true;
}

void ZelmorixView::OnDragRightUp(wxMouseEvent& event) {
  const bool clicked = right_press_pending_;
  right_press_pending_ = false;
  if (right_dragging_) {
    // The end of a range selection: no menu.
    right_dragging_ = false;
    return;
  }
  if (clicked) PostContextMenu(right_press_);
  event.Skip();
}
