#pragma once

#include <wx/listctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui_logic/channel_edit_model.h"
#include "ui_logic/channel_rows.h"
#include "ui/view_base.h"

class ZelmorixView;

// The list control of the channel list: virtual report mode, so a row's
// texts are only formatted while the row is drawn.
class ChannelListCtrl : public wxListCtrl {
 public:
  ChannelListCtrl(wxWindow* parent, const ZelmorixView* owner);

  // The child window that shows the rows below the column header: mouse
  // events, hit tests and the rows' positions are in its coordinates.
  wxWindow* RowsWindow() const;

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

  // The window that holds the rows; the points below are in its client
  // coordinates.
  wxWindow* rows_window() const;
  // The row under the point, or -1.
  int HitRow(const wxPoint& point) const;
  // The top-left point of the row; (0, 0) for a row not in the list.
  wxPoint RowTopLeft(int row) const;
  // The first selected row, or -1.
  int FirstSelectedRow() const;
  // Opens the dialog of the mode for the row under point ((-1, -1): the
  // first selected row): the channel edit dialog in CH_EDIT_EDIT or
  // CH_EDIT_ADD, the transponder dialogs in kTransponderEdit or
  // kTransponderAdd. Then the views follow what the dialog changed.
  void OpenEditDialog(wxPoint point, int mode);
  // The point the list's last context menu or Enter remembered.
  wxPoint context_point() const { return m_ptContext; }

  static constexpr int kTransponderEdit = 2;
  static constexpr int kTransponderAdd = 1;

 private:
  friend class ChannelListCtrl;
  void EmptyList();
  bool FirstSelectedIsReal() const;
  void FollowEdit(int row, bool ok, bool in_place);

  void OnContextMenu(wxContextMenuEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnListKeyDown(wxListEvent& event);
  void OnEditProgram(wxCommandEvent&) { OpenEditDialog(m_ptContext, CH_EDIT_EDIT); }
  void OnAddProgram(wxCommandEvent&) { OpenEditDialog(m_ptContext, CH_EDIT_ADD); }
  void OnEditTransponder(wxCommandEvent&) { OpenEditDialog(m_ptContext, kTransponderEdit); }
  void OnAddTransponder(wxCommandEvent&) { OpenEditDialog(m_ptContext, kTransponderAdd); }
  void OnDeleteTransponder(wxCommandEvent&);
  void OnDeleteProgram(wxCommandEvent&);
  void OnShowListMode(wxCommandEvent& event);
  void OnUpdateEditProgram(wxUpdateUIEvent& event);
  void OnUpdateAddProgram(wxUpdateUIEvent& event);
  void OnUpdateListMode(wxUpdateUIEvent& event);

  ChannelListCtrl* list_;
  std::vector<ChannelListItem> items_;
  int row_count_ = 0;  // items_.size(), or 1 for the placeholder
  bool placeholder_ = false;
  bool columns_inserted_ = false;
  std::uint32_t shown_filter_ = 0;
  wxPoint m_ptContext{0, 0};

  wxDECLARE_EVENT_TABLE();
};
