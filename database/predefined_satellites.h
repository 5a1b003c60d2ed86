#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The editor's built-in satellites: orbital positions, LNB oscillators and
// switching settings of 41 satellites, which the satellite dialog offers by
// name. Constant data; nothing changes it.
namespace db {

// One predefined transponder. No operation reads them and the table below
// carries none; the type describes the rows a list would hold.
struct predefined_ts {
  std::uint16_t frequency;    // MHz
  std::uint16_t symbol_rate;  // kS/s
  std::uint8_t polarisation;  // as st_ts.polarisation
  std::uint8_t fec;           // as st_ts.fec
  std::uint16_t reserved;
};

// The transponder rows a satellite's list holds here: always none. A
// satellite's ts_count is the number its list had in the receiver's own table
// and may exceed size, so callers walk size rows, never ts_count.
struct predefined_ts_list {
  const predefined_ts* first = nullptr;
  std::size_t size = 0;
};

struct predefined_sat {
  std::int16_t id;
  std::uint16_t position;  // tenths of a degree
  char name[16];           // zero-terminated
  predefined_ts_list ts_list;
  std::int16_t ts_count;
  std::uint16_t lo_low;    // MHz
  std::uint16_t lo_high;   // MHz
  std::int8_t diseqc;      // as st_sat.diseqc
  std::int8_t tone;        // as st_sat.tone
  std::uint8_t positioner;
  std::uint8_t aux1;
  std::uint8_t aux2;
  char east_west;          // 'E' or 'W'
  std::uint8_t aux3;
};

// 41.
std::uint16_t preset_sat_count();

// The row of the first satellite whose name equals the text exactly (letter
// case included, up to the text's first zero byte); -1 when none does.
std::int16_t find_preset_sat(std::string_view name);

// The fields of a row. A row at or beyond preset_sat_count() throws
// std::out_of_range, so that a wrong row never reads behind the table.
std::int16_t preset_sat_id(std::uint16_t row);
std::uint16_t preset_sat_position(std::uint16_t row);
const char* preset_sat_name(std::uint16_t row);  // zero-terminated, at most 15 characters
predefined_ts_list preset_sat_ts_list(std::uint16_t row);
std::int16_t preset_sat_ts_count(std::uint16_t row);
std::uint16_t preset_sat_lo_low(std::uint16_t row);
std::uint16_t preset_sat_lo_high(std::uint16_t row);
std::int8_t preset_sat_diseqc(std::uint16_t row);
std::int8_t preset_sat_tone(std::uint16_t row);
std::uint8_t preset_sat_positioner(std::uint16_t row);
std::uint8_t preset_sat_aux1(std::uint16_t row);
std::uint8_t preset_sat_aux2(std::uint16_t row);
char preset_sat_east_west(std::uint16_t row);
std::uint8_t preset_sat_aux3(std::uint16_t row);

}  // namespace db
