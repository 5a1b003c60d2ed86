/*
 * Edits one satellite through a SatEditModel. SetForm copies a SatEditForm into the fields and
 * keeps a copy in shown_, and form() reads the controls back into a new form. OK, from its button
 * or from Enter in a field, passes the read form to the model and closes only if the model accepts
 * it; otherwise the keyboard goes to the field the model refused. Default lets the model fill the
 * read form and shows the result only on success. ShowSatEditDialog opens the dialog only when the
 * model has found the satellite.
 */
#include "ui/dialog_sat_edit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/dialog_buttons.h"
#include "ui/wx_presenters.h"

namespace {

// An id above wxID_HIGHEST, so the Default button's handler can be bound by id without meeting
// wx's own ids.
enum { ID_DEFAULT = wxID_HIGHEST + 1 };

wxComboBox* LoBox(wxWindow* parent, const char* name) {
  auto* box = new wxComboBox(parent, wxID_ANY);
  box->SetName(name);
  return box;
}

// The list is rebuilt on each call: item 0 is the form's own text, then kLoValues from index 1 on,
// so item i for i >= 1 is kLoValues[i]. A negative selection shows the form's text as typed
// instead.
void ShowLo(wxComboBox* box, const LoBoxForm& lo) {
  box->Clear();
  box->Append(ToWx(lo.item0));
  for (std::size_t i = 1; i < kLoValues.size(); ++i) box->Append(wxString::Format("%u", kLoValues[i]));
  if (lo.selection >= 0) {
    box->SetSelection(lo.selection);
  } else {
    box->SetValue(ToWx(lo.text));
  }
}

// item0 comes from the caller because the box cannot tell which of its items came from the form;
// form() passes the one SetForm last showed.
LoBoxForm ReadLo(const wxComboBox* box, const std::string& item0) {
  LoBoxForm lo;
  lo.item0 = item0;
  lo.text = FromWx(box->GetValue());
  const int sel = box->GetSelection();
  // A typed text leaves the last selection standing in some ports: only an
  // item whose text the box still shows counts as chosen.
  lo.selection = sel != wxNOT_FOUND && FromWx(box->GetString(static_cast<unsigned>(sel))) == lo.text ? sel : -1;
  return lo;
}

wxChoice* Choice(wxWindow* parent, const char* name, const char* const* texts, std::size_t count) {
  auto* choice = new wxChoice(parent, wxID_ANY);
  for (std::size_t i = 0; i < count; ++i) choice->Append(texts[i]);
  choice->SetName(name);
  return choice;
}

}  // namespace

