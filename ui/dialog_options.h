#pragma once

#include <wx/dialog.h>

#include "database/editor_config.h"

class wxCheckBox;

// The options as the dialog shows them.
struct OptionsForm {
  bool open_last = false;  // "Open last edited"

  static OptionsForm FromConfig(const editor_config& config);
  // The OK of the dialog: the reopening flag from the form, the other flag
  // bits unchanged.
  void ApplyTo(editor_config& config) const;
};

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
