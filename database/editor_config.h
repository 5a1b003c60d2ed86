#pragma once

#include <cstdint>
#include <string>

// The editor's settings record, kept between runs in "KVX7300Edit.cfg" as its
// 264 bytes. The database file operations remember the last path in it and
// the receiver link reads the port and baud rate from it.
struct editor_config {
  std::uint8_t port = 0;    // serial port 1 to 4
  std::uint8_t flags = 0;   // CFG_OPEN_LAST
  std::uint8_t pad[2] = {0, 0};
  std::uint32_t baud = 0;
  char last_file[256] = {};  // NUL-terminated path of the last loaded or saved database
};

inline constexpr std::uint8_t CFG_OPEN_LAST = 0x1;

// Zero until the document reads or resets it.
extern editor_config g_config;

// Remembers path as the last database. A path that does not fit the record
// is not cut short (that would name another file): the entry is cleared.
void remember_last_file(const std::string& path);
