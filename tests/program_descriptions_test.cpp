#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/edit_state.h"
#include "database/program_descriptions.h"
#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using db::program_info;
using Name = std::array<char, db::kNameSize>;
using Mark = std::pair<std::size_t, std::size_t>;  // favourite list, position

constexpr std::uint32_t kAllVersions[] = {0x20011005, 0x20011006, 0x20011007,
                                          0x20011008, 0x20011009, 0x2001100A};
constexpr std::uint32_t kFav2 = VF_FAV1 << 1, kFav3 = VF_FAV1 << 2, kFav4 = VF_FAV1 << 3,
                        kFav5 = VF_FAV1 << 4;

// Every byte of a record set to this value before a call, so that a field the
// call must not write shows up as changed, and one it writes shows its value.
constexpr std::uint8_t kPrefill = 0x5A;
constexpr std::uint16_t kPrefill16 = 0x5A5A;
constexpr std::uint32_t kPrefill32 = 0x5A5A5A5A;

program_info prefilled() {
  program_info info;
  auto* bytes = reinterpret_cast<unsigned char*>(&info);
  std::fill(bytes, bytes + sizeof info, kPrefill);
  return info;
}

Name name16(const std::string& text) {
  Name n{};
  std::copy_n(text.begin(), std::min(text.size(), n.size()), n.begin());
  return n;
}

Name raw16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  Name n{};
  std::memcpy(n.data(), bytes.data() + offset, n.size());
  return n;
}

// The fields whose values differ between two records, by name.
std::string differences(const program_info& a, const program_info& b) {
  std::string out;
#define KVX_CMP(f) \
  if (!(a.f == b.f)) out += #f " ";
  KVX_CMP(service_id) KVX_CMP(provider_index) KVX_CMP(ts_index) KVX_CMP(provider_name)
  KVX_CMP(sat_id) KVX_CMP(sat_position) KVX_CMP(sat_name) KVX_CMP(sat_ts_count)
  KVX_CMP(sat_lo_low) KVX_CMP(sat_lo_high) KVX_CMP(sat_diseqc) KVX_CMP(sat_tone)
  KVX_CMP(sat_positioner) KVX_CMP(sat_aux1) KVX_CMP(sat_aux2) KVX_CMP(sat_east_west)
  KVX_CMP(sat_aux3) KVX_CMP(ts_sat_id) KVX_CMP(ts_aux) KVX_CMP(ts_polarisation) KVX_CMP(ts_fec)
  KVX_CMP(ts_tsid) KVX_CMP(ts_nid) KVX_CMP(ts_onid) KVX_CMP(ts_frequency)
  KVX_CMP(ts_symbol_rate) KVX_CMP(video_pid) KVX_CMP(audio_pid) KVX_CMP(pcr_pid) KVX_CMP(flags)
  KVX_CMP(name) KVX_CMP(is_tv) KVX_CMP(fav_member) KVX_CMP(fav_pos) KVX_CMP(source_index)
  KVX_CMP(pasted)
#undef KVX_CMP
  return out;
}

// Favourite counts of the fixture below.
constexpr std::uint16_t kFavCounts[9] = {5, 3, 151, 0, 1, 0, 0, 0, 0};

// Sets the membership marks a description is expected to write: 1 at the
// given places, 0 at every other position below a list's count; positions
// behind the counts keep the prefill.
void expect_marks(program_info& expected, const std::set<Mark>& marks) {
  for (std::size_t k = 0; k < db::kFavLists; ++k) {
    for (std::size_t j = 0; j < kFavCounts[k]; ++j) expected.fav_member[k][j] = marks.count({k, j});
  }
}

