/*
 * Holds the process-wide settings record and stores the last database path in it.
 */
#include "database/editor_config.h"

#include <cstring>

editor_config g_config;

void remember_last_file(const std::string& path) {
  // Strict < keeps room for the terminating zero.
  if (path.size() < sizeof g_config.last_file && path.find('\0') == std::string::npos) {
    std::memcpy(g_config.last_file, path.c_str(), path.size() + 1);
  } else {
    g_config.last_file[0] = '\0';
  }
}
