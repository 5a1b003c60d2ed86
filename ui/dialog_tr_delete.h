#pragma once

#include <wx/dialog.h>

#include "ui_logic/tr_delete_form.h"

class ItemCombo;

// "Transponder Delete": one transponder of a satellite, with every program on
// it, after a question.
class CDialogTrDelete : public wxDialog {
 public:
  CDialogTrDelete(wxWindow* parent, TrDeleteModel& model);

  void SetForm(const TrDeleteForm& form);

 private:
  TrDeleteModel& model_;
  ItemCombo* satellite_;
  ItemCombo* transponders_;
};

// Deletes a transponder of the satellite of the one at the row, preselecting
// the frequency in g_trFrequency. Afterwards g_trFrequency is the deleted
// frequency, or -1 when nothing was deleted.
void ShowTrDeleteDialog(wxWindow* parent, int transponder_row);
