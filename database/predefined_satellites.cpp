/*
 * Holds the 41 built-in satellites as one constant table and answers every question about them by
 * row number. Rows are found by exact name, and every field accessor goes through a single bounds
 * check, so a bad row throws instead of reading outside the table. Compile-time checks fix the row
 * count and require each name to end in a zero byte. No function changes the table, so any row
 * number returned stays valid for the whole run.
 */
#include "database/predefined_satellites.h"

#include <stdexcept>

#include "database/decimal_text.h"

namespace db {
namespace {

// The transponder lists are left out: no operation reads them. Each row keeps
// the ts_count its list had.
constexpr predefined_sat kSats[] = {
    // id, position, name, ts_list, ts_count, lo_low, lo_high, diseqc, tone,
    // positioner, aux1, aux2, east_west, aux3                            row
    {35, 1160, "Koreasat 3", {}, 13, 9750, 10600, 0, 0, 0, 45, 0, 'E', 0},  // 0
    {34, 1130, "Koreasat 2", {}, 14, 9750, 10600, 0, 0, 0, 44, 0, 'E', 0},  // 1
    {36, 1055, "Asiasat 3", {}, 20, 5150, 5150, 0, 2, 0, 11, 0, 'E', 0},  // 2
    {33, 1005, "Asiasat 2", {}, 27, 5150, 5150, 0, 2, 0, 43, 0, 'E', 0},  // 3
    {37, 898, "Yamal 120", {}, 15, 5150, 5150, 0, 2, 0, 12, 0, 'E', 0},  // 4
    {38, 880, "ST 1", {}, 4, 5150, 5150, 0, 2, 0, 15, 0, 'E', 0},  // 5
    {39, 830, "Insat 2E/3B", {}, 13, 5150, 5150, 0, 2, 0, 13, 0, 'E', 0},  // 6
    {40, 685, "Panamsat710", {}, 36, 5150, 5150, 0, 2, 0, 23, 0, 'E', 0},  // 7
    {41, 570, "NSS 703", {}, 10, 5150, 5150, 0, 2, 0, 24, 0, 'E', 0},  // 8
    {20, 480, "Eutelsat 2 F1", {}, 7, 9750, 10600, 0, 0, 0, 27, 0, 'E', 0},  // 9
    {0, 420, "Turksat 1C", {}, 29, 9750, 10600, 0, 0, 0, 22, 0, 'E', 0},  // 10
    {21, 360, "Eutelsat W4", {}, 29, 9750, 10600, 0, 0, 0, 28, 0, 'E', 0},  // 11
    {22, 313, "Turksat 1B", {}, 1, 9750, 10600, 0, 0, 0, 29, 0, 'E', 0},  // 12
    {23, 305, "Arabsat 2B", {}, 6, 9750, 10600, 0, 0, 0, 30, 0, 'E', 0},  // 13
    {24, 285, "Eurobird", {}, 19, 9750, 10600, 0, 0, 0, 31, 0, 'E', 0},  // 14
    {1, 282, "Astra 2", {}, 47, 9750, 10600, 0, 0, 0, 18, 0, 'E', 0},  // 15
    {2, 260, "Arabsat 2A", {}, 19, 9750, 10600, 0, 0, 0, 17, 0, 'E', 0},  // 16
    {3, 235, "Kopernikus 3", {}, 11, 9750, 10600, 0, 0, 0, 16, 0, 'E', 0},  // 17
    {4, 192, "Astra 1", {}, 64, 9750, 10600, 0, 0, 0, 2, 0, 'E', 0},  // 18
    {5, 160, "Eutelsat W2", {}, 23, 9750, 10600, 0, 0, 0, 3, 0, 'E', 0},  // 19
    {6, 130, "Hotbird 1-5", {}, 84, 9750, 10600, 0, 0, 0, 1, 0, 'E', 0},  // 20
    {7, 100, "Eutelsat W1", {}, 20, 9750, 10600, 0, 0, 0, 4, 0, 'E', 0},  // 21
    {8, 70, "Eutelsat W3", {}, 35, 9750, 10600, 0, 0, 0, 5, 0, 'E', 0},  // 22
    {9, 50, "Sirius 2/3", {}, 17, 9750, 10600, 0, 0, 0, 6, 0, 'E', 0},  // 23
    {10, 8, "Thor/Intelsat", {}, 21, 9750, 10600, 0, 0, 0, 26, 0, 'W', 0},  // 24
    {12, 40, "Amos 1", {}, 24, 9750, 10600, 0, 0, 0, 25, 0, 'W', 0},  // 25
    {13, 50, "Telecom 2C", {}, 2, 9750, 10600, 0, 0, 0, 9, 0, 'W', 0},  // 26
    {14, 70, "Nilesat 101", {}, 20, 9750, 10600, 0, 0, 0, 32, 0, 'W', 0},  // 27
    {25, 80, "Telecom 2A 2D", {}, 16, 9750, 10600, 0, 0, 0, 33, 0, 'W', 0},  // 28
    {26, 150, "Telstar 12", {}, 20, 9750, 10600, 0, 0, 0, 34, 0, 'W', 0},  // 29
    {27, 180, "Intelsat 901", {}, 4, 9750, 10600, 0, 0, 0, 46, 0, 'W', 0},  // 30
    {28, 215, "NSS K 803", {}, 5, 9750, 10600, 0, 0, 0, 35, 0, 'W', 0},  // 31
    {29, 275, "Intelsat 605", {}, 8, 5150, 5150, 0, 2, 0, 36, 0, 'W', 0},  // 32
    {15, 300, "Hispasat 1", {}, 27, 9750, 10600, 0, 0, 0, 14, 0, 'W', 0},  // 33
    {30, 315, "Intelsat 801", {}, 3, 9750, 10600, 0, 0, 0, 37, 0, 'W', 0},  // 34
    {31, 375, "Telstar 11", {}, 9, 9750, 10600, 0, 0, 0, 38, 0, 'W', 0},  // 35
    {32, 405, "NSS 806", {}, 27, 5150, 5150, 0, 2, 0, 39, 0, 'W', 0},  // 36
    {16, 0, "Satellite 1", {}, 0, 9750, 10600, 0, 0, 0, 40, 0, 'E', 0},  // 37
    {17, 0, "Satellite 2", {}, 0, 9750, 10600, 0, 0, 0, 41, 0, 'E', 0},  // 38
    {18, 0, "Satellite 3", {}, 0, 9750, 10600, 0, 0, 0, 42, 0, 'E', 0},  // 39
    {19, 0, "SMATV", {}, 0, 0, 0, 0, 2, 0, 0, 0, 'E', 0},  // 40
};

// Derived from the array itself, so it always matches the rows listed above.
constexpr std::size_t kSatCount = sizeof kSats / sizeof kSats[0];
// Adding or removing a row stops the build, which keeps preset_sat_count() equal to the 41 the
// header promises.
static_assert(kSatCount == 41, "the dialog's row numbers depend on the table's order and size");

// Evaluated at compile time: each name field is 16 bytes, so its last byte must be zero. A
// 13-character name such as row 9's leaves three zero bytes of padding.
constexpr bool names_terminated() {
  for (const predefined_sat& s : kSats) {
    if (s.name[sizeof s.name - 1] != '\0') return false;
  }
  return true;
}
static_assert(names_terminated(), "preset_sat_name hands out zero-terminated texts");

// The one bounds check behind all accessors. Row 40 is the last valid row; 41 throws. The -1 that
// find_preset_sat returns for no match, passed on unchecked, converts to 65535 and also throws.
const predefined_sat& row_of(std::uint16_t row) {
  if (row >= kSatCount) throw std::out_of_range("no predefined satellite in that row");
  return kSats[row];
}

}  // namespace

// The cast cannot lose anything, since the count is fixed at 41.
std::uint16_t preset_sat_count() { return static_cast<std::uint16_t>(kSatCount); }

// A linear scan that returns the first matching row. The cast to int16 holds because rows stay
// below 41.
std::int16_t find_preset_sat(std::string_view name) {
  // Comparing a string_view with a char pointer uses the view's whole length, so bytes the view
  // holds past a zero would block a match unless the view is cut first.
  name = terminated(name);
  for (std::size_t row = 0; row < kSatCount; ++row) {
    if (name == kSats[row].name) return static_cast<std::int16_t>(row);
  }
  return -1;
}

std::int16_t preset_sat_id(std::uint16_t row) { return row_of(row).id; }
std::uint16_t preset_sat_position(std::uint16_t row) { return row_of(row).position; }
// The pointer points into the constant table, so it stays valid for the whole run and needs no
// freeing.
const char* preset_sat_name(std::uint16_t row) { return row_of(row).name; }
// Every row above is built with an empty list, so this always returns a null first pointer and a
// size of zero.
predefined_ts_list preset_sat_ts_list(std::uint16_t row) { return row_of(row).ts_list; }
// The count can be larger than the list: row 20 reports 84 while its list holds none.
std::int16_t preset_sat_ts_count(std::uint16_t row) { return row_of(row).ts_count; }
std::uint16_t preset_sat_lo_low(std::uint16_t row) { return row_of(row).lo_low; }
std::uint16_t preset_sat_lo_high(std::uint16_t row) { return row_of(row).lo_high; }
std::int8_t preset_sat_diseqc(std::uint16_t row) { return row_of(row).diseqc; }
std::int8_t preset_sat_tone(std::uint16_t row) { return row_of(row).tone; }
std::uint8_t preset_sat_positioner(std::uint16_t row) { return row_of(row).positioner; }
std::uint8_t preset_sat_aux1(std::uint16_t row) { return row_of(row).aux1; }
std::uint8_t preset_sat_aux2(std::uint16_t row) { return row_of(row).aux2; }
char preset_sat_east_west(std::uint16_t row) { return row_of(row).east_west; }
std::uint8_t preset_sat_aux3(std::uint16_t row) { return row_of(row).aux3; }

}  // namespace db
