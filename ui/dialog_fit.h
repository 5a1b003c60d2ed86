#pragma once

class wxWindow;

// Keeps a dialog that chooses its own size (GTK's file dialog takes one from
// its font and the size it had last) within the work area of the screen its
// owner is on: on a small screen, such as 1024x600, it would otherwise be
// taller than the screen, and its name field and buttons off it. Call before
// the dialog is shown. On Wayland its place is the compositor's.
void FitDialogToScreen(wxWindow* dialog, const wxWindow* owner);
