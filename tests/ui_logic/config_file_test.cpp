/*
 * Tests the 264-byte settings record: encoding it field by field, reading it back or falling back
 * to defaults, writing it, storing the last opened path, and mapping the options form onto the
 * flag bits. RecordBytes builds raw records by hand so that reads can be checked against known
 * bytes. Each test resets the globals before and after, so g_config starts from its defaults.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/editor_config.h"
#include "tests/ui_logic/logic_test_support.h"
#include "tools/block_builder.h"
#include "ui_logic/config_file.h"
#include "ui_logic/options_form.h"

namespace {

using ui_test::ReadBytes;
using ui_test::ScratchDir;

// Lays out a record as stored: port, flags, two pad bytes, baud little-endian in bytes 4 to 7, and
// the path from byte 8 on. The path is cut to fit size, and nothing is copied when size is 8 or
// less. The zero-filled vector terminates any shorter path.
std::vector<std::uint8_t> RecordBytes(std::uint8_t port, std::uint8_t flags, std::uint32_t baud,
                                      const std::string& path, std::size_t size = 264) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = port;
  bytes[1] = flags;
  // These distinctive pad values show whether the pad survives a read and a later write.
  bytes[2] = 0xAB;  // pad, carried
  bytes[3] = 0xCD;
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(baud >> (8 * i));
  std::memcpy(bytes.data() + 8, path.data(), std::min<std::size_t>(path.size(), size > 8 ? size - 8 : 0));
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  fixture::write_file(path, bytes);
}

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { ui_test::ResetGlobals(); }
  void TearDown() override { ui_test::ResetGlobals(); }
  ScratchDir dir;
};

TEST_F(ConfigFile, RecordBytesAreLittleEndianFieldByField) {
  editor_config c;
  c.port = 3;
  c.flags = 0x81;
  c.pad[0] = 0x11;
  c.pad[1] = 0x22;
  // Little-endian, 0xE100 gives the bytes 00 E1 00 00 at offsets 4 to 7.
  c.baud = 57600;  // 0x0000E100
  std::strcpy(c.last_file, "/data/my db.qcf");
  const ConfigBytes bytes = EncodeConfig(c);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 0x81);
  EXPECT_EQ(bytes[2], 0x11);
  EXPECT_EQ(bytes[3], 0x22);
  EXPECT_EQ(bytes[4], 0x00);
  EXPECT_EQ(bytes[5], 0xE1);
  EXPECT_EQ(bytes[6], 0x00);
  EXPECT_EQ(bytes[7], 0x00);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8)), "/data/my db.qcf");
  // "/data/my db.qcf" has 15 characters, so byte 23 must be its terminator.
  EXPECT_EQ(bytes[8 + 15], 0);
  EXPECT_EQ(bytes[263], 0);
}

TEST_F(ConfigFile, ReadingTakesTheFirst264BytesOrTheDefaults) {
  struct Case {
    const char* what;
    std::size_t size;  // 0: no file at all
    bool values_used;
  };
  // A file even one byte short is ignored as a whole; a longer one is read only for its first 264
  // bytes.
  const Case cases[] = {
      {"missing file", 0, false},
      {"one byte short", 263, false},
      {"exact record", 264, true},
      {"longer file", 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::ResetGlobals();
    g_config.flags = 0x80;  // a meaningless bit that a reset keeps
    const std::string path = dir.file(std::string("cfg-") + std::to_string(c.size));
    if (c.size != 0) WriteBytes(path, RecordBytes(3, 0x01, 57600, "/srv/last.qcf", c.size));
    ReadConfigFile(path);
    if (c.values_used) {
      EXPECT_EQ(g_config.port, 3);
      EXPECT_EQ(g_config.flags, 0x01);
      EXPECT_EQ(g_config.baud, 57600u);
      EXPECT_STREQ(g_config.last_file, "/srv/last.qcf");
      EXPECT_EQ(g_config.pad[0], 0xAB);
    } else {
      EXPECT_EQ(g_config.port, 1);
      EXPECT_EQ(g_config.baud, 115200u);
      EXPECT_EQ(g_config.flags, 0x80) << "only the reopening bit is cleared";
      EXPECT_STREQ(g_config.last_file, "");
    }
  }
}

TEST_F(ConfigFile, UnterminatedLastFileIsCutAt255Characters) {
  std::vector<std::uint8_t> bytes = RecordBytes(1, 1, 115200, "");
  // The path area runs from byte 8 to byte 263, 256 bytes; with no zero among them, the reader
  // keeps 255 characters and terminates the string itself.
  std::memset(bytes.data() + 8, 'a', 256);  // no terminator anywhere
  WriteBytes(dir.file("cfg"), bytes);
  ReadConfigFile(dir.file("cfg"));
  EXPECT_EQ(std::strlen(g_config.last_file), 255u);
}

TEST_F(ConfigFile, WritingReplacesTheFileWithExactlyTheRecord) {
  const std::string path = dir.file("KVX7300Edit.cfg");
  WriteBytes(path, RecordBytes(2, 0, 115200, "/old.qcf", 300));
  ReadConfigFile(path);
  g_config.flags |= CFG_OPEN_LAST;
  WriteConfigFile(path);
  const std::vector<std::uint8_t> written = ReadBytes(path);
  // The old file was 300 bytes, so this size shows the file was replaced rather than overwritten
  // in place.
  ASSERT_EQ(written.size(), 264u);
  const ConfigBytes expected = EncodeConfig(g_config);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin()));
  // CFG_OPEN_LAST lands in bit 0x01 of the flags byte.
  EXPECT_EQ(written[1] & 0x01, 0x01);
  EXPECT_EQ(written[2], 0xAB) << "the pad goes back as it was read";
}

TEST_F(ConfigFile, PathsTooLongForTheRecordAreNotStored) {
  remember_last_file("/short.qcf");
  EXPECT_STREQ(g_config.last_file, "/short.qcf");
  // A 301-character path cannot fit in the 256-byte field, so nothing is stored rather than a cut
  // path.
  remember_last_file("/" + std::string(300, 'x'));
  EXPECT_STREQ(g_config.last_file, "");
}

TEST_F(ConfigFile, OptionsKeepTheOtherFlagBitsAndCancelChangesNothing) {
  editor_config c;
  c.flags = 0x40;
  OptionsForm form = OptionsForm::FromConfig(c);
  EXPECT_FALSE(form.open_last);
  form.open_last = true;
  // ApplyTo changes only bit 0x01, so 0x40 survives both setting and clearing.
  form.ApplyTo(c);
  EXPECT_EQ(c.flags, 0x41);
  form.open_last = false;
  form.ApplyTo(c);
  EXPECT_EQ(c.flags, 0x40);
}

}  // namespace
