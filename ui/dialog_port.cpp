/*
 * Shows the port settings as a group of radio buttons and a baud-rate choice filled from
 * kBaudItems. ShowForm copies a PortForm into the controls, both when the dialog opens and when
 * Set Default shows PortModel::Defaults(), and form() reads them back. ShowPortDialog takes the
 * first form from a PortModel over g_config and passes the read form to model.Ok only on wxID_OK.
 */
#include "ui/dialog_port.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>

#include "ui/dialog_buttons.h"

DialogPort::DialogPort(wxWindow* parent, const PortForm& form)
    : wxDialog(parent, wxID_ANY, "Port settings") {
  SetName("port");
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Select port:");
  // Only the first button carries wxRB_GROUP, so all kPortCount buttons form one group; names run
  // COM1, COM2 and on from i + 1.
  for (int i = 0; i < kPortCount; ++i) {
    const std::string name = "COM" + std::to_string(i + 1);
    ports_[i] = new wxRadioButton(group->GetStaticBox(), wxID_ANY, name, wxDefaultPosition, wxDefaultSize,
                                  i == 0 ? wxRB_GROUP : 0);
    ports_[i]->SetName(name);
    group->Add(ports_[i], 0, wxALL, 3);
  }
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(group, 0, wxEXPAND | wxALL, 7);
  left->Add(new wxStaticText(this, wxID_ANY, "Baudrate"), 0, wxLEFT | wxRIGHT, 7);
  baud_ = new wxChoice(this, wxID_ANY);
  baud_->SetName("baud");
  for (const BaudItem& item : kBaudItems) baud_->Append(item.text);
  left->Add(baud_, 0, wxEXPAND | wxALL, 7);

  wxBoxSizer* right = OkCancelColumn(this);
  right->AddStretchSpacer();
  auto* set_default = new wxButton(this, wxID_ANY, "Set Default");
  set_default->SetName("set_default");
  // Set Default only changes the controls; the model sees nothing until OK hands it form().
  set_default->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowForm(PortModel::Defaults()); });
  right->Add(set_default, 0, wxALL, 7);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 1, wxEXPAND);
  top->Add(right, 0, wxEXPAND);
  SetSizerAndFit(top);
  ShowForm(form);
  // The keyboard starts on the port that is checked, as in any radio group.
  const int port = form.port_choice >= 0 && form.port_choice < kPortCount ? form.port_choice : 0;
  FocusOnOpen(this, ports_[port]);
}

void DialogPort::ShowForm(const PortForm& form) {
  // Checking one radio button of the group unchecks the others.
  if (form.port_choice >= 0 && form.port_choice < kPortCount) ports_[form.port_choice]->SetValue(true);
  baud_->SetSelection(form.baud_choice);
}

PortForm DialogPort::form() const {
  PortForm form;
  // The lowest port that is on wins; none on leaves the choice empty.
  form.port_choice = -1;
  // Counting down, each checked button overwrites the result, so with only COM3 on the loop ends
  // with 2.
  for (int i = kPortCount - 1; i >= 0; --i)
    if (ports_[i]->GetValue()) form.port_choice = i;
  form.baud_choice = baud_->GetSelection();
  return form;
}

void ShowPortDialog(wxWindow* parent) {
  PortModel model(g_config);
  DialogPort dialog(parent, model.Initial());
  if (dialog.ShowModal() == wxID_OK) model.Ok(dialog.form());
}
