/*
 * Opens the transponder dialogs for a program's transponder: editing passes straight to the list
 * dialog, while deleting first reads the program's transponder to preselect its frequency.
 */
#include "ui/transponder_dialogs.h"

#include "database/stb_database.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/ui_state.h"
#include "ui/dialog_tr_delete.h"
#include "ui/dialog_tr_edit.h"

bool ShowTransponderEditDialog(wxWindow* parent, int programIndex, int mode) {
  return ShowTrEditListDialog(parent, programIndex, mode);
}

bool ShowTransponderDeleteDialog(wxWindow* parent, int programIndex, int) {
  db::table_record program;
  if (CheckResult(db::TBL_PROGRAM,
                  g_database.GetRecord(db::TBL_PROGRAM, static_cast<std::uint32_t>(programIndex), program))) {
    return false;
  }
  const std::uint32_t row = program.slot[db::program_slot::ts_index];
  // The program's own transponder is the one preselected.
  db::table_record ts;
  g_trFrequency = g_database.GetRecord(db::TBL_TS, row, ts) == 0
                      ? static_cast<int>(ts.slot[db::ts_slot::frequency]) : -1;
  ShowTrDeleteDialog(parent, static_cast<int>(row));
  // The result is read from g_trFrequency after the dialog returns; the -1 set above for an
  // unreadable transponder gives false.
  return g_trFrequency >= 0;
}
