#include "ui/dialog_fit.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>

namespace {

// The key under which the dialog's window holds its fit.
constexpr const char* kFitKey = "kvx-fit";

struct Fit {
  GdkRectangle area;      // the work area of the owner's screen
  bool placing = true;    // until the dialog has lain within the area once
  guint pending = 0;      // the call that fits the dialog, if one waits
  int rechecks = 20;      // how many more times a cut is looked at again
};

void FitNow(GtkWindow* window, Fit* fit);

// The height of the title bar that GTK draws above a window's contents on a
// desktop where windows draw their own (Wayland): GTK's sizes of the window
// leave it out, as they leave out the shadow around it. 0 without one.
int TitleBarHeight(GtkWindow* window) {
  struct Found {
    int height = 0;
  } found;
  gtk_container_forall(
      GTK_CONTAINER(window),
      [](GtkWidget* child, gpointer data) {
        if (!gtk_widget_get_visible(child) || !gtk_widget_get_child_visible(child) ||
            !gtk_style_context_has_class(gtk_widget_get_style_context(child), GTK_STYLE_CLASS_TITLEBAR))
          return;
        int least = 0, natural = 0;
        gtk_widget_get_preferred_height(child, &least, &natural);
        static_cast<Found*>(data)->height = natural;
      },
      &found);
  return found.height;
}

// Fits the dialog after delay_ms (0: once the events queued now have been
// handled), unless a fit already waits.
void FitLater(GtkWindow* window, Fit* fit, guint delay_ms) {
  if (fit->pending != 0) return;
  const GSourceFunc run = [](gpointer w) -> gboolean {
    Fit* f = static_cast<Fit*>(g_object_get_data(G_OBJECT(w), kFitKey));
    if (f != nullptr) {
      f->pending = 0;
      FitNow(GTK_WINDOW(w), f);
    }
    return G_SOURCE_REMOVE;
  };
  fit->pending = delay_ms == 0 ? g_idle_add(run, window) : g_timeout_add(delay_ms, run, window);
}

// The place for an extent of size at start within [lo, lo + room): as it is
// where it fits, else moved in, its start side kept on the screen where the
// extent is larger than the room.
int Within(int start, int size, int lo, int room) { return std::max(lo, std::min(start, lo + room - size)); }

void FitNow(GtkWindow* window, Fit* fit) {
  GtkWidget* widget = GTK_WIDGET(window);
  const GdkRectangle& area = fit->area;
  // The dialog's own size, without what GTK draws around it on Wayland (its
  // shadow and title bar), and the window manager's frame's extra width and
  // height; on Wayland the title bar is that frame.
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  int frame_width = 0, frame_height = 0;
  bool x11_frame = false;
#ifdef GDK_WINDOWING_X11
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    frame_width = std::max(0, frame.width - width);
    frame_height = std::max(0, frame.height - height);
    x11_frame = true;
  }
#endif
  if (!x11_frame) frame_height = TitleBarHeight(window);
  GtkRequisition least{};
  gtk_widget_get_preferred_size(widget, &least, nullptr);
  const int fit_width = std::max(least.width, std::min(width, area.width - frame_width));
  const int fit_height = std::max(least.height, std::min(height, area.height - frame_height));
  const bool cut = fit_width != width || fit_height != height;
  if (cut) {
    gtk_window_resize(window, fit_width, fit_height);
    fit->placing = true;
    // On Wayland a size asked for before the compositor has shown the
    // window is lost: the cut is looked at again until it has taken.
    if (fit->rechecks > 0) {
      --fit->rechecks;
      FitLater(window, fit, 100);
    }
  }
  if (!fit->placing) return;
  int x = 0, y = 0;
  gtk_window_get_position(window, &x, &y);
  const int place_x = Within(x, fit_width + frame_width, area.x, area.width);
  const int place_y = Within(y, fit_height + frame_height, area.y, area.height);
  if (place_x != x || place_y != y) {
    gtk_window_move(window, place_x, place_y);
  } else if (!cut) {
    fit->placing = false;
  }
}

// Each time the dialog's window gets a size or a place. GTK's file dialog
// sets its own size when it maps and again when its contents change, so once
// is not enough, and the fit waits until GTK's own handlers of the change
// have run: a size beyond the work area (less the window manager's frame) is
// cut to it, no smaller than the least size of the dialog's contents, and
// until the dialog has lain within the area once it is also moved there, as
// GTK placed it for its larger size. After that its place is the user's.
gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure*, gpointer) {
  if (auto* fit = static_cast<Fit*>(g_object_get_data(G_OBJECT(widget), kFitKey)))
    FitLater(GTK_WINDOW(widget), fit, 0);
  return FALSE;
}

}  // namespace

void FitDialogToScreen(wxWindow* dialog, const wxWindow* owner) {
  GtkWidget* widget = dialog != nullptr ? dialog->GetHandle() : nullptr;
  if (widget == nullptr || !GTK_IS_WINDOW(widget)) return;
  int display = owner != nullptr ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
  if (display == wxNOT_FOUND) display = 0;
  wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
#ifdef GDK_WINDOWING_X11
  const bool x11 = GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
  const bool x11 = false;
#endif
  // A Wayland compositor places the dialog itself, over its owner: no larger
  // than the owner, which lies within the screen, it stays on the screen.
  // The owner's window as the compositor shows it: its contents and its
  // title bar, not the shadow that wx's size of it counts.
  if (!x11 && owner != nullptr) {
    wxSize size = owner->GetSize();
    GtkWidget* owner_widget = const_cast<wxWindow*>(owner)->GetHandle();
    if (owner_widget != nullptr && GTK_IS_WINDOW(owner_widget)) {
      gtk_window_get_size(GTK_WINDOW(owner_widget), &size.x, &size.y);
      size.y += TitleBarHeight(GTK_WINDOW(owner_widget));
    }
    area.SetSize(wxSize(std::min(area.GetWidth(), size.GetWidth()), std::min(area.GetHeight(), size.GetHeight())));
  }
  const bool replaced = g_object_get_data(G_OBJECT(widget), kFitKey) != nullptr;
  auto* fit = new Fit{{area.GetX(), area.GetY(), area.GetWidth(), area.GetHeight()}};
  // The window owns the fit; a waiting idle call goes with it.
  g_object_set_data_full(G_OBJECT(widget), kFitKey, fit, [](gpointer data) {
    Fit* f = static_cast<Fit*>(data);
    if (f->pending != 0) g_source_remove(f->pending);
    delete f;
  });
  // Before wx's and GTK's own handlers, which may end the signal's emission;
  // once per dialog (a second call only renews the fit).
  if (replaced) return;
  g_signal_connect(widget, "configure-event", G_CALLBACK(OnConfigure), nullptr);
}
