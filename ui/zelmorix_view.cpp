#include "ui/zelmorix_view.h"

#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>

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
wxEND_EVENT_TABLE()

ChannelListCtrl::ChannelListCtrl(wxWindow* parent, const ZelmorixView* owner)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
      owner_(owner) {
  SetName("channels");
}

wxWindow* ChannelListCtrl::RowsWindow() const {
  for (wxWindow* child : GetChildren()) {
    if (wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow") return child;
  }
  return const_cast<ChannelListCtrl*>(this);
}

wxString ChannelListCtrl::OnGetItemText(long item, long column) const {
  const std::string text = owner_->ItemText(static_cast<int>(item), static_cast<int>(column));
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
  wxBusyCursor wait;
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

bool ZelmorixView::IsRowSelected(int row) const {
  return list_->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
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
  wxPoint remembered(-1, -1);
  wxPoint shown_at;
  if (event.GetPosition() == wxDefaultPosition) {
    // From the keyboard: at the first selected row; Edit and Add then act on it.
    const int first = FirstSelectedRow();
    shown_at = RowTopLeft(first < 0 ? 0 : first);
  } else {
    remembered = rows_window()->ScreenToClient(event.GetPosition());
    g_contextOnEmpty = HitRow(remembered) < 0 ? 1 : 0;
    shown_at = remembered;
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
