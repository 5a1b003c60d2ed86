#pragma once

#include <wx/dialog.h>

#include <array>

#include "ui_logic/tr_edit_form.h"

class ItemCombo;
class wxButton;
class wxRadioButton;
class wxStaticBoxSizer;
class wxTextCtrl;

// The controls both transponder edit dialogs share: the three ids, the symbol
// rate and the "Polarization" and "FEC" radio groups. Each group has one
// hidden button more, checked when no visible one is (GTK always checks one
// button of a group).
class TrEditControls {
 public:
  explicit TrEditControls(wxWindow* parent);

  wxTextCtrl* symbol_rate;
  wxTextCtrl* tsid;
  wxTextCtrl* nid;
  wxTextCtrl* onid;
  wxStaticBoxSizer* polarisation_box;
  wxStaticBoxSizer* fec_box;

  void Show(const TrEditForm& form);
  void Read(TrEditForm& form) const;

 private:
  std::array<wxRadioButton*, 5> pol_{};  // 0 to 3, then the hidden one
  std::array<wxRadioButton*, 7> fec_{};  // in button order, then the hidden one
};

// A digits-only edit of at most 11 characters, named for the tests.
wxTextCtrl* NumberEdit(wxWindow* parent, const char* name);

// "Transponder edit" of the tree: adds a transponder to a satellite or edits
// one; the satellite is shown, not chosen.
class CDialogTrEdit_2 : public wxDialog {
 public:
  CDialogTrEdit_2(wxWindow* parent, TrEdit2Model& model);

  TrEditForm form() const;
  void SetForm(const TrEditForm& form);

 private:
  TrEdit2Model& model_;
  wxTextCtrl* satellite_;
  wxTextCtrl* frequency_;
  TrEditControls fields_;
  wxButton* restore_;
};

// "Transponder edit" of the channel list: the satellite and the frequency
// are chosen in combos, a new frequency is typed.
class CDialogTrEdit_1 : public wxDialog {
 public:
  CDialogTrEdit_1(wxWindow* parent, TrEdit1Model& model);

  // The chosen positions and the fields; the item lists stay with the model.
  TrEditForm form() const;
  void SetForm(const TrEditForm& form);

 private:
  // The frequency combo and the fields, after a new satellite or on opening.
  void ShowFrequency(const TrEditForm& form);

  TrEdit1Model& model_;
  ItemCombo* satellite_;
  ItemCombo* frequency_;
  TrEditControls fields_;
};

// The tree's dialog: mode TR_ADD with a satellite id, TR_EDIT with a
// transponder row. The outcome is in g_trFrequency (the stored frequency, or
// negative when nothing was stored); true when a transponder was stored.
bool ShowTrEditDialog(wxWindow* parent, int value, int mode);
// The channel list's dialog for the transponder of a program; true when a
// transponder was stored.
bool ShowTrEditListDialog(wxWindow* parent, int program_index, int mode);
