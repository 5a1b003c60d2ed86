#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "database/records.h"

namespace db {

// A self-contained description of one program: its own fields, copies of
// the provider, satellite and transponder rows it refers to, its kind and its
// places in the nine favourite lists. Lists of them carry programs out of the
// tables and back in (the clipboard and drag-and-drop moves). Every field
// starts at zero, so a description that could not be completed holds no
// undefined values.
struct program_info {
  std::uint16_t service_id = 0;
  std::uint16_t provider_index = 0;
  std::uint16_t ts_index = 0;
  std::array<char, kNameSize> provider_name{};  // the 16 bytes, unterminated when full
  std::uint16_t sat_id = 0;
  std::uint16_t sat_position = 0;
  std::array<char, kNameSize> sat_name{};
  std::uint16_t sat_ts_count = 0;
  std::uint16_t sat_lo_low = 0;
  std::uint16_t sat_lo_high = 0;
  std::int8_t sat_diseqc = 0;
  std::int8_t sat_tone = 0;
  std::uint8_t sat_positioner = 0;
  std::uint8_t sat_aux1 = 0;
  std::uint8_t sat_aux2 = 0;
  std::int8_t sat_east_west = 0;
  std::uint8_t sat_aux3 = 0;
  std::uint8_t ts_sat_id = 0;
  std::uint8_t ts_aux = 0;
  std::uint8_t ts_polarisation = 0;
  std::uint8_t ts_fec = 0;
  std::uint16_t ts_tsid = 0;
  std::uint16_t ts_nid = 0;
  std::uint16_t ts_onid = 0;
  std::uint16_t ts_frequency = 0;
  std::uint16_t ts_symbol_rate = 0;
  std::uint16_t video_pid = 0;
  std::uint16_t audio_pid = 0;
  std::uint16_t pcr_pid = 0;
  std::uint16_t flags = 0;
  std::array<char, kNameSize> name{};
  std::uint32_t is_tv = 0;  // 1 for a TV program
  // fav_member[k][j] is 1 when entry j of favourite list k is this program.
  std::array<std::array<std::uint8_t, kMaxFavEntries>, kFavLists> fav_member{};
  // For each list that holds the program: its position there.
  std::array<std::uint32_t, kFavLists> fav_pos{};
  std::int32_t source_index = -1;  // program-table index it stands for; -1 none
  std::uint32_t pasted = 0;        // set by the paste: 1 inserted, 0 skipped
  // 1 when the provider, satellite and transponder copies are complete, so
  // that the rows can be found again in another database.
  std::uint8_t rows_copied = 0;
};

// A list of descriptions in list order (the first element is the head).
using program_list = std::vector<program_info>;

}  // namespace db
