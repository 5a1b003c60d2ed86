// map_watch [--title TITLE] [--close] [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// Starts PROGRAM and waits for the X server to map its top-level window
// (the MapNotify that the server sends to the root window's substructure
// listeners). Prints the milliseconds from just before the program was started
// to that event, with three decimals, on standard output.
//
// Without --title the first top-level window that is mapped counts; with it,
// only a window whose name (_NET_WM_NAME or WM_NAME) is TITLE at the moment
// it is mapped, so a splash or dialog of another name is passed over.
//
// Afterwards the program is ended: with --close as a user would, by asking its
// window to close (WM_DELETE_WINDOW), and map_watch then exits with the
// program's own exit status; otherwise at once with SIGTERM. A program that
// ends before its window appears, or a window that does not appear within the
// timeout (10 s unless given), is a failure (exit status 2), as is a program
// that does not end within the timeout after --close.
//
// The display is the one DISPLAY names; no window manager is needed (a window
// manager that reparents would report the map of its own frame instead).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int Usage() {
  std::fprintf(stderr, "usage: map_watch [--title TITLE] [--close] [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
  return 2;
}

// The window's name as the window manager would show it; empty when it has
// none (yet).
std::string WindowName(Display* display, Window window) {
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    std::string name(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (type == utf8) return name;
  }
  char* plain = nullptr;
  if (XFetchName(display, window, &plain) != 0 && plain != nullptr) {
    std::string name(plain);
    XFree(plain);
    return name;
  }
  return {};
}

// Waits up to timeout_ms for the child to end; its exit status, 128 + the
// signal that ended it, or -1 when it is still running.
int WaitChild(pid_t child, double timeout_ms) {
  const double end = NowMs() + timeout_ms;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 && errno != EINTR) return -1;
    if (NowMs() >= end) return -1;
    usleep(2000);
  }
}

void KillChild(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string title;
  bool have_title = false;
  bool close_window = false;
  double timeout_s = 10;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--title" && i + 1 < argc) {
      title = argv[++i];
      have_title = true;
    } else if (arg == "--close") {
      close_window = true;
    } else if (arg == "--timeout" && i + 1 < argc) {
      timeout_s = std::atof(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (i >= argc || timeout_s <= 0) return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_watch: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  // Listening is in place before the program starts, so no map is missed.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("map_watch: fork");
    return 2;
  }
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "map_watch: cannot start %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }

  const double deadline = start + timeout_s * 1000;
  Window window = None;
  double mapped = 0;
  while (window == None) {
    while (window == None && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect) continue;
      const double at = NowMs();
      if (have_title && WindowName(display, event.xmap.window) != title) continue;
      window = event.xmap.window;
      mapped = at;
    }
    if (window != None) break;
    if (WaitChild(child, 0) >= 0) {
      std::fprintf(stderr, "map_watch: %s ended before its window was shown\n", argv[i]);
      return 2;
    }
    const double left = deadline - NowMs();
    if (left <= 0) {
      std::fprintf(stderr, "map_watch: no window of %s within %.1f s\n", argv[i], timeout_s);
      KillChild(child);
      return 2;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, left < 20 ? static_cast<int>(left) + 1 : 20);
  }
  std::printf("%.3f\n", mapped - start);
  std::fflush(stdout);

  if (!close_window) {
    kill(child, SIGTERM);
    if (WaitChild(child, timeout_s * 1000) < 0) KillChild(child);
    XCloseDisplay(display);
    return 0;
  }
  // As a window manager passes on the user's close: a WM_DELETE_WINDOW
  // message to the window.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &message);
  XFlush(display);
  const int status = WaitChild(child, timeout_s * 1000);
  XCloseDisplay(display);
  if (status < 0) {
    std::fprintf(stderr, "map_watch: %s did not end after its window was closed\n", argv[i]);
    KillChild(child);
    return 2;
  }
  return status;
}
