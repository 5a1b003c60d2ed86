/*
 * Resolves COMn to a device path from three sources, in order: an environment variable, the
 * installed profile lookup, then a /dev/ttyS default. One mutex guards the lookup both while it is
 * installed and while it is called.
 */
#include "platform/com_ports.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_lookupMutex;
ProfileLookup g_lookup;

}  // namespace

ProfileLookup SetProfileLookup(ProfileLookup lookup) {
  std::lock_guard<std::mutex> lock(g_lookupMutex);
  std::swap(g_lookup, lookup);
  return lookup;
}

std::string ResolveComPort(int n) {
  if (n < 1 || n > 4) return {};
  const std::string name = "COM" + std::to_string(n);
  const std::string variable = "KVX7300EDIT_" + name;
  if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
    return value;
  {
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    if (g_lookup) {
      // The lookup runs with the mutex held, so a concurrent SetProfileLookup waits until it
      // returns.
      std::optional<std::string> value = g_lookup(kPortsSection, name);
      if (value && !value->empty()) return *value;
    }
  }
  // COM1 gives /dev/ttyS0 and COM4 gives /dev/ttyS3.
  return "/dev/ttyS" + std::to_string(n - 1);
}

}  // namespace platform
