#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The rows of the channel list, built from g_database for the current view
// filter and tree selection. Nothing here knows the window system: the list
// view shows these records and the benchmark measures their building.

inline constexpr int kChannelColumns = 10;
inline constexpr const char* kNoChannelsText = "---NO CHANNELS---";

enum ChannelColumn : int {
  COL_CH_NO, COL_NAME, COL_STATUS, COL_PROVIDER, COL_SATELLITE, COL_FREQUENCY,
  COL_SYMBOL_RATE, COL_POL, COL_FEC, COL_FAVS,
};

struct ChannelColumnInfo {
  const char* title;
  int width;  // pixels
};
extern const std::array<ChannelColumnInfo, kChannelColumns> kChannelColumnInfo;

// The ten texts of a row, in window text (names converted from the code
// page, see ui_logic/window_text.h), kept one after the other in one string: a full
// list holds thousands of rows, and one buffer per row keeps them small and
// quick to make. A column never set reads as empty.
class RowTexts {
 public:
  std::string operator[](std::size_t column) const { return std::string(view(column)); }
  std::string_view view(std::size_t column) const;
  void Set(std::size_t column, std::string_view text);
  // Room for total characters without growing again.
  void Reserve(std::size_t total) { joined_.reserve(total); }

 private:
  std::size_t Begin(std::size_t column) const { return column == 0 ? 0 : end_[column - 1]; }
  std::string joined_;
  std::array<std::uint32_t, kChannelColumns> end_{};  // where each column's text ends in joined_
};

// The record behind one real row.
struct ChannelListItem {
  int key = 0;            // the row index once the row exists
  int program_index = 0;  // index in the program table: the row's item data
  RowTexts text;
};

// Builds the records for every program the filter and the selection show, in
// row order: the r-th record has key r. The placeholder row has no record, so
// an empty result means the list shows only the placeholder. Returns false
// when the build stopped at an error it has shown ("Unknown FAV list!" or a
// failed read of a favourite entry); items then holds the rows made so far.
// A failed read of a row's texts leaves the rest of that row's texts empty;
// of all such failures only the first of a build is shown, and the other
// rows are still built.
bool BuildChannelItems(std::vector<ChannelListItem>& items);

// "Error: %d->(%d)" with the table id and the result when result is not 0;
// returns whether it reported.
bool CheckResult(int table, int result);

// The window text, or its longest prefix (never less than the first character)
// followed by "...", whose extent plus offset fits width; extent measures a
// text in pixels.
std::string MakeShortString(const std::string& text, int width, int offset,
                            const std::function<int(const std::string&)>& extent);
