#pragma once

#include <cstdint>

// Process-wide state of the editor's window that the views, the document and
// the frame share (the engine's part of the selection state is in
// database/edit_state.h).

// List-view commands the tree selection allows, in g_editOps.
enum : std::uint8_t {
  EDIT_CUT = 0x1,
  EDIT_COPY = 0x2,
  EDIT_PASTE = 0x4,
  EDIT_DELETE = 0x8,
};

extern std::uint8_t g_editOps;
extern std::uint8_t g_fileLoaded;   // the database came from or was saved to a file
extern std::uint8_t g_downloaded;   // the database came from the receiver and has no file yet
extern int g_rebuildTree;           // 1 asks the tree to rebuild itself at its next update
extern int g_treeAddProvider;       // non-zero asks the tree to append the newest provider
// 1 when the last right click in the channel list hit no row, else 0;
// written by the list's context menu, read by the enabler of Add.
extern int g_contextOnEmpty;

// The start-up values: 0, 0, 0, 1, 1, 0.
void reset_ui_state();
