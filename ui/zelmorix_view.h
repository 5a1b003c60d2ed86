#pragma once

#include <wx/listctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/program_moves.h"
#include "platform/atomic_file.h"
#include "ui_logic/channel_edit_model.h"
#include "ui_logic/channel_rows.h"
#include "ui/press_pairing.h"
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

  // Marks many rows selected at once. The list reads every row's texts for
  // the notification it sends per row; those texts are never drawn, so they
  // are handed over whole instead of being measured and shortened.
  void SelectQuietly(const std::vector<int>& rows);

 protected:
  wxString OnGetItemText(long item, long column) const override;

 private:
  const ZelmorixView* owner_;
  bool quiet_ = false;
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
  // Makes the rows (ascending, in the list) the whole selection, the first
  // of them focused. Costs no text measuring, so thousands of rows are cheap.
  void SelectRows(const std::vector<int>& rows);
  bool IsRowSelected(int row) const;

  // The selected rows in ascending order; none while only the placeholder
  // is shown.
  std::vector<int> SelectedRows() const;
  void ClearSelection();

  // Writes the visible rows as text; see text_export.h for the results and
  // what *written gets.
  int ExportVisibleChannels(const std::string& path, const std::string& file_name,
                            platform::FileWriteResult* written = nullptr) const;

  // The window that holds the rows; the points below are in its client
  // coordinates.
  wxWindow* rows_window() const;
  // The row under the point, or -1.
  int HitRow(const wxPoint& point) const;
  // The top-left point of the row; (0, 0) for a row not in the list.
  wxPoint RowTopLeft(int row) const;
  // The first selected row, or -1.
  int FirstSelectedRow() const;
  // Whether the first selected row is a real row: what the enablers of the
  // list's commands test (ui_logic/channel_commands.h).
  bool FirstSelectedIsReal() const;
  // Opens the dialog of the mode for the row under point ((-1, -1): the
  // first selected row): the channel edit dialog in CH_EDIT_EDIT or
  // CH_EDIT_ADD, the transponder dialogs in kTransponderEdit or
  // kTransponderAdd. Then the views follow what the dialog changed.
  void OpenEditDialog(wxPoint point, int mode);
  // The point the list's last context menu or Enter remembered.
  wxPoint context_point() const { return m_ptContext; }

  // Whether a drag-and-drop move of rows is under way.
  bool moving() const { return moving_; }
  // Starts moving the selected rows, as a drag does; false when this listing
  // cannot be reordered or the rows are of both kinds (with its message).
  bool BeginMove();
  // Ends the move by dropping the rows in front of the row (the row count:
  // behind the last), kept in the moved rows' part of the list.
  void DropMovedRows(int row);
  // The row the move would drop on now (-1: none).
  int drop_row() const { return drop_row_; }

  static constexpr int kTransponderEdit = 2;
  static constexpr int kTransponderAdd = 1;

 private:
  friend class ChannelListCtrl;
  void EmptyList();
  void FollowEdit(int row, bool ok, bool in_place);

  void OnContextMenu(wxContextMenuEvent& event);
  void OnRightDown(wxMouseEvent& event);
  // Menu 136 at a screen point (wxDefaultPosition: asked for from the keyboard).
  void ShowListContextMenu(const wxPoint& screen);
  void OnLeftDown(wxMouseEvent& event);
  void TakeLeftPress(const wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OpenOnDoubleClick(const wxPoint& point);
  void OnListKeyDown(wxListEvent& event);
  void OnEditProgram(wxCommandEvent&) { OpenEditDialog(m_ptContext, CH_EDIT_EDIT); }
  void OnAddProgram(wxCommandEvent&) { OpenEditDialog(m_ptContext, CH_EDIT_ADD); }
  void OnEditTransponder(wxCommandEvent&) { OpenEditDialog(m_ptContext, kTransponderEdit); }
  void OnAddTransponder(wxCommandEvent&) { OpenEditDialog(m_ptContext, kTransponderAdd); }
  void OnDeleteTransponder(wxCommandEvent&);
  void OnDeleteProgram(wxCommandEvent&);
  void OnShowListMode(wxCommandEvent& event);
  void OnEditCut(wxCommandEvent&);
  void OnEditCopy(wxCommandEvent&);
  void OnEditPaste(wxCommandEvent&);
  void OnEditDelete(wxCommandEvent&);
  void OnUpdateEditCut(wxUpdateUIEvent& event);
  void OnUpdateEditCopy(wxUpdateUIEvent& event);
  void OnUpdateEditPaste(wxUpdateUIEvent& event);
  void OnUpdateEditDelete(wxUpdateUIEvent& event);
  // The selected rows with their item data, for the engine's commands.
  std::vector<db::listed_row> ListedRows(const std::vector<int>& rows) const;
  // "You have together TV and Radio programs in clipboard!" when the
  // clipboard holds both kinds.
  static void WarnMixedClipboard();
  // Renews the block's checksum after a change of its tables.
  static void RenewBlockChecksum();
  // After Cut or Delete removed `removed` of the selected rows (highest
  // selected row `last`, of `count_before` rows): the list is built again,
  // keeps its scroll position, and the row that followed the highest selected
  // one (or the new last row) is selected.
  void FollowRemoval(int last, int removed, int count_before);
  // Builds the rows again through the document, keeping the scroll position.
  void RebuildKeepingScroll();
  void OnUpdateEditProgram(wxUpdateUIEvent& event);
  void OnUpdateAddProgram(wxUpdateUIEvent& event);
  void OnUpdateListMode(wxUpdateUIEvent& event);

  // Drag-and-drop move. Nothing leaves the database during the drag: the
  // drop makes the whole move in one engine call, so a cancelled or failed
  // move only has the rows' marks to put back.
  bool TryBefore(wxEvent& event) override;
  void OnBeginDrag(wxListEvent& event);
  void OnBeginRightDrag(wxListEvent&);
  void OnDragMotion(wxMouseEvent& event);
  void OnDragLeftUp(wxMouseEvent& event);
  void OnDragRightUp(wxMouseEvent& event);
  void OnDragKey(wxKeyEvent& event);
  void OnDragCaptureLost(wxMouseCaptureLostEvent& event);
  void OnMoveTimer(wxTimerEvent& event);
  int CurrentShownTvCount() const;
  // The drop mark on the row (or on none: -1), where the moved rows' part allows it.
  void MarkDropRow(int row);
  // Ends the drag: the capture, the timer and the drop mark go.
  void EndDrag();
  // Cancels the move: the moved rows are selected again.
  void CancelMove();
  // The rows from top to the last row of the page lose their selection.
  void ClearVisibleSelection();

  ChannelListCtrl* list_;
  bool moving_ = false;
  std::vector<int> moved_rows_;
  int moved_kind_ = 0;
  int shown_tv_count_ = 0;
  int drop_row_ = -1;
  wxTimer move_timer_;
  bool swallow_left_up_ = false;  // the release that ends a cancelled drag
  bool right_dragging_ = false;
  PressPairing left_presses_;        // double clicks that come as two plain presses
  bool right_press_pending_ = false;  // a right press whose release opens the menu
  wxPoint right_press_;               // where it was, on the screen
  int right_press_row_ = -1;          // and the row it was on: a range's start
  std::vector<ChannelListItem> items_;
  int row_count_ = 0;  // items_.size(), or 1 for the placeholder
  bool placeholder_ = false;
  bool columns_inserted_ = false;
  std::uint32_t shown_filter_ = 0;
  wxPoint m_ptContext{0, 0};

  wxDECLARE_EVENT_TABLE();
};
