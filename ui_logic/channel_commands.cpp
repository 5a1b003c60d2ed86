#include "ui_logic/channel_commands.h"

#include "database/edit_state.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/ui_state.h"

bool CanEditProgram(bool first_selected_real) { return first_selected_real; }

bool CanAddProgram() { return g_selItemName != "Favs" && g_contextOnEmpty != 1; }

bool CanCutPrograms(bool first_selected_real) { return (g_editOps & EDIT_CUT) && first_selected_real; }

bool CanCopyPrograms(bool first_selected_real) { return (g_editOps & EDIT_COPY) && first_selected_real; }

bool CanPastePrograms(bool first_selected_real) {
  const std::uint32_t favourite_lists = (VF_FAV9 << 1) - VF_FAV1;
  if (g_viewFilter & favourite_lists) return true;
  return (g_editOps & EDIT_PASTE) && !g_clipboard.empty() && first_selected_real;
}

bool CanDeletePrograms(bool first_selected_real) {
  return (g_editOps & EDIT_DELETE) && first_selected_real;
}

std::uint32_t ListModeBit(int command) {
  switch (command) {
    case ID_LIST_TV: return VF_TV;
    case ID_LIST_RADIO: return VF_RADIO;
    default: return VF_TV_RADIO;
  }
}

std::uint32_t FilterWithListMode(std::uint32_t filter, int command) {
  return (filter & ~static_cast<std::uint32_t>(VF_TV_RADIO | VF_TV | VF_RADIO)) | ListModeBit(command);
}

int FirstVisibleSelectedRow(const std::vector<int>& selected, int top, int per_page) {
  for (int row : selected) {
    if (row >= top && row <= top + per_page - 1) return row;
  }
  return -1;
}

std::string DeleteProgramQuestion(const std::string& name, const std::string& provider,
                                  const std::string& frequency, const std::string& satellite) {
  return "Do you realy want to delete program called: " + name + "\nProvider Name: " + provider +
         "\nTransponder: " + frequency + "(MHz)\nSatellite: " + satellite;
}
