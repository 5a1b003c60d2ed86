#pragma once

#include <wx/dialog.h>

#include "ui_logic/options_form.h"

class wxCheckBox;

// "Options": the reopening check box; the file-type button stays disabled
// (the association is written at every start).
class DialogOptions : public wxDialog {
 public:
  DialogOptions(wxWindow* parent, const OptionsForm& form);
  OptionsForm form() const;

 private:
  wxCheckBox* open_last_;
};

// Shows the dialog for g_config and stores the choice on OK; Cancel changes
// nothing.
void ShowOptionsDialog(wxWindow* parent);
