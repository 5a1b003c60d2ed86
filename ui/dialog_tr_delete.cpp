#include "ui/dialog_tr_delete.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/wx_presenters.h"

namespace {

wxComboBox* ReadOnlyCombo(wxWindow* parent, const char* name) {
  auto* box = new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_READONLY);
  box->SetName(name);
  return box;
}

void Fill(wxComboBox* box, const std::vector<std::string>& texts, int selection) {
  box->Clear();
  for (const std::string& text : texts) box->Append(ToWx(text));
  if (selection >= 0 && selection < static_cast<int>(texts.size())) box->SetSelection(selection);
}

}  // namespace

CDialogTrDelete::CDialogTrDelete(wxWindow* parent, TrDeleteModel& model)
    : wxDialog(parent, wxID_ANY, "Transponder Delete"), model_(model) {
  satellite_ = ReadOnlyCombo(this, "satellite");
  satellite_->Disable();
  transponders_ = ReadOnlyCombo(this, "transponders");

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, "Satellite"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(satellite_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(new wxStaticText(this, wxID_ANY, "Transponders"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(transponders_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  top->Add(buttons, 0, wxALL, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.Ok()) EndModal(wxID_OK);
  }, wxID_OK);
  transponders_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    model_.SelectTransponder(transponders_->GetSelection());
  });
  satellite_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    TrDeleteForm form;
    model_.SelectSatellite(satellite_->GetSelection(), form);
    Fill(transponders_, form.frequencies, form.frequency_sel);
  });
}

void CDialogTrDelete::SetForm(const TrDeleteForm& form) {
  Fill(satellite_, form.satellites, form.satellite_sel);
  Fill(transponders_, form.frequencies, form.frequency_sel);
}

void ShowTrDeleteDialog(wxWindow* parent, int transponder_row) {
  TrDeleteModel model(transponder_row);
  CDialogTrDelete dialog(parent, model);
  dialog.SetForm(model.InitialForm());
  if (dialog.ShowModal() != wxID_OK) model.Cancel();
}
