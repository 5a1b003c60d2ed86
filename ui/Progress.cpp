#include "ui/Progress.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <optional>
#include <utility>

#include "database/editor_config.h"
#include "platform/app_profile.h"
#include "platform/com_ports.h"
#include "platform/message_box.h"
#include "ui/wx_presenters.h"

namespace {

// Positions and sizes of the dialog's controls, in dialog units.
struct Place {
  int x, y, w, h;
};

}  // namespace

CProgress::CProgress(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Transmission", wxDefaultPosition, wxDefaultSize,
               // The close box cancels as the Cancel button does (OnCloseBox).
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto at = [this](const Place& p) {
    return std::make_pair(ConvertDialogToPixels(wxPoint(p.x, p.y)), ConvertDialogToPixels(wxSize(p.w, p.h)));
  };
  auto label = [&](const char* text, const Place& p) {
    const auto [pos, size] = at(p);
    new wxStaticText(this, wxID_ANY, text, pos, size);
  };
  auto edit = [&](const Place& p, const char* name) {
    const auto [pos, size] = at(p);
    auto* control = new wxTextCtrl(this, wxID_ANY, wxEmptyString, pos, size, wxTE_READONLY);
    control->SetName(name);
    return control;
  };
  label("Packet", {18, 13, 29, 8});
  packet_ = edit({18, 22, 65, 12}, "packet");
  label("Frame repeat", {89, 13, 47, 8});
  frame_repeat_ = edit({89, 22, 49, 12}, "frame_repeat");
  label("Last Error", {145, 13, 40, 8});
  last_error_ = edit({145, 22, 137, 12}, "last_error");
  label("Status:", {18, 39, 27, 8});
  status_ = edit({18, 48, 265, 12}, "status");
  label("Progress", {18, 67, 33, 8});
  {
    const auto [pos, size] = at({17, 76, 266, 10});
    progress_ = new wxGauge(this, wxID_ANY, 100, pos, size);
    progress_->SetName("progress");
  }
  {
    const auto [pos, size] = at({123, 95, 50, 14});
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel", pos, size);
    cancel->SetName("cancel");
  }
  SetClientSize(ConvertDialogToPixels(wxSize(298, 116)));
  SetEscapeId(wxID_CANCEL);

  Bind(wxEVT_THREAD, &CProgress::OnStatusQueued, this);
  Bind(wxEVT_BUTTON, &CProgress::OnCancelButton, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CProgress::OnCloseBox, this);
  // Called on the worker's thread: only queues an event for this one.
  model_.SetWakeUp([this] { wxQueueEvent(this, new wxThreadEvent()); });
  // Several codes may be handled in one go; a box among them must stand in
  // front of the texts of its own code.
  model_.SetShowFields([this] { ShowFields(); });
}

CProgress::~CProgress() {
  // No more wake-ups may reach this window once it goes.
  model_.SetWakeUp({});
  model_.SetShowFields({});
}

int CProgress::DoModal() {
  // The worker resolves the port on its own thread, which must not touch the
  // profile store: it gets this thread's reading of the port's entry.
  const std::string key = "COM" + std::to_string(g_config.port);
  const std::string device = platform::GetProfileString(platform::kPortsSection, key);
  platform::ProfileLookup previous = platform::SetProfileLookup(
      [key, device](const std::string& section, const std::string& k) -> std::optional<std::string> {
        if (section == platform::kPortsSection && k == key && !device.empty()) return device;
        return std::nullopt;
      });

  CallAfter([this] {
    model_.OnInitDialog();
    SetTitle(ToWx(model_.fields().title));
    Sync();
  });
  ShowModal();
  // Should the window system end the dialog behind the model's back, the
  // worker is still stopped and waited for.
  while (!model_.closed()) {
    model_.OnCancel();
    model_.WaitAndProcess(std::chrono::milliseconds(50));
  }
  platform::SetProfileLookup(std::move(previous));
  return model_.closed() ? model_.result() : platform::IDCANCEL;
}

void CProgress::OnStatusQueued(wxThreadEvent&) {
  model_.ProcessPending();
  Sync();
}

void CProgress::OnCancelButton(wxCommandEvent&) {
  model_.OnCancel();
  Sync();
}

void CProgress::OnCloseBox(wxCloseEvent& event) {
  if (event.CanVeto()) {
    event.Veto();
    model_.OnCancel();
    Sync();
    return;
  }
  event.Skip();
}

void CProgress::Sync() {
  ShowFields();
  if (model_.closed() && IsModal()) EndModal(model_.result() == platform::IDOK ? wxID_OK : wxID_CANCEL);
}

void CProgress::ShowFields() {
  const ProgressModel::Fields& f = model_.fields();
  packet_->ChangeValue(ToWx(f.packet));
  frame_repeat_->ChangeValue(ToWx(f.frame_repeat));
  last_error_->ChangeValue(ToWx(f.last_error));
  status_->ChangeValue(ToWx(f.status));
  progress_->SetValue(f.bar);
}

int RunProgressDialog(std::uint8_t type, ProgressModel::Fields* last_shown) {
  CProgress dialog;
  dialog.SetType(type);
  if (type == ProgressModel::kUpgrade) dialog.SetFileName(g_softwarePath);
  const int result = dialog.DoModal();
  if (last_shown != nullptr) *last_shown = dialog.model().fields();
  return result;
}
