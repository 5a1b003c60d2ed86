/*
 * Keeps one process-wide pointer to the installed store and forwards every profile read and write
 * to it, checking for a store on each call.
 */
#include "platform/app_profile.h"

namespace platform {
namespace {
AppProfile* g_profile = nullptr;
}  // namespace

// Neither store is deleted here; passing the returned pointer back in restores the earlier store.
AppProfile* SetAppProfile(AppProfile* profile) {
  AppProfile* previous = g_profile;
  g_profile = profile;
  return previous;
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
  return g_profile != nullptr ? g_profile->GetString(section, key, fallback) : fallback;
}

void SetProfileString(const std::string& section, const std::string& key,
                      const std::string& value) {
  if (g_profile != nullptr) g_profile->SetString(section, key, value);
}

}  // namespace platform
