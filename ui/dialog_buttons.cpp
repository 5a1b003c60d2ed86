/*
 * Makes the dialogs' OK and Cancel buttons with wxID_OK and wxID_CANCEL, laid out as a column or a
 * row, and sets up the first focus when a dialog opens.
 */
#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textentry.h>

namespace {

struct Buttons {
  wxButton* ok;
  wxButton* cancel;
};

// The buttons are children of parent. The returned sizer must still be placed in parent's layout.
Buttons MakeButtons(wxWindow* parent) {
  auto* ok = new wxButton(parent, wxID_OK, "OK");
  ok->SetName("ok");
  ok->SetDefault();
  auto* cancel = new wxButton(parent, wxID_CANCEL, "Cancel");
  cancel->SetName("cancel");
  return {ok, cancel};
}

}  // namespace

wxBoxSizer* OkCancelColumn(wxWindow* dialog) {
  const Buttons b = MakeButtons(dialog);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Cancel gets no top border, so the gap between the two buttons is 7 rather than 14.
  column->Add(b.ok, 0, wxALL, 7);
  column->Add(b.cancel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 7);
  return column;
}

wxBoxSizer* OkCancelRow(wxWindow* parent) {
  const Buttons b = MakeButtons(parent);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(b.ok, 0, wxRIGHT, 8);
  row->Add(b.cancel);
  return row;
}

void FocusOnOpen(wxDialog* dialog, wxWindow* field) {
  // The dialog's initialisation comes once it is on the screen, after GTK
  // has chosen its own first focus.
  dialog->Bind(wxEVT_INIT_DIALOG, [field](wxInitDialogEvent& event) {
    // Skip lets the dialog's own initialisation still run before the focus moves.
    event.Skip();
    field->SetFocus();
    // Only a text field gets its text selected; any other control just takes the keyboard.
    if (auto* text = dynamic_cast<wxTextEntry*>(field)) text->SelectAll();
  });
}
