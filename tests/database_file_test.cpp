#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "database/database_file.h"
#include "database/edit_state.h"
#include "database/editor_config.h"
#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using testing_support::MessageRecorder;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const std::uint32_t kAllVersions[] = {0x20011005, 0x20011006, 0x20011007,
                                      0x20011008, 0x20011009, 0x2001100A};

// A small database with every table used and sentinel bytes in every byte the
// tables do not hold.
fixture::BlockBuilder small_database(std::uint32_t version, std::uint32_t seed) {
  fixture::BlockBuilder b(version);
  b.sentinels(seed);
  b.set_head_word(0x0309).set_aux_word(0xA1B2C3D4);
  b.add_sat({1, 192, "Astra 1", 2, 9750, 10600, 1, 0, 0, 0x11, 0x22, 'E', 0x33});
  b.add_sat({2, 50, "Sirius", 1, 9750, 10600, 2, 2, 1, 0, 0, 'W', 0});
  b.add_transponder({1, 0, 0, 3, 1, 1, 1, 11362, 22000});
  b.add_transponder({1, 9, 1, 5, 2, 1, 1, 12188, 27500});
  b.add_transponder({2, 0, 2, 7, 3, 86, 86, 11727, 27500});
  b.add_provider("First");
  b.add_provider("Second provider!");  // exactly 16
  b.add_provider("\x15Third");
  b.add_tv({101, 0, 0, 160, 80, 160, 0, "One"});
  b.add_tv({102, 1, 1, 161, 81, 161, 0x25, "Two HD"});
  b.add_tv({103, 2, 2, 162, 82, 162, 0x1, "ThreeThreeThree!"});
  b.add_radio({201, 0, 0, 0, 90, 90, 0, "Radio A"});
  b.add_radio({202, 2, 2, 0, 91, 91, 0, "\x05Radio B"});
  b.set_fav(0, {0, 1}, {3});
  b.set_fav(4, {2}, {4, 3});
  b.set_fav(8, {}, {4});
  return b;
}

// Bytes at which a saved file may differ from the loaded one when no
// provider was purged: the header's length and byte sum, the checksum word
// and the edited mark.
bool may_differ(std::size_t file_offset) {
  if (file_offset >= 2 && file_offset < 6) return true;    // length
  if (file_offset >= 10 && file_offset < 12) return true;  // byte sum
  const std::size_t block_offset = file_offset - fixture::kHeaderSize;
  if (file_offset < fixture::kHeaderSize) return false;
  return (block_offset >= 8 && block_offset < 12) || block_offset == fixture::kEditedMark;
}

class RoundTrip : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RoundTrip, SaveWritesBackWhatWasLoaded) {
  TempDir dir;
  MessageRecorder boxes;
  fixture::BlockBuilder builder = small_database(GetParam(), GetParam() ^ 0x5EED);
  builder.set_header_length(12345);  // a wrong length still loads; save corrects it
  const std::vector<std::uint8_t> input = builder.file();
  ASSERT_NE(input[fixture::kHeaderSize + fixture::kEditedMark], 1) << "seed leaves the mark at 1";
  write_file(dir.file("in.qcf"), input);

  CStbDatabase database;
  ASSERT_EQ(database.Load(dir.file("in.qcf")), 0);
  ASSERT_EQ(database.Save(dir.file("out.qcf")), 0);
  const std::vector<std::uint8_t> output = read_file(dir.file("out.qcf"));

  ASSERT_EQ(output.size(), input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (!may_differ(i)) {
      ASSERT_EQ(output[i], input[i]) << "file offset " << i;
    }
  }
  const std::vector<std::uint8_t> block(output.begin() + fixture::kHeaderSize, output.end());
  EXPECT_EQ(block[fixture::kEditedMark], 1);
  EXPECT_EQ(fixture::le32_at(block, 8), fixture::checksum_of(block));
  EXPECT_EQ((output[2] << 24) | (output[3] << 16) | (output[4] << 8) | output[5],
            static_cast<int>(fixture::block_size_for(GetParam())));
  EXPECT_EQ((output[10] << 8) | output[11], fixture::byte_sum_of(block));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(database.IsChanged(), 0);
}

