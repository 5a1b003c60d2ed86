/*
 * Tests CStbDatabase's object-level behaviour. It checks what each query returns before any load,
 * how block size and block buffer are chosen by version number, checksum renewal, and timer reset.
 * It also checks the info box and the program and header text dumps after loading a file written
 * from a BlockBuilder image. The last test unticks and reticks a favourite list with EditRecord,
 * then saves, reopens and reads the list's counts back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "database/editor_config.h"
#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using testing_support::MessageRecorder;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string text_of(const std::string& path) {
  // Reads a written file back as text for exact comparison.
  const std::vector<std::uint8_t> bytes = read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

void load(CStbDatabase& database, const fixture::BlockBuilder& builder) {
  // The ASSERT returns only from this helper; the calling test continues after a failed load.
  TempDir dir;
  write_file(dir.file("db.qcf"), builder.file());
  ASSERT_EQ(database.Load(dir.file("db.qcf")), 0);
}

TEST(DatabaseObject, FallbacksBeforeAnyLoad) {
  CStbDatabase database;
  db::table_record rec;
  std::uint32_t value = 5;
  EXPECT_EQ(database.GetParam(db::PAR_SAT_COUNT, value), -5);
  // GetParam fails without writing, so value keeps 5.
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(database.GetRecord(db::TBL_PROGRAM, 0, rec), -5);
  EXPECT_EQ(database.GetVersion(), -1);
  EXPECT_EQ(database.IsLoaded(), 0);
  EXPECT_EQ(database.IsChanged(), 0);
  EXPECT_EQ(database.FindSatelliteByName("x"), -5);
  EXPECT_EQ(database.FindTransponder(1, 11000), -5);
  // Before a load, FindProviderByName answers 0 rather than a negative code.
  EXPECT_EQ(database.FindProviderByName(db::TBL_PROVIDER, 0, "x"), 0);
  EXPECT_EQ(database.GetFavouriteMask(0, value), -5);
  EXPECT_EQ(database.FindSatelliteIndex(1), -1);
  EXPECT_EQ(database.GetLoadedProgramCount(value), -1);
  // Unlike GetParam, GetLoadedProgramCount writes 0 to its output when it fails.
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(database.ActiveBlock(), nullptr);
}

TEST(DatabaseObject, BlockSizeAndPointerDispatchOnTheArgument) {
  CStbDatabase database;
  // Versions below 0x20011005 give -2 and those above 0x2001100A give -1. 0x20011005 and
  // 0x20011006 have 169972 bytes, 0x20011008 has 178168, and the other three have 196608.
  const struct {
    std::uint32_t version;
    int size;
  } cases[] = {
      {0, -2},           {0x20011004, -2},  {0x20011005, 169972}, {0x20011006, 169972},
      {0x20011007, 196608}, {0x20011008, 178168}, {0x20011009, 196608}, {0x2001100A, 196608},
      {0x2001100B, -1},  {0xFFFFFFFF, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(database.GetBlockSize(c.version), c.size) << std::hex << c.version;

  // Buffers are shared: 0x20011009 uses 0x20011007's buffer, and 0x20011006 and unknown versions
  // such as 0x1234 use 0x20011005's. 0x20011008 and 0x2001100A each have their own.
  EXPECT_EQ(database.GetBlockPtr(0x20011009), database.GetBlockPtr(0x20011007));
  EXPECT_NE(database.GetBlockPtr(0x2001100A), database.GetBlockPtr(0x20011007));
  EXPECT_EQ(database.GetBlockPtr(0x20011006), database.GetBlockPtr(0x20011005));
  EXPECT_EQ(database.GetBlockPtr(0x1234), database.GetBlockPtr(0x20011005));
  EXPECT_NE(database.GetBlockPtr(0x20011008), database.GetBlockPtr(0x20011005));
}

TEST(DatabaseObject, Version0x20011009UsesLayoutB) {
  CStbDatabase database;
  fixture::BlockBuilder builder(0x20011009);
  // The fourth value is the satellite's transponder count.
  builder.add_sat({3, 192, "Only", 0});
  load(database, builder);
  // Version 0x20011009 loads as layout B into the 0x20011007 buffer, and queries read the
  // satellite from there.
  EXPECT_EQ(database.ActiveBlock()->layout().id, db::layout_id::B);
  EXPECT_EQ(database.ActiveBlock()->data(), database.GetBlockPtr(0x20011007));
  std::uint32_t count = 0;
  EXPECT_EQ(database.GetParam(db::PAR_SAT_COUNT, count), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(database.FindSatelliteIndex(3), 0);
  EXPECT_EQ(database.FindSatelliteIndex(4), -1);
}

TEST(DatabaseObject, RenewChecksumOfAnUnknownVersionChangesNothing) {
  CStbDatabase database;
  fixture::BlockBuilder builder(0x20011005);
  // Sentinel bytes make any stray write visible to the byte comparison.
  builder.sentinels(8);
  load(database, builder);
  const std::vector<std::uint8_t> before(database.GetBlockPtr(0x20011005),
                                         database.GetBlockPtr(0x20011005) + 169972);
  const std::uint16_t sum = database.GetHeader()->byte_sum;
  // 0x20011004 is not a known version, so neither the block nor the header sum changes.
  database.RenewChecksum(0x20011004);
  EXPECT_EQ(0, std::memcmp(before.data(), database.GetBlockPtr(0x20011005), before.size()));
  EXPECT_EQ(database.GetHeader()->byte_sum, sum);

  // One bit of a table byte is flipped, then the checksum is renewed through 0x20011006, which
  // shares 0x20011005's buffer and size. The checksum and the header's 16-bit byte sum are then
  // rebuilt over all 169972 bytes.
  database.ActiveBlock()->data()[5000] ^= 0x40;
  database.RenewChecksum(0x20011006);
  const std::uint8_t* p = database.GetBlockPtr(0x20011005);
  EXPECT_TRUE(db::tables_checksum_ok(p, 169972));
  EXPECT_EQ(database.GetHeader()->byte_sum, db::byte_sum16(p, 169972));
}

TEST(DatabaseObject, ResetTimersActsOnTheActiveLayout) {
  CStbDatabase database;
  fixture::BlockBuilder builder(0x2001100A);
  builder.sentinels(8);
  load(database, builder);
  // Timer records are 28 bytes apart. Bytes 0 and 27 of the first record become 0xFF; byte 4 of
  // the first and second records and byte 5 of the ninth become 0x00. All are checked against
  // sentinel-filled bytes.
  database.ResetTimers();
  const std::uint8_t* t = database.GetBlockPtr(0x2001100A) + db::kTimersOffset;
  EXPECT_EQ(t[0], 0xFF);
  EXPECT_EQ(t[4], 0x00);
  EXPECT_EQ(t[27], 0xFF);
  EXPECT_EQ(t[28 + 4], 0x00);
  EXPECT_EQ(t[8 * 28 + 5], 0x00);
}

TEST(DatabaseObject, ShowInfo) {
  CStbDatabase database;
  {
    MessageRecorder boxes;
    // With nothing loaded, ShowInfo shows one information box.
    database.ShowInfo();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No database opened or downloaded!");
    EXPECT_EQ(boxes.boxes[0].type, platform::MB_ICONINFORMATION);
  }
  fixture::BlockBuilder builder(0x20011008);
  // Each header field gets a distinct value. The info line prints the head word as four hex digits
  // and the header length and aux word as eight, followed by the current byte sum and the version.
  builder.set_head_word(0x0309).set_aux_word(0x1A2B).set_header_length(7);
  load(database, builder);
  MessageRecorder boxes;
  database.ShowInfo();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  char want[128];
  std::snprintf(want, sizeof want,
                "Database version: 20011008\nHeader: [0309][00000007][00001A2B][%04X][20011008]",
                database.GetHeader()->byte_sum);
  EXPECT_EQ(boxes.boxes[0].text, want);
}

TEST(DatabaseObject, DumpProgramsText) {
  CStbDatabase database;
  fixture::BlockBuilder builder(0x20011006);
  builder.add_provider("P");
  builder.add_transponder({1, 0, 0, 0, 0, 0, 0, 11000, 27500});
  // A TV name led by byte 0x05 and a radio name filling all 16 bytes exercise both ends of the
  // name column.
  builder.add_tv({28006, 0, 0, 511, 512, 8190, 0x25, "\x05" "ZDF"});
  builder.add_radio({7, 0, 0, 0, 99, 99, 0x1, "ABCDEFGHIJKLMNOP"});
  load(database, builder);
  TempDir dir;
  database.DumpProgramsText(dir.file("programs.txt"));
  // The 0x05 byte prints as two hex digits in front, and the rest of the name is right-aligned so
  // that both names end at column 20. Then come service id, provider, transponder and the three
  // pids in decimal, and the flags in hex (0x25 prints as 25).
  EXPECT_EQ(text_of(dir.file("programs.txt")),
            "05               ZDF 28006     0     0  511  512 8190 25\n"
            "    ABCDEFGHIJKLMNOP     7     0     0    0   99   99 1\n");
  database.DumpProgramsText(dir.file("missing/programs.txt"));  // no crash, nothing written
  // Only programs.txt exists: the dump to a missing directory created neither that directory nor a
  // file.
  EXPECT_EQ(dir.entries().size(), 1u);
}

TEST(DatabaseObject, DumpHeaderText) {
  CStbDatabase database;
  fixture::BlockBuilder builder(0x20011007);
  builder.set_head_word(0x0102).set_aux_word(0xCAFE);
  load(database, builder);
  TempDir dir;
  database.DumpHeaderText(dir.file("header.txt"));
  const std::string text = text_of(dir.file("header.txt"));
  char first[64];
  // The first line holds the head word, the block size 196608 as eight hex digits, the aux word,
  // the byte sum and the version. Further down, the dump lists all_tables_block's size, 169972.
  std::snprintf(first, sizeof first, "0102, %08X,0000CAFE, %04X, 20011007\n", 196608u,
                database.GetHeader()->byte_sum);
  ASSERT_GE(text.size(), std::strlen(first));
  EXPECT_EQ(text.substr(0, std::strlen(first)), first);
  EXPECT_NE(text.find("all_tables_block:                169972\n"), std::string::npos);
}

}  // namespace

namespace {

// The channel dialog unticks a list that holds a radio program in its TV part
// (a paste into the list leaves it there): the list stays editable, and the
// database saves and opens again.
TEST(DatabaseObject, UntickedListWithARadioProgramInItsTvPartSavesAndOpensAgain) {
  fixture::BlockBuilder builder(0x20011008);
  builder.add_provider("P");
  builder.add_transponder({1, 0, 0, 0, 1, 1, 1, 11000, 27500});
  // With one TV program, program 1 is the radio program, and it is placed in list 3's TV part.
  builder.add_tv({1, 0, 0, 0, 0, 0, 0, "TV"});
  builder.add_radio({2, 0, 0, 0, 0, 0, 0, "Radio"});
  builder.set_fav(3, {1}, {});
  CStbDatabase database;
  load(database, builder);
  db::table_record rec;
  // slot[1] names the program: program 1 is deleted from list 3, then TV program 0 is added to it.
  rec.slot[1] = 1;
  ASSERT_EQ(database.EditRecord(db::TBL_FAV, db::OP_DELETE, 3, rec), 0);
  rec.slot[1] = 0;
  EXPECT_EQ(database.EditRecord(db::TBL_FAV, db::OP_INSERT, 3, rec), 0);

  TempDir dir;
  MessageRecorder boxes;
  ASSERT_EQ(database.Save(dir.file("saved.qcf")), 0);
  CStbDatabase reopened;
  EXPECT_EQ(reopened.Load(dir.file("saved.qcf")), 0);
  std::uint32_t tv = 9, radio = 9;
  // Each list's counts lie two parameter numbers on from the previous list's, so + 2 * 3 reads
  // list 3.
  ASSERT_EQ(reopened.GetParam(db::PAR_FAV_TV_COUNT + 2 * 3, tv), 0);
  ASSERT_EQ(reopened.GetParam(db::PAR_FAV_RADIO_COUNT + 2 * 3, radio), 0);
  // After the reopen, list 3 holds one TV entry and no radio entry.
  EXPECT_EQ(tv, 1u);
  EXPECT_EQ(radio, 0u);
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
