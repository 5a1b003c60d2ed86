#include "ui/modal_focus.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <algorithm>

int ModalFocusReturn::Enter(wxDialog* dialog) {
  // A dialog that another hook answered without showing it has no Exit; its
  // entry goes when the next dialog at its address comes.
  before_.erase(std::remove_if(before_.begin(), before_.end(), [dialog](const auto& e) { return e.first == dialog; }),
                before_.end());
  before_.emplace_back(dialog, wxWindow::FindFocus());
  return wxID_NONE;
}

void ModalFocusReturn::Exit(wxDialog* dialog) {
  const auto it = std::find_if(before_.begin(), before_.end(), [dialog](const auto& e) { return e.first == dialog; });
  if (it == before_.end()) return;
  wxWindow* focus = it->second.get();
  before_.erase(it);
  if (focus == nullptr || focus->IsBeingDeleted() || !focus->IsShownOnScreen()) return;
  wxWindow* top = wxGetTopLevelParent(focus);
  if (top == nullptr || top == dialog || top->IsBeingDeleted()) return;
  // On top and with the keyboard (without a window manager GTK raises the
  // window and gives it the X server's input focus itself), then the control.
  top->Raise();
  focus->SetFocus();
}

wxWindow* ActiveOwner() {
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
    auto* dialog = dynamic_cast<wxDialog*>(*it);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown() && !dialog->IsBeingDeleted()) return dialog;
  }
  return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}
