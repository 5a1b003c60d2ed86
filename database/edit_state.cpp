/*
 * Defines the shared edit state with its start-up values, puts it back to them, and removes from
 * the clipboard's records their ties to an earlier database.
 */
#include "database/edit_state.h"

std::uint32_t g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
std::uint8_t g_selKind = 0;
std::string g_selItemName;
std::string g_selParentName;
db::program_list g_clipboard;
int g_pasteActive = 0;
db::program_list g_moveList;
int g_moveActive = 0;
int g_newProgramKind = -1;

void reset_edit_state() {
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  g_selKind = 0;
  g_selItemName.clear();
  g_selParentName.clear();
  g_clipboard.clear();
  g_pasteActive = 0;
  g_moveList.clear();
  g_moveActive = 0;
  g_newProgramKind = -1;
}

void forget_clipboard_places() {
  for (db::program_info& info : g_clipboard) {
    // -1 is never a program index, so a paste looks for the program by its fields instead.
    info.source_index = -1;
    for (auto& list : info.fav_member) list.fill(0);
  }
}
