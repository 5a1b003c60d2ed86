// What a desktop sets up on an X screen, for the window tests:
//   fake_desktop [--panel HEIGHT] [--frames TITLE_HEIGHT]
// --panel puts a panel of that height along the top of the screen: a dock
// window with its _NET_WM_STRUT_PARTIAL, and the work area that a desktop
// derives from it (_NET_WORKAREA). Without --frames nothing places or frames
// windows: there is no window manager.
// --frames is a window manager that frames each window with a title bar of
// that height (and _NET_FRAME_EXTENTS) and otherwise takes every request as
// it is asked: the frame's corner where the window asks to be, the window's
// size as asked, nothing kept on the screen. It gives the keyboard to each
// window it maps and to one a program activates.
// Either way the EWMH check window says who keeps the desktop's properties.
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

// The EWMH check window and the desktop's properties, the work area below a
// panel of the given height.
void PublishDesktop(Display* display, Window root, int panel, int width, int height, bool frames) {
  const Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  SetWindows(display, check, "_NET_SUPPORTING_WM_CHECK", check);
  XChangeProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>("fake_desktop"), 12);
  SetWindows(display, root, "_NET_SUPPORTING_WM_CHECK", check);
  std::vector<const char*> supported = {"_NET_WORKAREA", "_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP"};
  if (frames) supported.push_back("_NET_ACTIVE_WINDOW");
  SetAtoms(display, root, "_NET_SUPPORTED", supported);
  SetCardinals(display, root, "_NET_NUMBER_OF_DESKTOPS", {1});
  SetCardinals(display, root, "_NET_CURRENT_DESKTOP", {0});
  SetCardinals(display, root, "_NET_WORKAREA", {0, panel, width, height - panel});
}

void AddPanel(Display* display, Window root, int panel, int width) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  const Window dock = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(panel), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWBackPixel, &attributes);
  SetAtoms(display, dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
  // left, right, top, bottom, then the start and end of each edge's part.
  SetCardinals(display, dock, "_NET_WM_STRUT_PARTIAL", {0, 0, panel, 0, 0, 0, 0, 0, 0, width - 1, 0, 0});
  SetCardinals(display, dock, "_NET_WM_STRUT", {0, 0, panel, 0});
  XMapWindow(display, dock);
}

// The window manager of --frames: client window to its frame.
class Framer {
 public:
  Framer(Display* display, Window root, int title) : display_(display), root_(root), title_(title) {
    XSelectInput(display_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
  }

  void Run() {
    for (;;) {
      XEvent e;
      XNextEvent(display_, &e);
      switch (e.type) {
        case MapRequest: Manage(e.xmaprequest.window); break;
        case ConfigureRequest: Configure(e.xconfigurerequest); break;
        case UnmapNotify: Unmanage(e.xunmap.window, false); break;
        case DestroyNotify: Unmanage(e.xdestroywindow.window, true); break;
        case ClientMessage:
          if (e.xclient.message_type == XInternAtom(display_, "_NET_ACTIVE_WINDOW", False)) Focus(e.xclient.window);
          break;
        default: break;
      }
    }
  }

 private:
  struct Client {
    Window window;
    Window frame;
  };

  Client* Find(Window window) {
    for (Client& c : clients_)
      if (c.window == window) return &c;
    return nullptr;
  }

  void Focus(Window window) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display_, window, &a) != 0 && a.map_state == IsViewable)
      XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  }

  void Manage(Window window) {
    if (Find(window) == nullptr) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display_, window, &a) == 0) return;
      // The frame's corner where the window asked to be (north-west
      // gravity), the window below the title bar.
      const Window frame = XCreateSimpleWindow(display_, root_, a.x, a.y, static_cast<unsigned>(a.width),
                                               static_cast<unsigned>(a.height + title_), 0, 0,
                                               WhitePixel(display_, DefaultScreen(display_)));
      XSelectInput(display_, frame, SubstructureRedirectMask | SubstructureNotifyMask);
      XAddToSaveSet(display_, window);
      XReparentWindow(display_, window, frame, 0, title_);
      SetCardinals(display_, window, "_NET_FRAME_EXTENTS", {0, 0, title_, 0});
      const long state[2] = {1, 0};  // NormalState
      const Atom wm_state = XInternAtom(display_, "WM_STATE", False);
      XChangeProperty(display_, window, wm_state, wm_state, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(state), 2);
      XMapWindow(display_, frame);
      clients_.push_back({window, frame});
      SendPlace(window, frame);
    }
    XMapWindow(display_, window);
    XSync(display_, False);
    Focus(window);
  }

  // Tells the window where it lies on the screen, as ICCCM asks of a window
  // manager that moved its frame.
  void SendPlace(Window window, Window frame) {
    XWindowAttributes f{}, a{};
    if (XGetWindowAttributes(display_, frame, &f) == 0 || XGetWindowAttributes(display_, window, &a) == 0) return;
    XEvent notify{};
    notify.xconfigure.type = ConfigureNotify;
    notify.xconfigure.event = window;
    notify.xconfigure.window = window;
    notify.xconfigure.x = f.x;
    notify.xconfigure.y = f.y + title_;
    notify.xconfigure.width = a.width;
    notify.xconfigure.height = a.height;
    notify.xconfigure.above = None;
    XSendEvent(display_, window, False, StructureNotifyMask, &notify);
  }

  void Configure(const XConfigureRequestEvent& r) {
    Client* c = Find(r.window);
    if (c == nullptr) {
      XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
      XConfigureWindow(display_, r.window, static_cast<unsigned>(r.value_mask), &changes);
      return;
    }
    XWindowAttributes f{}, a{};
    XGetWindowAttributes(display_, c->frame, &f);
    XGetWindowAttributes(display_, c->window, &a);
    const int x = (r.value_mask & CWX) != 0 ? r.x : f.x;
    const int y = (r.value_mask & CWY) != 0 ? r.y : f.y;
    const int w = (r.value_mask & CWWidth) != 0 ? r.width : a.width;
    const int h = (r.value_mask & CWHeight) != 0 ? r.height : a.height;
    XMoveResizeWindow(display_, c->frame, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h + title_));
    XMoveResizeWindow(display_, c->window, 0, title_, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(display_, False);
    SendPlace(c->window, c->frame);
  }

  void Unmanage(Window window, bool destroyed) {
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
      if (it->window != window) continue;
      if (!destroyed) {
        XWindowAttributes f{};
        XGetWindowAttributes(display_, it->frame, &f);
        XReparentWindow(display_, window, root_, f.x, f.y + title_);
        XRemoveFromSaveSet(display_, window);
      }
      XDestroyWindow(display_, it->frame);
      clients_.erase(it);
      XSync(display_, False);
      return;
    }
  }

  Display* display_;
  Window root_;
  int title_;
  std::vector<Client> clients_;
};

}  // namespace

int main(int argc, char** argv) {
  int panel = 0, frames = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--panel") == 0) {
      panel = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--frames") == 0) {
      frames = std::atoi(argv[i + 1]);
    } else {
      panel = frames = -1;
      break;
    }
  }
  if (panel < 0 || frames < 0 || argc % 2 == 0 || argc < 3) {
    std::fprintf(stderr, "usage: fake_desktop [--panel HEIGHT] [--frames TITLE_HEIGHT]\n");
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
  PublishDesktop(display, root, panel, width, height, frames > 0);
  if (panel > 0) AddPanel(display, root, panel, width);
  if (frames == 0) {
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // The windows and properties last as long as the connection.
    for (;;) pause();
  }
  Framer framer(display, root, frames);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  framer.Run();
}
