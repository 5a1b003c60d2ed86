/*
 * Tests the in-memory table block against an independent fixture builder for each known receiver
 * version: the layout figures, counters and records read back, what the checksum covers, its
 * renewal, the timer reset, zeroing and copying of images, rejected versions and refused
 * out-of-range record access. The parameterized suite runs every test in EveryVersion once per row
 * of kVersions; the plain Block tests each pick one layout or none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "database/block_layout.h"
#include "database/byte_order.h"
#include "database/stb_database.h"
#include "database/table_queries.h"
#include "database/tables_block.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;

// The size expectation flags a builder and a layout that disagree on the block's byte count; the
// copy itself always uses the block's size.
all_tables_block block_from(const fixture::BlockBuilder& builder) {
  const db::block_layout* l = db::layout_for_version(builder.version());
  all_tables_block b(*l);
  const std::vector<std::uint8_t> bytes = builder.block();
  EXPECT_EQ(bytes.size(), b.size());
  std::memcpy(b.data(), bytes.data(), b.size());
  return b;
}

// Expected figures for one version: which layout it selects, the block's byte count, where the
// counters start and the size of one timer record.
struct VersionCase {
  std::uint32_t version;
  db::layout_id layout;
  std::size_t block_size;
  std::size_t counters;
  std::size_t timer_size;
};

// Several versions share a layout (A twice, B twice), so such rows differ only in the version; D
// has the same sizes as B but is a layout of its own.
const VersionCase kVersions[] = {
    {0x20011005, db::layout_id::A, 169972, 0x10E4, 8},
    {0x20011006, db::layout_id::A, 169972, 0x10E4, 8},
    {0x20011007, db::layout_id::B, 196608, 0x78F0, 28},
    {0x20011008, db::layout_id::C, 178168, 0x30E8, 8},
    {0x20011009, db::layout_id::B, 196608, 0x78F0, 28},
    {0x2001100A, db::layout_id::D, 196608, 0x78F0, 28},
};

// Gives failure messages the version in hex instead of a raw dump of the struct's bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << std::hex << "version 0x" << c.version;
}

class EveryVersion : public ::testing::TestWithParam<VersionCase> {};

// The engine's view of a block made by the independent builder: counters and
// records land where the receiver puts them, in every layout.
TEST_P(EveryVersion, EngineReadsWhatTheBuilderLaidOut) {
  const VersionCase& c = GetParam();
  const db::block_layout* l = db::layout_for_version(c.version);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->id, c.layout);
  EXPECT_EQ(l->block_size, c.block_size);
  EXPECT_EQ(l->counters_offset, c.counters);
  EXPECT_EQ(l->timer_size, c.timer_size);

  fixture::BlockBuilder builder(c.version);
  builder.sentinels(c.version);
  // The name is not a slot: sat_slots below are these same values with the name left out, in the
  // order of rec.slot.
  builder.add_sat({0x0123, 192, "Astra 19.2E", 1, 9750, 10600, 3, 1, 1, 7, 8, 'E', 9});
  builder.add_transponder({0x23, 5, 1, 3, 1001, 1, 2, 11836, 27500});
  builder.add_provider("ABCDEFGHIJKLMNOP");
  builder.add_provider("Second");
  builder.add_tv({28006, 1, 0, 101, 102, 103, 0x25, "\x05TV Eins"});
  builder.add_radio({28007, 0, 0, 0, 202, 203, 0, "Radio"});
  builder.set_fav(8, {0}, {1});
  const all_tables_block b = block_from(builder);

  // Two programs with only one of them TV shows the radio record counts as a program but not in
  // tv_count.
  EXPECT_EQ(b.sat_count(), 1);
  EXPECT_EQ(b.program_count(), 2);
  EXPECT_EQ(b.tv_count(), 1);
  EXPECT_EQ(b.ts_count(), 1);
  EXPECT_EQ(b.provider_count(), 2);
  EXPECT_TRUE(b.counters_within_capacity());

  db::table_record rec;
  ASSERT_EQ(db::get_table_record(b, db::TBL_SAT, 0, rec), 0);
  const std::uint32_t sat_slots[] = {0x0123, 192, 1, 9750, 10600, 3, 1, 1, 7, 8, 'E', 9};
  for (int s = 0; s < 12; ++s) EXPECT_EQ(rec.slot[s], sat_slots[s]) << "satellite slot " << s;
  EXPECT_EQ(rec.name, "Astra 19.2E");

  ASSERT_EQ(db::get_table_record(b, db::TBL_TS, 0, rec), 0);
  const std::uint32_t ts_slots[] = {0x23, 5, 1, 3, 1001, 1, 2, 11836, 27500};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(rec.slot[s], ts_slots[s]) << "transponder slot " << s;

  ASSERT_EQ(db::get_table_record(b, db::TBL_PROGRAM, 0, rec), 0);
  const std::uint32_t prog_slots[] = {28006, 1, 0, 101, 102, 103, 0x25};
  for (int s = 0; s < 7; ++s) EXPECT_EQ(rec.slot[s], prog_slots[s]) << "program slot " << s;
  EXPECT_EQ(rec.name, "\x05TV Eins");
  ASSERT_EQ(db::get_table_record(b, db::TBL_PROGRAM, 1, rec), 0);
  EXPECT_EQ(rec.name, "Radio");

  // The 16-character provider has no terminator; the next one follows it.
  ASSERT_EQ(db::get_table_record(b, db::TBL_PROVIDER, 0, rec), 0);
  EXPECT_EQ(rec.name, "ABCDEFGHIJKLMNOP");
  ASSERT_EQ(db::get_table_record(b, db::TBL_PROVIDER, 1, rec), 0);
  EXPECT_EQ(rec.name, "Second");

  std::uint32_t v = 0;
  // Each favourite list set above holds one entry, so both counts read back through their
  // parameter ids must be 1.
  ASSERT_EQ(db::get_table_param(b, db::PAR_FAV_TV_COUNT + 16, v), 0);
  EXPECT_EQ(v, 1u);
  ASSERT_EQ(db::get_table_param(b, db::PAR_FAV_RADIO_COUNT + 16, v), 0);
  EXPECT_EQ(v, 1u);
}

// Flipping any one bit from offset 8 on breaks the checksum; the two leading
// words are outside it.
TEST_P(EveryVersion, ChecksumCoversEverythingFromOffsetEight) {
  const VersionCase& c = GetParam();
  fixture::BlockBuilder builder(c.version);
  builder.sentinels(c.version * 7);
  all_tables_block b = block_from(builder);
  ASSERT_TRUE(db::tables_checksum_ok(b.data(), b.size()));

  // The positions run from the first covered byte through the mark, the timers and the counters to
  // the middle and the last byte, so both ends of the summed range are exercised.
  const std::size_t positions[] = {8,  11, 12, db::kEditedMarkOffset, db::kTimersOffset,
                                   c.counters, c.counters + 0xA, c.block_size / 2,
                                   c.block_size - 1};
  for (std::size_t pos : positions) {
    for (int bit : {0, 3, 7}) {
      // Each flip is undone right after its check, so every position is tested against an
      // otherwise intact block.
      b.data()[pos] ^= static_cast<std::uint8_t>(1u << bit);
      EXPECT_FALSE(db::tables_checksum_ok(b.data(), b.size())) << "offset " << pos << " bit " << bit;
      b.data()[pos] ^= static_cast<std::uint8_t>(1u << bit);
    }
  }
  // Bytes 0 to 7 hold the two leading words; a flipped bit there must leave the checksum valid.
  for (std::size_t pos : {0, 3, 4, 7}) {
    b.data()[pos] ^= 0x80;
    EXPECT_TRUE(db::tables_checksum_ok(b.data(), b.size())) << "offset " << pos;
    b.data()[pos] ^= 0x80;
  }
}

// Renewal sets the mark and stores what an independent computation gives.
TEST_P(EveryVersion, RenewedChecksumMatchesIndependentSum) {
  const VersionCase& c = GetParam();
  fixture::BlockBuilder builder(c.version);
  builder.sentinels(c.version + 1);
  all_tables_block b = block_from(builder);
  // Clearing the mark and changing one byte make the stored sum stale, so a pass shows
  // update_tables_checksum both recomputes the sum and sets the mark to 1.
  b.data()[db::kEditedMarkOffset] = 0;
  b.data()[c.block_size / 3] ^= 0x5A;
  db::update_tables_checksum(b);

  std::vector<std::uint8_t> bytes(b.data(), b.data() + b.size());
  EXPECT_EQ(bytes[db::kEditedMarkOffset], 1);
  // The word stored at offset 8 is compared with the fixture's own sum, not with anything the
  // engine computes.
  EXPECT_EQ(fixture::le32_at(bytes, 8), fixture::checksum_of(bytes));
  EXPECT_TRUE(db::tables_checksum_ok(b.data(), b.size()));
}

TEST_P(EveryVersion, TimerResetTouchesOnlyTheNineRecords) {
  const VersionCase& c = GetParam();
  fixture::BlockBuilder builder(c.version);
  builder.sentinels(99);
  all_tables_block b = block_from(builder);
  const std::vector<std::uint8_t> before(b.data(), b.data() + b.size());
  db::reset_timers(b);

  // Nine records of timer_size bytes: 72 bytes for 8-byte timers, 252 for 28-byte ones.
  const std::size_t span = 9 * c.timer_size;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i < db::kTimersOffset || i >= db::kTimersOffset + span) {
      ASSERT_EQ(b.data()[i], before[i]) << "byte " << i << " outside the timers changed";
      continue;
    }
    // Within each record bytes 4 and 5 must be 0x00 and every other byte 0xFF; with 8-byte timers,
    // byte kTimersOffset + 12 is byte 4 of the second record.
    const std::size_t in_record = (i - db::kTimersOffset) % c.timer_size;
    const std::uint8_t want = (in_record == 4 || in_record == 5) ? 0x00 : 0xFF;
    ASSERT_EQ(b.data()[i], want) << "timer byte " << i;
  }
}

// Names each instance after its version, such as v2001100A, so a failure shows which row broke;
// the 16-byte buffer holds the 10 characters with room to spare.
INSTANTIATE_TEST_SUITE_P(Layouts, EveryVersion, ::testing::ValuesIn(kVersions),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "v%08X", info.param.version);
                           return std::string(name);
                         });

// Every new image starts all zero, also where the memory of an earlier,
// written and freed image of the same size is handed out again; a copy and an
// assignment carry every byte.
TEST(Block, ANewImageIsAllZeroAndCopiesCarryEveryByte) {
  for (db::layout_id id : {db::layout_id::A, db::layout_id::B, db::layout_id::C, db::layout_id::D}) {
    const db::block_layout& layout = db::layout(id);
    for (int round = 0; round < 3; ++round) {
      {
        // Filling an image with 0xA5 and freeing it just before a fresh one of the same size,
        // three times over, checks that zeroing does not depend on the memory handed back.
        db::all_tables_block used(layout);
        std::memset(used.data(), 0xA5, used.size());
      }
      const db::all_tables_block fresh(layout);
      ASSERT_EQ(fresh.size(), layout.block_size);
      std::size_t nonzero = 0;
      for (std::size_t i = 0; i < fresh.size(); ++i) nonzero += fresh.data()[i] != 0;
      ASSERT_EQ(nonzero, 0u) << "layout " << static_cast<int>(id) << ", round " << round;
    }
    db::all_tables_block original(layout);
    // The i * 7 + 1 pattern, cut to a byte, changes with position, so a shifted or partial copy
    // would not compare equal.
    for (std::size_t i = 0; i < original.size(); ++i) original.data()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const db::all_tables_block copy(original);
    db::all_tables_block assigned(layout);
    assigned = original;
    EXPECT_EQ(std::memcmp(copy.data(), original.data(), original.size()), 0);
    EXPECT_EQ(std::memcmp(assigned.data(), original.data(), original.size()), 0);
  }
}

TEST(Block, ChecksumOfZeroLayoutABlock) {
  all_tables_block b(db::layout(db::layout_id::A));
  db::update_tables_checksum(b);
  // For an all-zero layout A block both results are pinned to literals: the mark byte at 0x1053
  // becomes 1 and the stored sum has one fixed value.
  EXPECT_EQ(b.data()[0x1053], 1);
  EXPECT_EQ(db::get_le32(b.data() + 8), 0xFEFFFFFFu);
  EXPECT_TRUE(db::tables_checksum_ok(b.data(), b.size()));
}

TEST(Block, VersionsOutsideTheSixNameNoLayout) {
  // Neighbours just below and above the six versions, both extremes and a value differing only in
  // the top digit must all give nullptr.
  for (std::uint32_t v : {0u, 0x20011004u, 0x2001100Bu, 0xFFFFFFFFu, 0x10011005u}) {
    EXPECT_EQ(db::layout_for_version(v), nullptr) << std::hex << v;
  }
}

TEST(Block, SumDwordsWrapsModulo32Bits) {
  // Words are little-endian: 0xFFFFFFFF + 2 wraps to 1, and adding 0x80000100 gives 0x80000101.
  const std::uint8_t words[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,
                                0x00, 0x01, 0x00, 0x80};
  EXPECT_EQ(db::sum_dwords(words, sizeof words), 0x80000101u);
}

// Indices past a table's last slot throw std::out_of_range instead of giving a pointer outside the
// block.
TEST(Block, RecordAccessBeyondCapacityIsRefused) {
  all_tables_block b(db::layout(db::layout_id::C));
  EXPECT_THROW(b.program(4000), std::out_of_range);
  EXPECT_THROW(b.provider(400), std::out_of_range);
  EXPECT_THROW(b.fav_entry(0, 200), std::out_of_range);
  EXPECT_THROW(b.fav(9), std::out_of_range);
  // The last provider slot ends the block exactly.
  EXPECT_EQ(b.provider(399) + 16, b.data() + b.size());
}

TEST(Block, StructSizesPrintTheFirmwareSizes) {
  all_tables_block b(db::layout(db::layout_id::D));
  std::ostringstream out;
  db::print_struct_sizes(b, out);
  // The text must match byte for byte, the padding to one column and the newline after each line
  // included.
  EXPECT_EQ(out.str(),
            "download_config_struct:          100\n"
            "IRDCfg_Comn_s:                   4056\n"
            "RAM_subttxt_t:                   4\n"
            "st_sat:                          36\n"
            "st_program:                      32\n"
            "st_ts:                           16\n"
            "st_bq:                           40\n"
            "st_fav:                          404\n"
            "timer:                           8\n"
            "FlashParams_s:                   4312\n"
            "all_tables_block:                169972\n");
}

}  // namespace
