#include "ui/dialog_fit.h"

#include <gtk/gtk.h>

#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>

namespace {

struct Fit {
  GdkRectangle area;     // the work area of the owner's screen
  bool placing = true;   // until the dialog has lain within the area once
};

// The place for an extent of size at start within [lo, lo + room): as it is
// where it fits, else moved in, its start side kept on the screen where the
// extent is larger than the room.
int Within(int start, int size, int lo, int room) { return std::max(lo, std::min(start, lo + room - size)); }

// Each time the dialog's window gets a size or a place. GTK's file dialog
// sets its own size when it maps and again when its contents change, so once
// is not enough: a size beyond the work area (less the window manager's
// frame) is cut to it, no smaller than the least size of the dialog's
// contents, and until the dialog has lain within the area once it is also
// moved there, as GTK placed it for its larger size. After that its place
// is the user's.
gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  Fit* fit = static_cast<Fit*>(data);
  GtkWindow* window = GTK_WINDOW(widget);
  const GdkRectangle& area = fit->area;
  // The frame's extra width and height, none without a window manager.
  int frame_width = 0, frame_height = 0;
  if (GdkWindow* gdk_window = gtk_widget_get_window(widget)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    frame_width = std::max(0, frame.width - event->width);
    frame_height = std::max(0, frame.height - event->height);
  }
  GtkRequisition least{};
  gtk_widget_get_preferred_size(widget, &least, nullptr);
  const int width = std::max(least.width, std::min(event->width, area.width - frame_width));
  const int height = std::max(least.height, std::min(event->height, area.height - frame_height));
  const bool cut = width != event->width || height != event->height;
  if (cut) {
    gtk_window_resize(window, width, height);
    fit->placing = true;
  }
  if (!fit->placing) return FALSE;
  int x = 0, y = 0;
  gtk_window_get_position(window, &x, &y);
  const int place_x = Within(x, width + frame_width, area.x, area.width);
  const int place_y = Within(y, height + frame_height, area.y, area.height);
  if (place_x != x || place_y != y) {
    gtk_window_move(window, place_x, place_y);
  } else if (!cut) {
    fit->placing = false;
  }
  return FALSE;
}

}  // namespace

void FitDialogToScreen(wxWindow* dialog, const wxWindow* owner) {
  GtkWidget* widget = dialog != nullptr ? dialog->GetHandle() : nullptr;
  if (widget == nullptr || !GTK_IS_WINDOW(widget)) return;
  int display = owner != nullptr ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
  if (display == wxNOT_FOUND) display = 0;
  const wxRect client = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
  auto* fit = new Fit{{client.GetX(), client.GetY(), client.GetWidth(), client.GetHeight()}};
  // Before wx's and GTK's own handlers, which may end the signal's emission.
  g_signal_connect_data(widget, "configure-event", G_CALLBACK(OnConfigure), fit,
                        [](gpointer data, GClosure*) { delete static_cast<Fit*>(data); }, GConnectFlags(0));
}