// Three satellites (the first with id 300, whose low byte is 44), three
// transponders (the last on a satellite id that no satellite has), two
// providers and six programs: three TV, three radio, one of them naming a
// provider beyond the table and one a transponder beyond it.
fixture::BlockBuilder described_fixture(std::uint32_t version) {
  fixture::BlockBuilder b(version);
  b.sentinels(1111);
  b.add_sat({300, 100, "Three Hundred", 1});
  b.add_sat({44, 192, "\x02SatelliteName15", 2, 9751, 10601, -3, 1, 2, 0xA1, 0xA2, 'W', 0xA3});
  b.add_sat({7, 130, "Seven", 1});
  b.add_transponder({44, 0x11, 1, 3, 0x1234, 0x2345, 0x3456, 11836, 27500});
  b.add_transponder({7, 0, 0, 2, 1, 2, 3, 10992, 22000});
  b.add_transponder({99, 0, 0, 0, 0, 0, 0, 12000, 30000});
  b.add_provider("Alpha");
  b.add_provider("\x05ProviderFifteen");
  b.add_tv({0x0101, 1, 0, 0x200, 0x201, 0x202, 0x25, "\x01NameOfSixteen15"});
  b.add_tv({0x0102, 0, 1, 0x300, 0x301, 0x300, 0, "Two"});
  b.add_tv({0x0103, 0, 2, 0x310, 0x311, 0x310, 0, "Orphan"});
  b.add_radio({0x0104, 0, 1, 0, 0x401, 0x401, 0, "Radio Three 16ch"});
  b.add_radio({0x0105, 5, 0, 0, 0x501, 0x501, 0, "NoProvider"});
  b.add_radio({0x0106, 0, 7, 0, 0x601, 0x601, 0, "NoTransponder"});
  b.set_fav(0, {1, 2, 1, 0}, {3});  // program 0 at 3, program 1 at 0 and 2
  b.set_fav(1, {0}, {3, 4});        // program 0 at 0; radio part from 1
  b.set_fav(2, std::vector<std::uint16_t>(150, 1), {3});  // program 3 at 150
  // A list emptied by its count, its stale entries naming programs 0 and 3,
  // and a list whose only entry names no program.
  b.set_fav(3, {0}, {3});
  b.override_fav_counts(3, 0, 0);
  b.set_fav(4, {}, {9});
  return b;
}

db::all_tables_block engine_block(const std::vector<std::uint8_t>& bytes, std::uint32_t version) {
  db::all_tables_block b(*db::layout_for_version(version));
  std::memcpy(b.data(), bytes.data(), b.size());
  return b;
}

// What the table form writes for program 0 of the fixture: its own fields and
// indexes, its provider's name, satellite 1 (id 44, not the id-300 satellite
// before it) and transponder 0, and its marks in "Fav 1" and "Fav 2".
program_info expected_description_of_program_0() {
  program_info e = prefilled();
  e.is_tv = 1;
  e.service_id = 0x0101;
  e.provider_index = 1;
  e.ts_index = 0;
  e.video_pid = 0x200;
  e.audio_pid = 0x201;
  e.pcr_pid = 0x202;
  e.flags = 0x25;
  e.name = name16("\x01NameOfSixteen15");
  e.provider_name = name16("\x05ProviderFifteen");
  e.sat_id = 44;
  e.sat_position = 192;
  e.sat_name = name16("\x02SatelliteName15");
  e.sat_ts_count = 2;
  e.sat_lo_low = 9751;
  e.sat_lo_high = 10601;
  e.sat_diseqc = -3;
  e.sat_tone = 1;
  e.sat_positioner = 2;
  e.sat_aux1 = 0xA1;
  e.sat_aux2 = 0xA2;
  e.sat_east_west = 'W';
  e.sat_aux3 = 0xA3;
  e.ts_sat_id = 44;
  e.ts_aux = 0x11;
  e.ts_polarisation = 1;
  e.ts_fec = 3;
  e.ts_tsid = 0x1234;
  e.ts_nid = 0x2345;
  e.ts_onid = 0x3456;
  e.ts_frequency = 11836;
  e.ts_symbol_rate = 27500;
  expect_marks(e, {{0, 3}, {1, 0}});
  return e;
}

// What the edit form writes for program 3: its own fields with its indexes,
// its marks and positions in three lists; no copies of other tables.
program_info expected_edit_info_of_program_3() {
  program_info e = prefilled();
  e.is_tv = 0;
  e.service_id = 0x0104;
  e.provider_index = 0;
  e.ts_index = 1;
  e.video_pid = 0;
  e.audio_pid = 0x401;
  e.pcr_pid = 0x401;
  e.flags = 0;
  e.name = name16("Radio Three 16ch");
  expect_marks(e, {{0, 4}, {1, 1}, {2, 150}});
  e.fav_pos[0] = 4;
  e.fav_pos[1] = 1;
  e.fav_pos[2] = 150;
  return e;
}

