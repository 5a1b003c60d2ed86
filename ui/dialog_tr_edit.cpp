/*
 * Builds two transponder edit dialogs over one set of shared controls. TrEditControls makes the
 * symbol-rate and ID fields and the polarisation and FEC radio groups, and moves them to and from
 * a TrEditForm; each dialog adds its own satellite and frequency controls, lays them out and fixes
 * the Tab order. CDialogTrEdit_2 shows the satellite as fixed text with a typed frequency and a
 * Restore button. CDialogTrEdit_1 lets satellite and frequency be picked from lists, asking its
 * model for the fields to show after each pick. In both, OK ends the dialog only when the model
 * accepts form().
 */
#include "ui/dialog_tr_edit.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <vector>

#include "ui/dialog_buttons.h"
#include "ui/item_combo.h"
#include "ui/wx_presenters.h"

namespace {

// An id above wxID_HIGHEST for the Restore button, bound by id in CDialogTrEdit_2.
enum { ID_RESTORE = wxID_HIGHEST + 1 };

// first starts a new group; buttons made after it in the same parent, up to the next first, act as
// one.
wxRadioButton* Radio(wxWindow* parent, const char* text, const wxString& name, bool first) {
  auto* button = new wxRadioButton(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                   first ? wxRB_GROUP : 0);
  button->SetName(name);
  return button;
}

// Label above control, as the templates place them.
wxSizer* Labelled(wxWindow* parent, const char* label, wxWindow* control) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(parent, wxID_ANY, label));
  // wxEXPAND stretches the control to the column's width; the 2-pixel gap sets it below its label.
  column->Add(control, 0, wxEXPAND | wxTOP, 2);
  return column;
}

wxSizer* Buttons(wxWindow* parent, wxButton* extra) {
  wxBoxSizer* row = OkCancelRow(parent);
  // extra goes to the right of OK and Cancel, 8 pixels apart; null adds nothing.
  if (extra != nullptr) row->Add(extra, 0, wxLEFT, 8);
  return row;
}

// The keyboard's Tab visits the controls in the order given: the order of
// the template, whatever order the controls were made in.
void TabOrder(const std::vector<wxWindow*>& controls) {
  // Each control is moved right after the one before it, so after the loop they run in list order
  // from the first.
  for (std::size_t i = 1; i < controls.size(); ++i) controls[i]->MoveAfterInTabOrder(controls[i - 1]);
}


}  // namespace

wxTextCtrl* NumberEdit(wxWindow* parent, const char* name) {
  // The validator lets only digits be typed, and SetMaxLength caps the text at 11 characters.
  auto* edit = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                              wxTextValidator(wxFILTER_DIGITS));
  edit->SetMaxLength(11);
  edit->SetName(name);
  return edit;
}

TrEditControls::TrEditControls(wxWindow* parent)
    : symbol_rate(NumberEdit(parent, "symbol_rate")),
      tsid(NumberEdit(parent, "tsid")),
      nid(NumberEdit(parent, "nid")),
      onid(NumberEdit(parent, "onid")) {
  // Four shown polarisation buttons in two columns, plus a hidden fifth; only the first carries
  // wxRB_GROUP, so all five are one group.
  auto* pol = new wxStaticBoxSizer(wxVERTICAL, parent, "Polarization");
  auto* pol_grid = new wxGridSizer(2, wxSize(8, 2));
  for (int i = 0; i < 4; ++i) {
    pol_[i] = Radio(pol->GetStaticBox(), kPolarisationTexts[i], wxString::Format("pol_%d", i), i == 0);
    pol_grid->Add(pol_[i]);
  }
  // The hidden button is checked when the form has no polarisation, which unchecks the four shown,
  // so none appears chosen.
  pol_[4] = Radio(pol->GetStaticBox(), "", "pol_none", false);
  pol_[4]->Hide();
  pol->Add(pol_grid, 0, wxALL, 4);
  polarisation_box = pol;

  auto* fec = new wxStaticBoxSizer(wxVERTICAL, parent, "FEC");
  auto* fec_grid = new wxGridSizer(3, wxSize(8, 2));
  for (int i = 0; i < 6; ++i) {
    // Six FEC buttons, three per row, each named fec_ and its code from kFecButtonCodes; the
    // hidden seventh plays the same part as pol_none.
    fec_[i] = Radio(fec->GetStaticBox(), kFecButtonTexts[i], wxString::Format("fec_%d", kFecButtonCodes[i]), i == 0);
    fec_grid->Add(fec_[i]);
  }
  fec_[6] = Radio(fec->GetStaticBox(), "", "fec_none", false);
  fec_[6]->Hide();
  fec->Add(fec_grid, 0, wxALL, 4);
  fec_box = fec;
}

