#include "tests/ui/user_input.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace ui_test {

namespace {

std::atomic<bool> g_realModals{false};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The middle of a GTK widget on the screen, or (-1, -1) while it is not
// mapped.
wxPoint WidgetCentre(GtkWidget* widget) {
  if (widget == nullptr || !gtk_widget_get_mapped(widget)) return {-1, -1};
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return {-1, -1};
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return {ox + x + a.width / 2, oy + y + a.height / 2};
}

wxString Plain(const wxString& label) { return wxMenuItem::GetLabelText(label); }

wxWindow* FindNamedIn(wxWindow* window, const wxString& name) {
  if (window->GetName() == name && window->IsShownOnScreen()) return window;
  for (wxWindow* child : window->GetChildren()) {
    if (wxWindow* found = FindNamedIn(child, name)) return found;
  }
  return nullptr;
}

// The GTK menu items of the popup menus on the screen now.
void CollectMenuItems(GtkWidget* widget, std::vector<GtkWidget*>& items) {
  if (GTK_IS_MENU_ITEM(widget)) items.push_back(widget);
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr; c = c->next) CollectMenuItems(GTK_WIDGET(c->data), items);
    g_list_free(children);
  }
}

// The text a menu item shows (a stock item's label widget holds its shown
// text; the item's own label is then the stock name).
std::string MenuItemText(GtkWidget* item) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
  if (child == nullptr || !GTK_IS_LABEL(child)) return {};
  const char* text = gtk_label_get_text(GTK_LABEL(child));
  return text != nullptr ? text : "";
}

// Calls fn with every item of the popup menus on the screen now.
void ForEachPopupItem(const std::function<void(GtkWidget*)>& fn) {
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t != nullptr; t = t->next) {
    GtkWidget* top = GTK_WIDGET(t->data);
    if (!gtk_widget_get_mapped(top) || gtk_window_get_window_type(GTK_WINDOW(top)) != GTK_WINDOW_POPUP) continue;
    std::vector<GtkWidget*> items;
    CollectMenuItems(top, items);
    for (GtkWidget* w : items) fn(w);
  }
  g_list_free(tops);
}

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The X window of the top-level window that holds the window named with
// SetName; 0 while there is none on the screen.
unsigned long TopXid(User& u, const std::string& name) {
  return u.OnUi([&u, &name]() -> unsigned long {
    wxWindow* w = u.FindNamed(name);
    GtkWidget* widget = w != nullptr ? w->GetHandle() : nullptr;
    if (widget == nullptr || !gtk_widget_get_mapped(widget)) return 0;
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
    return gdk_x11_window_get_xid(window);
  });
}

// Whether the X server sends the keyboard's input to the top-level window
// xid: to the window itself (as given without a window manager) or to the
// child that GDK keeps for taking the focus (as a window manager gives it).
bool KeyboardIn(unsigned long xid) {
  Display* display = XDisplay();
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == xid) return true;
  if (focus == None || focus == PointerRoot) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) return false;
  if (children != nullptr) XFree(children);
  return parent == xid;
}

}  // namespace

bool RealModalsAllowed() { return g_realModals; }

DoubleClickTime::DoubleClickTime(User& u, int ms) : u_(u) {
  old_ms_ = u_.OnUi([ms] {
    GtkSettings* settings = gtk_settings_get_default();
    int old_ms = 0;
    g_object_get(settings, "gtk-double-click-time", &old_ms, nullptr);
    g_object_set(settings, "gtk-double-click-time", ms, nullptr);
    return old_ms;
  });
}

DoubleClickTime::~DoubleClickTime() {
  const int ms = old_ms_;
  u_.OnUi([ms] { g_object_set(gtk_settings_get_default(), "gtk-double-click-time", ms, nullptr); });
}

void User::Post(std::function<void()> fn) { wxTheApp->CallAfter(std::move(fn)); }

void User::Hung() {
  std::fprintf(stderr, "the user-interface thread stopped answering\n");
  std::abort();
}

