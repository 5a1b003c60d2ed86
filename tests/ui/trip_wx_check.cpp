// Preloaded into the editor by wx_check_test.sh: on SIGUSR1 a wx check
// fails once on the window's thread, from the main loop, as a wx call that a
// program got wrong fails there.
#include <glib-unix.h>
#include <signal.h>

#include <wx/debug.h>

namespace {

gboolean Trip(gpointer) {
  wxFAIL_MSG("tripped on purpose by the test");
  return G_SOURCE_CONTINUE;
}

__attribute__((constructor)) void Arm() { g_unix_signal_add(SIGUSR1, Trip, nullptr); }

}  // namespace
