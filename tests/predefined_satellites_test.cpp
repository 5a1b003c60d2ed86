/*
 * Tests the preset satellite table in db. Lookup by name must match exactly. The sample rows must
 * hold the fields the dialog reads. Properties that span the whole table must hold in every row.
 * Each row accessor must accept the last row, 40, and throw std::out_of_range for any row past it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/predefined_satellites.h"

namespace {

TEST(PredefinedSatellites, FindByExactName) {
  const struct {
    std::string_view name;
    int row;
  } cases[] = {
      {"Koreasat 3", 0},   {"Astra 1", 18},   {"astra 1", -1},  {"Astra 1 ", -1},
      {" Astra 1", -1},    {"Astra", -1},     {"Astra 2", 15},  {"SMATV", 40},
      {"Satellite 2", 38}, {"", -1},
      {std::string_view("Astra 1\0junk", 12), 18},  // the name ends at its zero byte
  };
  // Lookup is case-sensitive, does no trimming and rejects a prefix: "astra 1", "Astra 1 " and
  // "Astra" all give -1, as the empty name does.
  for (const auto& c : cases) EXPECT_EQ(db::find_preset_sat(c.name), c.row) << c.name;
}

// The rows cover both oscillator pairs, both east_west letters, and the SMATV row with its zero
// oscillators.
TEST(PredefinedSatellites, RowsTheDialogFillsFrom) {
  const struct {
    std::uint16_t row;
    const char* name;
    std::uint16_t position, lo_low, lo_high;
    int diseqc, tone;
    char east_west;
    int ts_count;
  } cases[] = {
      {18, "Astra 1", 192, 9750, 10600, 0, 0, 'E', 64},
      {40, "SMATV", 0, 0, 0, 0, 2, 'E', 0},
      {38, "Satellite 2", 0, 9750, 10600, 0, 0, 'E', 0},
      {24, "Thor/Intelsat", 8, 9750, 10600, 0, 0, 'W', 21},
      {2, "Asiasat 3", 1055, 5150, 5150, 0, 2, 'E', 20},
      {36, "NSS 806", 405, 5150, 5150, 0, 2, 'W', 27},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(db::preset_sat_name(c.row), c.name);
    EXPECT_EQ(db::preset_sat_position(c.row), c.position) << c.name;
    EXPECT_EQ(db::preset_sat_lo_low(c.row), c.lo_low) << c.name;
    EXPECT_EQ(db::preset_sat_lo_high(c.row), c.lo_high) << c.name;
    EXPECT_EQ(db::preset_sat_diseqc(c.row), c.diseqc) << c.name;
    EXPECT_EQ(db::preset_sat_tone(c.row), c.tone) << c.name;
    // Every sampled row has a positioner value of 0, so the table omits that field.
    EXPECT_EQ(db::preset_sat_positioner(c.row), 0) << c.name;
    EXPECT_EQ(db::preset_sat_east_west(c.row), c.east_west) << c.name;
    EXPECT_EQ(db::preset_sat_ts_count(c.row), c.ts_count) << c.name;
  }
}

// Properties of the whole table that a slip in one row would break.
TEST(PredefinedSatellites, TableIsConsistent) {
  // ASSERT stops the test here, so the loop below only runs when the table has 41 rows, 0 to 40.
  ASSERT_EQ(db::preset_sat_count(), 41);
  int ts_rows = 0;
  for (std::uint16_t row = 0; row < db::preset_sat_count(); ++row) {
    const char* name = db::preset_sat_name(row);
    // The name must be shorter than 16 bytes, and an ASSERT inside the loop ends the whole test at
    // the first row that fails.
    ASSERT_LT(std::strlen(name), 16u) << row;
    // Names are unique: each finds its own row.
    EXPECT_EQ(db::find_preset_sat(name), row) << name;
    ts_rows += db::preset_sat_ts_count(row);
    // The 5150 MHz oscillators and SMATV switch the tone off, all others leave it on auto.
    const bool c_band = db::preset_sat_lo_low(row) == 5150;
    // For example, row 2 has a 5150 oscillator and expects tone 2, row 40 expects tone 2, and row
    // 18 expects 0.
    EXPECT_EQ(db::preset_sat_tone(row), c_band || row == 40 ? 2 : 0) << name;
    // Row 2 expects a high oscillator of 5150, row 40 expects 0, and row 18 expects 10600.
    EXPECT_EQ(db::preset_sat_lo_high(row), c_band ? 5150 : (row == 40 ? 0 : 10600)) << name;
    EXPECT_TRUE(db::preset_sat_east_west(row) == 'E' || db::preset_sat_east_west(row) == 'W');
    EXPECT_EQ(db::preset_sat_aux2(row), 0) << name;
    EXPECT_EQ(db::preset_sat_aux3(row), 0) << name;
    // The transponder rows are not carried: nothing to walk, whatever ts_count says.
    EXPECT_EQ(db::preset_sat_ts_list(row).size, 0u) << name;
  }
  // The transponder counts of all rows must add up to 749, so a slip in one row's count changes
  // the sum.
  EXPECT_EQ(ts_rows, 749);
  // Rows 37 to 40 must all report zero transponders.
  for (std::uint16_t row = 37; row <= 40; ++row) EXPECT_EQ(db::preset_sat_ts_count(row), 0);
}

TEST(PredefinedSatellites, RowsBehindTheTableAreRefused) {
  // Each accessor is wrapped to take one row, so a single loop can test all of them and report a
  // failure by its position in the list.
  const std::vector<std::function<void(std::uint16_t)>> accessors = {
      [](std::uint16_t r) { db::preset_sat_id(r); },
      [](std::uint16_t r) { db::preset_sat_position(r); },
      [](std::uint16_t r) { db::preset_sat_name(r); },
      [](std::uint16_t r) { db::preset_sat_ts_list(r); },
      [](std::uint16_t r) { db::preset_sat_ts_count(r); },
      [](std::uint16_t r) { db::preset_sat_lo_low(r); },
      [](std::uint16_t r) { db::preset_sat_lo_high(r); },
      [](std::uint16_t r) { db::preset_sat_diseqc(r); },
      [](std::uint16_t r) { db::preset_sat_tone(r); },
      [](std::uint16_t r) { db::preset_sat_positioner(r); },
      [](std::uint16_t r) { db::preset_sat_aux1(r); },
      [](std::uint16_t r) { db::preset_sat_aux2(r); },
      [](std::uint16_t r) { db::preset_sat_east_west(r); },
      [](std::uint16_t r) { db::preset_sat_aux3(r); },
  };
  for (std::size_t a = 0; a < accessors.size(); ++a) {
    EXPECT_NO_THROW(accessors[a](40)) << a;
    // Row 41 is the first one past the table, and 0xFFFF is the largest row a std::uint16_t can
    // hold.
    EXPECT_THROW(accessors[a](41), std::out_of_range) << a;
    EXPECT_THROW(accessors[a](0xFFFF), std::out_of_range) << a;
  }
}

}  // namespace