class ProgramDescriptionLayouts : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  void SetUp() override { reset_edit_state(); }
};

TEST_P(ProgramDescriptionLayouts, BothFormsDescribeTheProgram) {
  const std::vector<std::uint8_t> bytes = described_fixture(GetParam()).block();
  const db::all_tables_block b = engine_block(bytes, GetParam());

  program_info info = prefilled();
  ASSERT_EQ(db::get_program_info(b, 0, 0, info), 0);
  EXPECT_EQ(differences(info, expected_description_of_program_0()), "");

  info = prefilled();
  ASSERT_EQ(db::get_program_edit_info(b, 3, info), 0);
  EXPECT_EQ(differences(info, expected_edit_info_of_program_3()), "");

  EXPECT_EQ(std::memcmp(b.data(), bytes.data(), bytes.size()), 0)
      << "a description changed the block";
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, ProgramDescriptionLayouts, ::testing::ValuesIn(kAllVersions),
                         [](const auto& p) {
                           char name[16];
                           std::snprintf(name, sizeof name, "v%08X",
                                         static_cast<unsigned>(p.param));
                           return std::string(name);
                         });

constexpr std::uint32_t kVersion = 0x20011008;

class ProgramDescriptions : public ::testing::Test {
 protected:
  void SetUp() override { reset_edit_state(); }

  const std::vector<std::uint8_t> bytes_ = described_fixture(kVersion).block();
  db::all_tables_block block_ = engine_block(bytes_, kVersion);
  const fixture::Offsets off_ = fixture::offsets_for(kVersion);
};

TEST_F(ProgramDescriptions, RefusalsWriteNothing) {
  const struct {
    bool edit_form;
    std::uint32_t index;
    int result;
  } cases[] = {
      {false, 6, -3}, {false, 4000, -3}, {false, 0xFFFFFFFF, -3},
      {true, 6, -1},  {true, 4000, -1},  {true, 0xFFFFFFFF, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edit_form << "/" << c.index);
    program_info info = prefilled();
    const int result = c.edit_form ? db::get_program_edit_info(block_, c.index, info)
                                   : db::get_program_info(block_, 0, c.index, info);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(differences(info, prefilled()), "");
  }
}

// The favourite form takes the row of the lowest list bit, counted from the
// list's TV count in the radio-only view, and refuses (-3, nothing written)
// rows outside the shown part, entries naming no program and flags naming no
// list. It writes no membership marks.
TEST_F(ProgramDescriptions, FavouriteFormRows) {
  const struct {
    std::uint32_t flags, position;
    int result;
    std::uint16_t service_id;
  } cases[] = {
      {kFav2 | VF_RADIO, 0, 0, 0x0104},  // the list's first radio entry
      {kFav2 | VF_RADIO, 1, 0, 0x0105},
      {kFav2 | VF_RADIO, 2, -3, 0},
      {kFav2 | VF_RADIO, 0xFFFFFFFF, -3, 0},  // must not wrap past the TV count
      {kFav2 | VF_TV_RADIO, 0, 0, 0x0101},
      {kFav2 | VF_TV_RADIO, 2, 0, 0x0105},
      {kFav2 | VF_TV_RADIO, 3, -3, 0},
      {kFav2 | VF_TV, 0, 0, 0x0101},
      {kFav2 | VF_TV, 1, -3, 0},  // a radio entry, outside the TV-only view
      {VF_FAV1 | kFav2 | VF_TV_RADIO, 3, 0, 0x0101},  // "Fav 1" wins
      {kFav3 | VF_RADIO, 0, 0, 0x0104},               // entry 150
      {kFav4 | VF_TV_RADIO, 0, -3, 0},  // stale entries behind a zero count
      {kFav5 | VF_TV_RADIO, 0, -3, 0},  // entry 9 names no program
      {VF_FAV9 | VF_TV_RADIO, 0, -3, 0},
      {VF_TV_RADIO | VF_PROGRAMS, 0, -3, 0},
      {VF_RADIO, 0, -3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << "/" << c.position);
    program_info info = prefilled();
    ASSERT_EQ(db::get_program_info(block_, c.flags, c.position, info), c.result);
    if (c.result != 0) {
      EXPECT_EQ(differences(info, prefilled()), "");
      continue;
    }
    EXPECT_EQ(info.service_id, c.service_id);
    EXPECT_EQ(info.fav_member, prefilled().fav_member);
  }
}

