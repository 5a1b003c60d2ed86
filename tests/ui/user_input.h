#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/thread.h>

typedef struct _GtkWindow GtkWindow;
class wxFrame;
class wxListCtrl;
class wxToolBar;
class wxTreeCtrl;
class wxWindow;

namespace ui_test {

// A user at the keyboard and the mouse. Every action goes through the X
// server (xdotool sends real X events), so routing, enabling, focus and
// sensitivity all take part as they do for a person; nothing calls a handler
// directly. The user runs on a thread of its own while the user-interface
// thread runs the event loop, so menus, modal dialogs and the file dialog
// open and close as they would in the program. What the user sees is read
// on the user-interface thread through OnUi.
// GTK's file dialog on the screen, or null, and whether one is; on the
// window's thread.
GtkWindow* ShownFileDialog();
bool FileDialogShown();

class User {
 public:
  // Runs fn on the user-interface thread and returns its result (at once
  // when called there, as from a condition of WaitFor).
  template <class F>
  auto OnUi(F fn) -> decltype(fn());

  // Waits until cond, read on the user-interface thread, holds; a failure
  // naming what when it does not within timeout_ms.
  bool WaitFor(const std::function<bool()>& cond, const std::string& what, int timeout_ms = 15000);
  // Lets the user-interface thread run its queued events and an idle pass.
  void Settle();

  // Mouse actions at screen positions.
  void MoveTo(wxPoint screen);
  void Click(wxPoint screen, int button = 1);
  void DoubleClick(wxPoint screen);
  // Clicks where the pointer is, without moving it.
  void ClickHere(int button = 1);
  // Moves to screen and clicks there in one go, as a hand that clicks while
  // it arrives: the X server takes the press before the program has seen
  // the move.
  void ClickOnArrival(wxPoint screen, int button = 1);
  // Presses a button at from, moves to to in steps, releases it there.
  void Drag(wxPoint from, wxPoint to, int button = 1);
  // The halves of a drag, for what a user does between them: presses a
  // button at from and moves to to in steps; releases a button where the
  // mouse is.
  void DragTo(wxPoint from, wxPoint to, int button = 1);
  void Release(int button = 1);

  // Keys in xdotool's names ("ctrl+s", "Return", "shift+F10", "Escape").
  void Key(const std::string& keys);
  // Keys as Key sends them, but with what is held kept down (Key releases
  // it first): a key during a drag.
  void KeyWhileHolding(const std::string& keys);
  // Holds keys (xdotool names) while fn runs: Ctrl or Shift with a click.
  void WithKeysDown(const std::vector<std::string>& keys, const std::function<void()>& fn);
  // Types text into the focused field.
  void Type(const std::string& text);

