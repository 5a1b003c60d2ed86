#include "platform/gtk_startup.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kGdkGl = "GDK_GL";
bool g_setHere = false;

}  // namespace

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
