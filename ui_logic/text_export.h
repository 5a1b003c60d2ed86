#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "ui_logic/channel_rows.h"

// The text export of the visible channel list: a title line naming the tree
// selection, the database file and the TV/radio mode, three head lines, then
// one fixed-width line of ten comma-closed fields per row. Every line ends
// with CR LF.

inline constexpr int kExportWritten = 0;
inline constexpr int kExportCannotCreate = -1;
inline constexpr int kExportNoChannels = -2;

// The file is Windows-1252 throughout: the names as the database holds them,
// and the file name in the same code page ("?" for a character it lacks).
struct ExportInput {
  std::string sel_item;    // g_selItemName (a name, as the tree's items are)
  std::string sel_parent;  // g_selParentName
  std::uint32_t view_filter = 0;
  std::string file_name;   // the document's file name, as the file system names it
  // The texts of every row as the list shows them (window text), or one
  // placeholder row.
  std::vector<std::array<std::string, kChannelColumns>> rows;
};

// The title line's selection part.
std::string ExportSelectionTitle(const std::string& sel_item, const std::string& sel_parent);
// The whole file's content, every line feed preceded by a carriage return
// (a text file); *result gets kExportWritten or kExportNoChannels.
std::string FormatChannelExport(const ExportInput& input, int* result);
// Writes the export to path: kExportWritten, kExportNoChannels, or
// kExportCannotCreate when the file cannot be written (no new file is left).
// A regular file is replaced whole where its folder allows it, else written
// in place; a named pipe or a device is written into. *written, when given,
// gets what the write did (on kExportCannotCreate: why it failed).
int WriteChannelExport(const std::string& path, const ExportInput& input,
                       platform::FileWriteResult* written = nullptr);
