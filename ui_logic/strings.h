#pragma once

#include <string>

// Fixed texts of the main window: the document template's title, the idle
// text of the status bar and, per command, the status-bar prompt and the
// tooltip.
inline constexpr const char* kWindowTitle = "Orvel Edit";
inline constexpr const char* kNewDocumentTitle = "Untitled";
inline constexpr const char* kIdleText = "Ready";

struct CommandText {
  std::string prompt;   // shown in the status bar while the item is highlighted
  std::string tooltip;  // empty when the command has none
};

// The texts of a command id; both empty for an id without texts.
CommandText CommandTexts(int id);

// Why a write of path failed, in a user's words, from the errno of the
// failure: one sentence that names the path (or its folder, for a folder that
// is gone); the system's own text for a cause without words of its own.
std::string WriteFailureReason(int error, const std::string& path);

// The box after a failed database save of path, by the save's result and the
// errno of the failure (0: no reason known). The first line is always
// "Error: Save failed!". The folder's refusal names the folder and the way
// out; with a reason, the next line says why, and the last whether the file
// on disk (file_on_disk: a file stands at path) is unchanged and what to do.
std::string SaveFailedText(int result, const std::string& path, int error = 0, bool file_on_disk = true);

// The box after a failed text export to path: "Error: Cannot write " and the
// path, then (with a reason) why, what became of the file and what to do.
// target_touched: the failure came while writing into the file itself, which
// may now hold part of the export.
std::string ExportFailedText(const std::string& path, int error, bool target_touched, bool file_on_disk);
