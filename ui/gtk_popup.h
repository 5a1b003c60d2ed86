#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxWindow;

// A drop-down's list window on a Wayland compositor. There a client does not
// know where its windows lie on the screen, and GDK maps a popup window as a
// part (subsurface) of its dialog unless the window is grabbed when it is
// shown: the compositor then neither keeps the list on the screen nor, in
// some compositors, gives it the pointer outside the dialog. Shown through
// ShowPlacedPopup, the list is a popup of its own, placed by the compositor
// below its field, or above it (or slid along the screen's edge) where the
// screen has no room below, and it holds the pointer from the moment it
// appears. On X11 nothing here is used.

// Whether the window is shown by a Wayland compositor (GDK's Wayland
// backend, not Xwayland).
bool OnWaylandDisplay(const wxWindow* window);

// Shows popup (a wxPopupWindow, still hidden) at size under a pointer grab,
// placed against field. on_outside runs when the user clicks outside the list
// while it is open: on another window of the program, or on another
// program's window or the desktop, where the compositor ends the grab.
// Returns false when the grab fails; the list is then hidden again.
bool ShowPlacedPopup(wxWindow* popup, const wxWindow* field, const wxSize& size, std::function<void()> on_outside);

// Ends the grab of a list shown by ShowPlacedPopup (after it is hidden).
void ReleasePlacedPopup(wxWindow* popup);
