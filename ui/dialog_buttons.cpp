#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/sizer.h>

wxBoxSizer* OkCancelRow(wxWindow* parent) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(parent, wxID_OK, "OK");
  ok->SetName("ok");
  ok->SetDefault();
  row->Add(ok, 0, wxRIGHT, 8);
  auto* cancel = new wxButton(parent, wxID_CANCEL, "Cancel");
  cancel->SetName("cancel");
  row->Add(cancel);
  return row;
}