void TrEditControls::Show(const TrEditForm& form) {
  symbol_rate->ChangeValue(ToWx(form.symbol_rate));
  tsid->ChangeValue(ToWx(form.tsid));
  nid->ChangeValue(ToWx(form.nid));
  onid->ChangeValue(ToWx(form.onid));
  // Example: polarisation 2 checks pol_2; -1 or 7 checks the hidden pol_none.
  const int pol = form.polarisation >= 0 && form.polarisation <= 3 ? form.polarisation : 4;
  pol_[static_cast<std::size_t>(pol)]->SetValue(true);
  // FecButton turns the FEC code into a button index; a negative fec or a negative index checks
  // the hidden seventh button.
  const int fec = form.fec >= 0 ? FecButton(static_cast<std::uint32_t>(form.fec)) : -1;
  fec_[static_cast<std::size_t>(fec >= 0 ? fec : 6)]->SetValue(true);
}

void TrEditControls::Read(TrEditForm& form) const {
  form.symbol_rate = FromWx(symbol_rate->GetValue());
  form.tsid = FromWx(tsid->GetValue());
  form.nid = FromWx(nid->GetValue());
  form.onid = FromWx(onid->GetValue());
  // Starting at -1, a group whose only checked button is the hidden one reads back as no
  // polarisation, so Show and Read carry -1 both ways.
  form.polarisation = -1;
  for (int i = 0; i < 4; ++i) {
    if (pol_[static_cast<std::size_t>(i)]->GetValue()) form.polarisation = i;
  }
  form.fec = -1;
  for (int i = 0; i < 6; ++i) {
    // Stores the button's code, not its index, the reverse of Show's FecButton lookup.
    if (fec_[static_cast<std::size_t>(i)]->GetValue()) form.fec = kFecButtonCodes[i];
  }
}

// ---------------------------------------------------------------------------

CDialogTrEdit_2::CDialogTrEdit_2(wxWindow* parent, TrEdit2Model& model)
    : wxDialog(parent, wxID_ANY, "Transponder edit"), model_(model), fields_(this) {
  // fields_ is built in the initialiser list with this dialog as parent, before this body runs, so
  // its controls and boxes exist when the grid is laid out.
  SetName("tr_edit");
  satellite_ = new wxTextCtrl(this, wxID_ANY);
  satellite_->SetName("satellite");
  // Shown for reading only; form() still copies its text back, so the model gets the satellite it
  // showed.
  satellite_->Disable();
  frequency_ = NumberEdit(this, "frequency");
  restore_ = new wxButton(this, ID_RESTORE, "Restore");
  restore_->SetName("restore");

  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  // Both columns grow, so the paired fields share the dialog's extra width.
  grid->AddGrowableCol(0);
  grid->AddGrowableCol(1);
  grid->Add(Labelled(this, "Satellite", satellite_), 1, wxEXPAND);
  grid->Add(Labelled(this, "Frequency", frequency_), 1, wxEXPAND);
  grid->Add(Labelled(this, "Symbolrate", fields_.symbol_rate), 1, wxEXPAND);
  grid->Add(Labelled(this, "Network ID", fields_.nid), 1, wxEXPAND);
  grid->Add(Labelled(this, "Transport Stream ID", fields_.tsid), 1, wxEXPAND);
  grid->Add(Labelled(this, "Original Network ID", fields_.onid), 1, wxEXPAND);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  top->Add(fields_.polarisation_box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(fields_.fec_box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(Buttons(this, restore_), 0, wxALL, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.Ok(form())) EndModal(wxID_OK);
  }, wxID_OK);
  // Restore replaces every control with the model's restored form, title and Restore's own enabled
  // state included, as SetForm sets both.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetForm(model_.RestoredForm()); }, ID_RESTORE);
  // Tab runs through the grid pairs in this list's order, then the two radio groups through their
  // boxes, then the buttons.
  TabOrder({satellite_, frequency_, fields_.symbol_rate, fields_.nid, fields_.tsid, fields_.onid,
            fields_.polarisation_box->GetStaticBox(), fields_.fec_box->GetStaticBox(), FindWindow(wxID_OK), FindWindow(wxID_CANCEL),
            restore_});
  // The satellite is shown only: the frequency is the first field.
  FocusOnOpen(this, frequency_);
}

void CDialogTrEdit_2::SetForm(const TrEditForm& form) {
  // The form's caption replaces the title given in the constructor.
  SetTitle(ToWx(form.caption));
  satellite_->ChangeValue(ToWx(form.satellite));
  frequency_->ChangeValue(ToWx(form.frequency));
  fields_.Show(form);
  restore_->Enable(form.restore_enabled);
}

TrEditForm CDialogTrEdit_2::form() const {
  TrEditForm form;
  form.satellite = FromWx(satellite_->GetValue());
  form.frequency = FromWx(frequency_->GetValue());
  fields_.Read(form);
  return form;
}

