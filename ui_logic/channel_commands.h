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

// The view filter with the list's TV/radio mode of the command (one of
// ID_LIST_TV_RADIO, ID_LIST_TV, ID_LIST_RADIO); the other bits stay.
std::uint32_t FilterWithListMode(std::uint32_t filter, int command);
// The filter bit of such a command.
std::uint32_t ListModeBit(int command);

// The first of the selected rows (ascending) that is fully visible in a list
// showing rows top to top + per_page - 1; -1 when none is.
int FirstVisibleSelectedRow(const std::vector<int>& selected, int top, int per_page);

// "Do you realy want to delete program called: ..." with the row's texts.
std::string DeleteProgramQuestion(const std::string& name, const std::string& provider,
                                  const std::string& frequency, const std::string& satellite);
