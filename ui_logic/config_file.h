#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/editor_config.h"

// The settings file "KVX7300Edit.cfg": the 264-byte editor_config record,
// field by field, little-endian, no header.
inline constexpr const char* kConfigFileName = "KVX7300Edit.cfg";
inline constexpr std::size_t kConfigRecordSize = 264;
inline constexpr std::uint32_t kDefaultBaud = 115200;

using ConfigBytes = std::array<std::uint8_t, kConfigRecordSize>;

void SetDefaultPort();      // g_config.port := 1
void SetDefaultBaudRate();  // g_config.baud := 115200
// Port and baud rate to their defaults, the reopening flag cleared (the other
// flag bits kept), no last file.
void ResetConfig();

ConfigBytes EncodeConfig(const editor_config& config);
// The record from its bytes; the last file's text ends at the first NUL and
// never runs past 255 characters (a terminator is forced at the end).
editor_config DecodeConfig(const ConfigBytes& bytes);

// Reads the first 264 bytes of the file into g_config; a missing file or one
// shorter than the record gives ResetConfig. Bytes after the record are ignored.
void ReadConfigFile(const std::string& path);
// Writes g_config as the file's whole content: replaced whole where the
// folder allows it, else written into the existing file. True when written;
// the editor reports no failure (a settings file that cannot be written is
// skipped at exit).
bool WriteConfigFile(const std::string& path);
