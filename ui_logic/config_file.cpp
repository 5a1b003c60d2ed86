/*
 * Keeps the global g_config in step with the settings file: ReadConfigFile decodes the fixed-size
 * record into it or falls back to ResetConfig, and WriteConfigFile encodes it and hands the bytes
 * to the platform writer. EncodeConfig and DecodeConfig mirror each other byte for byte, so a
 * record written and read back keeps its fields, except that the last-file text is forced to end
 * in a NUL.
 */
#include "ui_logic/config_file.h"

#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"

void SetDefaultPort() { g_config.port = 1; }

void SetDefaultBaudRate() { g_config.baud = kDefaultBaud; }

void ResetConfig() {
  SetDefaultPort();
  SetDefaultBaudRate();
  g_config.flags = static_cast<std::uint8_t>(g_config.flags & ~CFG_OPEN_LAST);
  g_config.last_file[0] = '\0';
}

ConfigBytes EncodeConfig(const editor_config& config) {
  ConfigBytes bytes{};
  bytes[0] = config.port;
  bytes[1] = config.flags;
  bytes[2] = config.pad[0];
  bytes[3] = config.pad[1];
  // The baud rate is stored low byte first: 115200 (0x0001C200) gives bytes 4 to 7 as 0x00, 0xC2,
  // 0x01, 0x00.
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(config.baud >> (8 * i));
  std::memcpy(bytes.data() + 8, config.last_file, sizeof config.last_file);
  return bytes;
}

editor_config DecodeConfig(const ConfigBytes& bytes) {
  editor_config config;
  config.port = bytes[0];
  config.flags = bytes[1];
  config.pad[0] = bytes[2];
  config.pad[1] = bytes[3];
  config.baud = 0;
  for (int i = 0; i < 4; ++i) config.baud |= static_cast<std::uint32_t>(bytes[4 + i]) << (8 * i);
  std::memcpy(config.last_file, bytes.data() + 8, sizeof config.last_file);
  config.last_file[sizeof config.last_file - 1] = '\0';
  return config;
}

void ReadConfigFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    ResetConfig();
    return;
  }
  ConfigBytes bytes{};
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // A short read counts as no file, so partial bytes are never decoded and the defaults are taken
  // instead.
  if (got < bytes.size()) {
    ResetConfig();
    return;
  }
  g_config = DecodeConfig(bytes);
}

bool WriteConfigFile(const std::string& path) {
  const ConfigBytes bytes = EncodeConfig(g_config);
  // Replaced whole where the folder allows it; in a folder that takes no new
  // file, a settings file the user may write is written in place.
  return platform::WriteFile(path, {{bytes.data(), bytes.size()}}, platform::WhenFolderRefuses::kWriteInPlace)
      .written();
}
