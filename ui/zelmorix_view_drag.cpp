// Drag-and-drop move of the selected rows, and the right button's range
// selection.
#include "ui/zelmorix_view.h"

#include <wx/utils.h>

#include <algorithm>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_commands.h"
#include "ui_logic/ui_state.h"
#include "ui/wx_presenters.h"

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
    // As at the start of every move: the rows in view lose their marks and
    // the document counts as changed.
    ClearVisibleSelection();
    if (wxDocument* doc = GetDocument()) doc->Modify(true);
    // The list would take the release of the refused drag for a click on
    // its row and select that row again.
    swallow_left_up_ = wxGetMouseState().LeftIsDown();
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
  int scroll_to = -1, mark = -1;
  // The column header belongs to the view: resting on it scrolls nothing.
  if (mouse.y < list_->GetScreenRect().GetTop()) {
    // A radio move of the program table never scrolls above the radio part.
    bool up = row_count_ > per_page && top > 0;
    if (table && moved_kind_ == 1) up = up && top > shown_tv_count_;
    if (up) scroll_to = mark = top - 1;
  } else if (mouse.y > view.GetBottom()) {
    // Nor a TV move below the TV part.
    bool down = top + per_page < row_count_;
    if (table && moved_kind_ == 0) down = down && top + per_page <= shown_tv_count_;
    if (down) {
      // One row down; the mark goes to the row at the bottom edge below the
      // last whole row, where a release below the rows drops.
      scroll_to = top + per_page;
      mark = scroll_to + 1;
    }
  }
  if (scroll_to >= 0) {
    list_->EnsureVisible(scroll_to);
    // Past the last row no row takes the mark.
    MarkDropRow(mark < row_count_ ? mark : -1);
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
  RenewBlockChecksum();
  const int moved = static_cast<int>(moved_rows_.size());
  moved_rows_.clear();
  RebuildKeepingScroll();
  std::vector<int> dropped;
  for (int r = static_cast<int>(target); r < static_cast<int>(target) + moved && r < row_count_; ++r) {
    dropped.push_back(r);
  }
  SelectRows(dropped);
  // The row after the moved ones comes into view, and with it the moved rows
  // above it when the drop was near the bottom.
  const int after = static_cast<int>(target) + moved;
  if (after < row_count_) list_->EnsureVisible(after);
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
  // The menu opens while the release is handled: GTK takes the event that
  // asked for a menu as its trigger, without which a Wayland compositor
  // gives the menu no grab (GTK warns "no trigger event").
  if (clicked) ShowListContextMenu(right_press_);
  event.Skip();
}
