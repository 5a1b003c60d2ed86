/*
 * Answers the channel list's command questions from shared state alone: the enable checks read
 * g_editOps, g_viewFilter, g_clipboard and the tree selection names. The drag move uses
 * ShownTvCount, KeepDropInPart and MoveTarget in that order: find where the TV rows end, keep the
 * drop row on the moved rows' side, then turn it into an index in the list without the moved rows.
 * PasteClipboardAt wraps the database's paste with its position check, the g_pasteActive flag, a
 * checksum renewal and the failure messages.
 */
#include "ui_logic/channel_commands.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "database/clipboard_paste.h"
#include "database/edit_state.h"
#include "database/list_insert.h"
#include "database/stb_database.h"
#include "database/table_ids.h"
#include "platform/message_box.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/refusal_texts.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"

bool CanEditProgram(bool first_selected_real) { return first_selected_real; }

bool CanAddProgram() { return g_selItemName != "Favs" && g_contextOnEmpty != 1; }

bool CanCutPrograms(bool first_selected_real) { return (g_editOps & EDIT_CUT) && first_selected_real; }

bool CanCopyPrograms(bool first_selected_real) { return (g_editOps & EDIT_COPY) && first_selected_real; }

bool CanPastePrograms(bool first_selected_real) {
  // A mask of every bit from VF_FAV1 up to VF_FAV9 inclusive, provided VF_FAV1 is the lower bit
  // and the bits run consecutively.
  const std::uint32_t favourite_lists = (VF_FAV9 << 1) - VF_FAV1;
  if (g_viewFilter & favourite_lists) return true;
  return (g_editOps & EDIT_PASTE) && !g_clipboard.empty() && first_selected_real;
}

bool CanDeletePrograms(bool first_selected_real) {
  return (g_editOps & EDIT_DELETE) && first_selected_real;
}

bool ChangesListedPrograms(int command) {
  // Opening a recently used file replaces the database, just as ID_FILE_OPEN does.
  if (command >= ID_FILE_MRU_FIRST && command <= ID_FILE_MRU_LAST) return true;
  switch (command) {
    case ID_FILE_OPEN: case ID_EDIT_UNDO: case ID_EDIT_CUT: case ID_EDIT_PASTE: case ID_EDIT_DELETE:
    case ID_CH_EDIT: case ID_TR_EDIT: case ID_CH_ADD: case ID_TR_ADD: case ID_CH_DELETE_ALL:
    case ID_TR_DELETE: case ID_DOWNLOAD: case ID_TV_RADIO: case ID_TV: case ID_RADIO:
    case ID_LIST_TV_RADIO: case ID_LIST_TV: case ID_LIST_RADIO:
      return true;
    default:
      return false;
  }
}

int ShownTvCount(std::uint32_t filter, int fav, std::uint32_t tv_count, std::uint32_t program_count,
                 std::uint32_t fav_tv, std::uint32_t fav_radio) {
  // Only a filter with the radio bit and neither TV bit counts as radio-only, so the TV-and-radio
  // mode counts its TV rows.
  const bool radio = (filter & VF_RADIO) != 0 && (filter & (VF_TV_RADIO | VF_TV)) == 0;
  if (fav >= 0) return static_cast<int>(radio ? fav_radio : fav_tv);
  // The min keeps the unsigned subtraction from wrapping: with 10 programs and 4 TV, radio mode
  // shows 6; with a TV count above the program count, it shows 0.
  return static_cast<int>(radio ? program_count - std::min(tv_count, program_count) : tv_count);
}

int KeepDropInPart(int row, int moved_kind, int shown_tv_count) {
  // A TV move may drop at shown_tv_count itself, just after the last TV row.
  if (moved_kind == 0) return std::min(row, shown_tv_count);
  return std::max(row, shown_tv_count);
}

// Example: moved rows {2, 3} dropped at row 6 have two rows above it, so the target is 4. Dropped
// at row 2, none is above, so the target stays 2.
std::uint32_t MoveTarget(int row, const std::vector<int>& moved) {
  int above = 0;
  for (int r : moved) above += r < row ? 1 : 0;
  return static_cast<std::uint32_t>(std::max(0, row - above));
}

std::uint32_t ListModeBit(int command) {
  switch (command) {
    case ID_LIST_TV: return VF_TV;
    case ID_LIST_RADIO: return VF_RADIO;
    default: return VF_TV_RADIO;
  }
}

std::uint32_t FilterWithListMode(std::uint32_t filter, int command) {
  // All three mode bits are cleared first, so exactly one mode remains set.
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

namespace {

// The refusal of a paste whose record names a row that is gone, naming the
// program and the row; none when no record is found so.
std::optional<std::string> StalePasteTextNow() {
  const db::all_tables_block* b = g_database.ActiveBlock();
  if (b == nullptr) return std::nullopt;
  const db::stale_record stale = db::find_stale_record(*b);
  if (stale.missing == db::stale_part::none) return std::nullopt;
  // stale.record indexes g_clipboard, whose record names the row that is gone.
  const db::program_info& r = g_clipboard[stale.record];
  std::string_view name(r.name.data(), r.name.size());
  name = name.substr(0, name.find('\0'));
  // A leading character-table byte is dropped, the same way the edit dialog strips it from a name.
  if (!name.empty() && name[0] >= 1 && name[0] <= 31) name.remove_prefix(1);
  return StalePasteText(NameToWindow(name), stale.missing);
}

}  // namespace

PasteRun PasteClipboardAt(std::uint32_t& position) {
  if (g_database.CheckPastePosition(position) != 1) return PasteRun::refused;
  // The flag is raised only while PastePrograms runs and is lowered whatever it returns.
  g_pasteActive = 1;
  const int result = g_database.PastePrograms(position);
  g_pasteActive = 0;
  if (const db::db_header* header = g_database.GetHeader()) g_database.RenewChecksum(header->version);
  if (result >= 0) return PasteRun::done;
  // The stale-record text is sought only for that code; when no such record is found, the code
  // falls through to CheckResult.
  const std::optional<std::string> stale =
      result == db::PASTE_STALE_RECORD ? StalePasteTextNow() : std::nullopt;
  if (result == db::PASTE_NO_ROOM) {
    platform::ShowMessage(db::kNoRoomText, platform::MB_OK);
  } else if (stale) {
    platform::ShowMessage(*stale, platform::MB_ICONERROR);
  } else {
    CheckResult(db::TBL_PROGRAM, result);
  }
  return PasteRun::failed;
}