void User::Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("xdotool"));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot run xdotool";
    return;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ADD_FAILURE() << "xdotool failed: " << args.at(0);
  if (std::getenv("KVX_TRACE_INPUT")) std::fprintf(stderr, "%ld xdotool %s\n", (long)(std::chrono::steady_clock::now().time_since_epoch().count() / 1000000), args.at(0).c_str());
  // The server delivers the events; give the program a moment to read them.
  Pause(40);
}

bool User::WaitFor(const std::function<bool()>& cond, const std::string& what, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (OnUi([&cond] { return cond(); })) return true;
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "timed out waiting for: " << what;
      return false;
    }
    Pause(20);
  }
}

void User::Settle() {
  Pause(60);
  OnUi([] { wxTheApp->ProcessIdle(); });
  OnUi([] {});
}

void User::MoveTo(wxPoint p) { // No --sync: xdotool then waits for a motion that never comes when the
  // pointer already stands there.
  Run({"mousemove", std::to_string(p.x), std::to_string(p.y)}); }

void User::Click(wxPoint p, int button) {
  MoveTo(p);
  ClickHere(button);
}

void User::ClickHere(int button) {
  Run({"click", std::to_string(button)});
  Settle();
}

void User::ClickOnArrival(wxPoint p, int button) {
  Run({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", std::to_string(button)});
  Settle();
}

void User::DoubleClick(wxPoint p) {
  MoveTo(p);
  Run({"click", "--repeat", "2", "--delay", "80", "1"});
  Settle();
}

void User::Drag(wxPoint from, wxPoint to, int button) {
  DragTo(from, to, button);
  Release(button);
}

void User::DragTo(wxPoint from, wxPoint to, int button) {
  MoveTo(from);
  Run({"mousedown", std::to_string(button)});
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    MoveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  Settle();
}

void User::Release(int button) {
  Run({"mouseup", std::to_string(button)});
  Settle();
}

void User::Key(const std::string& keys) {
  Run({"key", "--clearmodifiers", keys});
  Settle();
}

void User::KeyWhileHolding(const std::string& keys) {
  Run({"key", keys});
  Settle();
}

void User::WithKeysDown(const std::vector<std::string>& keys, const std::function<void()>& fn) {
  for (const std::string& k : keys) Run({"keydown", k});
  fn();
  for (const std::string& k : keys) Run({"keyup", k});
  Settle();
}

void User::Type(const std::string& text) {
  Run({"type", "--delay", "8", text});
  Settle();
}

wxPoint User::TreeItemPoint(wxTreeCtrl* tree, const std::vector<std::string>& path) {
  wxPoint point(-1, -1);
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    const bool last = depth + 1 == path.size();
    // Find the item and, on the way down, whether its branch is open.
    struct Found {
      bool ok = false;
      bool expanded = false;
      wxPoint text{-1, -1};
      wxPoint button{-1, -1};
    };
    const Found found = OnUi([&] {
      Found f;
      wxTreeItemId item = tree->GetRootItem();
      for (std::size_t d = 0; d <= depth && item.IsOk(); ++d) {
        wxTreeItemIdValue cookie;
        wxTreeItemId match;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) {
          if (tree->GetItemText(c).utf8_string() == path[d]) {
            match = c;
            break;
          }
        }
        item = match;
      }
      if (!item.IsOk()) return f;
      f.ok = true;
      f.expanded = tree->IsExpanded(item);
      tree->ScrollTo(item);
      wxRect rect;
      if (!tree->GetBoundingRect(item, rect, true)) return f;
      const int y = rect.y + rect.height / 2;
      f.text = tree->ClientToScreen(wxPoint(rect.x + rect.width / 2, y));
      // The branch button lies left of the text.
      for (int x = rect.x - 1; x >= 0; --x) {
        int flags = 0;
        if (tree->HitTest(wxPoint(x, y), flags) == item && (flags & wxTREE_HITTEST_ONITEMBUTTON)) {
          f.button = tree->ClientToScreen(wxPoint(x, y));
          break;
        }
      }
      return f;
    });
    if (!found.ok) {
      ADD_FAILURE() << "no tree item " << path[depth];
      return {-1, -1};
    }
    if (last) {
      point = found.text;
    } else if (!found.expanded) {
      if (found.button.x < 0) {
        ADD_FAILURE() << "tree item " << path[depth] << " has no button";
        return {-1, -1};
      }
      Click(found.button);
    }
  }
  return point;
}

