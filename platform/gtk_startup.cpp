#include "platform/gtk_startup.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kGdkGl = "GDK_GL";
bool g_setHere = false;

// GTK 3's and GDK 3's command-line options: those that take a value, and
// the one that does not.
constexpr const char* kValueOptions[] = {"--class",     "--name",         "--display",   "--gdk-debug",
                                         "--gdk-no-debug", "--gtk-module", "--gtk-debug", "--gtk-no-debug"};
constexpr const char* kFlagOptions[] = {"--g-fatal-warnings"};

// How many arguments from argv[i] on form one of GTK's options: 0 for an
// argument of the program's own.
int GtkOptionLength(int argc, const char* const* argv, int i) {
  const char* arg = argv[i];
  for (const char* option : kFlagOptions) {
    if (std::strcmp(arg, option) == 0) return 1;
  }
  for (const char* option : kValueOptions) {
    const std::size_t n = std::strlen(option);
    if (std::strncmp(arg, option, n) != 0) continue;
    if (arg[n] == '=') return 1;
    if (arg[n] == '\0') return i + 1 < argc ? 2 : 1;
  }
  return 0;
}

}  // namespace

CommandLineParts SplitGtkOptions(int argc, const char* const* argv) {
  CommandLineParts parts;
  if (argc > 0) parts.program.emplace_back(argv[0]);
  bool options_end = false;
  for (int i = 1; i < argc;) {
    const int length = options_end ? 0 : GtkOptionLength(argc, argv, i);
    if (length == 0) {
      if (std::strcmp(argv[i], "--") == 0) options_end = true;
      parts.program.emplace_back(argv[i++]);
      continue;
    }
    for (int k = 0; k < length; ++k) parts.gtk.emplace_back(argv[i++]);
  }
  return parts;
}

bool AskGtkNotToProbeOpenGl() {
  if (std::getenv(kGdkGl) != nullptr) return false;
  g_setHere = ::setenv(kGdkGl, "disable", 0) == 0;
  return g_setHere;
}

void ForgetGtkStartSettings() {
  if (!g_setHere) return;
  ::unsetenv(kGdkGl);
  g_setHere = false;
}

}  // namespace platform
