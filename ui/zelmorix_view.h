#pragma once

#include <wx/listctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui_logic/channel_rows.h"
#include "ui/view_base.h"

class ZelmorixView;

// The list control of the channel list: virtual report mode, so a row's
// texts are only formatted while the row is drawn.
class ChannelListCtrl : public wxListCtrl {
 public:
  ChannelListCtrl(wxWindow* parent, const ZelmorixView* owner);

 protected:
  wxString OnGetItemText(long item, long column) const override;

 private:
  const ZelmorixView* owner_;
};

// The right pane: one row per program that the tree selection and the
// TV/radio mode pick, or one placeholder row when there is none.
class ZelmorixView : public ViewBase {
 public:
  explicit ZelmorixView(wxWindow* parent);

  wxListCtrl* list() const { return list_; }
  void OnInitialUpdate() override;
  // Empties the list, then rebuilds it from the database when the columns
  // exist and a database is loaded.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void BuildChannelList();
  // Rebuilds the records behind rows that the caller kept in step with the
  // database, without changing the rows.
  void RebuildItemData();

  int RowCount() const { return row_count_; }
  // The full text of a cell as the list holds it (the placeholder's too).
  std::string ItemText(int row, int column) const;
  // The row's item data: its program index; 0 for the placeholder.
  int ItemData(int row) const;
  bool IsPlaceholderRow(int row) const;
  const std::vector<ChannelListItem>& items() const { return items_; }
  bool columns_inserted() const { return columns_inserted_; }
  // The view filter the rows were last built for.
  std::uint32_t shown_filter() const { return shown_filter_; }

  // Selects (or clears) a row: selected and focused always go together.
  void SetRowSelected(int row, bool selected);
  bool IsRowSelected(int row) const;

  // Writes the visible rows as text; see text_export.h for the results.
  int ExportVisibleChannels(const std::string& path, const std::string& file_name) const;

 private:
  friend class ChannelListCtrl;
  void EmptyList();

  ChannelListCtrl* list_;
  std::vector<ChannelListItem> items_;
  int row_count_ = 0;  // items_.size(), or 1 for the placeholder
  bool placeholder_ = false;
  bool columns_inserted_ = false;
  std::uint32_t shown_filter_ = 0;
};