void User::ClickTreeItem(wxTreeCtrl* tree, const std::vector<std::string>& path, int button) {
  const wxPoint p = TreeItemPoint(tree, path);
  if (p.x >= 0) Click(p, button);
}

wxPoint User::ListRowPoint(wxListCtrl* list, int row) {
  const wxPoint p = OnUi([&] {
    list->EnsureVisible(row);
    list->Update();
    wxRect rect;
    if (!list->GetItemRect(row, rect, wxLIST_RECT_BOUNDS)) return wxPoint(-1, -1);
    const wxPoint inside(rect.x + 12, rect.y + rect.height / 2);
    if (!wxRect(list->GetClientSize()).Contains(inside)) return wxPoint(-1, -1);
    return list->ClientToScreen(inside);
  });
  if (p.x < 0) ADD_FAILURE() << "list row " << row << " is not on the screen";
  return p;
}

void User::ClickListRow(wxListCtrl* list, int row, int button) {
  const wxPoint p = ListRowPoint(list, row);
  if (p.x >= 0) Click(p, button);
}

void User::ClickTool(wxToolBar* bar, int id) {
  const wxPoint p = OnUi([&] {
    const int pos = bar->GetToolPos(id);
    if (pos < 0 || !bar->IsShownOnScreen()) return wxPoint(-1, -1);
    GtkToolItem* item = gtk_toolbar_get_nth_item(bar->GTKGetToolbar(), pos);
    return WidgetCentre(GTK_WIDGET(item));
  });
  if (p.x < 0) {
    ADD_FAILURE() << "toolbar button " << id << " is not on the screen";
    return;
  }
  Click(p);
}

void User::ChooseMenu(wxFrame* frame, const std::string& title, const std::string& item) {
  const wxPoint head = OnUi([&] {
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; bar != nullptr && i < bar->GetMenuCount(); ++i) {
      if (Plain(bar->GetMenuLabel(i)).utf8_string() == title) return WidgetCentre(bar->GetMenu(i)->m_owner);
    }
    return wxPoint(-1, -1);
  });
  if (head.x < 0) {
    ADD_FAILURE() << "no menu " << title;
    return;
  }
  Click(head);
  ChoosePopupItem(item);
}

wxPoint User::WaitForPopupItem(const std::string& item) {
  wxPoint p(-1, -1);
  WaitFor([&] {
    ForEachPopupItem([&](GtkWidget* w) {
      if (MenuItemText(w) == item) p = WidgetCentre(w);
    });
    return p.x >= 0;
  }, "menu item " + item);
  return p;
}

void User::ChoosePopupItem(const std::string& item) {
  const wxPoint p = WaitForPopupItem(item);
  if (p.x < 0) {
    // Say what was on the screen instead.
    const std::string shown = OnUi([] {
      std::string all;
      GList* tops = gtk_window_list_toplevels();
      for (GList* t = tops; t != nullptr; t = t->next) {
        GtkWidget* top = GTK_WIDGET(t->data);
        if (!gtk_widget_get_mapped(top)) continue;
        std::vector<GtkWidget*> items;
        CollectMenuItems(top, items);
        for (GtkWidget* w : items) all += "[" + MenuItemText(w) + "]";
      }
      g_list_free(tops);
      return all;
    });
    ADD_FAILURE() << "menu items on the screen: " << shown;
    return;
  }
  // GTK takes a release within half a second of a menu's opening for the
  // end of the click that opened it, not for a choice, as the list's menu
  // opens on the right button's release: the hand rests on the item first.
  MoveTo(p);
  Pause(600);
  Click(p);
}

void User::HoverPopupItem(const std::string& item) {
  const wxPoint p = WaitForPopupItem(item);
  if (p.x < 0) return;
  // GTK takes an item under a pointer that has just arrived only with a
  // motion over it.
  MoveTo(p - wxPoint(3, 0));
  MoveTo(p);
  Settle();
}

