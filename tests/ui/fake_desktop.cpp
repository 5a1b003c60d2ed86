// What a desktop with a panel sets up on an X screen, for the window tests,
// without a window manager placing anything:
//   fake_desktop --panel HEIGHT
// puts a panel of that height along the top of the screen: a dock window
// with its _NET_WM_STRUT_PARTIAL, and the work area that a desktop derives
// from it (_NET_WORKAREA, with the EWMH check window that says who keeps it).
// Prints "ready" once all is set, then stays until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void SetCardinals(Display* display, Window window, const char* name, const std::vector<long>& values) {
  XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void SetWindows(Display* display, Window window, const char* name, Window value) {
  XChangeProperty(display, window, XInternAtom(display, name, False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

void SetAtoms(Display* display, Window window, const char* name, const std::vector<const char*>& values) {
  std::vector<Atom> atoms;
  for (const char* v : values) atoms.push_back(XInternAtom(display, v, False));
  XChangeProperty(display, window, XInternAtom(display, name, False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void AddPanel(Display* display, Window root, int panel, int width, int height) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = False;
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  const Window dock = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(panel), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWBackPixel, &attributes);
  SetAtoms(display, dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
  // left, right, top, bottom, then the start and end of each edge's part.
  SetCardinals(display, dock, "_NET_WM_STRUT_PARTIAL", {0, 0, panel, 0, 0, 0, 0, 0, 0, width - 1, 0, 0});
  SetCardinals(display, dock, "_NET_WM_STRUT", {0, 0, panel, 0});
  XMapWindow(display, dock);
  // The work area the strut leaves, and the check window that says a
  // desktop keeps it.
  const Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  SetWindows(display, check, "_NET_SUPPORTING_WM_CHECK", check);
  XChangeProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>("fake_desktop"), 12);
  SetWindows(display, root, "_NET_SUPPORTING_WM_CHECK", check);
  SetAtoms(display, root, "_NET_SUPPORTED", {"_NET_WORKAREA", "_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP"});
  SetCardinals(display, root, "_NET_NUMBER_OF_DESKTOPS", {1});
  SetCardinals(display, root, "_NET_CURRENT_DESKTOP", {0});
  SetCardinals(display, root, "_NET_WORKAREA", {0, panel, width, height - panel});
}

}  // namespace

int main(int argc, char** argv) {
  const int panel = argc == 3 && std::strcmp(argv[1], "--panel") == 0 ? std::atoi(argv[2]) : 0;
  if (panel <= 0) {
    std::fprintf(stderr, "usage: fake_desktop --panel HEIGHT\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "fake_desktop: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  AddPanel(display, root, panel, width, height);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  // The windows and properties last as long as the connection.
  for (;;) pause();
}
