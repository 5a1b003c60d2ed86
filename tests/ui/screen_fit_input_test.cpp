// The main window on a screen smaller than its first size, with a large
// font: CTest runs these on 1024x600 under openbox and on 800x600 without a
// window manager, with GTK's font set to "Sans 16" (tests/ui/with_gtk_font.sh).
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <wx/display.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/command_ids.h"

namespace {

// These tests need a small screen and a large font, as CTest gives them.
constexpr const char* kHowToRun =
    "run as CTest runs it: xvfb-run -a -s '-screen 0 800x600x24' tests/ui/with_gtk_font.sh 'Sans 16' "
    "build/tests/ui/ui_tests --gtest_filter='ScreenFitInput.*' (or ctest -R ui_tests_small_screen)";

using ui_test::RunAsUser;
using ui_test::User;

// The window's rectangle on the screen as the X server has it, with the
// window manager's frame around it where one draws a frame.
wxRect OnScreen(GdkWindow* window) {
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return {};
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const Window xid = gdk_x11_window_get_xid(window);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xid, &attributes) == 0) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  wxRect rect(x, y, attributes.width, attributes.height);
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (XGetWindowProperty(display, xid, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success && data != nullptr) {
    if (count == 4 && format == 32) {
      const long* e = reinterpret_cast<const long*>(data);
      rect = wxRect(rect.x - static_cast<int>(e[0]), rect.y - static_cast<int>(e[2]),
                    rect.width + static_cast<int>(e[0] + e[1]), rect.height + static_cast<int>(e[2] + e[3]));
    }
    XFree(data);
  }
  return rect;
}

wxRect OnScreen(wxWindow* top) { return OnScreen(gtk_widget_get_window(top->GetHandle())); }

// The screen the window is on.
wxRect ScreenOf(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  return wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetGeometry();
}

