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

// The box after a failed database save of path, by the save's result: the
// folder's refusal names the folder and the way out; every other failure is
// "Error: Save failed!".
std::string SaveFailedText(int result, const std::string& path);