TEST_P(RoundTrip, UnusedProvidersArePurgedAtLoad) {
  TempDir dir;
  fixture::BlockBuilder builder(GetParam());
  builder.sentinels(GetParam());
  for (const char* name : {"P0", "P1 unused", "P2", "P3 unused", "P4"}) builder.add_provider(name);
  builder.add_tv({1, 4, 0, 0, 0, 0, 0, "uses four"});
  builder.add_tv({2, 0, 0, 0, 0, 0, 0, "uses zero"});
  builder.add_radio({3, 2, 0, 0, 0, 0, 0, "uses two"});
  builder.add_transponder({1, 0, 0, 0, 0, 0, 0, 11000, 27500});
  const std::vector<std::uint8_t> input = builder.file();
  write_file(dir.file("in.qcf"), input);

  CStbDatabase database;
  ASSERT_EQ(database.Load(dir.file("in.qcf")), 0);
  ASSERT_EQ(database.Save(dir.file("out.qcf")), 0);
  const std::vector<std::uint8_t> output = read_file(dir.file("out.qcf"));

  const fixture::Offsets off = fixture::offsets_for(GetParam());
  const std::size_t h = fixture::kHeaderSize;
  EXPECT_EQ(fixture::le16_at(output, h + off.counters + 8), 3);
  auto provider = [&](int i) {
    const char* p = reinterpret_cast<const char*>(&output[h + off.providers + 16 * i]);
    return std::string(p, ::strnlen(p, 16));
  };
  // Names move down one slot per removal, so the slots behind the new count
  // hold the last name twice over, as the receiver leaves them.
  const char* want[] = {"P0", "P2", "P4", "P4", "P4"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(provider(i), want[i]) << "slot " << i;
  const std::uint16_t want_index[] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fixture::le16_at(output, h + off.programs + 32 * i + 2), want_index[i]) << i;
  }

  // Nothing else changed: outside the provider table, the changed indexes
  // and the renewed words, the files agree byte for byte.
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (may_differ(i)) continue;
    if (i == h + off.counters + 8 || i == h + off.counters + 9) continue;
    if (i >= h + off.providers && i < h + off.providers + 5 * 16) continue;
    const bool provider_index = i >= h + off.programs && i < h + off.programs + 3 * 32 &&
                                (i - h - off.programs) % 32 / 2 == 1;
    if (provider_index) continue;
    ASSERT_EQ(output[i], input[i]) << "file offset " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip, ::testing::ValuesIn(kAllVersions),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "v%08X", info.param);
                           return std::string(name);
                         });

TEST(PurgeProviders, DanglingIndexesDropByEveryRemovedProvider) {
  fixture::BlockBuilder builder(0x20011005);
  for (const char* name : {"A", "B", "C"}) builder.add_provider(name);
  builder.add_tv({1, 0, 0, 0, 0, 0, 0, "a"});
  builder.add_tv({2, 7, 0, 0, 0, 0, 0, "dangling"});
  const std::vector<std::uint8_t> bytes = builder.block();
  db::all_tables_block b(*db::layout_for_version(0x20011005));
  std::memcpy(b.data(), bytes.data(), b.size());

  db::purge_unused_providers(b);
  EXPECT_EQ(b.provider_count(), 1);
  EXPECT_EQ(db::read_name(b.provider(0)), "A");
  EXPECT_EQ(db::st_program::provider_index.get(b.program(0)), 0);
  EXPECT_EQ(db::st_program::provider_index.get(b.program(1)), 5);
}

// The clipboard's programs keep naming their providers across the purge; one
// whose provider went names none, so that a paste refuses it.
TEST(PurgeProviders, ClipboardProviderReferencesFollowThePurge) {
  fixture::BlockBuilder builder(0x2001100A);
  for (const char* name : {"P0", "P1", "P2", "P3"}) builder.add_provider(name);
  builder.add_tv({1, 0, 0, 0, 0, 0, 0, "a"});
  builder.add_tv({2, 2, 0, 0, 0, 0, 0, "b"});
  builder.add_tv({3, 3, 0, 0, 0, 0, 0, "c"});
  const std::vector<std::uint8_t> bytes = builder.block();
  db::all_tables_block b(*db::layout_for_version(0x2001100A));
  std::memcpy(b.data(), bytes.data(), b.size());
  reset_edit_state();
  for (std::uint16_t p : {0, 1, 2, 3, 9}) {
    db::program_info info;
    info.provider_index = p;
    g_clipboard.push_back(info);
  }
  db::purge_unused_providers(b);
  std::vector<std::uint16_t> got;
  for (const db::program_info& info : g_clipboard) got.push_back(info.provider_index);
  EXPECT_EQ(got, (std::vector<std::uint16_t>{0, 0xFFFF, 1, 2, 9}));
  reset_edit_state();
}

