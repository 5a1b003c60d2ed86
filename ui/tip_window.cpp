#include "ui/tip_window.h"

#include <gtk/gtk.h>

#include <cstring>

namespace {

constexpr const char* kPassKey = "kvx-tip-passes-input";

bool IsTipWindow(GtkWidget* widget) {
  return GTK_IS_WINDOW(widget) && std::strcmp(G_OBJECT_TYPE_NAME(widget), "GtkTooltipWindow") == 0;
}

void SetNoInputShape(GdkWindow* window) {
  if (window == nullptr) return;
  cairo_region_t* none = cairo_region_create();
  gdk_window_input_shape_combine_region(window, none, 0, 0);
  cairo_region_destroy(none);
}

// Each time the tip comes up. GDK's X11 back end keeps no shape that the
// widget asked for before the window was first shown, so the window's own
// shape is set here too.
void OnMap(GtkWidget* widget, gpointer) { SetNoInputShape(gtk_widget_get_window(widget)); }

// The shape is also kept on the widget: GTK applies it again whenever it
// renews the window's shape itself (at the realize, and at every size change
// of a window that draws its own shadow, as on Wayland), where a shape set on
// the window alone would be replaced.
void TakeNoInput(GtkWidget* window) {
  if (g_object_get_data(G_OBJECT(window), kPassKey) != nullptr) return;
  g_object_set_data(G_OBJECT(window), kPassKey, window);
  cairo_region_t* none = cairo_region_create();
  gtk_widget_input_shape_combine_region(window, none);
  cairo_region_destroy(none);
  g_signal_connect_after(window, "map", G_CALLBACK(OnMap), nullptr);
  if (gtk_widget_get_mapped(window)) OnMap(window, nullptr);
}

// GTK makes its tip window the first time it shows a tip (and anew for a
// display it had none for); every widget's realize passes here first.
gboolean OnRealize(GSignalInvocationHint*, guint n_params, const GValue* params, gpointer) {
  if (n_params > 0 && G_VALUE_HOLDS_OBJECT(&params[0])) {
    GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
    if (object != nullptr && GTK_IS_WIDGET(object) && IsTipWindow(GTK_WIDGET(object))) TakeNoInput(GTK_WIDGET(object));
  }
  return TRUE;  // stays for the windows to come
}

}  // namespace

void LetTipsPassInput() {
  static bool done = false;
  if (done) return;
  done = true;
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnRealize, nullptr, nullptr);
  // A tip window made before this call.
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    if (IsTipWindow(GTK_WIDGET(w->data))) TakeNoInput(GTK_WIDGET(w->data));
  }
  g_list_free(windows);
}
