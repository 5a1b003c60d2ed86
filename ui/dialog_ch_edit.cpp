/*
 * Shows the channel edit dialog as a view over ChannelEditModel. The constructor fills the combos
 * from the model and shows its InitialForm. form() reads every control into a ChannelEditForm, and
 * SetForm writes one back. Each handler reads the form, lets the model adjust it, and writes back
 * only the controls it changes. OK closes the dialog only when model_.Ok accepts the form.
 * ShowChannelEditDialog then reports success only if the model stored the channel, and calls
 * Cancel otherwise.
 */
#include "ui/dialog_ch_edit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <iterator>
#include <utility>

#include "ui/dialog_buttons.h"
#include "ui/item_combo.h"
#include "ui/wx_presenters.h"

namespace {

// The edits of numbers take typed digits only; the dialog itself puts
// "Auto" and "0" into the PID edits.
wxTextCtrl* NumberEdit(wxWindow* parent, const char* name, int width) {
  auto* edit = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1), 0,
                              wxTextValidator(wxFILTER_DIGITS));
  edit->SetName(name);
  return edit;
}

}  // namespace

DialogChEdit::DialogChEdit(wxWindow* parent, ChannelEditModel& model)
    : wxDialog(parent, wxID_ANY, "Channel edit"), model_(model) {
  SetName("channel_edit");
  // Sizes are given in dialog units and turned into pixels, so they follow the font. Only the
  // needed coordinate is kept.
  const int combo_width = ConvertDialogToPixels(wxSize(112, 0)).x;
  const int number_width = ConvertDialogToPixels(wxSize(47, 0)).x;
  const int gap = ConvertDialogToPixels(wxSize(0, 9)).y;  // between a field and the next label
  const int margin = ConvertDialogToPixels(wxSize(7, 0)).x;

  // Controls are created in the order of the tab stops; the names and the
  // numbers then share rows of one grid, so the fields of both columns line up.
  auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, text); };
  wxStaticText* name_label = label("Channel name");
  name_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(combo_width, -1));
  name_->SetName("name");
  // Typing stops at 20 characters.
  name_->SetMaxLength(20);
  wxStaticText* provider_label = label("Provider");
  // The provider is the only combo whose typed text is read back (provider_text in form()).
  provider_ = new ItemCombo(this, "provider", true, combo_width);
  wxStaticText* transponder_label = label("Transponder frequency");
  transponder_ = new ItemCombo(this, "transponder", false, combo_width);
  wxStaticText* satellite_label = label("Satellite");
  satellite_ = new ItemCombo(this, "satellite", false, combo_width);
  wxStaticText* video_label = label("PID Video");
  video_ = NumberEdit(this, "video_pid", number_width);
  wxStaticText* audio_label = label("PID Audio");
  audio_ = NumberEdit(this, "audio_pid", number_width);
  wxStaticText* pcr_label = label("PID PCR");
  pcr_ = NumberEdit(this, "pcr_pid", number_width);
  wxStaticText* service_label = label("Service ID");
  service_id_ = NumberEdit(this, "service_id", number_width);

  auto* fields = new wxFlexGridSizer(2, 0, margin * 2);
  // Even entries are label rows and odd entries are field rows, each pairing the left column with
  // the right.
  const std::pair<wxWindow*, wxWindow*> rows[] = {
      {name_label, video_label}, {name_, video_},
      {provider_label, audio_label}, {provider_, audio_},
      {transponder_label, pcr_label}, {transponder_, pcr_},
      {satellite_label, service_label}, {satellite_, service_id_},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const bool field = i % 2 == 1;
    // For example, the field row at i = 1 expands, is centred and gets gap below it. The last
    // field row (i = 7) gets no bottom border. Label rows sit at the bottom of their cells, so
    // each label rests on its field.
    const int flags = (field ? wxEXPAND | wxALIGN_CENTER_VERTICAL : wxALIGN_BOTTOM) |
                      (field && i + 1 < std::size(rows) ? wxBOTTOM : 0);
    fields->Add(rows[i].first, 0, flags, gap);
    fields->Add(rows[i].second, 0, flags, gap);
  }

  auto* favs = new wxStaticBoxSizer(wxVERTICAL, this, "Favorites");
  // The boxes are children of the static box and are named fav1, fav2 and so on.
  for (int k = 0; k < kFavouriteChecks; ++k) {
    const wxString text = wxString::Format("FAV%d", k + 1);
    auto* check = new wxCheckBox(favs->GetStaticBox(), wxID_ANY, text);
    check->SetName(text.Lower());
    fav_[static_cast<std::size_t>(k)] = check;
    favs->Add(check, 0, wxLEFT | wxRIGHT, margin);
  }

  auto* flags = new wxBoxSizer(wxVERTICAL);
  auto flag = [this, flags](const char* text, const char* name) {
    auto* check = new wxCheckBox(this, wxID_ANY, text);
    check->SetName(name);
    flags->Add(check, 0);
    return check;
  };
  scrambled_ = flag("Scrambled", "scrambled");
  scpc_ = flag("SCPC", "scpc");
  locked_ = flag("Locked", "locked");
  user_ = flag("User.Prog.", "user");
  auto* kind = new wxStaticBoxSizer(wxVERTICAL, this, "TV / Radio");
  // wxRB_GROUP starts a group, so TV and Radio exclude each other.
  tv_ = new wxRadioButton(kind->GetStaticBox(), wxID_ANY, "TV", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  tv_->SetName("tv");
  radio_ = new wxRadioButton(kind->GetStaticBox(), wxID_ANY, "Radio");
  radio_->SetName("radio");
  kind->Add(tv_, 0, wxLEFT | wxRIGHT, margin);
  kind->Add(radio_, 0, wxLEFT | wxRIGHT, margin);
  flags->Add(kind, 0, wxEXPAND | wxTOP, gap);

  wxBoxSizer* right = OkCancelColumn(this);
  // Finds the OK button made by OkCancelColumn, so that its click can go to OnOK.
  auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
  ok->SetDefault();
  right->AddSpacer(gap);
  right->Add(flags, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(fields, 0, wxALL, margin);
  top->Add(favs, 0, wxTOP | wxBOTTOM | wxRIGHT, margin);
  top->Add(right, 0);
  SetSizerAndFit(top);

  // OK is bound on the button itself and OnOK does not skip the event. So the dialog's default OK
  // handling never runs, and only an accepted form ends the dialog.
  satellite_->Bind(wxEVT_COMBOBOX, &DialogChEdit::OnSelchangeSatellite, this);
  scpc_->Bind(wxEVT_CHECKBOX, &DialogChEdit::OnScpc, this);
  ok->Bind(wxEVT_BUTTON, &DialogChEdit::OnOK, this);

  // Position -1 selects nothing. The combos must be filled before SetForm selects positions in
  // them.
  satellite_->SetItems(model_.satellites(), -1);
  provider_->SetItems(model_.providers(), -1);
  transponder_->SetItems(model_.transponders(), -1);
  SetForm(model_.InitialForm());
  FocusOnOpen(this, name_);
  CentreOnParent();
}

void DialogChEdit::SetPidEdits(const ChannelEditForm& form) {
  video_->ChangeValue(ToWx(form.video_pid));
  audio_->ChangeValue(ToWx(form.audio_pid));
  pcr_->ChangeValue(ToWx(form.pcr_pid));
  // Only the three PID edits follow pids_enabled; the service id stays editable.
  for (wxTextCtrl* edit : {video_, audio_, pcr_}) edit->Enable(form.pids_enabled);
}

void DialogChEdit::SetForm(const ChannelEditForm& form) {
  SetTitle(ToWx(form.caption));
  name_->ChangeValue(ToWx(form.name));
  // The transponder list may have been rebuilt for a preselected satellite.
  transponder_->SetItems(model_.transponders(), form.transponder_pos);
  satellite_->SelectPosition(form.satellite_pos);
  provider_->SelectPosition(form.provider_pos);
  // A negative position means a provider that is not in the list, so its text is shown as typed.
  if (form.provider_pos < 0) provider_->ChangeValue(ToWx(form.provider_text));
  SetPidEdits(form);
  service_id_->ChangeValue(ToWx(form.service_id));
  for (int k = 0; k < kFavouriteChecks; ++k) {
    fav_[static_cast<std::size_t>(k)]->SetValue(form.fav[static_cast<std::size_t>(k)]);
  }
  scrambled_->SetValue(form.scrambled);
  scpc_->SetValue(form.scpc);
  locked_->SetValue(form.locked);
  user_->SetValue(form.user);
  // Setting one radio button clears the other. When both flags are false, the previous choice
  // stays.
  if (form.tv) tv_->SetValue(true);
  if (form.radio) radio_->SetValue(true);
  tv_->Enable(form.kind_enabled);
  radio_->Enable(form.kind_enabled);
}

ChannelEditForm DialogChEdit::form() const {
  ChannelEditForm form;
  form.caption = FromWx(GetTitle());
  form.name = FromWx(name_->GetValue());
  form.provider_text = provider_->Text();
  form.provider_pos = provider_->Position();
  form.transponder_pos = transponder_->Position();
  form.satellite_pos = satellite_->Position();
  form.video_pid = FromWx(video_->GetValue());
  form.audio_pid = FromWx(audio_->GetValue());
  form.pcr_pid = FromWx(pcr_->GetValue());
  // SetPidEdits enables the three PID edits together, so video_ alone stands for all of them. In
  // the same way tv_ stands for the kind buttons.
  form.pids_enabled = video_->IsEnabled();
  form.service_id = FromWx(service_id_->GetValue());
  for (int k = 0; k < kFavouriteChecks; ++k) {
    form.fav[static_cast<std::size_t>(k)] = fav_[static_cast<std::size_t>(k)]->GetValue();
  }
  form.scrambled = scrambled_->GetValue();
  form.scpc = scpc_->GetValue();
  form.locked = locked_->GetValue();
  form.user = user_->GetValue();
  form.tv = tv_->GetValue();
  form.radio = radio_->GetValue();
  form.kind_enabled = tv_->IsEnabled();
  return form;
}

// The model may change the transponder position in current. Only the transponder list is rebuilt,
// with that selection.
void DialogChEdit::OnSelchangeSatellite(wxCommandEvent&) {
  ChannelEditForm current = form();
  model_.OnSelchangeSatellite(current);
  transponder_->SetItems(model_.transponders(), current.transponder_pos);
}

// Only the PID edits are written back from the adjusted form.
void DialogChEdit::OnScpc(wxCommandEvent&) {
  ChannelEditForm current = form();
  ChannelEditModel::OnScpc(current);
  SetPidEdits(current);
}

void DialogChEdit::OnOK(wxCommandEvent&) {
  // A refused form keeps the dialog open.
  if (model_.Ok(form())) {
    EndModal(wxID_OK);
    return;
  }
  // A text the code page cannot hold stays as typed, with the keyboard in it.
  if (model_.refused_field() == ChannelEditModel::Field::name) name_->SetFocus();
  if (model_.refused_field() == ChannelEditModel::Field::provider) provider_->SetFocus();
}

// The model lives outside the dialog's block, so stored() and database_changed() can still be read
// after the dialog is destroyed.
ChannelEditResult ShowChannelEditDialog(wxWindow* parent, int programIndex, int mode) {
  ChannelEditModel model;
  model.SetProgram(programIndex, mode);
  ChannelEditResult result;
  {
    DialogChEdit dialog(parent, model);
    // Only an OK that passed the model's checks stored anything.
    result.ok = dialog.ShowModal() == wxID_OK && model.stored();
  }
  // Runs for Cancel, the close box, or an OK that ended without anything stored.
  if (!result.ok) model.Cancel();
  result.database_changed = model.database_changed();
  return result;
}
