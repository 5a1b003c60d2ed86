#include "ui/zelmorix_view.h"

#include <wx/docview.h>
#include <wx/utils.h>

#include <algorithm>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "ui_logic/text_export.h"
#include "ui/wx_presenters.h"

ChannelListCtrl::ChannelListCtrl(wxWindow* parent, const ZelmorixView* owner)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
      owner_(owner) {
  SetName("channels");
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
