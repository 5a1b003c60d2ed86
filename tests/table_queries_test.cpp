/*
 * Checks the table queries against a block that fixture::BlockBuilder lays out for kVersion:
 * parameter lookup by id, record reads with their refusal codes, satellite, transponder and
 * provider searches, and favourite masks. SetUp builds the bytes anew for each test and copies
 * them into block_. A test that patches block_ leaves bytes_ unchanged, so bytes_ still shows what
 * the builder wrote.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "database/table_queries.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using db::table_record;

constexpr std::uint32_t kVersion = 0x20011008;

// Two satellites, three transponders (two of them alike), four programs
// (three TV, one radio), three providers, two favourite lists, over sentinel
// bytes so that stale slots behind the counts hold recognisable garbage.
class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::BlockBuilder builder(kVersion);
    builder.sentinels(4242);
    builder.add_sat({1, 192, "Astra", 2});
    builder.add_sat({0x0207, 130, "Hot Bird", 1});
    builder.add_transponder({1, 0, 0, 3, 0, 0, 0, 11836, 27500});
    builder.add_transponder({7, 0, 1, 2, 0, 0, 0, 10992, 27500});
    builder.add_transponder({1, 0, 1, 5, 0, 0, 0, 11836, 22000});
    builder.add_provider("Alpha");
    builder.add_provider("Beta");
    builder.add_provider("0123456789ABCDEF");
    builder.add_tv({10, 0, 0, 0, 0, 0, 0, "One"});
    builder.add_tv({11, 1, 1, 0, 0, 0, 0, "Two"});
    builder.add_tv({12, 2, 2, 0, 0, 0, 0, "Three"});
    builder.add_radio({13, 0, 0, 0, 0, 0, 0, "Radio"});
    builder.set_fav(0, {0, 2}, {3, 3, 3});
    builder.set_fav(8, {0}, {});
    bytes_ = builder.block();
    // Only block_.size() bytes are copied, so the builder's vector must be at least as long as the
    // layout for kVersion.
    std::memcpy(block_.data(), bytes_.data(), block_.size());
  }

  std::vector<std::uint8_t> bytes_;
  // This initialiser runs before SetUp and dereferences the layout pointer, so layout_for_version
  // must know kVersion.
  all_tables_block block_{*db::layout_for_version(kVersion)};
};

// The expected counts follow the fixture: 2 satellites, 4 programs (3 TV), 3 transponders, 3
// providers and 9 favourite lists.
TEST_F(Queries, Parameters) {
  const struct {
    int id;
    std::uint32_t value;
  } cases[] = {
      {db::PAR_SAT_COUNT, 2},       {db::PAR_PROGRAM_COUNT, 4},  {db::PAR_TS_COUNT, 3},
      {db::PAR_PROVIDER_COUNT, 3},  {db::PAR_FAV_LISTS, 9},      {db::PAR_TV_COUNT, 3},
      {506, 2},                     {507, 3},                    {522, 1},
      {523, 0},                     {508, 0},                    {509, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t v = 0xDEADBEEF;
    EXPECT_EQ(db::get_table_param(block_, c.id, v), 0) << c.id;
    EXPECT_EQ(v, c.value) << c.id;
  }
  // A refused id returns -1 and must not write v; the 0xDEADBEEF pre-fill would show any write.
  for (int id : {499, 524, -1, 0}) {
    std::uint32_t v = 0xDEADBEEF;
    EXPECT_EQ(db::get_table_param(block_, id, v), -1) << id;
    EXPECT_EQ(v, 0xDEADBEEFu) << id;
  }
}

// Results grade the refusal. -1 is an unknown table, -3 an index past the count but inside the
// table, and -2 an index past the table. With 2 satellites, index 2 gives -3 and index 100 gives
// -2. The transponder table is the odd one: 1499 reads even though the count is 3, and 1500 gives
// -4.
TEST_F(Queries, RecordRefusalsByTable) {
  const struct {
    int table;
    std::uint32_t index;
    int result;
  } cases[] = {
      {499, 0, -1},           {505, 0, -1},
      {db::TBL_SAT, 2, -3},   {db::TBL_SAT, 99, -3},    {db::TBL_SAT, 100, -2},
      {db::TBL_SAT, 0xFFFFFFFF, -2},
      {db::TBL_PROGRAM, 4, -3}, {db::TBL_PROGRAM, 4000, -2},
      {db::TBL_TS, 1499, 0},  {db::TBL_TS, 1500, -4},
      {db::TBL_PROVIDER, 3, -3}, {db::TBL_PROVIDER, 400, -2},
      {db::TBL_FAV, 9, -2},
  };
  for (const auto& c : cases) {
    table_record rec;
    EXPECT_EQ(db::get_table_record(block_, c.table, c.index, rec), c.result)
        << c.table << "/" << c.index;
  }
}

TEST_F(Queries, TransponderBehindTheCountIsReadAsItStands) {
  table_record rec;
  ASSERT_EQ(db::get_table_record(block_, db::TBL_TS, 3, rec), 0);
  // Transponder slots are 16 bytes apart, so slot 3 starts 48 bytes into the table. The fields are
  // compared with the raw sentinel bytes there.
  const std::size_t at = fixture::offsets_for(kVersion).transponders + 3 * 16;
  EXPECT_EQ(rec.slot[db::ts_slot::sat_id], bytes_[at]);
  EXPECT_EQ(rec.slot[db::ts_slot::frequency], fixture::le16_at(bytes_, at + 0xA));
  EXPECT_EQ(rec.slot[db::ts_slot::symbol_rate], fixture::le16_at(bytes_, at + 0xC));
}

// Bytes 0x1A and 0x1B are read as signed chars: 0xFF becomes 0xFFFFFFFF and 0x80 becomes
// 0xFFFFFF80. Byte 0x1C is zero-extended, so 0xFF stays 0xFF.
TEST_F(Queries, CharFieldsAreSignExtended) {
  std::uint8_t* sat = block_.sat(0);
  sat[0x1A] = 0xFF;  // diseqc
  sat[0x1B] = 0x80;  // tone
  sat[0x1F] = 'W';
  sat[0x1C] = 0xFF;  // positioner is unsigned
  table_record rec;
  ASSERT_EQ(db::get_table_record(block_, db::TBL_SAT, 0, rec), 0);
  EXPECT_EQ(rec.slot[db::sat_slot::diseqc], 0xFFFFFFFFu);
  EXPECT_EQ(rec.slot[db::sat_slot::tone], 0xFFFFFF80u);
  EXPECT_EQ(rec.slot[db::sat_slot::east_west], static_cast<std::uint32_t>('W'));
  EXPECT_EQ(rec.slot[db::sat_slot::positioner], 0xFFu);
}

// Favourite list 0 holds TV {0, 2} and radio {3, 3, 3}, so its count is 5 and its TV count 2.
// Position 4 is the third radio entry, program 3. Positions 5 to 199 give -3 and 200 or more give
// -4.
TEST_F(Queries, FavouriteRows) {
  const struct {
    std::uint32_t list;
    std::uint32_t position;
    int result;
    std::uint32_t entry, count, tv;
  } cases[] = {
      {0, 0, 0, 0, 5, 2},  {0, 1, 0, 2, 5, 2},  {0, 4, 0, 3, 5, 2},
      {0, 5, -3, 0, 0, 0}, {0, 199, -3, 0, 0, 0}, {0, 200, -4, 0, 0, 0},
      {0, 0xFFFFFFFF, -4, 0, 0, 0},  // a negative position
      {8, 0, 0, 0, 1, 1},  {8, 1, -3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    table_record rec;
    // The position goes in through slot 0. The entry, count and TV count come back in slots 1 to
    // 3.
    rec.slot[0] = c.position;
    ASSERT_EQ(db::get_table_record(block_, db::TBL_FAV, c.list, rec), c.result)
        << c.list << "/" << c.position;
    if (c.result != 0) continue;
    EXPECT_EQ(rec.slot[1], c.entry);
    EXPECT_EQ(rec.slot[2], c.count);
    EXPECT_EQ(rec.slot[3], c.tv);
  }
  // Position 0 of an empty list is accepted; its count says it is empty.
  table_record rec;
  rec.slot[0] = 0;
  // List 4 was never set, so its count is 0.
  ASSERT_EQ(db::get_table_record(block_, db::TBL_FAV, 4, rec), 0);
  EXPECT_EQ(rec.slot[2], 0u);
  // A list index of 9 is refused whatever the position.
  rec.slot[0] = 300;
  EXPECT_EQ(db::get_table_record(block_, db::TBL_FAV, 9, rec), -2);
}

TEST_F(Queries, SatelliteByName) {
  std::uint32_t index = 77;
  // On a match the satellite id comes back (0x0207 for "Hot Bird") and its table index is written.
  // On failure the index keeps its value (77). Names must match whole and with case.
  EXPECT_EQ(db::find_satellite_by_name(block_, "Hot Bird", &index), 0x0207);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(db::find_satellite_by_name(block_, "Astra"), 1);
  index = 77;
  EXPECT_EQ(db::find_satellite_by_name(block_, "astra", &index), -1);
  EXPECT_EQ(index, 77u);
  EXPECT_EQ(db::find_satellite_by_name(block_, "Astr"), -1);
  EXPECT_EQ(db::find_satellite_by_name(block_, ""), -1);
}

TEST_F(Queries, TransponderBySatelliteAndFrequency) {
  // Transponders 0 and 2 both hold satellite 1 at 11836; the search returns the first.
  EXPECT_EQ(db::find_transponder(block_, 1, 11836), 0);  // the lower of two alike
  EXPECT_EQ(db::find_transponder(block_, 7, 10992), 1);
  EXPECT_EQ(db::find_transponder(block_, 7, 11836), -1);
  // Arguments that do not fit the fields never match.
  EXPECT_EQ(db::find_transponder(block_, 0x101, 11836), -1);
  EXPECT_EQ(db::find_transponder(block_, 1, 11836 + 0x10000), -1);
}

TEST_F(Queries, ProviderByName) {
  EXPECT_EQ(db::find_provider_by_name(block_, db::TBL_PROVIDER, 0, "Beta"), 1);
  // A 16-character name still matches, while 17 characters do not. A table other than TBL_PROVIDER
  // gives -5.
  EXPECT_EQ(db::find_provider_by_name(block_, db::TBL_PROVIDER, 0, "0123456789ABCDEF"), 2);
  EXPECT_EQ(db::find_provider_by_name(block_, db::TBL_PROVIDER, 0, "0123456789ABCDEFX"), -1);
  EXPECT_EQ(db::find_provider_by_name(block_, db::TBL_PROVIDER, 0, "beta"), -1);
  EXPECT_EQ(db::find_provider_by_name(block_, db::TBL_TS, 0, "Beta"), -5);
}

// The last provider slot ends the block: a 16-character name there must be
// read and compared within its slot.
TEST(QueriesAtBlockEnd, SixteenCharacterNameInTheLastProviderSlot) {
  // A layout-A block filled with 400 providers puts "LastProviderName" in slot 399, the last one.
  fixture::BlockBuilder builder(0x20011005);
  for (int i = 0; i < 399; ++i) builder.add_provider("p" + std::to_string(i));
  builder.add_provider("LastProviderName");
  builder.add_tv({1, 399, 0, 0, 0, 0, 0, "x"});
  const std::vector<std::uint8_t> bytes = builder.block();
  all_tables_block b(*db::layout_for_version(0x20011005));
  std::memcpy(b.data(), bytes.data(), b.size());

  table_record rec;
  ASSERT_EQ(db::get_table_record(b, db::TBL_PROVIDER, 399, rec), 0);
  EXPECT_EQ(rec.name, "LastProviderName");
  EXPECT_EQ(db::find_provider_by_name(b, db::TBL_PROVIDER, 0, "LastProviderName"), 399);
  EXPECT_EQ(db::find_provider_by_name(b, db::TBL_PROVIDER, 0, "nothing"), -1);
}

// List 0 sets bit 0x20 and list 8 sets 0x2000, so list n sets bit (5 + n). Program 0 is in both
// lists. Program 3 is in list 0 three times but still sets 0x20 once.
TEST_F(Queries, FavouriteMask) {
  std::uint32_t mask = 0xFFFF;
  EXPECT_EQ(db::get_program_fav_mask(block_, 0, mask), 0);
  EXPECT_EQ(mask, 0x2020u);  // "Fav 1" and "Fav 9"
  EXPECT_EQ(db::get_program_fav_mask(block_, 3, mask), 0);
  EXPECT_EQ(mask, 0x20u);
  EXPECT_EQ(db::get_program_fav_mask(block_, 1, mask), 0);
  EXPECT_EQ(mask, 0u);
  // Entries behind a list's count do not count, though they hold sentinel values.
  block_.set_fav_entry(1, 0, 1);
  EXPECT_EQ(db::get_program_fav_mask(block_, 1, mask), 0);
  EXPECT_EQ(mask, 0u);
}

}  // namespace
