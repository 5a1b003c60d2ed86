#pragma once

#include <wx/dialog.h>

#include <array>

#include "ui_logic/channel_edit_model.h"

class ItemCombo;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

// "Channel edit": adds or edits one program. The model does the work; the
// dialog copies its form to and from the controls.
class DialogChEdit : public wxDialog {
 public:
  DialogChEdit(wxWindow* parent, ChannelEditModel& model);

  ChannelEditForm form() const;
  void SetForm(const ChannelEditForm& form);

 private:
  void OnSelchangeSatellite(wxCommandEvent&);
  void OnScpc(wxCommandEvent&);
  void OnOK(wxCommandEvent&);
  void SetPidEdits(const ChannelEditForm& form);

  ChannelEditModel& model_;
  wxTextCtrl* name_;
  ItemCombo* provider_;
  ItemCombo* transponder_;
  ItemCombo* satellite_;
  wxTextCtrl* video_;
  wxTextCtrl* audio_;
  wxTextCtrl* pcr_;
  wxTextCtrl* service_id_;
  std::array<wxCheckBox*, kFavouriteChecks> fav_{};
  wxCheckBox* scrambled_;
  wxCheckBox* scpc_;
  wxCheckBox* locked_;
  wxCheckBox* user_;
  wxRadioButton* tv_;
  wxRadioButton* radio_;
};

// What the channel edit dialog did.
struct ChannelEditResult {
  bool ok = false;                // OK stored the program
  bool database_changed = false;  // something was written (only by an OK that stored the program)
};

// Opens the dialog on the program (-1: none) in CH_EDIT_ADD or CH_EDIT_EDIT
// mode. Nothing is written unless OK passed its checks.
ChannelEditResult ShowChannelEditDialog(wxWindow* parent, int programIndex, int mode);
