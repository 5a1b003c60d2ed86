#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

#include "link/progress_model.h"

class wxGauge;
class wxTextCtrl;
class wxThreadEvent;

// "Transmission": the modal dialog that runs one transfer with the receiver.
// It starts the worker of its type when it comes up, shows the status codes
// the worker posts (they reach this thread through wxQueueEvent) and closes
// itself on a final code; Cancel asks the worker to stop. What it shows and
// when it closes is ProgressModel's; this class only draws it.
//
// Its controls are named "packet", "frame_repeat", "last_error", "status",
// "progress" and "cancel".
//
// Use: construct, SetType (and SetFileName for an upgrade), DoModal, destroy.
class CProgress : public wxDialog {
 public:
  explicit CProgress(wxWindow* parent = nullptr);
  ~CProgress() override;

  void SetType(std::uint8_t type) { model_.SetType(type); }
  void SetFileName(const std::string& path) { model_.SetFileName(path); }

  // Runs the dialog; platform::IDOK when the worker ended with code 19, 20
  // or 21, platform::IDCANCEL for every other end. The worker has ended and
  // been joined when this returns.
  int DoModal();

  const ProgressModel& model() const { return model_; }

 private:
  void OnStatusQueued(wxThreadEvent& event);
  void OnCancelButton(wxCommandEvent& event);
  void OnCloseBox(wxCloseEvent& event);
  // Shows the model's fields and ends the modal loop once it has closed.
  void Sync();
  // Puts the model's texts and bar into the controls.
  void ShowFields();

  ProgressModel model_;
  wxTextCtrl* packet_;
  wxTextCtrl* frame_repeat_;
  wxTextCtrl* last_error_;
  wxTextCtrl* status_;
  wxGauge* progress_;
};

// Runs the transfer dialog of the type modally with no parent, as the
// program's transfer dialog runner (database/transfer_hook.h); an upgrade's
// dialog gets g_softwarePath as its file name. last_shown, when given, gets
// the texts the dialog showed when it closed.
int RunProgressDialog(std::uint8_t type, ProgressModel::Fields* last_shown = nullptr);