TEST(PurgeProviders, AllUsedChangesNothing) {
  fixture::BlockBuilder builder(0x20011007);
  builder.sentinels(3);
  builder.add_provider("A");
  builder.add_provider("B");
  builder.add_tv({1, 1, 0, 0, 0, 0, 0, "b"});
  builder.add_tv({1, 0, 0, 0, 0, 0, 0, "a"});
  const std::vector<std::uint8_t> bytes = builder.block();
  db::all_tables_block b(*db::layout_for_version(0x20011007));
  std::memcpy(b.data(), bytes.data(), b.size());
  db::purge_unused_providers(b);
  EXPECT_EQ(0, std::memcmp(b.data(), bytes.data(), b.size()));
}

// Loads of damaged files: each result, and the database loaded before it
// saves exactly as it did before the failed load.
struct FailureCase {
  const char* name;
  int result;
  std::function<std::vector<std::uint8_t>()> make;
  bool shows_unknown_version = false;
};

std::vector<std::uint8_t> with_byte(std::vector<std::uint8_t> f, std::size_t at, std::uint8_t v) {
  f[at] = v;
  return f;
}

std::vector<std::uint8_t> hostile(std::uint32_t version,
                                  const std::function<void(fixture::BlockBuilder&)>& spoil) {
  fixture::BlockBuilder b = small_database(version, 11);
  spoil(b);
  return b.file();
}

std::vector<FailureCase> failure_cases() {
  using fixture::Counter;
  const std::uint32_t a = 0x20011005;
  const std::size_t h = fixture::kHeaderSize;
  std::vector<FailureCase> cases;
  cases.push_back({"missing file", -1, nullptr});
  cases.push_back({"15 bytes", -2, [=] {
                     std::vector<std::uint8_t> f = small_database(a, 1).file();
                     f.resize(15);
                     return f;
                   }});
  cases.push_back({"empty file", -2, [] { return std::vector<std::uint8_t>(); }});
  cases.push_back({"header only", -3, [=] {
                     std::vector<std::uint8_t> f = small_database(a, 1).file();
                     f.resize(16);
                     return f;
                   }});
  cases.push_back({"block cut short by one byte", -3, [=] {
                     std::vector<std::uint8_t> f = small_database(0x2001100A, 1).file();
                     f.pop_back();
                     return f;
                   }});
  cases.push_back({"changed block byte", -4, [=] {
                     std::vector<std::uint8_t> f = small_database(a, 1).file();
                     return with_byte(f, h + 100, f[h + 100] ^ 0x01);
                   }});
  cases.push_back({"changed byte with corrected byte sum", -4, [=] {
                     fixture::BlockBuilder b = small_database(a, 1);
                     std::vector<std::uint8_t> block = b.block();
                     block[100] ^= 0x01;
                     b.set_header_byte_sum(fixture::byte_sum_of(block));
                     std::vector<std::uint8_t> f = b.file();
                     f[h + 100] ^= 0x01;
                     return f;
                   }});
  cases.push_back({"version below the first", -5,
                   [=] { return with_byte(small_database(a, 1).file(), 15, 0x04); }, true});
  cases.push_back({"version above the last", -5,
                   [=] { return with_byte(small_database(0x2001100A, 1).file(), 15, 0x0B); },
                   true});
  const struct {
    const char* name;
    std::function<void(fixture::BlockBuilder&)> spoil;
  } counters[] = {
      {"101 satellites", [](auto& b) { b.override_counter(Counter::Sats, 101); }},
      {"4001 programs", [](auto& b) { b.override_counter(Counter::Programs, 4001); }},
      {"TV count above programs", [](auto& b) { b.override_counter(Counter::Tv, 6); }},
      {"1501 transponders", [](auto& b) { b.override_counter(Counter::Transponders, 1501); }},
      {"401 providers", [](auto& b) { b.override_counter(Counter::Providers, 401); }},
      {"201 favourite entries", [](auto& b) { b.override_fav_counts(3, 0, 201); }},
      {"favourite TV count above its count", [](auto& b) { b.override_fav_counts(8, 2, 1); }},
      {"counter 0xFFFF", [](auto& b) { b.override_counter(Counter::Programs, 0xFFFF); }},
  };
  for (const auto& c : counters) {
    auto spoil = c.spoil;
    cases.push_back({c.name, kLoadDamagedCounters, [=] { return hostile(0x20011008, spoil); }});
  }
  return cases;
}