bool ShowTrEditDialog(wxWindow* parent, int value, int mode) {
  TrEdit2Model model(value, mode);
  CDialogTrEdit_2 dialog(parent, model);
  dialog.SetForm(model.InitialForm());
  if (dialog.ShowModal() == wxID_OK) return true;
  // Cancel or closing the window calls model.Cancel() and returns false; OK returns true without
  // it.
  model.Cancel();
  return false;
}

// ---------------------------------------------------------------------------

CDialogTrEdit_1::CDialogTrEdit_1(wxWindow* parent, TrEdit1Model& model)
    : wxDialog(parent, wxID_ANY, "Transponder edit"), model_(model), fields_(this) {
  SetName("tr_edit_list");
  // Dialog units follow the dialog's font; both boxes are 112 units wide.
  const int combo_width = ConvertDialogToPixels(wxSize(112, 0)).x;
  satellite_ = new ItemCombo(this, "satellite", false, combo_width);
  frequency_ = new ItemCombo(this, "frequency", true, combo_width);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(Labelled(this, "Satellite", satellite_), 0, wxEXPAND);
  left->Add(Labelled(this, "Frequency", frequency_), 0, wxEXPAND | wxTOP, 6);
  left->Add(Labelled(this, "Symbolrate", fields_.symbol_rate), 0, wxEXPAND | wxTOP, 6);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(Labelled(this, "Transport Stream ID", fields_.tsid), 0, wxEXPAND);
  right->Add(Labelled(this, "Network ID", fields_.nid), 0, wxEXPAND | wxTOP, 6);
  right->Add(Labelled(this, "Original Network ID", fields_.onid), 0, wxEXPAND | wxTOP, 6);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 1, wxEXPAND);
  row->Add(fields_.polarisation_box, 0, wxLEFT, 8);
  row->Add(fields_.fec_box, 0, wxLEFT, 8);
  row->Add(right, 1, wxEXPAND | wxLEFT, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxEXPAND | wxALL, 8);
  top->Add(Buttons(this, nullptr), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.Ok(form())) EndModal(wxID_OK);
  }, wxID_OK);
  // Tab goes down the left column, through both radio groups, then down the right column and on to
  // the buttons.
  TabOrder({satellite_, frequency_, fields_.symbol_rate, fields_.polarisation_box->GetStaticBox(), fields_.fec_box->GetStaticBox(),
            fields_.tsid, fields_.nid, fields_.onid, FindWindow(wxID_OK), FindWindow(wxID_CANCEL)});
  FocusOnOpen(this, satellite_);
  satellite_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    // The current form, typed values included, goes to the model, which updates it for the new
    // satellite; ShowFrequency then shows the new frequency list and fields.
    TrEditForm f = form();
    model_.SelectSatellite(satellite_->Position(), f);
    ShowFrequency(f);
  });
  frequency_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    // A new frequency refills only the shared fields; the satellite and frequency lists stay as
    // they are.
    TrEditForm f = form();
    model_.SelectFrequency(frequency_->Position(), f);
    fields_.Show(f);
  });
}

void CDialogTrEdit_1::SetForm(const TrEditForm& form) {
  // An empty caption keeps the current title.
  if (!form.caption.empty()) SetTitle(ToWx(form.caption));
  satellite_->SetItems(form.satellites, form.satellite_sel);
  ShowFrequency(form);
}

void CDialogTrEdit_1::ShowFrequency(const TrEditForm& form) {
  frequency_->SetItems(form.frequencies, form.frequency_sel);
  // With no item chosen the box shows the form's text instead; frequency_sel -1 with frequency
  // 11778 shows 11778 as if typed.
  if (form.frequency_sel < 0) frequency_->ChangeValue(ToWx(form.frequency));
  fields_.Show(form);
}

TrEditForm CDialogTrEdit_1::form() const {
  TrEditForm form;
  // The current title goes into the form, so the model sees the caption the dialog shows.
  form.caption = FromWx(GetTitle());
  // The item lists stay with the model; the form names the chosen positions.
  form.satellite_sel = satellite_->Position();
  form.frequency_sel = frequency_->Position();
  // Text() is what the box shows, whether typed or chosen from the list.
  form.frequency = frequency_->Text();
  fields_.Read(form);
  return form;
}

bool ShowTrEditListDialog(wxWindow* parent, int program_index, int mode) {
  TrEdit1Model model(program_index, mode);
  CDialogTrEdit_1 dialog(parent, model);
  dialog.SetForm(model.InitialForm());
  // Unlike ShowTrEditDialog, no Cancel call reaches the model when the dialog is dismissed.
  return dialog.ShowModal() == wxID_OK;
}