std::vector<User::MenuItemState> User::PopupItems() {
  return OnUi([] {
    std::vector<MenuItemState> states;
    ForEachPopupItem([&states](GtkWidget* w) {
      if (GTK_IS_SEPARATOR_MENU_ITEM(w)) return;
      const bool checked = GTK_IS_CHECK_MENU_ITEM(w) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w));
      states.push_back({MenuItemText(w), gtk_widget_is_sensitive(w) != 0, checked});
    });
    return states;
  });
}

GtkWindow* ShownFileDialog() {
  GtkWindow* shown = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t != nullptr; t = t->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(t->data) && gtk_widget_get_mapped(GTK_WIDGET(t->data))) shown = GTK_WINDOW(t->data);
  }
  g_list_free(tops);
  return shown;
}

namespace {

// The text field of the file dialog that has the keyboard (the name field
// of a save, the location field of an open), or null.
GtkEntry* FocusedFileDialogEntry() {
  GtkWindow* dialog = ShownFileDialog();
  GtkWidget* focus = dialog != nullptr ? gtk_window_get_focus(dialog) : nullptr;
  return focus != nullptr && GTK_IS_ENTRY(focus) && gtk_widget_is_visible(focus) ? GTK_ENTRY(focus) : nullptr;
}

// Whether the file dialog shows the busy pointer, which GTK sets while it
// looks at a name it was given (whether the folder and file exist).
bool FileDialogBusy() {
  GtkWindow* dialog = ShownFileDialog();
  GdkWindow* window = dialog != nullptr ? gtk_widget_get_window(GTK_WIDGET(dialog)) : nullptr;
  return window != nullptr && gdk_window_get_cursor(window) != nullptr;
}

// Whether a box or dialog stands over the file dialog (an overwrite
// question, a message of GTK's).
bool QuestionOverFileDialog() {
  GtkWindow* file_dialog = ShownFileDialog();
  bool shown = false;
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t != nullptr; t = t->next) {
    if (GTK_IS_DIALOG(t->data) && GTK_WINDOW(t->data) != file_dialog && gtk_widget_get_mapped(GTK_WIDGET(t->data)))
      shown = true;
  }
  g_list_free(tops);
  return shown;
}

}  // namespace

bool FileDialogShown() { return ShownFileDialog() != nullptr; }

void User::WaitForFileDialog() {
  // A user types once the dialog is on the screen with a field that takes
  // the keys. The dialog is modal: GTK hands it the keys that reach any
  // window of the program, whichever of them the X server sends them to.
  WaitFor([] {
    GtkWindow* dialog = ShownFileDialog();
    GdkWindow* window = dialog != nullptr ? gtk_widget_get_window(GTK_WIDGET(dialog)) : nullptr;
    return window != nullptr && gdk_window_is_viewable(window) && gtk_window_get_focus(dialog) != nullptr;
  }, "the file dialog ready for keys");
  Settle();
}

void User::CancelFileDialog() {
  // On a busy machine GTK's file dialog, active and with the keyboard, was
  // seen to let a first Escape pass (as it does a Return, above): a user who
  // sees it stay presses the key again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Key("Escape");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end && OnUi([] { return FileDialogShown(); })) Pause(20);
    if (!OnUi([] { return FileDialogShown(); })) return;
  }
  WaitFor([] { return !FileDialogShown(); }, "the file dialog closed");
}

void User::EnterFileName(const std::string& name) {
  // An open dialog shows its location field on Ctrl+L; the key hides the
  // field again when it already has the keyboard, so it is pressed only
  // when no field has it.
  if (!OnUi([] { return FocusedFileDialogEntry() != nullptr; })) {
    Key("ctrl+l");
    WaitFor([] { return FocusedFileDialogEntry() != nullptr; }, "the file dialog's location field");
  }
  Key("ctrl+a");
  Type(name);
  const auto shows_name = [&name] {
    GtkEntry* entry = FocusedFileDialogEntry();
    return entry != nullptr && gtk_entry_get_text(entry) == name;
  };
  // Return only once the field shows the whole name, as a user reads it
  // before pressing the key.
  WaitFor(shows_name, "the name " + name + " in the file dialog's field");
  // GTK's file dialog can let a Return pass unanswered when it comes soon
  // after the first characters in an empty field (the folder is still being
  // read for the field's completion): a user who sees the dialog stay, with
  // the name, no question over it and no busy pointer (GTK's sign that it is
  // still looking at the name), presses Return again.
  const auto answered = [] { return ShownFileDialog() == nullptr || QuestionOverFileDialog(); };
  for (int attempt = 0; attempt < 3; ++attempt) {
    Key("Return");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end && !OnUi(answered)) Pause(20);
    WaitFor([&] { return answered() || !FileDialogBusy(); }, "the file dialog done with the name");
    if (OnUi(answered)) return;
    if (!OnUi(shows_name)) break;
  }
  ADD_FAILURE() << "the file dialog did not take the name " << name;
}