TEST(LoadFailure, LeavesTheEarlierDatabaseIntact) {
  TempDir dir;
  CStbDatabase database;
  write_file(dir.file("good.qcf"), small_database(0x20011007, 77).file());
  ASSERT_EQ(database.Load(dir.file("good.qcf")), 0);
  ASSERT_EQ(database.Save(dir.file("before.qcf")), 0);
  const std::vector<std::uint8_t> before = read_file(dir.file("before.qcf"));
  std::vector<std::vector<std::uint8_t>> other_images;
  for (std::uint32_t v : {0x20011005u, 0x20011008u, 0x2001100Au}) {
    const std::uint8_t* p = database.GetBlockPtr(v);
    other_images.emplace_back(p, p + database.GetBlockSize(v));
  }
  std::strcpy(g_config.last_file, "/earlier/path.qcf");

  for (const FailureCase& c : failure_cases()) {
    SCOPED_TRACE(c.name);
    MessageRecorder boxes;
    const std::string path = dir.file("bad.qcf");
    ::unlink(path.c_str());
    if (c.make) write_file(path, c.make());

    EXPECT_EQ(database.Load(path), c.result);
    if (c.shows_unknown_version) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, "Unknown database version");
      EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK);
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_EQ(database.IsLoaded(), 1);
    EXPECT_EQ(database.GetVersion(), 0x20011007);
    EXPECT_STREQ(g_config.last_file, "/earlier/path.qcf");
    int i = 0;
    for (std::uint32_t v : {0x20011005u, 0x20011008u, 0x2001100Au}) {
      EXPECT_EQ(0, std::memcmp(database.GetBlockPtr(v), other_images[i++].data(),
                               database.GetBlockSize(v)))
          << "image of " << std::hex << v;
    }
    ASSERT_EQ(database.Save(dir.file("after.qcf")), 0);
    EXPECT_EQ(read_file(dir.file("after.qcf")), before);
    std::strcpy(g_config.last_file, "/earlier/path.qcf");
  }
}