TEST_F(ProgramDescriptions, FavouriteFormDescribesLikeTheTableForm) {
  program_info listed = prefilled();
  ASSERT_EQ(db::get_program_info(block_, VF_FAV1 | VF_TV_RADIO, 3, listed), 0);
  program_info expected = expected_description_of_program_0();
  expected.fav_member = prefilled().fav_member;
  EXPECT_EQ(differences(listed, expected), "");
}

// Without a satellite the description stops with -2: the program's own fields
// and indexes and its provider name are written, the satellite and transponder
// copies and the marks are not.
TEST_F(ProgramDescriptions, NoSatelliteGivesMinusTwoAfterTheProgramFields) {
  const struct {
    std::uint32_t program;
    std::uint16_t sat_count;
    const char* why;
  } cases[] = {
      {2, 3, "transponder names satellite id 99"},
      {5, 3, "transponder index beyond the transponder count"},
      {0, 1, "satellite id 44 only behind the satellite count; 300 does not match 44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    db::all_tables_block b = block_;
    b.set_sat_count(c.sat_count);
    program_info info = prefilled();
    ASSERT_EQ(db::get_program_info(b, 0, c.program, info), -2);

    const std::uint8_t* r = b.program(c.program);
    program_info expected = prefilled();
    expected.is_tv = c.program < 3 ? 1 : 0;
    expected.service_id = db::st_program::service_id.get(r);
    expected.video_pid = db::st_program::video_pid.get(r);
    expected.audio_pid = db::st_program::audio_pid.get(r);
    expected.pcr_pid = db::st_program::pcr_pid.get(r);
    expected.flags = db::st_program::flags.get(r);
    expected.name = raw16(bytes_, off_.programs + 32 * c.program + 0xE);
    expected.provider_index = db::st_program::provider_index.get(r);
    expected.ts_index = db::st_program::ts_index.get(r);
    const std::size_t provider = db::st_program::provider_index.get(r);
    expected.provider_name = raw16(bytes_, off_.providers + 16 * provider);
    EXPECT_EQ(differences(info, expected), "");
  }
}

// Provider 5 lies behind the provider count, where the slot holds stale bytes:
// the description carries an empty provider name instead.
TEST_F(ProgramDescriptions, ProviderBeyondTheCountGivesAnEmptyName) {
  ASSERT_NE(raw16(bytes_, off_.providers + 16 * 5), Name{}) << "the stale slot must show a fault";
  program_info info = prefilled();
  ASSERT_EQ(db::get_program_info(block_, 0, 4, info), 0);
  EXPECT_EQ(info.provider_name, Name{});
  EXPECT_EQ(info.service_id, 0x0105);
  EXPECT_EQ(info.sat_id, 44);
}

// Names are copied as their 16 bytes: a short name brings the bytes behind its
// terminator along, as they stand in the block.
TEST_F(ProgramDescriptions, ShortNamesAreCopiedAsSixteenBytes) {
  program_info info = prefilled();
  ASSERT_EQ(db::get_program_info(block_, 0, 1, info), 0);
  EXPECT_EQ(info.name, raw16(bytes_, off_.programs + 32 * 1 + 0xE));
  EXPECT_EQ(info.provider_name, raw16(bytes_, off_.providers));
  EXPECT_EQ(info.sat_name, raw16(bytes_, off_.sats + 36 * 2 + 4));
  EXPECT_EQ(db::read_name(reinterpret_cast<const std::uint8_t*>(info.name.data())), "Two");
  EXPECT_EQ(db::read_name(reinterpret_cast<const std::uint8_t*>(info.sat_name.data())), "Seven");
}

// Program 1 stands twice in "Fav 1" and 150 times in "Fav 3".
std::set<Mark> program_1_marks() {
  std::set<Mark> marks{{0, 0}, {0, 2}};
  for (std::size_t j = 0; j < 150; ++j) marks.insert({2, j});
  return marks;
}

// The edit form: indexes as they stand (also damaged ones, which it does not
// follow), every position of a list that holds the program marked, the last
// one kept as the list's position, and no position written for other lists.
TEST_F(ProgramDescriptions, EditFormMarksAndPositions) {
  const struct {
    std::uint32_t index;
    std::uint32_t is_tv;
    std::uint16_t provider_index, ts_index;
    std::set<Mark> marks;
    std::array<std::uint32_t, 9> fav_pos;
  } cases[] = {
      {1, 1, 0, 1, program_1_marks(), {2, kPrefill32, 149, kPrefill32, kPrefill32, kPrefill32,
                                       kPrefill32, kPrefill32, kPrefill32}},
      {0, 1, 1, 0, {{0, 3}, {1, 0}}, {3, 0, kPrefill32, kPrefill32, kPrefill32, kPrefill32,
                                      kPrefill32, kPrefill32, kPrefill32}},
      {5, 0, 0, 7, {}, {kPrefill32, kPrefill32, kPrefill32, kPrefill32, kPrefill32, kPrefill32,
                        kPrefill32, kPrefill32, kPrefill32}},
      {4, 0, 5, 0, {{1, 2}}, {kPrefill32, 2, kPrefill32, kPrefill32, kPrefill32, kPrefill32,
                              kPrefill32, kPrefill32, kPrefill32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "program " << c.index);
    program_info info = prefilled();
    ASSERT_EQ(db::get_program_edit_info(block_, c.index, info), 0);
    EXPECT_EQ(info.is_tv, c.is_tv);
    EXPECT_EQ(info.provider_index, c.provider_index);
    EXPECT_EQ(info.ts_index, c.ts_index);
    program_info marks = prefilled();
    expect_marks(marks, c.marks);
    EXPECT_EQ(info.fav_member, marks.fav_member);
    EXPECT_EQ(info.fav_pos, c.fav_pos);
    EXPECT_EQ(info.provider_name, prefilled().provider_name);
    EXPECT_EQ(info.sat_id, kPrefill16);
    EXPECT_EQ(info.ts_frequency, kPrefill16);
    EXPECT_EQ(info.source_index, prefilled().source_index);
  }
}

// A list's count is the end of it: entries behind it are stale and are
// neither marked nor taken as the program's position.
TEST_F(ProgramDescriptions, EntriesBehindAListsCountAreNotMarked) {
  db::all_tables_block b = block_;
  b.set_fav_entry(0, 5, 0);  // "Fav 1" holds 5 entries
  b.set_fav_entry(4, 1, 0);
  for (bool edit_form : {false, true}) {
    program_info info = prefilled();
    const int result =
        edit_form ? db::get_program_edit_info(b, 0, info) : db::get_program_info(b, 0, 0, info);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(info.fav_member[0][5], kPrefill);
    EXPECT_EQ(info.fav_member[3][0], kPrefill);  // "Fav 4": count 0, stale entry 0
    EXPECT_EQ(info.fav_member[4][1], kPrefill);
    if (edit_form) {
      EXPECT_EQ(info.fav_pos[0], 3u);
    }
  }
}

TEST(ProgramDescriptionsThroughDatabase, FallbackBeforeLoadThenForwarding) {
  reset_edit_state();
  CStbDatabase database;
  program_info info = prefilled();
  EXPECT_EQ(database.GetListedProgram(0, 0, info), -5);
  EXPECT_EQ(database.GetProgram(0, info), -5);
  EXPECT_EQ(differences(info, prefilled()), "");

  testing_support::TempDir dir;
  testing_support::write_file(dir.file("db.qcf"), described_fixture(0x20011007).file());
  ASSERT_EQ(database.Load(dir.file("db.qcf")), 0);
  ASSERT_EQ(database.GetListedProgram(kFav2 | VF_RADIO, 1, info), 0);
  EXPECT_EQ(info.service_id, 0x0105);
  info = prefilled();
  ASSERT_EQ(database.GetProgram(3, info), 0);
  EXPECT_EQ(differences(info, expected_edit_info_of_program_3()), "");
  EXPECT_EQ(database.GetProgram(6, info), -1);
}

}  // namespace
