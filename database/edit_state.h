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

// The lowest favourite list named in the view flags (0 for VF_FAV1); -1 for none.
inline int lowest_fav_list(std::uint32_t view_flags) {
  for (int k = 0; k < 9; ++k) {
    if ((view_flags & (VF_FAV1 << k)) != 0) return k;
  }
  return -1;
}

// Whether the view flags show only the radio part (rows count from its start).
inline bool radio_only_view(std::uint32_t view_flags) {
  return (view_flags & VF_RADIO) != 0 && (view_flags & (VF_TV_RADIO | VF_TV)) == 0;
}

// Another database became active (a load or a download): the clipboard's
// records keep their descriptions, but their program indexes and favourite
// places named programs and lists of the earlier database. Every source index
// becomes -1 (no program) and every recorded membership is cleared, so that a
// paste never puts an earlier database's program index into a list, nor a
// pasted program into lists it never stood in.
void forget_clipboard_places();

// Puts the edit state back to its start-up values (for tests and a new run).
void reset_edit_state();