// Only a regular file is read as a database. A FIFO must not block the
// open: while the test waits, a helper keeps trying to open the FIFO's
// writing end (which would release an open that blocks, so that such a Load
// ends with a short read instead of hanging the test).
TEST(Load, AnythingButARegularFileIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo.qcf").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.file("folder.qcf").c_str(), 0755), 0);
  write_file(dir.file("good.qcf"), small_database(0x20011007, 3).file());
  ASSERT_EQ(::symlink("good.qcf", dir.file("link.qcf").c_str()), 0);

  const struct {
    std::string path;
    int result;
  } cases[] = {
      {dir.file("fifo.qcf"), -1},
      {dir.file("folder.qcf"), -1},
      {"/dev/null", -1},
      {"/dev/zero", -1},
      {dir.file("link.qcf"), 0},  // a link to a regular file is that file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      while (!done) {
        const int fd = ::open(dir.file("fifo.qcf").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    MessageRecorder boxes;
    CStbDatabase database;
    const int result = database.Load(c.path);
    done = true;
    writer.join();
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(database.IsLoaded(), c.result == 0 ? 1 : 0);
  }
}

TEST(Load, ExtraBytesAfterTheBlockAreIgnored) {
  TempDir dir;
  std::vector<std::uint8_t> file = small_database(0x20011006, 5).file();
  const std::size_t size = file.size();
  file.insert(file.end(), {1, 2, 3, 4, 5});
  write_file(dir.file("long.qcf"), file);
  CStbDatabase database;
  ASSERT_EQ(database.Load(dir.file("long.qcf")), 0);
  ASSERT_EQ(database.Save(dir.file("out.qcf")), 0);
  EXPECT_EQ(read_file(dir.file("out.qcf")).size(), size);
}

TEST(Load, LeadingWordsAreOutsideTheChecksum) {
  TempDir dir;
  fixture::BlockBuilder b = small_database(0x20011005, 5);
  std::vector<std::uint8_t> block = b.block();
  block[1] ^= 0xFF;
  block[6] ^= 0x10;
  b.set_header_byte_sum(fixture::byte_sum_of(block));
  std::vector<std::uint8_t> file = b.file();
  file[fixture::kHeaderSize + 1] ^= 0xFF;
  file[fixture::kHeaderSize + 6] ^= 0x10;
  write_file(dir.file("in.qcf"), file);
  CStbDatabase database;
  EXPECT_EQ(database.Load(dir.file("in.qcf")), 0);
}

TEST(Load, SuccessMakesTheDatabaseActiveAndChanged) {
  TempDir dir;
  write_file(dir.file("first.qcf"), small_database(0x20011008, 5).file());
  write_file(dir.file("second.qcf"), small_database(0x2001100A, 6).file());
  CStbDatabase database;
  ASSERT_EQ(database.Load(dir.file("first.qcf")), 0);
  EXPECT_EQ(database.IsLoaded(), 1);
  EXPECT_EQ(database.IsChanged(), 1);
  EXPECT_EQ(database.GetVersion(), 0x20011008);
  EXPECT_STREQ(g_config.last_file, dir.file("first.qcf").c_str());
  std::uint32_t count = 0;
  EXPECT_EQ(database.GetLoadedProgramCount(count), 0);
  EXPECT_EQ(count, 5u);
  const db::db_header* h = database.GetHeader();
  EXPECT_EQ(h->head_word, 0x0309);
  EXPECT_EQ(h->aux_word, 0xA1B2C3D4u);
  EXPECT_EQ(h->version, 0x20011008u);

  // A second layout becomes active; the first one's image stays as loaded.
  const std::vector<std::uint8_t> first(database.GetBlockPtr(0x20011008),
                                        database.GetBlockPtr(0x20011008) + 178168);
  ASSERT_EQ(database.Load(dir.file("second.qcf")), 0);
  EXPECT_EQ(database.GetVersion(), 0x2001100A);
  EXPECT_EQ(0, std::memcmp(database.GetBlockPtr(0x20011008), first.data(), first.size()));
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.file("db.qcf"), small_database(0x20011009, 9).file());
    ASSERT_EQ(database_.Load(dir_.file("db.qcf")), 0);
    earlier_ = read_file(dir_.file("db.qcf"));
    std::strcpy(g_config.last_file, "/earlier/path.qcf");
  }

  void ExpectNothingWritten() {
    EXPECT_EQ(read_file(dir_.file("db.qcf")), earlier_);
    EXPECT_EQ(dir_.entries().size(), 1u) << "a temporary file was left behind";
    EXPECT_EQ(database_.IsChanged(), 1);
    EXPECT_STREQ(g_config.last_file, "/earlier/path.qcf");
  }

  TempDir dir_;
  CStbDatabase database_;
  std::vector<std::uint8_t> earlier_;
};

TEST_F(SaveFailure, FolderThatDoesNotExist) {
  EXPECT_EQ(database_.Save(dir_.file("missing/db.qcf")), -1);
  ExpectNothingWritten();
}

TEST_F(SaveFailure, TargetIsAFolder) {
  ASSERT_EQ(::mkdir(dir_.file("sub").c_str(), 0755), 0);
  EXPECT_EQ(database_.Save(dir_.file("sub")), -1);
  ::rmdir(dir_.file("sub").c_str());
  ExpectNothingWritten();
}

// A write that fails half-way (here: the file size limit) must not leave a
// truncated database in place of the earlier one.
TEST_F(SaveFailure, WriteFailsPartWay) {
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = database_.Save(dir_.file("db.qcf"));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, -1);
  ExpectNothingWritten();
}