bool Within(const wxRect& inner, const wxRect& outer) {
  return !inner.IsEmpty() && outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

std::string Text(const wxRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
         std::to_string(r.y);
}

TEST(ScreenFitInput, TheWindowAndItsStatusBarLieWithinTheScreen) {
  ui_test::SessionFixture f;
  ASSERT_TRUE(f.Start(ui_test::WriteDatabase(f.dir.file("small.qcf"), ui_test::SmallDatabase())));
  MainFrame* frame = f.frame();
  RunAsUser([&](User& u) {
    const wxRect screen = u.OnUi([frame] { return ScreenOf(frame); });
    ASSERT_TRUE(screen.width < kFirstWidth || screen.height < kFirstHeight)
        << "the screen (" << Text(screen) << ") must be smaller than the window's first size; " << kHowToRun;
    // The window manager places the window and draws its frame in its own
    // time: the test waits for a frame that lies within the screen, and
    // then asks the X server once more.
    u.WaitFor([&] { return Within(OnScreen(frame), screen); }, "the window within the screen", 5000);
    u.Settle();
    const wxRect window = u.OnUi([frame] { return OnScreen(frame); });
    EXPECT_TRUE(Within(window, screen)) << "window " << Text(window) << ", screen " << Text(screen);
    const wxRect bar = u.OnUi([frame] { return frame->GetStatusBar()->GetScreenRect(); });
    EXPECT_TRUE(Within(bar, screen)) << "status bar " << Text(bar) << ", screen " << Text(screen);
    EXPECT_TRUE(Within(bar, window)) << "status bar " << Text(bar) << ", window " << Text(window);
  });
}

TEST(ScreenFitInput, TheStatusPanesShowTheirWholeTextsInALargeFont) {
  ui_test::SessionFixture f;
  ASSERT_TRUE(f.Start(ui_test::WriteDatabase(f.dir.file("small.qcf"), ui_test::SmallDatabase())));
  MainFrame* frame = f.frame();
  wxStatusBar* bar = frame->GetStatusBar();
  ASSERT_GE(bar->GetFont().GetPointSize(), 16) << "GTK's font must be set to 16 points; " << kHowToRun;
  RunAsUser([&](User& u) {
    // An edit by the keyboard: the first row deleted.
    u.ClickListRow(frame->GetRightPane()->list(), 0);
    u.Key("Delete");
    u.WaitFor([&] { return bar->GetStatusText(PANE_OVR) == "OVR"; }, "OVR in its pane");
    // The panes are drawn anew; drawing marks a pane whose text it cut.
    u.OnUi([bar] {
      bar->Refresh();
      bar->Update();
      return true;
    });
    u.Settle();
    for (const int pane : {int{PANE_OVR}, int{PANE_COUNT}}) {
      const auto [text, width, needed, cut] = u.OnUi([bar, pane] {
        wxRect rect;
        bar->GetFieldRect(pane, rect);
        const wxString shown = bar->GetStatusText(pane);
        // The text stands two pixels inside the pane on each side.
        return std::make_tuple(shown.utf8_string(), rect.width, bar->GetTextExtent(shown).GetWidth() + 4,
                               bar->GetField(pane).IsEllipsized());
      });
      SCOPED_TRACE(text);
      EXPECT_FALSE(text.empty());
      EXPECT_FALSE(cut) << "drawn cut short";
      EXPECT_GE(width, needed) << "the pane's width against the text's";
    }
  });
}

// GTK's file dialog on the screen: its window, and its accept button
// (Open, Save) in screen coordinates; empty rectangles while none is shown.
struct FileDialogPlace {
  wxRect window;
  wxRect accept;
  wxSize least;  // the least size GTK gives the dialog's contents
};

FileDialogPlace ShownFileDialogPlace() {
  FileDialogPlace place;
  GtkWidget* dialog = GTK_WIDGET(ui_test::ShownFileDialog());
  if (dialog == nullptr) return place;
  place.window = OnScreen(gtk_widget_get_window(dialog));
  GtkRequisition least{};
  gtk_widget_get_preferred_size(dialog, &least, nullptr);
  place.least = wxSize(least.width, least.height);
  GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  if (accept != nullptr && gtk_widget_get_mapped(accept)) {
    GtkAllocation a{};
    gtk_widget_get_allocation(accept, &a);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(accept, dialog, 0, 0, &x, &y);
    // From the dialog's own corner: the window manager's frame lies around it.
    GdkWindow* window = gtk_widget_get_window(dialog);
    int origin_x = 0, origin_y = 0;
    gdk_window_get_origin(window, &origin_x, &origin_y);
    place.accept = wxRect(origin_x + x, origin_y + y, a.width, a.height);
  }
  return place;
}

// The file dialog lies within the screen with its button; where even the
// least size of its contents is larger than the screen, it has that size,
// its top left corner on the screen and at least part of its button.
bool FitsTheScreen(const FileDialogPlace& p, const wxRect& screen) {
  if (p.least.x <= screen.width && p.least.y <= screen.height)
    return Within(p.window, screen) && Within(p.accept, screen);
  const wxSize most(std::max(screen.width, p.least.x), std::max(screen.height, p.least.y));
  return screen.Contains(p.window.GetTopLeft()) && p.window.width <= most.x && p.window.height <= most.y &&
         p.accept.Intersects(screen);
}

// Open, Save As and the text export each bring up GTK's file dialog, which
// sizes itself from its font and would reach past a small screen: each one
// lies within the screen, with its Open or Save button on it. Where even the
// least size of its contents is larger than the screen (800 pixels wide with
// a 16-point font), it has that size, its top left corner on the screen and
// at least part of its button.
TEST(ScreenFitInput, EachFileDialogLiesWithinTheScreenWithItsButton) {
  ui_test::SessionFixture f;
  ASSERT_TRUE(f.Start(ui_test::WriteDatabase(f.dir.file("small.qcf"), ui_test::SmallDatabase())));
  f.UseRealDialogs();
  MainFrame* frame = f.frame();
  RunAsUser([&](User& u) {
    const wxRect screen = u.OnUi([frame] { return ScreenOf(frame); });
    ASSERT_TRUE(screen.width < kFirstWidth || screen.height < kFirstHeight) << kHowToRun;
    wxToolBar* bar = u.OnUi([frame] { return frame->GetToolBar(); });
    struct Road {
      const char* what;
      std::function<void()> open;
    };
    const Road roads[] = {
        {"Open", [&] { u.Key("ctrl+o"); }},
        {"Save As", [&] { u.ChooseMenu(frame, "File", "Save As..."); }},
        {"the text export", [&] { u.ClickTool(bar, ID_CONVERT_TO_TEXT); }},
    };
    for (const Road& road : roads) {
      SCOPED_TRACE(road.what);
      road.open();
      u.WaitForFileDialog();
      // GTK sizes the dialog and the window manager frames it in their own
      // time: the test waits for a place within the screen, then reads it
      // once more.
      const auto fits = [&screen](const FileDialogPlace& p) { return FitsTheScreen(p, screen); };
      u.WaitFor([&] { return fits(ShownFileDialogPlace()); }, "the file dialog within the screen", 5000);
      u.Settle();
      const FileDialogPlace place = u.OnUi([] { return ShownFileDialogPlace(); });
      EXPECT_TRUE(fits(place)) << "dialog " << Text(place.window) << ", its button " << Text(place.accept)
                               << ", its least size " << place.least.x << "x" << place.least.y << ", screen "
                               << Text(screen);
      u.CancelFileDialog();
    }
  });
}

// Once the file dialog has lain within the screen, its place is the user's:
// moved half off the screen (by its title bar under a window manager, else
// as a tool moves a window), it stays there, and the next size GTK gives it
// does not bring it back. On a screen lower than the least height of its
// contents too, where GTK keeps it at that height.
TEST(ScreenFitInput, TheFileDialogStaysWhereTheUserMovesIt) {
  ui_test::SessionFixture f;
  ASSERT_TRUE(f.Start(ui_test::WriteDatabase(f.dir.file("small.qcf"), ui_test::SmallDatabase())));
  f.UseRealDialogs();
  MainFrame* frame = f.frame();
  RunAsUser([&](User& u) {
    const wxRect screen = u.OnUi([frame] { return ScreenOf(frame); });
    ASSERT_TRUE(screen.width < kFirstWidth || screen.height < kFirstHeight) << kHowToRun;
    u.Key("ctrl+o");
    u.WaitForFileDialog();
    ASSERT_TRUE(u.WaitFor([&] { return FitsTheScreen(ShownFileDialogPlace(), screen); },
                          "the file dialog within the screen", 5000));
    u.Settle();
    const wxRect fitted = u.OnUi([] { return ShownFileDialogPlace().window; });
    // Half of it beyond the screen's right edge.
    const int to_x = screen.GetRight() + 1 - fitted.width / 2;
    if (User::WindowManagerRunning()) {
      const wxPoint title(fitted.x + fitted.width / 3, fitted.y + 8);
      u.Drag(title, {title.x + to_x - fitted.x, title.y});
    } else {
      u.OnUi([&] {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(ui_test::ShownFileDialog()));
        XMoveWindow(GDK_WINDOW_XDISPLAY(window), gdk_x11_window_get_xid(window), to_x, fitted.y);
        XFlush(GDK_WINDOW_XDISPLAY(window));
        return true;
      });
    }
    // A window manager may hold a window back a little at the screen's edge.
    const auto moved = [&] { return ShownFileDialogPlace().window.x >= to_x - 40; };
    EXPECT_TRUE(u.WaitFor(moved, "the file dialog half off the screen", 5000))
        << "fitted at " << Text(fitted) << ", now " << Text(u.OnUi([] { return ShownFileDialogPlace().window; }));
    // A new size from GTK, as its contents change: one pixel narrower.
    u.OnUi([] {
      GtkWindow* dialog = ui_test::ShownFileDialog();
      int width = 0, height = 0;
      gtk_window_get_size(dialog, &width, &height);
      gtk_window_resize(dialog, width - 1, height);
      return true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    u.Settle();
    const wxRect now = u.OnUi([] { return ShownFileDialogPlace().window; });
    EXPECT_TRUE(u.OnUi(moved)) << "fitted at " << Text(fitted) << ", moved to x " << to_x << ", then at "
                               << Text(now);
    u.CancelFileDialog();
  });
}

}  // namespace
