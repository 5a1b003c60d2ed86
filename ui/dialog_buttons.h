#pragma once

#include <wx/button.h>
#include <wx/sizer.h>

// The column of the dialogs' "OK" and "Cancel" buttons, named "ok" and
// "cancel" so that tests find them.
inline wxBoxSizer* OkCancelColumn(wxWindow* dialog) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* ok = new wxButton(dialog, wxID_OK, "OK");
  ok->SetName("ok");
  auto* cancel = new wxButton(dialog, wxID_CANCEL, "Cancel");
  cancel->SetName("cancel");
  column->Add(ok, 0, wxALL, 7);
  column->Add(cancel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 7);
  return column;
}
