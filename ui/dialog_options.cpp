/*
 * Builds the Options dialog from an OptionsForm and reads it back. The constructor copies
 * open_last into the check box, and form() copies the box's state into a fresh form.
 * ShowOptionsDialog applies that form to g_config only when the modal run ends with wxID_OK.
 */
#include "ui/dialog_options.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "ui/dialog_buttons.h"

DialogOptions::DialogOptions(wxWindow* parent, const OptionsForm& form)
    : wxDialog(parent, wxID_ANY, "Options") {
  SetName("options");
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* reg = new wxButton(this, wxID_ANY, "Register File Type (*.qcf)");
  reg->Disable();
  left->Add(reg, 0, wxALL, 7);
  open_last_ = new wxCheckBox(this, wxID_ANY, "Open last edited");
  open_last_->SetName("open_last");
  open_last_->SetValue(form.open_last);
  left->Add(open_last_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 7);

  wxBoxSizer* right = OkCancelColumn(this);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 1, wxEXPAND);
  top->Add(right, 0);
  SetSizerAndFit(top);
  // The file-type button is disabled: the check box is the first field.
  FocusOnOpen(this, open_last_);
}

OptionsForm DialogOptions::form() const {
  OptionsForm form;
  form.open_last = open_last_->GetValue();
  return form;
}

void ShowOptionsDialog(wxWindow* parent) {
  DialogOptions dialog(parent, OptionsForm::FromConfig(g_config));
  // Cancel or closing the window returns something other than wxID_OK, so g_config keeps what
  // FromConfig read.
  if (dialog.ShowModal() == wxID_OK) dialog.form().ApplyTo(g_config);
}