// The same limit in a process that left SIGXFSZ at its default, which ends
// the process: the save must fail like any other write instead, leaving no
// temporary file and the edits unsaved.
TEST_F(SaveFailure, FileSizeLimitDoesNotEndTheProgram) {
  auto save_within_the_limit = [this] {
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit small;
    if (::getrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
    small.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
    const int result = database_.Save(dir_.file("db.qcf"));
    std::_Exit(result == -1 && database_.IsChanged() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(save_within_the_limit(), ::testing::ExitedWithCode(0), "");
  ExpectNothingWritten();
}

TEST_F(SaveFailure, NothingLoadedWritesNoFile) {
  CStbDatabase empty;
  MessageRecorder boxes;
  EXPECT_EQ(empty.Save(dir_.file("new.qcf")), -1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Unknown database version");
  ExpectNothingWritten();
}

// A block in memory whose counters a load would refuse (an engine fault could
// leave one) is never written: the file on disk stays the one that loads.
TEST_F(SaveFailure, CountersThatALoadRefusesAreNotSaved) {
  const struct {
    const char* what;
    void (*spoil)(db::all_tables_block&);
  } cases[] = {
      {"101 satellites", [](db::all_tables_block& b) { b.set_sat_count(101); }},
      {"4001 programs", [](db::all_tables_block& b) { b.set_program_count(4001); }},
      {"TV count above programs",
       [](db::all_tables_block& b) {
         b.set_tv_count(static_cast<std::uint16_t>(b.program_count() + 1));
       }},
      {"1501 transponders", [](db::all_tables_block& b) { b.set_ts_count(1501); }},
      {"401 providers", [](db::all_tables_block& b) { b.set_provider_count(401); }},
      {"201 favourite entries", [](db::all_tables_block& b) { b.set_fav_count(2, 201); }},
      {"favourite TV count above its count",
       [](db::all_tables_block& b) { b.set_fav_tv_count(4, 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CStbDatabase database;
    ASSERT_EQ(database.Load(dir_.file("db.qcf")), 0);
    std::strcpy(g_config.last_file, "/earlier/path.qcf");
    c.spoil(*database.ActiveBlock());
    MessageRecorder boxes;
    EXPECT_EQ(database.Save(dir_.file("db.qcf")), -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The database in memory is damaged: it was not saved.");
    EXPECT_EQ(boxes.boxes[0].type, platform::MB_ICONERROR);
    EXPECT_EQ(read_file(dir_.file("db.qcf")), earlier_);
    EXPECT_EQ(dir_.entries().size(), 1u) << "a temporary file was left behind";
    EXPECT_EQ(database.IsChanged(), 1);
    EXPECT_STREQ(g_config.last_file, "/earlier/path.qcf");
  }
}

TEST(Save, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempDir dir;
  write_file(dir.file("db.qcf"), small_database(0x20011005, 9).file());
  ASSERT_EQ(::chmod(dir.file("db.qcf").c_str(), 0640), 0);
  CStbDatabase database;
  ASSERT_EQ(database.Load(dir.file("db.qcf")), 0);
  ASSERT_EQ(::symlink("db.qcf", dir.file("link.qcf").c_str()), 0);
  ASSERT_EQ(database.Save(dir.file("link.qcf")), 0);

  struct stat st;
  ASSERT_EQ(::lstat(dir.file("link.qcf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  ASSERT_EQ(::stat(dir.file("db.qcf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(read_file(dir.file("db.qcf"))[fixture::kHeaderSize + fixture::kEditedMark], 1);
  EXPECT_STREQ(g_config.last_file, dir.file("link.qcf").c_str());
  EXPECT_EQ(dir.entries().size(), 2u);
}

// A save replaces an existing file only where writing it in place would
// have been allowed, and the new file keeps the earlier one's group, and its
// owner where the saving process may give it away. Each case saves in a child
// process with the credentials of the case: as root, the test gives the
// child an ordinary user's ids (and a supplementary group); otherwise the
// child keeps the test's own, and the cases that need another owner or
// group are left out.
struct ExistingFile {
  const char* what;
  bool as_root;          // the save runs as root (only when the test does)
  bool other_owner;      // the file belongs to another user
  int group;             // 0 the saving user's group, 1 another, 2 a supplementary one
  mode_t mode;
  bool replaced;
  bool keeps_owner;      // the new file belongs to the earlier file's owner
  bool keeps_group;      // and to its group (else to the saving user's)
  // Only the effective ids are the user's; the real ones stay root's, as in
  // a set-user-id program started by root.
  bool effective_only = false;
};

const ExistingFile kExistingFiles[] = {
    {"own file, read-only", false, false, 0, 0444, false, true, true},
    {"own file, writable", false, false, 0, 0644, true, true, true},
    {"own file, write for the owner only", false, false, 0, 0200, true, true, true},
    {"own file, write for the group but not the owner", false, false, 0, 0464, false, true, true},
    {"other's file, writable by the group", false, true, 0, 0664, true, false, true},
    {"other's file, writable by a supplementary group", false, true, 2, 0660, true, false, true},
    {"other's file, other group, writable by the owner only", false, true, 1, 0644, false, true,
     true},
    // A group the user is not in cannot be given to the new file.
    {"other's file, writable by everyone", false, true, 1, 0666, true, false, false},
    {"root over a read-only file of another user", true, true, 1, 0444, true, true, true},
    {"own file, read-only, effective ids only", false, false, 0, 0444, false, true, true, true},
    {"other's file, other group, writable by the owner only, effective ids only", false, true, 1, 0644,
     false, true, true, true},
    {"own file, writable, effective ids only", false, false, 0, 0644, true, true, true, true},
};

TEST(Save, ReplacesAnExistingFileOnlyWhereItCouldBeWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  // The saving user, another user, and their groups.
  const uid_t user = root ? 4321 : ::getuid(), other = 4322;
  const gid_t group = root ? 4321 : ::getgid(), other_group = 4322, extra_group = 4323;
  int ran = 0;
  for (const ExistingFile& c : kExistingFiles) {
    if (!root && (c.as_root || c.effective_only || c.other_owner || c.group != 0)) continue;
    SCOPED_TRACE(c.what);
    ++ran;
    TempDir dir;
    const std::string path = dir.file("db.qcf");
    const std::vector<std::uint8_t> earlier = small_database(0x20011005, 9).file();
    ASSERT_NE(earlier[fixture::kHeaderSize + fixture::kEditedMark], 1);
    write_file(path, earlier);
    CStbDatabase database;
    ASSERT_EQ(database.Load(path), 0);
    const uid_t owner = c.other_owner ? other : user;
    const gid_t file_group = c.group == 0 ? group : c.group == 1 ? other_group : extra_group;
    if (root) {
      // The folder belongs to the saving user, so that only the file's own
      // permissions stand in the way.
      ASSERT_EQ(::chown(dir.path().c_str(), user, group), 0);
      ASSERT_EQ(::chown(path.c_str(), owner, file_group), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);

    // Runs in the child: 0 saved, 1 refused, 3 the credentials could not be taken.
    auto save_as_the_case = [&] {
      if (root && !c.as_root) {
        const gid_t groups[] = {group, extra_group};
        if (::setgroups(2, groups) != 0) std::_Exit(3);
        if (c.effective_only) {
          if (::setegid(group) != 0 || ::seteuid(user) != 0 || ::getuid() != 0) std::_Exit(3);
        } else if (::setgid(group) != 0 || ::setuid(user) != 0) {
          std::_Exit(3);
        }
      }
      std::_Exit(database.Save(path) == 0 ? 0 : 1);
    };
    EXPECT_EXIT(save_as_the_case(), ::testing::ExitedWithCode(c.replaced ? 0 : 1), "");

    const std::vector<std::uint8_t> now = read_file(path);
    if (c.replaced) {
      EXPECT_EQ(now[fixture::kHeaderSize + fixture::kEditedMark], 1);
    } else {
      EXPECT_TRUE(now == earlier) << "the earlier file was changed";
    }
    EXPECT_EQ(dir.entries().size(), 1u) << "a temporary file was left behind";
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, c.keeps_owner ? owner : user);
    EXPECT_EQ(st.st_gid, c.keeps_group ? file_group : group);
  }
  EXPECT_GE(ran, 4);
}

TEST(LastFile, APathTooLongForTheRecordIsNotCutShort) {
  std::strcpy(g_config.last_file, "/old");
  remember_last_file(std::string(255, 'a'));
  EXPECT_EQ(std::strlen(g_config.last_file), 255u);
  remember_last_file(std::string(256, 'b'));
  EXPECT_STREQ(g_config.last_file, "");
}

}  // namespace
