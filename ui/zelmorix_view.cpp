// The channel list: its rows, built from the database for the tree's
// selection and the TV and radio mode, and its selection.
#include "ui/zelmorix_view.h"

#include <wx/docview.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/text_export.h"
#include "ui_logic/ui_state.h"
#include "ui/wx_presenters.h"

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
  // GTK turns the second of two quick presses on one spot into a double
  // click and drops its press: such a press starts a range or a menu, as any
  // other press of the right button does.
  rows_window()->Bind(wxEVT_RIGHT_DOWN, &ZelmorixView::OnRightDown, this);
  rows_window()->Bind(wxEVT_RIGHT_DCLICK, &ZelmorixView::OnRightDown, this);
  list_->Bind(wxEVT_LIST_BEGIN_DRAG, &ZelmorixView::OnBeginDrag, this);
  list_->Bind(wxEVT_LIST_BEGIN_RDRAG, &ZelmorixView::OnBeginRightDrag, this);
  rows_window()->Bind(wxEVT_MOTION, &ZelmorixView::OnDragMotion, this);
  rows_window()->Bind(wxEVT_LEFT_UP, &ZelmorixView::OnDragLeftUp, this);
  rows_window()->Bind(wxEVT_LEFT_DOWN, &ZelmorixView::OnLeftDown, this);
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
  // The rows that a drag or a right-button range started from go with the
  // listing.
  if (moving_) {
    EndDrag();
    moved_rows_.clear();
  }
  right_dragging_ = false;
  right_press_row_ = -1;
  items_.clear();
  placeholder_ = false;
  row_count_ = 0;
  // The virtual list keeps its selection as the exceptions to a default
  // state, which turns to "selected" once more than half of the rows are
  // selected, and a new item count keeps that default: every row of the next
  // listing would come up selected. Deleting all items resets the selection,
  // the focused row and the visible range; a count of zero alone does not.
  list_->DeleteAllItems();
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

int ZelmorixView::ExportVisibleChannels(const std::string& path, const std::string& file_name,
                                        platform::FileWriteResult* written) const {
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
  return WriteChannelExport(path, input, written);
}

void ZelmorixView::RenewBlockChecksum() {
  if (const auto* header = g_database.GetHeader()) g_database.RenewChecksum(header->version);
}