wxWindow* User::FindNamed(const std::string& name) {
  return OnUi([&]() -> wxWindow* {
    for (wxWindow* top : wxTopLevelWindows) {
      if (wxWindow* w = FindNamedIn(top, wxString::FromUTF8(name))) return w;
    }
    return nullptr;
  });
}

wxPoint User::CentreOf(wxWindow* window) {
  return OnUi([&] {
    const wxSize size = window->GetClientSize();
    return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
  });
}

void User::ClickNamed(const std::string& name) {
  wxWindow* w = nullptr;
  WaitFor([&] {
    for (wxWindow* top : wxTopLevelWindows) {
      if ((w = FindNamedIn(top, wxString::FromUTF8(name))) != nullptr) return true;
    }
    return false;
  }, "a window named " + name);
  if (w != nullptr) Click(CentreOf(w));
}

bool User::GiveKeyboardTo(const std::string& name) {
  unsigned long xid = 0;
  WaitFor([&] {
    wxWindow* w = FindNamed(name);
    GtkWidget* widget = w != nullptr ? w->GetHandle() : nullptr;
    if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
    xid = gdk_x11_window_get_xid(window);
    return true;
  }, "the window " + name + " on the screen");
  if (xid == 0) return false;
  const auto keyboard_there = [xid] { return KeyboardIn(xid); };
  // The window may not be viewable yet when GTK counts it as mapped: as a
  // window manager does, ask again until the X server has given it the
  // keyboard.
  for (int attempt = 0; attempt < 50; ++attempt) {
    Run({"windowfocus", std::to_string(xid)});
    Settle();
    if (OnUi(keyboard_there)) return true;
    Pause(50);
  }
  return WaitFor(keyboard_there, "the keyboard in " + name);
}

bool User::KeyboardInWindow(const std::string& name) {
  const unsigned long xid = TopXid(*this, name);
  return xid != 0 && OnUi([xid] { return ui_test::KeyboardIn(xid); });
}

void User::WaitForMainWindow() {
  unsigned long xid = 0;
  WaitFor([&xid] {
    wxWindow* top = wxTheApp->GetTopWindow();
    if (top == nullptr || !top->IsShown()) return true;  // a test without the window
    GdkWindow* window = gtk_widget_get_window(top->GetHandle());
    if (window == nullptr || !gdk_window_is_viewable(window) || !GDK_IS_X11_WINDOW(window)) return false;
    xid = gdk_x11_window_get_xid(window);
    return true;
  }, "the main window on the screen");
  if (xid == 0 || !WindowManagerRunning()) return;
  // A window manager places the window in its own time, and gives no
  // keyboard to a window that a program opened without a user's action: the
  // user activates it, as by a click on its title.
  const auto keyboard_there = [xid] { return KeyboardIn(xid); };
  for (int attempt = 0; attempt < 50 && !OnUi(keyboard_there); ++attempt) {
    Run({"windowactivate", std::to_string(xid)});
    Settle();
    Pause(50);
  }
  WaitFor(keyboard_there, "the keyboard in the main window");
  Settle();
}

bool User::WindowManagerRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool running = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 count == 1;
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return running;
}

void User::CloseBox(const std::string& name) {
  unsigned long xid = 0;
  WaitFor([&] { return (xid = TopXid(*this, name)) != 0; }, "the window " + name + " on the screen");
  if (xid == 0) return;
  const bool wm = WindowManagerRunning();
  OnUi([xid, wm] {
    Display* display = XDisplay();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.format = 32;
    if (wm) {
      // As a pager or a taskbar asks the window manager to close a window.
      e.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
      e.xclient.data.l[0] = CurrentTime;
      e.xclient.data.l[1] = 2;  // from a user's tool
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &e);
    } else {
      e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, xid, False, NoEventMask, &e);
    }
    XFlush(display);
  });
  Settle();
}

