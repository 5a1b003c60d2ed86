#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The channel list's command rules that need no window: when each of the
// list's commands is enabled, what the TV/radio commands make of the view
// filter, which row Enter edits and the question before a program is
// deleted.

// Each takes whether the first selected row is a real row (a selected row
// whose first column is not empty; no selection counts as not).
bool CanEditProgram(bool first_selected_real);
// Add is disabled under the "Favs" root and after a right click on no row.
bool CanAddProgram();
bool CanCutPrograms(bool first_selected_real);
bool CanCopyPrograms(bool first_selected_real);
// Paste is always allowed into a shown favourite list.
bool CanPastePrograms(bool first_selected_real);
bool CanDeletePrograms(bool first_selected_real);

// Whether a command changes or replaces the database, or changes which rows
// the channel list shows: what stays disabled while a drag-and-drop move runs.
bool ChangesListedPrograms(int command);

// The number of leading rows of the first kind in what the list shows: where
// the TV rows end in TV-and-radio mode, all rows in the single-kind modes.
// tv_count and program_count are the table's; fav_tv and fav_radio the shown
// favourite list's counts (fav < 0: the program table).
int ShownTvCount(std::uint32_t filter, int fav, std::uint32_t tv_count, std::uint32_t program_count,
                 std::uint32_t fav_tv, std::uint32_t fav_radio);

// The drop row of a move kept within the moved rows' part: with TV rows
// (moved_kind 0) a row past the TV part becomes its end, with radio rows a row
// in the TV part becomes the radio part's start.
int KeepDropInPart(int row, int moved_kind, int shown_tv_count);

// The drop row's place in the list without the moved rows (ascending).
std::uint32_t MoveTarget(int row, const std::vector<int>& moved);

// The view filter with the list's TV/radio mode of the command (one of
// ID_LIST_TV_RADIO, ID_LIST_TV, ID_LIST_RADIO); the other bits stay.
std::uint32_t FilterWithListMode(std::uint32_t filter, int command);
// The filter bit of such a command.
std::uint32_t ListModeBit(int command);

// The first of the selected rows (ascending) that is fully visible in a list
// showing rows top to top + per_page - 1; -1 when none is.
int FirstVisibleSelectedRow(const std::vector<int>& selected, int top, int per_page);

// How the list's Paste went.
enum class PasteRun {
  refused,  // the position check refused it with its message; nothing changed
  failed,   // the paste failed, after its message; the tables are unchanged
  done,     // the clipboard records marked pasted now stand from the position on
};

// The list's Paste of g_clipboard at position (what the list computes from
// its first selected row): the engine's position check, then the paste with
// g_pasteActive set around it. Once the paste has run, the block's checksum
// is renewed whatever its result. A paste that does not fit the program
// table or the shown favourite list is told with the engine's own text for
// a list that does not fit; any other failure as "Error: 501->(code)".
PasteRun PasteClipboardAt(std::uint32_t& position);

// "Do you realy want to delete program called: ..." with the row's texts.
std::string DeleteProgramQuestion(const std::string& name, const std::string& provider,
                                  const std::string& frequency, const std::string& satellite);
