#include "ui/gtk_popup.h"

#include <wx/popupwin.h>
#include <wx/window.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <utility>

namespace {

// What a list window shown by ShowPlacedPopup keeps between its openings,
// held by its GTK window.
struct PlacedPopup {
  std::function<void()> on_outside;
  bool grabbed = false;
};

const char kPlacedPopupKey[] = "kvx-placed-popup";

PlacedPopup* StateOf(GtkWidget* widget) {
  return static_cast<PlacedPopup*>(g_object_get_data(G_OBJECT(widget), kPlacedPopupKey));
}

void DeleteState(gpointer data) { delete static_cast<PlacedPopup*>(data); }

// Shows the list from inside the grab, so GDK maps it as a grabbing popup.
// The window's own base Show: wxPopupTransientWindow's would grab the
// pointer once more after the map, which GDK warns of on Wayland.
void ShowForGrab(GdkSeat*, GdkWindow*, gpointer data) {
  static_cast<wxPopupWindow*>(data)->wxPopupWindow::Show(true);
}

// While the list holds the grab, GDK hands it the presses on the program's
// other windows as well; the pointer's own window tells them apart. One
// outside the list closes it and goes no further, as on X11. GDK's generic
// event signal comes before wx's own press handler.
//
// A click on another program's window or on the desktop ends the grab in
// the compositor, and GDK hides the list by itself; wx, which knows nothing
// of it, is told as of a click outside.
gboolean OnEvent(GtkWidget* widget, GdkEvent* event, gpointer) {
  PlacedPopup* state = StateOf(widget);
  if (state == nullptr || !state->grabbed) return FALSE;
  if (event->type == GDK_WINDOW_STATE) {
    const GdkWindowState now = gdk_window_get_state(gtk_widget_get_window(widget));
    if ((event->window_state.new_window_state & GDK_WINDOW_STATE_WITHDRAWN) != 0 &&
        (now & GDK_WINDOW_STATE_WITHDRAWN) != 0) {
      state->on_outside();
    }
    return FALSE;
  }
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  GdkDevice* device = gdk_event_get_device(event);
  GdkWindow* under = device != nullptr ? gdk_device_get_window_at_position(device, nullptr, nullptr) : nullptr;
  if (under != nullptr && gdk_window_get_toplevel(under) == gtk_widget_get_window(widget)) return FALSE;
  state->on_outside();
  return TRUE;
}

}  // namespace

bool OnWaylandDisplay(const wxWindow* window) {
#ifdef GDK_WINDOWING_WAYLAND
  GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
  GdkDisplay* display = widget != nullptr ? gtk_widget_get_display(widget) : gdk_display_get_default();
  return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
#else
  (void)window;
  return false;
#endif
}

bool ShowPlacedPopup(wxWindow* popup, const wxWindow* field, const wxSize& size, std::function<void()> on_outside) {
  auto* popup_window = dynamic_cast<wxPopupWindow*>(popup);
  GtkWidget* widget = popup != nullptr ? popup->GetHandle() : nullptr;
  GtkWidget* field_widget = field->GetHandle();
  GtkWidget* toplevel = gtk_widget_get_toplevel(field_widget);
  if (popup_window == nullptr || widget == nullptr || !GTK_IS_WINDOW(widget) || !GTK_IS_WINDOW(toplevel)) {
    return false;
  }
  PlacedPopup* state = StateOf(widget);
  if (state == nullptr) {
    state = new PlacedPopup;
    g_object_set_data_full(G_OBJECT(widget), kPlacedPopupKey, state, DeleteState);
    g_signal_connect(widget, "event", G_CALLBACK(OnEvent), nullptr);
  }
  state->on_outside = std::move(on_outside);

  // The size only: where the list lies is the compositor's choice.
  popup->SetSize(size);
  gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(toplevel));
  if (!gtk_widget_get_realized(widget)) gtk_window_set_type_hint(GTK_WINDOW(widget), GDK_WINDOW_TYPE_HINT_COMBO);
  gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);

  // The field in the coordinates of its dialog's window; the list hangs
  // from its lower edge, or stands on its upper edge where the screen has no
  // room below, and slides along the screen's edges as far as it must.
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(field_widget, toplevel, 0, 0, &x, &y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(field_widget, &allocation);
  GdkRectangle anchor = {x, y, allocation.width, allocation.height};
  gdk_window_move_to_rect(window, &anchor, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                          static_cast<GdkAnchorHints>(GDK_ANCHOR_FLIP_Y | GDK_ANCHOR_SLIDE), 0, 0);

  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  const GdkGrabStatus status =
      gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, ShowForGrab, popup_window);
  if (status != GDK_GRAB_SUCCESS) {
    if (popup->IsShown()) popup_window->wxPopupWindow::Show(false);
    return false;
  }
  state->grabbed = true;
  // Presses on the program's other windows come to the list.
  gtk_grab_add(widget);
  return true;
}

void ReleasePlacedPopup(wxWindow* popup) {
  GtkWidget* widget = popup != nullptr ? popup->GetHandle() : nullptr;
  PlacedPopup* state = widget != nullptr ? StateOf(widget) : nullptr;
  if (state == nullptr || !state->grabbed) return;
  state->grabbed = false;
  gtk_grab_remove(widget);
  gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
}
