#pragma once

#include <cstdint>
#include <string>

#include "database/program_info.h"

// The process-wide edit state that the engine reads and the user interface
// writes: the view filter, the tree selection, the clipboard, the move under
// way and the kind of the next new program.

// View filter bits: which programs the channel list shows.
enum : std::uint32_t {
  VF_TV_RADIO = 0x1,
  VF_TV = 0x2,
  VF_RADIO = 0x4,
  VF_PROGRAMS = 0x10,
  VF_FAV1 = 0x20,  // VF_FAV1 << k for favourite list k, up to VF_FAV9
  VF_FAV9 = 0x2000,
};

// Kinds of tree selection in g_selKind.
enum : std::uint8_t {
  SEL_ROOT_OR_LIST = 0,
  SEL_PROVIDER = 1,
  SEL_SATELLITE = 2,
  SEL_TRANSPONDER = 4,
  SEL_FAVS_ROOT = 8,
};

extern std::uint32_t g_viewFilter;    // VF_TV_RADIO | VF_PROGRAMS at start
extern std::uint8_t g_selKind;
extern std::string g_selItemName;     // text of the selected tree item
extern std::string g_selParentName;   // text of its parent
extern db::program_list g_clipboard;
extern int g_pasteActive;             // 1 while a paste runs
extern db::program_list g_moveList;   // programs of a drag-and-drop move, by source index
extern int g_moveActive;              // 1 while a drag-and-drop move runs
extern int g_newProgramKind;          // 0 TV, 1 radio, -1 by position; consumed by the next insert

// Puts the edit state back to its start-up values (for tests and a new run).
void reset_edit_state();
