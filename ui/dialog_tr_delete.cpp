/*
 * Asks which transponder to delete through a TrDeleteModel. SetForm fills a disabled satellite box
 * and a transponder box from a TrDeleteForm, and choosing a transponder from the list tells the
 * model its position. OK closes the dialog only when model_.Ok() returns true, and
 * ShowTrDeleteDialog calls model.Cancel() on any other end of the modal run.
 */
#include "ui/dialog_tr_delete.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/dialog_buttons.h"
#include "ui/item_combo.h"

CDialogTrDelete::CDialogTrDelete(wxWindow* parent, TrDeleteModel& model)
    : wxDialog(parent, wxID_ANY, "Transponder Delete"), model_(model) {
  SetName("tr_delete");
  // Dialog units follow the dialog's font, so the 105-unit width scales with it; both boxes share
  // it.
  const int combo_width = ConvertDialogToPixels(wxSize(105, 0)).x;
  satellite_ = new ItemCombo(this, "satellite", false, combo_width);
  satellite_->Disable();
  // Text can be typed; it does not change the chosen transponder, which only
  // a choice from the list does.
  transponders_ = new ItemCombo(this, "transponders", true, combo_width);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, "Satellite"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(satellite_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(new wxStaticText(this, wxID_ANY, "Transponders"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(transponders_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(OkCancelRow(this), 0, wxALL, 8);
  SetSizerAndFit(top);
  // The satellite cannot be changed: the transponders are the first field.
  FocusOnOpen(this, transponders_);

  // OK stays open when the model refuses, where wx's default would always close.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.Ok()) EndModal(wxID_OK);
  }, wxID_OK);
  transponders_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    model_.SelectTransponder(transponders_->Position());
  });
  satellite_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    TrDeleteForm form;
    // The model gives the new satellite's frequencies and selection, which replace the transponder
    // list.
    model_.SelectSatellite(satellite_->Position(), form);
    transponders_->SetItems(form.frequencies, form.frequency_sel);
  });
}

void CDialogTrDelete::SetForm(const TrDeleteForm& form) {
  // Satellites first, then the transponders listed for the chosen one.
  satellite_->SetItems(form.satellites, form.satellite_sel);
  transponders_->SetItems(form.frequencies, form.frequency_sel);
}

void ShowTrDeleteDialog(wxWindow* parent, int transponder_row) {
  TrDeleteModel model(transponder_row);
  CDialogTrDelete dialog(parent, model);
  dialog.SetForm(model.InitialForm());
  if (dialog.ShowModal() != wxID_OK) model.Cancel();
}