  // Clicks a tree item given by its texts from a root down ("Satellites",
  // "Astra", "10744"), opening the branches on the way with their buttons.
  void ClickTreeItem(wxTreeCtrl* tree, const std::vector<std::string>& path, int button = 1);
  // The screen point in the middle of a tree item's text.
  wxPoint TreeItemPoint(wxTreeCtrl* tree, const std::vector<std::string>& path);
  // Clicks a row of a list (scrolled into view first), in its first column.
  void ClickListRow(wxListCtrl* list, int row, int button = 1);
  wxPoint ListRowPoint(wxListCtrl* list, int row);
  // Clicks a toolbar button.
  void ClickTool(wxToolBar* bar, int id);
  // Opens a menu of the frame's menu bar by its title and clicks the item
  // with the label (mnemonics and accelerators left out: "Open...").
  void ChooseMenu(wxFrame* frame, const std::string& title, const std::string& item);
  // Clicks an item of the popup menu that is open now (a context menu).
  void ChoosePopupItem(const std::string& item);
  // Rests the pointer on an item of the popup menu that is open now, which
  // highlights it (a sub-menu's item opens the sub-menu).
  void HoverPopupItem(const std::string& item);
  // The items of the popup menus on the screen now, as they are shown.
  struct MenuItemState {
    std::string text;
    bool enabled = false;
    bool checked = false;
  };
  std::vector<MenuItemState> PopupItems();
  // Waits until GTK's file dialog is on the screen and ready for keys.
  void WaitForFileDialog();
  // Closes the file dialog on the screen with Escape, again where GTK lets
  // the key pass, and waits until it is gone.
  void CancelFileDialog();
  // Types a file name into the file dialog on the screen (its name field,
  // or the location field Ctrl+L shows) in place of what stands there, and
  // takes it with Return once the field shows it.
  void EnterFileName(const std::string& name);
  // Clicks a control of the window named with SetName, searched among all
  // top-level windows (dialogs included).
  void ClickNamed(const std::string& name);
  // What a window manager does for a new window: gives the keyboard to the
  // top-level window of the window named with SetName (the X server's input
  // focus), without a click into any of its fields. True once the X server
  // sends the keyboard's input to that window.
  bool GiveKeyboardTo(const std::string& name);
  // Whether the X server sends the keyboard's input to the top-level window
  // of the window named with SetName now.
  bool KeyboardInWindow(const std::string& name);
  // Waits until the main window is on the screen and, under a window
  // manager, has been placed and given the keyboard. RunAsUser does this
  // before its script.
  void WaitForMainWindow();
  // Whether a window manager runs on the display (it names itself on the
  // root window, as EWMH asks).
  static bool WindowManagerRunning();
  // Asks for the window named with SetName to close as its close box does:
  // through the window manager when one runs (which refuses when the window
  // offers no close), else with the close message a window manager sends.
  void CloseBox(const std::string& name);
  // Whether that window asks the window manager for a close box (its
  // _MOTIF_WM_HINTS, which GTK writes).
  bool AsksForCloseBox(const std::string& name);
  // The actions the window manager allows on that window
  // (_NET_WM_ALLOWED_ACTIONS, e.g. "_NET_WM_ACTION_CLOSE").
  std::vector<std::string> AllowedActions(const std::string& name);
  // The name of the control of that window to which GTK hands the keyboard's
  // input.
  std::string FocusedControl(const std::string& name);
  // A window named with SetName in any top-level window, or null.
  wxWindow* FindNamed(const std::string& name);
  // The screen point in the middle of a window.
  wxPoint CentreOf(wxWindow* window);

  // Ends the test program when the user-interface thread stops answering:
  // a hung window would otherwise hang the whole run.
  static void Hung();

 private:
  // The centre of a shown popup menu's item, once it is on the screen;
  // (-1, -1) when it does not come.
  wxPoint WaitForPopupItem(const std::string& item);
  void Run(const std::vector<std::string>& args);
  void Post(std::function<void()> fn);
};

// A user's double-click time in GTK's settings for as long as it lives:
// with a long one, presses seconds apart still make a double click, as the
// quickest hand's do with the default.
class DoubleClickTime {
 public:
  DoubleClickTime(User& u, int ms);
  ~DoubleClickTime();
  DoubleClickTime(const DoubleClickTime&) = delete;
  DoubleClickTime& operator=(const DoubleClickTime&) = delete;

 private:
  User& u_;
  int old_ms_ = 0;
};

// Runs script as the user while this thread, the user-interface thread,
// runs the event loop; returns when the script has ended. Real modal dialogs
// are shown meanwhile (the test program's hook lets them through), and any
// still open at the end are closed with Cancel.
void RunAsUser(const std::function<void(User&)>& script);

// Whether real modal dialogs may be shown now (inside RunAsUser).
bool RealModalsAllowed();

template <class F>
auto User::OnUi(F fn) -> decltype(fn()) {
  using R = decltype(fn());
  if (wxThread::IsMain()) return fn();
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
  std::future<R> result = task->get_future();
  Post([task] { (*task)(); });
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) Hung();
  return result.get();
}

}  // namespace ui_test
