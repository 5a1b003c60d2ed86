#pragma once

#include <wx/dialog.h>

#include <string>

#include "ui_logic/sat_edit_form.h"

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

// "Satellite edit": name, orbital position, LNB oscillators, DiSEqC mode,
// 22 kHz tone and positioner of one satellite; "Default" fills them from the
// predefined satellite of the typed name.
class CDialogSatEdit : public wxDialog {
 public:
  CDialogSatEdit(wxWindow* parent, SatEditModel& model);

  SatEditForm form() const;
  void SetForm(const SatEditForm& form);

 private:
  void OnOK(wxCommandEvent& event);
  void OnDefault(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);

  SatEditModel& model_;
  SatEditForm shown_;  // what SetForm last showed: the LO boxes' item-0 texts
  wxTextCtrl* name_;
  wxTextCtrl* degree_;
  wxComboBox* east_west_;
  wxComboBox* lower_lo_;
  wxComboBox* upper_lo_;
  wxChoice* diseqc_;
  wxChoice* tone_;
  wxCheckBox* positioner_;
};

// Edits the satellite of the name; true when OK wrote its row (g_satName
// then holds its stored name). Cancel, and a satellite that cannot be found,
// write nothing.
bool ShowSatEditDialog(wxWindow* parent, const std::string& name);
