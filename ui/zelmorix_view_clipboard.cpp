// Cut, copy, paste and delete of the selected rows: one engine call each,
// then the list is built again and selects what the command leaves.
#include "ui/zelmorix_view.h"

#include <algorithm>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_commands.h"
#include "ui_logic/ui_state.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"

namespace {

constexpr const char* kMixedClipboardText = "You have together TV and Radio programs in clipboard!";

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

// Each command first asks its enabler: the keys that only the accelerator
// table binds (Shift+Del, Ctrl+Ins, Shift+Ins) send the command whether or
// not it is enabled.
void ZelmorixView::OnEditCopy(wxCommandEvent&) {
  if (!CanCopyPrograms(FirstSelectedIsReal())) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !g_database.IsLoaded()) return;
  std::vector<std::size_t> failed;
  if (g_database.CopyPrograms(ListedRows(rows), failed) < 0) return;
  WarnMixedClipboard();
  RenewBlockChecksum();
}

void ZelmorixView::OnEditCut(wxCommandEvent&) {
  if (!CanCutPrograms(FirstSelectedIsReal())) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !g_database.IsLoaded()) return;
  std::vector<std::size_t> failed;
  const int result = g_database.CutPrograms(ListedRows(rows), failed);
  if (CheckResult(db::TBL_PROGRAM, result)) return;
  // A program that could not be read keeps its row.
  FollowRemoval(rows.back(), static_cast<int>(rows.size() - failed.size()), row_count_);
  // The warning comes once the rows show what the cut left.
  WarnMixedClipboard();
  RenewBlockChecksum();
}

void ZelmorixView::OnEditDelete(wxCommandEvent&) {
  if (!CanDeletePrograms(FirstSelectedIsReal())) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !g_database.IsLoaded()) return;
  if (CheckResult(db::TBL_PROGRAM, g_database.DeletePrograms(ListedRows(rows)))) return;
  RenewBlockChecksum();
  FollowRemoval(rows.back(), static_cast<int>(rows.size()), row_count_);
}

void ZelmorixView::OnEditPaste(wxCommandEvent&) {
  if (!CanPastePrograms(FirstSelectedIsReal())) return;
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
  const PasteRun run = PasteClipboardAt(position);
  if (run == PasteRun::refused) return;
  if (run == PasteRun::failed) {
    // Nothing was inserted and the rows stay as they are; the paste still
    // counts as a change of the document, as every paste does.
    if (wxDocument* doc = GetDocument()) doc->Modify(true);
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
