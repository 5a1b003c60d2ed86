#pragma once

#include <cstdint>
#include <string>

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

// Handed from the transponder dialogs to the tree: the frequency (MHz) of the
// transponder stored or deleted; -1 nothing changed, -10 a duplicate add was
// refused. The tree sets it before the delete dialog to preselect a frequency.
extern int g_trFrequency;
// The satellite's name as the database has it after the satellite dialog.
extern std::string g_satName;

// The start-up values: 0, 0, 0, 1, 1, 0, 0, empty.
void reset_ui_state();