bool User::AsksForCloseBox(const std::string& name) {
  unsigned long xid = 0;
  WaitFor([&] { return (xid = TopXid(*this, name)) != 0; }, "the window " + name + " on the screen");
  if (xid == 0) return false;
  return OnUi([xid] {
    Display* display = XDisplay();
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool close = true;  // no hints: the window manager's defaults, a close box among them
    if (XGetWindowProperty(display, xid, hints, 0, 5, False, hints, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count >= 2) {
      const auto* words = reinterpret_cast<const unsigned long*>(data);
      const unsigned long kFunctionsGiven = 1, kAll = 1, kClose = 32;
      // With "all" set the functions named are those left out.
      if ((words[0] & kFunctionsGiven) != 0) close = ((words[1] & kAll) != 0) != ((words[1] & kClose) != 0);
    }
    if (data != nullptr) XFree(data);
    return close;
  });
}

std::vector<std::string> User::AllowedActions(const std::string& name) {
  unsigned long xid = 0;
  WaitFor([&] { return (xid = TopXid(*this, name)) != 0; }, "the window " + name + " on the screen");
  std::vector<std::string> actions;
  if (xid == 0) return actions;
  return OnUi([xid] {
    std::vector<std::string> names;
    Display* display = XDisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* text = XGetAtomName(display, atoms[i]);
        if (text != nullptr) names.emplace_back(text);
        if (text != nullptr) XFree(text);
      }
    }
    if (data != nullptr) XFree(data);
    return names;
  });
}

std::string User::FocusedControl(const std::string& name) {
  return OnUi([&] {
    wxWindow* w = FindNamed(name);
    if (w == nullptr) return std::string("<no window ") + name + ">";
    wxWindow* top = wxGetTopLevelParent(w);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    if (focus == nullptr) return std::string("<none>");
    // The innermost named control that holds GTK's focus widget (a combo's
    // focus is in an edit of its own).
    std::string found = "<unnamed>";
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
      for (wxWindow* child : parent->GetChildren()) {
        GtkWidget* widget = child->GetHandle();
        if (widget == nullptr || (widget != focus && !gtk_widget_is_ancestor(focus, widget))) continue;
        const wxString n = child->GetName();
        if (n != wxTextCtrlNameStr && n != "comboCtrl" && n != wxPanelNameStr) found = n.utf8_string();
        walk(child);
      }
    };
    walk(top);
    return found;
  });
}

void RunAsUser(const std::function<void(User&)>& script) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the input tests need an X server";
  g_realModals = true;
  wxEventLoop loop;
  std::atomic<bool> done{false};
  std::atomic<bool> exited{false};
  std::thread user([&] {
    User u;
    u.WaitForMainWindow();
    script(u);
    done = true;
    wxTheApp->CallAfter([&loop] {
      // A dialog the script left open ends with Cancel, so the loop can end.
      for (wxWindow* top : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog != nullptr && dialog->IsModal()) {
          ADD_FAILURE() << "a dialog was left open: " << dialog->GetTitle().utf8_string();
          // As its Cancel button would: a dialog with work under way (the
          // transfer dialog) ends that work first and then closes itself.
          if (wxWindow* button = dialog->FindWindow(wxID_CANCEL)) {
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(button);
            button->ProcessWindowEvent(cancel);
          } else {
            dialog->EndModal(wxID_CANCEL);
          }
        }
      }
      loop.ScheduleExit();
    });
    wxWakeUpIdle();
    // A window that never lets its loop end would hang the whole run.
    for (int i = 0; i < 600 && !exited; ++i) Pause(100);
    if (!exited) User::Hung();
  });
  loop.Run();
  exited = true;
  user.join();
  g_realModals = false;
  // Whatever the last actions left queued is handled before the test reads.
  wxTheApp->ProcessPendingEvents();
  (void)done;
}

}  // namespace ui_test
