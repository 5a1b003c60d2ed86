/*
 * Runs the transponder delete dialog over g_database. The constructor reads the chosen transponder
 * and its satellite and fills the satellite and frequency item lists. InitialForm hands copies of
 * these to the controls and uses up the preselect in g_trFrequency. SelectSatellite and
 * SelectTransponder track the user's choices, and Ok asks the question, then deletes the programs
 * and the transponder. The model keeps its own lists and positions, and the form only ever gets
 * copies. Ok and Cancel free the lists whenever they close the dialog.
 */
#include "ui_logic/tr_delete_form.h"

#include "database/stb_database.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"

// Each failed read is shown through CheckResult and ends construction early. A failed list build
// clears both lists, so the dialog offers nothing to pick.
TrDeleteModel::TrDeleteModel(int transponder_row) {
  if (CheckResult(db::TBL_TS, g_database.GetRecord(db::TBL_TS, static_cast<std::uint32_t>(transponder_row),
                                                   transponder_))) {
    return;
  }
  const std::uint32_t sat_id = transponder_.slot[db::ts_slot::sat_id];
  // The satellite is found by the id stored in the transponder, not by the transponder's position.
  const int sat_pos = g_database.FindSatelliteIndex(sat_id);
  if (CheckResult(db::TBL_SAT, g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(sat_pos), satellite_))) {
    return;
  }
  const ComboBuild sats = BuildSatelliteList(satellites_, sat_id);
  if (!sats.ok) {
    FreeItemLists();
    return;
  }
  satellite_pos_ = sats.preselect;
  // The frequency list is built without a preselected row; InitialForm chooses the item from
  // g_trFrequency instead.
  if (!BuildFrequencyListOf(frequencies_, sat_id, std::nullopt).ok) FreeItemLists();
}

void TrDeleteModel::FreeItemLists() {
  satellites_.Clear();
  frequencies_.Clear();
}

TrDeleteForm TrDeleteModel::InitialForm() {
  TrDeleteForm form;
  form.satellites = satellites_;
  form.satellite_sel = satellite_pos_;
  form.frequencies = frequencies_;
  // The match is by text, so a g_trFrequency of 11778 selects the first item reading "11778", and
  // a negative value selects nothing. The reset below means the tree gets -1 back unless a delete
  // happens.
  transponder_pos_ = g_trFrequency >= 0 ? frequencies_.PositionOfText(std::to_string(g_trFrequency)) : -1;
  form.frequency_sel = transponder_pos_;
  g_trFrequency = -1;
  return form;
}

void TrDeleteModel::SelectSatellite(int position, TrDeleteForm& form) {
  satellite_pos_ = position;
  form.satellite_sel = position;
  // The lists are cleared first, so a failed read below leaves an empty frequency combo and not
  // the previous satellite's frequencies.
  frequencies_.Clear();
  form.frequencies.Clear();
  form.frequency_sel = -1;
  const std::optional<int> row = satellites_.RowAt(position);
  if (!row) return;
  if (CheckResult(db::TBL_SAT, g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(*row), satellite_))) {
    return FreeItemLists();
  }
  if (!BuildFrequencyListOf(frequencies_, satellite_.slot[db::sat_slot::sat_id], std::nullopt).ok) {
    return FreeItemLists();
  }
  form.frequencies = frequencies_;
  form.frequency_sel = 0;
}

bool TrDeleteModel::Ok() {
  // A refusal keeps the lists: the dialog stays open and can be confirmed
  // again.
  std::uint32_t sat_count = 0;
  std::uint32_t count = 0;
  // Both counts are read before anything changes; the program count bounds the scan below.
  if (CheckResult(db::TBL_SAT, g_database.GetParam(db::PAR_SAT_COUNT, sat_count)) ||
      CheckResult(db::TBL_PROGRAM, g_database.GetParam(db::PAR_PROGRAM_COUNT, count))) {
    return false;
  }
  const std::optional<int> row = frequencies_.RowAt(transponder_pos_);
  // No transponder chosen: nothing to delete.
  if (!row) {
    FreeItemLists();
    return true;
  }
  const std::string frequency = frequencies_.items()[static_cast<std::size_t>(transponder_pos_)].text;
  const std::optional<int> sat_row = satellites_.RowAt(satellite_pos_);
  // The satellite is read again so the question names the satellite selected now.
  const int sat_result = sat_row ? g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(*sat_row), satellite_)
                                 : db::RES_NOT_FOUND;
  if (CheckResult(db::TBL_SAT, sat_result)) return false;
  const int answer = platform::ShowMessage("Do you realy want to delete transponder " + frequency +
                                               " (MHz)\nfrom satellite: " + NameToWindow(satellite_.name),
                                           platform::MB_YESNO);
  // Any answer other than Yes falls through to freeing the lists and returning true, so "No"
  // closes the dialog as well.
  if (answer == platform::IDYES) {
    // The programs go first, then the transponder; a failure on the way
    // puts back what was deleted, so the database is as it was.
    const CStbDatabase::Checkpoint before = g_database.TakeCheckpoint();
    const auto failed = [&before](int table, int result) {
      g_database.RestoreCheckpoint(before);
      CheckResult(table, result);
      return false;
    };
    const std::uint32_t t = static_cast<std::uint32_t>(*row);
    db::table_record program;
    // i advances only past programs on other transponders, and count is read again after each
    // delete. For example, with programs 2 and 3 on t, deleting 2 moves 3 down to 2, which is
    // checked next.
    for (std::uint32_t i = 0; i < count;) {
      if (const int r = g_database.GetRecord(db::TBL_PROGRAM, i, program); r != 0) return failed(db::TBL_PROGRAM, r);
      if (program.slot[db::program_slot::ts_index] != t) {
        ++i;
        continue;
      }
      // The programs behind i move down by one: look at i again.
      int r = g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, i, program);
      if (r == 0) r = g_database.GetParam(db::PAR_PROGRAM_COUNT, count);
      if (r != 0) return failed(db::TBL_PROGRAM, r);
    }
    db::table_record ts;
    int result = g_database.GetRecord(db::TBL_TS, t, ts);
    if (result == 0) result = g_database.EditRecord(db::TBL_TS, db::OP_DELETE, t, ts);
    if (result != 0) return failed(db::TBL_TS, result);
    // Only a transponder that is gone is handed to the tree.
    g_trFrequency = static_cast<int>(ts.slot[db::ts_slot::frequency]);
    // The checksum is renewed only after every delete has succeeded.
    g_database.RenewChecksum(g_database.GetHeader()->version);
  }
  FreeItemLists();
  return true;
}

void TrDeleteModel::Cancel() { FreeItemLists(); }
