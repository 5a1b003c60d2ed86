#pragma once

#include <type_traits>  // wx/weakref.h needs it first

#include <wx/modalhook.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <utility>
#include <vector>

class wxDialog;

// Gives the keyboard back to the control that had it when a modal dialog, a
// message box or the file dialog ends, and brings that control's window back
// on top. A window manager does this for the window below; without one the X
// server hands the keyboard to no window of the program, the window below a
// box that a dialog raised can stay under the main window, and the first key
// after the dialog (F6, Tab) would act on no control.
class ModalFocusReturn : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  // Each shown dialog with the control that had the keyboard before it.
  std::vector<std::pair<wxDialog*, wxWeakRef<wxWindow>>> before_;
};

// The window that owns a message box or the file dialog asked for now: the
// modal dialog shown last, which asked for it, else the main window.
wxWindow* ActiveOwner();
