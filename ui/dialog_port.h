#pragma once

#include <wx/dialog.h>

#include "ui_logic/port_form.h"

class wxChoice;
class wxRadioButton;

// "Port settings": COM1 to COM4 and the baud rate of the receiver link.
// The controls are named "COM1" to "COM4", "baud", "set_default", "ok" and
// "cancel".
class DialogPort : public wxDialog {
 public:
  DialogPort(wxWindow* parent, const PortForm& form);
  PortForm form() const;

 private:
  void ShowForm(const PortForm& form);

  wxRadioButton* ports_[kPortCount];
  wxChoice* baud_;
};

// Shows the dialog for g_config and stores the choice on OK; Cancel changes
// nothing.
void ShowPortDialog(wxWindow* parent);