CDialogSatEdit::CDialogSatEdit(wxWindow* parent, SatEditModel& model)
    : wxDialog(parent, wxID_ANY, "Satellite edit"), model_(model) {
  SetName("sat_edit");
  name_ = new wxTextCtrl(this, wxID_ANY);
  name_->SetName("name");
  degree_ = new wxTextCtrl(this, wxID_ANY);
  degree_->SetName("degree");
  east_west_ = new wxComboBox(this, wxID_ANY);
  for (const char* text : kEastWestTexts) east_west_->Append(text);
  east_west_->SetName("east_west");
  lower_lo_ = LoBox(this, "lower_lo");
  upper_lo_ = LoBox(this, "upper_lo");
  diseqc_ = Choice(this, "diseqc", kDiseqcTexts.data(), kDiseqcTexts.size());
  tone_ = Choice(this, "tone", kToneTexts.data(), kToneTexts.size());
  positioner_ = new wxCheckBox(this, wxID_ANY, "Positioner DiSEqC 1.2");
  positioner_->SetName("positioner");

  // Two columns, labels on the left; column 1 grows so the fields take the dialog's extra width.
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
  grid->AddGrowableCol(1);
  auto label = [&](const char* text) { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
  label("Name:");
  grid->Add(name_, 1, wxEXPAND);
  label("Degree:");
  auto* degree_row = new wxBoxSizer(wxHORIZONTAL);
  degree_row->Add(degree_, 1, wxALIGN_CENTER_VERTICAL);
  degree_row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("\xC2\xB0")), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  degree_row->Add(east_west_, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(degree_row, 1, wxEXPAND);
  label("LNB Lower LO:");
  grid->Add(lower_lo_, 1, wxEXPAND);
  label("LNB Upper LO:");
  grid->Add(upper_lo_, 1, wxEXPAND);
  label("DiSEqC Mode:");
  grid->Add(diseqc_, 1, wxEXPAND);
  label("Tone 22 kHz:");
  grid->Add(tone_, 1, wxEXPAND);

  wxBoxSizer* buttons = OkCancelRow(this);
  auto* defaults = new wxButton(this, ID_DEFAULT, "Default");
  defaults->SetName("default");
  buttons->Add(defaults, 0, wxLEFT, 8);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  top->Add(positioner_, 0, wxLEFT | wxRIGHT, 8);
  top->Add(buttons, 0, wxALL, 8);
  SetSizerAndFit(top);

  FocusOnOpen(this, name_);
  // OnOK does not call Skip, so wx's default OK handling, which would end the dialog, never runs;
  // the dialog closes only through the EndModal in OnOK.
  Bind(wxEVT_BUTTON, &CDialogSatEdit::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDialogSatEdit::OnDefault, this, ID_DEFAULT);
  // The char hook sees keys before the focused control does, which lets Enter be caught ahead of
  // GTK's own handling.
  Bind(wxEVT_CHAR_HOOK, &CDialogSatEdit::OnCharHook, this);
}

void CDialogSatEdit::OnCharHook(wxKeyEvent& event) {
  // Enter in any field is OK. GTK would open the list of a DiSEqC or tone
  // field instead; a focused button keeps Enter for itself, and a list that
  // is open has the keys anyway.
  const int key = event.GetKeyCode();
  const bool enter = (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers();
  // Enter with a modifier, or with a button focused, goes on through Skip.
  if (enter && dynamic_cast<wxButton*>(FindFocus()) == nullptr) {
    // An OK event whose source is the OK button, handed straight to OnOK rather than queued.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(FindWindow(wxID_OK));
    OnOK(ok);
    return;
  }
  event.Skip();
}

void CDialogSatEdit::SetForm(const SatEditForm& form) {
  // Kept so form() can rebuild the LO boxes' item-0 texts, which the boxes themselves do not mark.
  shown_ = form;
  // ChangeValue, unlike SetValue, sends no text event, so filling the fields fires no handler.
  name_->ChangeValue(ToWx(form.name));
  degree_->ChangeValue(ToWx(form.degree));
  east_west_->SetValue(ToWx(form.east_west));
  ShowLo(lower_lo_, form.lower_lo);
  ShowLo(upper_lo_, form.upper_lo);
  diseqc_->SetSelection(form.diseqc);
  tone_->SetSelection(form.tone);
  positioner_->SetValue(form.positioner);
}

SatEditForm CDialogSatEdit::form() const {
  SatEditForm form;
  form.name = FromWx(name_->GetValue());
  form.degree = FromWx(degree_->GetValue());
  form.east_west = FromWx(east_west_->GetValue());
  form.lower_lo = ReadLo(lower_lo_, shown_.lower_lo.item0);
  form.upper_lo = ReadLo(upper_lo_, shown_.upper_lo.item0);
  form.diseqc = diseqc_->GetSelection();
  form.tone = tone_->GetSelection();
  form.positioner = positioner_->GetValue();
  return form;
}

void CDialogSatEdit::OnOK(wxCommandEvent&) {
  // On refusal the dialog stays open with every control as the user left it.
  if (model_.Ok(form())) {
    EndModal(wxID_OK);
    return;
  }
  // A text the code page cannot hold stays as typed, with the keyboard in it.
  if (model_.refused_field() == SatEditModel::Field::name) name_->SetFocus();
  if (model_.refused_field() == SatEditModel::Field::east_west) east_west_->SetFocus();
}

void CDialogSatEdit::OnDefault(wxCommandEvent&) {
  // Defaults are looked up from the form as read now, so a name typed but not yet confirmed
  // counts; when FillDefaults returns false nothing shown changes.
  SatEditForm f = form();
  if (model_.FillDefaults(f)) SetForm(f);
}

bool ShowSatEditDialog(wxWindow* parent, const std::string& name) {
  SatEditModel model(name);
  // Without a satellite no dialog is shown and the result is false, the same as for Cancel.
  if (!model.has_satellite()) return false;
  CDialogSatEdit dialog(parent, model);
  dialog.SetForm(model.InitialForm());
  return dialog.ShowModal() == wxID_OK;
}
