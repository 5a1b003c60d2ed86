#pragma once

#include <cstdint>
#include <string>

#include "database/table_ids.h"
#include "ui_logic/combo_items.h"

// The transponder delete dialog's fields as its controls show them.
struct TrDeleteForm {
  ComboItemList satellites;  // shown, not to be changed
  int satellite_sel = -1;
  ComboItemList frequencies;
  int frequency_sel = -1;
};

// The transponder delete dialog without its window, over g_database: deletes
// one transponder of a satellite with every program on it, after a question.
// The tree hands the frequency to preselect in g_trFrequency; the deleted
// frequency comes back there, -1 when nothing was deleted.
class TrDeleteModel {
 public:
  // Reads the transponder at the row and its satellite and builds the lists;
  // a failed read is shown as "Error: %d->(%d)" and leaves them empty.
  explicit TrDeleteModel(int transponder_row);

  // The controls' first values: the item of the frequency in g_trFrequency
  // (the first with that text) is chosen; sets g_trFrequency to -1.
  TrDeleteForm InitialForm();
  // A new item of the frequency combo: the transponder OK deletes.
  void SelectTransponder(int position) { transponder_pos_ = position; }
  // A new item of the satellite combo: its frequencies fill the frequency
  // combo, which then shows its first item (the chosen one stays).
  void SelectSatellite(int position, TrDeleteForm& form);
  // The OK steps: true when the dialog may close (after the question,
  // whatever the answer; also when no transponder is chosen, with nothing
  // deleted); false after a failed database call, which leaves the database
  // as it was before OK and the lists as they were.
  bool Ok();
  void Cancel();

  int transponder_pos() const { return transponder_pos_; }

 private:
  void FreeItemLists();

  db::table_record transponder_;
  db::table_record satellite_;
  ComboItemList satellites_;
  ComboItemList frequencies_;
  int satellite_pos_ = -1;
  int transponder_pos_ = -1;
};
