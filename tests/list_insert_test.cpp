/*
 * Tests db::paste_program_list, which pastes a list of program records into a table image, and
 * CStbDatabase::InsertPrograms, which calls it on a loaded database. Each case resets the shared
 * edit state (g_clipboard, g_moveActive), builds a fresh image from tables_ and takes a byte
 * snapshot of it. After the paste it checks the result code, the message boxes, the counts and
 * entries, and which byte regions changed. first_change_outside compares the snapshot with the
 * current bytes; the tests read -1 as "no byte changed outside the allowed regions", so every
 * failing paste must leave the image exactly as built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/list_insert.h"
#include "database/stb_database.h"
#include "database/table_ids.h"
#include "tests/program_list_fixture.h"
#include "tests/test_support.h"

namespace {

using db::program_info;
using db::program_list;
using testing_support::MessageRecorder;
using namespace paste_fixture;

constexpr std::uint32_t kVersion = kVersionC;
// Flags for the whole program table in the TV-and-radio view; every paste into db::TBL_PROGRAM
// here uses them.
constexpr std::uint32_t kTvRadio = VF_TV_RADIO | VF_PROGRAMS;

// View flag of favourite list k, counted from 0: k = 0 gives VF_FAV1 and k = 3 gives VF_FAV1 << 3,
// the flag of Fav 4.
std::uint32_t fav_flag(int k) { return VF_FAV1 << k; }

// Collects the box texts in the order they were shown. It also requires every box to have type 0
// and help id 0, so a box shown with an icon or help id fails the test that reads it.
std::vector<std::string> texts(const MessageRecorder& m) {
  std::vector<std::string> t;
  for (const auto& box : m.boxes) {
    EXPECT_EQ(box.type, 0u);
    EXPECT_EQ(box.help_id, 0u);
    t.push_back(box.text);
  }
  return t;
}

std::vector<std::string> one(const char* text) { return {text}; }

// Fixture holding the source tables, the built image and its snapshot from before the paste.
class ListInsert : public ::testing::Test {
 protected:
  // The clipboard and move flag are globals, so a test must not inherit them from the one before;
  // loops inside tests reset them again per case.
  void SetUp() override { reset_edit_state(); }

  // Builds the image of the tables (optionally tweaked) in the given layout.
  void build_image(std::uint32_t version = kVersion,
                   const std::function<void(fixture::BlockBuilder&)>& tweak = {}) {
    // Remembers the layout so that the region helpers (program_slots, counter, fav_lists) compute
    // offsets for the same layout the image was built in.
    version_ = version;
    image_ = std::make_unique<Image>(version, build(version, tables_, tweak));
    // The snapshot is taken after any tweak is applied, so changed_outside sees only what the
    // paste changed.
    before_ = image_->bytes();
  }

  // The list is passed by reference because the paste writes back into its records (source_index,
  // provider_index, ts_index, pasted), and the tests read those fields afterwards.
  int insert(int table, int favourite, int position, program_list& list, std::uint32_t flags) {
    return db::paste_program_list(image_->block, table, favourite, position, list, flags);
  }

  db::all_tables_block& block() { return image_->block; }
  long changed_outside(const std::vector<Region>& allowed) const {
    return first_change_outside(before_, image_->bytes(), allowed);
  }

  // Tests change tables_ before calling build_image; describe and fresh read it to make records
  // that match or miss its rows.
  Tables tables_ = standard_tables();
  std::uint32_t version_ = kVersion;
  std::unique_ptr<Image> image_;
  Bytes before_;
};

// ---------------------------------------------------------------------------
// Capacity

TEST_F(ListInsert, CapacityFollowsTheViewFlagsAndAlwaysTheTarget) {
  // Texts are compared exactly, spelling included, so they must match what the paste shows.
  constexpr const char* kNoRoom = "Not enought free space in programs table";
  // The limits the cases probe: 3998 + 3 = 4001 programs is refused with -100 and 3997 + 3 = 4000
  // fits, so a table of 4000 is allowed. 198 + 3 = 201 entries is refused, which means a favourite
  // list holds 200. A full list with no records gives -5, with "Favourite" spelled one way at a
  // position and another way when appending.
  const struct {
    const char* what;
    std::uint16_t programs;  // program count written over the real one
    std::uint16_t fav0;      // count of Fav 1 written over the real one (TV count 3)
    int table, favourite, position;
    std::size_t records;
    std::uint32_t flags;
    int result;
    std::vector<std::string> messages;
  } cases[] = {
      {"3998 + 3 programs", 3998, 5, db::TBL_PROGRAM, -1, 0, 3, kTvRadio, -100, one(kNoRoom)},
      {"3997 + 3 programs", 3997, 5, db::TBL_PROGRAM, -1, 0, 3, kTvRadio, 0, {}},
      {"list bit: the list is tested, not the table", 3998, 5, db::TBL_FAV, 0, 0, 3,
       VF_TV_RADIO | fav_flag(0), 0, {}},
      {"198 + 3 entries", 8, 198, db::TBL_FAV, 0, 0, 3, VF_TV_RADIO | fav_flag(0), -100,
       one(kNoRoom)},
      {"flags name another list: the target is still tested", 8, 198, db::TBL_FAV, 0, 0, 3,
       VF_TV_RADIO | fav_flag(1), -100, one(kNoRoom)},
      {"flags without the table: the table is still tested", 3998, 5, db::TBL_PROGRAM, -1, 0, 3,
       VF_TV_RADIO | fav_flag(1), -100, one(kNoRoom)},
      {"full list, no records, at a position", 8, 200, db::TBL_FAV, 0, 0, 0,
       VF_TV_RADIO | fav_flag(0), -5, one("Favourite Table is full!")},
      {"full list, no records, appending", 8, 200, db::TBL_FAV, 0, -1, 0,
       VF_TV_RADIO | fav_flag(0), -5, one("Favorite Table is full!")},
      {"full list before an unknown table id", 8, 200, 505, 0, 0, 1, VF_TV_RADIO | fav_flag(0),
       -100, one(kNoRoom)},
  };
  // Each case builds its own image with the two counters overwritten, so no case sees another's
  // edits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    build_image(kVersion, [&](fixture::BlockBuilder& b) {
      b.override_counter(fixture::Counter::Programs, c.programs);
      b.override_fav_counts(0, 3, c.fav0);
    });
    program_list list;
    // The records describe the existing programs 1, 2, ..., so only the capacity test can fail,
    // not a missing row.
    for (std::size_t i = 0; i < c.records; ++i) list.push_back(describe(tables_, 1 + i));
    MessageRecorder messages;
    EXPECT_EQ(insert(c.table, c.favourite, c.position, list, c.flags), c.result);
    EXPECT_EQ(texts(messages), c.messages);
    // Whatever the refusal, no byte of the image may change.
    if (c.result != 0) { EXPECT_EQ(changed_outside({}), -1); }
  }
}

// Table ids 499, 505 and 0, and favourite indices 9 and -2, all return -1 with no box.
TEST_F(ListInsert, UnknownTableIdsAndListsChangeNothing) {
  build_image();
  for (const auto& [table, favourite] : {std::pair{499, 0}, {505, 0}, {0, 0}, {db::TBL_FAV, 9},
                                         {db::TBL_FAV, -2}}) {
    program_list list{describe(tables_, 1)};
    MessageRecorder messages;
    EXPECT_EQ(insert(table, favourite, 0, list, VF_TV_RADIO | fav_flag(0)), -1) << table;
    EXPECT_TRUE(messages.boxes.empty());
  }
  // Checked once after all five calls, since none of them may have changed anything.
  EXPECT_EQ(changed_outside({}), -1);
}

// ---------------------------------------------------------------------------
// The program table

TEST_F(ListInsert, ProgramTablePositionsAndKinds) {
  constexpr const char* kRadioAmongTv = "Can't put Radio program among TV program";
  constexpr const char* kTvAmongRadio = "Can't put TV program among Radio program";
  // Six TV and two radio programs.
  const struct {
    int position;
    const char* kinds;  // T a TV record, R a radio record, in list order
    int result;
    std::vector<std::string> messages;
    // How many TV programs the paste adds; the expected TV count is 6 plus this.
    int tv_added;
  } cases[] = {
      {-1, "T", -6, one("Select position!"), 0},
      {-1, "", 0, one("Select position!"), 0},
      {5, "R", -7, one(kRadioAmongTv), 0},
      {7, "T", -8, one(kTvAmongRadio), 0},
      {8, "T", -8, one(kTvAmongRadio), 0},  // the end, after radio programs
      {6, "RT", -8, one(kTvAmongRadio), 0},
      {6, "TR", 0, {}, 1},
      {6, "R", 0, {}, 0},
      {8, "R", 0, {}, 0},
      {6, "T", 0, {}, 1},
      {0, "TT", 0, {}, 2},
      {9, "R", -2, {}, 0},  // beyond the table: no gap is left
      {9, "N", -2, {}, 0},  // ... and no row is added for a record of new rows
      {4000, "T", -2, {}, 0},
      {2000000000, "R", -2, {}, 0},
  };
  // The table holds TV programs 0 to 5 and radio programs 6 and 7, so position 6 is the boundary.
  // "TR" at 6 fits: T extends the TV part and R follows at 7. "RT" at 6 puts T at 7 among radio
  // and is refused as a whole, with nothing changed. Positions 9 and beyond return -2 with no box.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " " + c.kinds);
    reset_edit_state();
    build_image();
    program_list list;
    // One fresh record per letter; only 'T' makes a TV record, so 'N' is a radio record as well.
    for (const char* k = c.kinds; *k != '\0'; ++k) {
      db::program_info r = fresh(tables_, std::string("New ") + *k, *k == 'T');
      if (*k == 'N') {
        // A radio record on a provider, satellite and transponder the table lacks.
        std::memcpy(r.provider_name.data(), "Unknown", 8);
        std::memcpy(r.sat_name.data(), "Nowhere", 8);
        // Satellite 77 and the 0xFFFF index hints match no row of the built tables.
        r.sat_id = r.ts_sat_id = 77;
        r.provider_index = r.ts_index = 0xFFFF;
      }
      list.push_back(r);
    }
    MessageRecorder messages;
    EXPECT_EQ(insert(db::TBL_PROGRAM, -1, c.position, list, kTvRadio), c.result);
    EXPECT_EQ(texts(messages), c.messages);
    // On failure, only the unchanged image is checked; the counts stay as built.
    if (c.result != 0) {
      EXPECT_EQ(changed_outside({}), -1);
      continue;
    }
    EXPECT_EQ(block().program_count(), 8 + list.size());
    EXPECT_EQ(block().tv_count(), 6 + c.tv_added);
    // The pasted records sit in consecutive slots from the position on; fresh records carry
    // service 900 in these tests.
    for (std::size_t r = 0; r < list.size(); ++r) {
      EXPECT_EQ(service_at(block(), c.position + r), 900);
    }
  }
}

// Tables with no programs and no favourite entries.
TEST_F(ListInsert, EmptyProgramTable) {
  tables_.tv.clear();
  tables_.radio.clear();
  tables_.favs = {};
  build_image();
  {
    program_list list{fresh(tables_, "A", true)};
    MessageRecorder messages;
    // Position -1 is refused with -6 here too, but unlike the non-empty table no "Select
    // position!" box is shown.
    EXPECT_EQ(insert(db::TBL_PROGRAM, -1, -1, list, kTvRadio), -6);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(changed_outside({}), -1);
  }
  // Without radio programs the end of the table is the end of the TV part.
  program_list list{fresh(tables_, "A", true), fresh(tables_, "B", true)};
  // After pasting two programs at 0, position 2 is both the end of the TV part and the end of the
  // table, and pasting there is accepted.
  EXPECT_EQ(insert(db::TBL_PROGRAM, -1, 0, list, kTvRadio), 0);
  program_list more{fresh(tables_, "C", true)};
  EXPECT_EQ(insert(db::TBL_PROGRAM, -1, 2, more, kTvRadio), 0);
  EXPECT_EQ(block().program_count(), 3);
  EXPECT_EQ(block().tv_count(), 3);
}

TEST_F(ListInsert, TableInsertKeepsReferencesNamingTheSamePrograms) {
  // Run once as a plain paste (g_moveActive 0) and once as the drop of a move (1).
  for (int move_active : {0, 1}) {
    SCOPED_TRACE(move_active);
    reset_edit_state();
    // Fav 1 names 0, 4, 5, 6, 7; Fav 3 names 5, 3.
    build_image();
    g_moveActive = move_active;
    g_clipboard = {describe(tables_, 5), describe(tables_, 4), fresh(tables_, "Cut", true)};
    program_list list{fresh(tables_, "A", true), fresh(tables_, "B", true)};
    // The records claim to come from programs 5 and 4, so their source indices show which
    // references the paste renumbers.
    list[0].source_index = 5;
    list[1].source_index = 4;

    // Two TV programs go in at 5: old programs 5, 6 and 7 move to 7, 8 and 9, and program 4 stays.
    // So Fav 1 {0, 4, 5, 6, 7} becomes {0, 4, 7, 8, 9} and Fav 3 {5, 3} becomes {7, 3}.
    EXPECT_EQ(insert(db::TBL_PROGRAM, -1, 5, list, kTvRadio), 0);
    EXPECT_EQ(block().program_count(), 10);
    EXPECT_EQ(block().tv_count(), 8);
    EXPECT_EQ(service_at(block(), 5), 900);
    EXPECT_EQ(service_at(block(), 6), 900);
    EXPECT_EQ(service_at(block(), 7), 105);  // old program 5
    EXPECT_EQ(service_at(block(), 4), 104);
    if (move_active == 0) {
      EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 4, 7, 8, 9}));
      EXPECT_EQ(entries(block(), 2), (std::vector<std::uint16_t>{7, 3}));
      EXPECT_EQ(list[0].source_index, 7);
    } else {
      // The drop renumbers the lists itself.
      EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 4, 5, 6, 7}));
      EXPECT_EQ(list[0].source_index, 5);
    }
    EXPECT_EQ(list[1].source_index, 4);
    // The clipboard follows an insert; during a move the drop has renumbered
    // it already.
    EXPECT_EQ(g_clipboard[0].source_index, move_active == 0 ? 7 : 5);
    EXPECT_EQ(g_clipboard[1].source_index, 4);
    // A fresh record's source index of -1 is left alone in both modes.
    EXPECT_EQ(g_clipboard[2].source_index, -1);

    // Only the program slots from 5, the two counts and the lists change;
    // the new slots' spare bytes are those of the program that stood at 5.
    EXPECT_EQ(changed_outside({program_slots(version_, 5, 10), counter(version_, Count::programs),
                               counter(version_, Count::tv), fav_lists(version_)}),
              -1);
    // Two bytes at offset 30 of each new slot, 5 and 6, must equal those of the slot of old
    // program 5, read from the snapshot.
    const Bytes after = image_->bytes();
    const std::size_t spare = 30;
    for (std::size_t slot : {5u, 6u}) {
      const std::size_t at = program_slots(version_, slot, slot).begin + spare;
      const std::size_t old5 = program_slots(version_, 5, 5).begin + spare;
      EXPECT_EQ(after[at], before_[old5]);
      EXPECT_EQ(after[at + 1], before_[old5 + 1]);
    }
  }
}

// ---------------------------------------------------------------------------
// Finding and adding satellites, providers and transponders

TEST_F(ListInsert, RowsAreFoundOnTheProgramsOwnSatelliteOrAdded) {
  // Each case pastes one edited fresh TV record at 6 and gives the provider and transponder index
  // it must end with, and the satellite, transponder and provider counts afterwards. The built
  // tables hold 2, 4 and 3.
  const struct {
    const char* what;
    std::function<void(program_info&)> edit;
    std::uint16_t provider, ts;
    std::size_t sats, transponders, providers;
  } cases[] = {
      {"as described", [](program_info&) {}, 1, 2, 2, 4, 3},
      // Transponders 0 and 1 are alike but on different satellites.
      {"Hot Bird's transponder, index hint stale",
       [&](program_info& r) {
         r = describe(tables_, fixture::Program{900, 1, 1, 1, 1, 1, 0, "X"}, true, -1);
         r.ts_index = 0;
       },
       1, 1, 2, 4, 3},
      {"Astra's twin transponders: the hint is kept",
       [](program_info& r) { r.ts_index = 3; }, 1, 3, 2, 4, 3},
      {"Astra's twin transponders: no usable hint", [](program_info& r) { r.ts_index = 1400; }, 1,
       2, 2, 4, 3},
      {"a satellite the table lacks",
       [&](program_info& r) {
         r.sat_id = 9;
         r.sat_name = name16("Far");
         r.ts_sat_id = 9;
       },
       1, 4, 3, 5, 3},
      {"duplicate provider name: the hint is kept",
       [](program_info& r) {
         r.provider_name = name16("Alpha");
         r.provider_index = 2;
       },
       2, 2, 2, 4, 3},
      {"duplicate provider name: a hint of another name",
       [](program_info& r) {
         r.provider_name = name16("Alpha");
         r.provider_index = 1;
       },
       0, 2, 2, 4, 3},
      {"a provider the table lacks",
       [](program_info& r) {
         r.provider_name = name16("Gamma");
         r.provider_index = 0;
       },
       3, 2, 2, 4, 4},
  };
  // Position 6 is the TV/radio boundary, so a TV record is always accepted there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    build_image();
    program_list list{fresh(tables_, "New", true)};
    c.edit(list[0]);
    MessageRecorder messages;
    ASSERT_EQ(insert(db::TBL_PROGRAM, -1, 6, list, kTvRadio), 0);
    EXPECT_TRUE(messages.boxes.empty());
    // Both the record's own indices and the pasted program's row are updated: words 2 and 4 of the
    // row hold the provider and transponder index.
    EXPECT_EQ(list[0].provider_index, c.provider);
    EXPECT_EQ(list[0].ts_index, c.ts);
    EXPECT_EQ(block().program(6)[2], c.provider);
    EXPECT_EQ(block().program(6)[4], c.ts);
    EXPECT_EQ(block().sat_count(), c.sats);
    EXPECT_EQ(block().ts_count(), c.transponders);
    EXPECT_EQ(block().provider_count(), c.providers);
    // The transponder added for satellite 9 carries 9 in its first word, not the id of another
    // satellite.
    if (c.transponders == 5) { EXPECT_EQ(block().ts(4)[0], 9) << "added on its own satellite"; }
  }
}

// Two radio records share a new satellite 7, frequency 10000 and provider Delta. The first adds a
// row to each table (satellite 3, transponder index 4, provider index 3). The second must find
// those rows instead of adding them again.
TEST_F(ListInsert, LaterRecordsFindTheRowsEarlierOnesAdded) {
  build_image();
  program_info r = fresh(tables_, "A", false);
  r.sat_id = 7;
  r.ts_sat_id = 7;
  r.ts_frequency = 10000;
  r.provider_name = name16("Delta");
  program_info s = r;
  s.name = name16("B");
  program_list list{r, s};
  // Position 8 is the end of the table, behind the radio programs.
  ASSERT_EQ(insert(db::TBL_PROGRAM, -1, 8, list, kTvRadio), 0);
  EXPECT_EQ(block().sat_count(), 3);
  EXPECT_EQ(block().ts_count(), 5);
  EXPECT_EQ(block().provider_count(), 4);
  EXPECT_EQ(list[0].ts_index, 4);
  EXPECT_EQ(list[1].ts_index, 4);
  EXPECT_EQ(list[1].provider_index, 3);
  // The new rows are appended; nothing else of those tables moves.
  EXPECT_EQ(changed_outside({program_slots(version_, 8, 10), counter(version_, Count::programs),
                             counter(version_, Count::sats), sat_slots(version_, 2, 3),
                             counter(version_, Count::transponders), ts_slots(version_, 4, 5),
                             counter(version_, Count::providers), provider_slots(version_, 3, 4)}),
            -1);
}

// A full table stops the list at the first record that needs a row there:
// what came before stays in, with its references renumbered.
TEST_F(ListInsert, AFullTableStopsTheListPartWay) {
  // Which table is filled to its limit before the paste.
  enum class Full { sats, providers, transponders };
  const struct {
    Full full;
    int favourite, position;  // favourite -1: the program table
    int result;
    const char* message;
  } cases[] = {
      {Full::sats, -1, 6, -1, "Sat table if full"},
      {Full::sats, 2, -1, -1, "Sat table if full"},
      {Full::sats, 2, 2, -1, "Sat table if full"},
      {Full::providers, -1, 6, -2, "Providers table is full!"},
      {Full::providers, 2, -1, -2, "Providers table is full!"},
      {Full::providers, 2, 2, -2, "Providers table is FULL!"},
      {Full::transponders, -1, 6, -3, "Transponder table is full. Can't add next transponder!"},
      {Full::transponders, 2, -1, -3, "Transponder table is full. Can't add next transponder!"},
      {Full::transponders, 2, 2, -3, "Transponder table is full. Can't add next transponder!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.full)) + "/" + std::to_string(c.favourite) +
                 "/" + std::to_string(c.position));
    reset_edit_state();
    tables_ = standard_tables();
    program_info needs_row = fresh(tables_, "B", true);
    // Fills the table to 100 satellites, 400 providers or 1500 transponders, the sizes this test
    // treats as full. Record B then needs a row that cannot be added.
    if (c.full == Full::sats) {
      for (std::uint16_t id = 3; tables_.sats.size() < 100; ++id) tables_.sats.push_back({id, 0, "S"});
      needs_row.sat_id = 999;
      needs_row.ts_sat_id = 231;  // no transponder has it either
    } else if (c.full == Full::providers) {
      while (tables_.providers.size() < 400) tables_.providers.push_back("P");
      needs_row.provider_name = name16("Nobody");
    } else {
      while (tables_.transponders.size() < 1500) tables_.transponders.push_back({1, 0, 0, 0});
      needs_row.ts_frequency = 9999;
    }
    build_image();
    // The clipboard holds radio program 7, to check that the references are renumbered for the
    // part of the list that went in.
    g_clipboard = {describe(tables_, 7)};
    // A goes in, B stops the paste with its table's code, and C is never reached.
    program_list list{fresh(tables_, "A", true), needs_row, fresh(tables_, "C", true)};
    const int table = c.favourite < 0 ? db::TBL_PROGRAM : db::TBL_FAV;
    // Fav 3 has no radio entries: the radio-only view shows an empty part to append to.
    const std::uint32_t view = c.position == -1 ? VF_RADIO : VF_TV_RADIO;
    const std::uint32_t flags = c.favourite < 0 ? kTvRadio : view | fav_flag(c.favourite);
    MessageRecorder messages;
    EXPECT_EQ(insert(table, c.favourite, c.position, list, flags), c.result);
    EXPECT_EQ(texts(messages), one(c.message));
    // Program table: A took slot 6, so radio programs 6 and 7 became 7 and 8, and Fav 2 {7} became
    // {8}. Favourite case: A was created as program 6, renumbering the radio programs the same
    // way, then entered into Fav 3, which gives {5, 3, 6}.
    if (c.favourite < 0) {
      // Program A went in at 6; the radio programs behind it moved up by one.
      EXPECT_EQ(block().program_count(), 9);
      EXPECT_EQ(service_at(block(), 6), 900);
      EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{8}));
    } else {
      // Program A was created at the old TV count, then entered.
      EXPECT_EQ(block().program_count(), 9);
      EXPECT_EQ(entries(block(), 2), (std::vector<std::uint16_t>{5, 3, 6}));
      EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{8}));
    }
    // The clipboard's program 7 is now program 8 in every case.
    EXPECT_EQ(g_clipboard[0].source_index, 8);
  }
}

// ---------------------------------------------------------------------------
// Favourite lists, appending

TEST_F(ListInsert, AppendingToAFavouriteList) {
  const struct {
    const char* what;
    int favourite;
    std::uint32_t view;
    std::size_t program;  // described record, or 99 for a program the table lacks
    int result;
    std::vector<std::uint16_t> entries;
    // TV count of the list after the paste.
    std::uint16_t tv_count;
  } cases[] = {
      {"TV into an empty TV part before radio entries", 1, VF_TV, 3, 0, {3, 7}, 1},
      {"radio after the TV entries", 2, VF_RADIO, 6, 0, {5, 3, 6}, 2},
      {"a program the list holds gets a second entry", 2, VF_RADIO, 5, 0, {5, 3, 5}, 3},
      {"shown part not empty (TV and radio)", 0, VF_TV_RADIO, 3, -6, {0, 4, 5, 6, 7}, 3},
      {"shown part not empty (TV only)", 0, VF_TV, 3, -6, {0, 4, 5, 6, 7}, 3},
      {"shown part not empty (radio only)", 1, VF_RADIO, 6, -6, {7}, 0},
      {"a missing TV program is created at the TV count", 1, VF_TV, 99, 0, {6, 8}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    build_image();
    program_list list{c.program == 99 ? fresh(tables_, "New", true) : describe(tables_, c.program)};
    MessageRecorder messages;
    // Position -1 appends to the part the view shows. This is accepted only when that part is
    // empty; otherwise the paste gives -6 and a box, and changes nothing.
    EXPECT_EQ(insert(db::TBL_FAV, c.favourite, -1, list, c.view | fav_flag(c.favourite)), c.result);
    EXPECT_EQ(entries(block(), c.favourite), c.entries);
    EXPECT_EQ(block().fav_tv_count(c.favourite), c.tv_count);
    if (c.result == -6) {
      EXPECT_EQ(texts(messages), one("Select position to paste Your data!"));
      EXPECT_EQ(changed_outside({}), -1);
    } else {
      EXPECT_TRUE(messages.boxes.empty());
      // A record that went in has its pasted mark set to 1.
      EXPECT_EQ(list[0].pasted, 1u);
    }
  }
}

// A fresh TV program pasted into Fav 3 at position 1 is created at the TV count, 6. Radio programs
// 6 and 7 become 7 and 8 in every list and in the clipboard: Fav 1 {0, 4, 5, 6, 7} becomes {0, 4,
// 5, 7, 8}, Fav 2 {7} becomes {8}, and clipboard entry 6 becomes 7 while 5 stays.
TEST_F(ListInsert, CreatingATvProgramRenumbersRadioReferencesEverywhere) {
  build_image();
  g_clipboard = {describe(tables_, 6), describe(tables_, 5)};
  program_list list{fresh(tables_, "New", true)};
  ASSERT_EQ(insert(db::TBL_FAV, 2, 1, list, VF_TV_RADIO | fav_flag(2)), 0);
  EXPECT_EQ(block().program_count(), 9);
  EXPECT_EQ(block().tv_count(), 7);
  EXPECT_EQ(service_at(block(), 6), 900);
  EXPECT_EQ(entries(block(), 2), (std::vector<std::uint16_t>{5, 6, 3}));
  EXPECT_EQ(block().fav_tv_count(2), 3);
  EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 4, 5, 7, 8}));
  EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{8}));
  EXPECT_EQ(g_clipboard[0].source_index, 7);
  EXPECT_EQ(g_clipboard[1].source_index, 5);
  EXPECT_EQ(changed_outside({program_slots(version_, 6, 9), counter(version_, Count::programs),
                             counter(version_, Count::tv), fav_lists(version_)}),
            -1);
}

// With 4000 programs, a paste that must create a program is refused with -4 whether it appends or
// goes to a position.
TEST_F(ListInsert, CreatingIntoAFullProgramTableIsRefused) {
  // 4000 programs, of which the first eight are the scene's.
  build_image(kVersion, [](fixture::BlockBuilder& b) {
    b.override_counter(fixture::Counter::Programs, 4000);
  });
  for (int position : {-1, 0}) {
    program_list list{fresh(tables_, "New", false)};
    MessageRecorder messages;
    // The TV-only view shows the list's empty TV part: appending is allowed.
    EXPECT_EQ(insert(db::TBL_FAV, 1, position, list, VF_TV | fav_flag(1)), -4);
    EXPECT_EQ(texts(messages), one("Program table is full. Can't add program!"));
  }
  EXPECT_EQ(changed_outside({}), -1);
}

// ---------------------------------------------------------------------------
// Favourite lists, at a position

TEST_F(ListInsert, PositionsInAFavouriteList) {
  constexpr const char* kRadioAmongTv = "Can't put Radio program among TV program";
  constexpr const char* kTvAmongRadio = "Can't put TV program among Radio program";
  // Fav 4: TV 0 to 3, radio 6 and 7.
  const struct {
    const char* what;
    std::uint32_t view;
    int position;
    std::size_t program;
    int result;
    std::vector<std::string> messages;
    std::vector<std::uint16_t> entries;
  } cases[] = {
      {"radio-only view counts from the first radio entry", VF_RADIO, 2, 7, 0, {},
       {0, 1, 2, 3, 6, 7, 7}},
      {"radio at the boundary", VF_TV_RADIO, 4, 6, 0, {}, {0, 1, 2, 3, 6, 6, 7}},
      {"TV at the boundary", VF_TV, 4, 5, 0, {}, {0, 1, 2, 3, 5, 6, 7}},
      {"radio inside the TV part", VF_TV_RADIO, 3, 6, -7, one(kRadioAmongTv),
       {0, 1, 2, 3, 6, 7}},
      {"TV inside the radio part", VF_TV_RADIO, 5, 5, -8, one(kTvAmongRadio),
       {0, 1, 2, 3, 6, 7}},
      {"TV at the end", VF_TV_RADIO, 6, 5, -8, one(kTvAmongRadio), {0, 1, 2, 3, 6, 7}},
      {"TV in the radio-only view", VF_RADIO, 1, 5, -8, one(kTvAmongRadio), {0, 1, 2, 3, 6, 7}},
      {"beyond the end", VF_TV_RADIO, 7, 6, -6, {}, {0, 1, 2, 3, 6, 7}},
      {"beyond the end in the radio-only view", VF_RADIO, 3, 6, -6, {}, {0, 1, 2, 3, 6, 7}},
      {"negative other than -1", VF_TV_RADIO, -2, 6, -6, {}, {0, 1, 2, 3, 6, 7}},
  };
  // Fav 4 (index 3) holds TV 0 to 3 and radio 6 and 7, with a TV count of 4. In the radio-only
  // view, positions count from the first radio entry: position 2 there is list position 4 + 2 = 6,
  // the end, which gives {..., 6, 7, 7}. Radio-view position 3 is 7, past the end, so it gives -6
  // with no box.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    build_image(kVersionC);
    program_list list{describe(tables_, c.program)};
    MessageRecorder messages;
    EXPECT_EQ(insert(db::TBL_FAV, 3, c.position, list, c.view | fav_flag(3)), c.result);
    EXPECT_EQ(texts(messages), c.messages);
    EXPECT_EQ(entries(block(), 3), c.entries);
    if (c.result != 0) { EXPECT_EQ(changed_outside({}), -1); }
  }
}

// The one behaviour in which the layouts differ: what a positional insert
// does with a program the list already holds, and with the pasted mark and
// source index of a record.
TEST_F(ListInsert, MembershipTestOfEachLayout) {
  // Four kinds of record pasted at position 1 of Fav 1: one whose source program the list already
  // holds, one whose source it does not, one whose source names another program but which matches
  // a held program, and a fresh record that must be created.
  enum class Case { source_held, source_not_held, search_held, created };
  struct Expect {
    bool inserted;
    std::uint32_t pasted;  // 7: left as it was
    bool source_set;       // source index set to the created program
  };
  const struct {
    std::uint32_t version;
    Expect e[4];
  } layouts[] = {
      {kVersionA, {{false, 0, false}, {true, 1, false}, {false, 7, false}, {true, 7, false}}},
      {kVersionB, {{false, 0, false}, {true, 1, false}, {true, 7, false}, {true, 7, true}}},
      {kVersionC, {{true, 7, false}, {true, 7, false}, {true, 7, false}, {true, 7, false}}},
      {kVersionD, {{true, 7, false}, {true, 7, false}, {true, 7, false}, {true, 7, false}}},
  };
  // Layouts A and B skip a source the list holds and set pasted 0 or 1. B also inserts the
  // searched match and points a created record's source at the new program. Layouts C and D insert
  // every kind and leave the record's pasted mark alone.
  for (const auto& l : layouts) {
    for (Case c : {Case::source_held, Case::source_not_held, Case::search_held, Case::created}) {
      SCOPED_TRACE(std::to_string(l.version) + " case " + std::to_string(static_cast<int>(c)));
      reset_edit_state();
      build_image(l.version);
      // Fav 1 holds TV 0, 4, 5; program 1 is in no list of TV entries there.
      program_info r = describe(tables_, c == Case::source_not_held ? 1 : 4);
      if (c == Case::search_held) r.source_index = 3;  // names another program
      if (c == Case::created) r = fresh(tables_, "New", true);
      // Seven is not a value the paste writes, so it shows whether the mark was touched.
      r.pasted = 7;
      program_list list{r};
      ASSERT_EQ(insert(db::TBL_FAV, 0, 1, list, VF_TV_RADIO | fav_flag(0)), 0);
      const Expect& e = l.e[static_cast<int>(c)];
      // An inserted entry makes 6 entries and 4 TV entries; a skipped one leaves 5 and 3.
      EXPECT_EQ(block().fav_count(0), e.inserted ? 6 : 5);
      EXPECT_EQ(block().fav_tv_count(0), e.inserted ? 4 : 3);
      // The entry at position 1 is the created program 6, or else the described program (1 or 4).
      if (e.inserted) { EXPECT_EQ(block().fav_entry(0, 1), c == Case::created ? 6 : r.source_index == 1 ? 1 : 4); }
      EXPECT_EQ(list[0].pasted, e.pasted);
      EXPECT_EQ(list[0].source_index, e.source_set ? 6 : r.source_index);
    }
  }
}

// Layout A skips program 4, which Fav 1 holds. Program 1 then takes position 1 rather than 2, so
// the skip leaves no gap: {0, 1, 4, 5, 6, 7}.
TEST_F(ListInsert, ASkippedRecordLeavesNoGap) {
  build_image(kVersionA);
  program_list list{describe(tables_, 4), describe(tables_, 1)};
  ASSERT_EQ(insert(db::TBL_FAV, 0, 1, list, VF_TV_RADIO | fav_flag(0)), 0);
  EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 1, 4, 5, 6, 7}));
  EXPECT_EQ(list[0].pasted, 0u);
  EXPECT_EQ(list[1].pasted, 1u);
}

// A missing radio program is created at the end of the table (slot 8). Nothing is renumbered and
// the TV count stays 6; it is then entered at position 0 of Fav 2, giving {8, 7}.
TEST_F(ListInsert, AMissingRadioProgramIsAppendedToTheTable) {
  build_image();
  program_list list{fresh(tables_, "New radio", false)};
  ASSERT_EQ(insert(db::TBL_FAV, 1, 0, list, VF_TV_RADIO | fav_flag(1)), 0);
  EXPECT_EQ(block().program_count(), 9);
  EXPECT_EQ(block().tv_count(), 6);
  EXPECT_EQ(service_at(block(), 8), 900);
  EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{8, 7}));
  EXPECT_EQ(changed_outside({program_slots(version_, 8, 9), counter(version_, Count::programs),
                             fav_lists(version_)}),
            -1);
}

// A found program is one of the record's kind: a TV record never names a
// radio program that happens to carry the same fields.
TEST_F(ListInsert, TheProgramFoundIsOfTheRecordsKind) {
  tables_.radio.push_back(tables_.tv[1]);  // program 8: a radio twin of TV program 1
  build_image();
  // The radio record for program 8, with no source index, must be found by its fields. The program
  // count stays 9, so no program is created and TV program 1 is not named.
  program_info r = describe(tables_, 8);
  r.source_index = -1;
  program_list list{r};
  ASSERT_EQ(insert(db::TBL_FAV, 1, 1, list, VF_TV_RADIO | fav_flag(1)), 0);
  EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{7, 8}));
  EXPECT_EQ(block().program_count(), 9);
}

// ---------------------------------------------------------------------------
// Single-row requests

TEST_F(ListInsert, SingleRowRequests) {
  // Which table is filled to its limit before the request.
  enum class Fill { none, sats, transponders, providers };
  const struct {
    const char* what;
    int table;
    Fill fill;
    std::function<void(program_info&)> edit;
    int result;
    std::size_t sats, transponders, providers;  // counts afterwards, as built when 0
  } cases[] = {
      {"satellite found", db::TBL_SAT, Fill::none, [](program_info& r) { r.sat_id = 2; }, 1, 0, 0, 0},
      {"satellite added", db::TBL_SAT, Fill::none, [](program_info& r) { r.sat_id = 40; }, 2, 3, 0, 0},
      {"satellite table full, satellite present", db::TBL_SAT, Fill::sats,
       [](program_info& r) { r.sat_id = 2; }, -2, 0, 0, 0},
      {"transponder found on its satellite", db::TBL_TS, Fill::none,
       [&](program_info& r) { r = describe(tables_, 1); }, 1, 0, 0, 0},
      {"transponder added", db::TBL_TS, Fill::none,
       [](program_info& r) { r.ts_frequency = 10100; }, 4, 0, 5, 0},
      {"transponder table full, transponder present", db::TBL_TS, Fill::transponders,
       [](program_info&) {}, -7, 0, 0, 0},
      {"provider found", db::TBL_PROVIDER, Fill::none,
       [](program_info& r) { r.provider_name = name16("Beta"); }, 1, 0, 0, 0},
      {"first of two equal names", db::TBL_PROVIDER, Fill::none,
       [](program_info& r) { r.provider_name = name16("Alpha"); r.provider_index = 2; }, 0, 0, 0, 0},
      {"provider added", db::TBL_PROVIDER, Fill::none,
       [](program_info& r) { r.provider_name = name16("0123456789ABCDEF"); }, 3, 0, 0, 4},
      {"provider table full, provider present", db::TBL_PROVIDER, Fill::providers,
       [](program_info& r) { r.provider_name = name16("Beta"); }, 1, 0, 0, 0},
      {"provider table full, provider missing", db::TBL_PROVIDER, Fill::providers,
       [](program_info& r) { r.provider_name = name16("New"); }, -2, 0, 0, 0},
  };
  // With favourite and position -1, the table id asks for a single satellite, transponder or
  // provider row. A non-negative result is the index of the row found or added (satellite 2 found
  // gives 1, a third satellite added gives 2). "Alpha" with hint 2 gives 0, the first of the two
  // equal names. A full provider table still finds "Beta" at 1, while a full satellite or
  // transponder table gives -2 or -7 even for a row that is present.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    tables_ = standard_tables();
    if (c.fill == Fill::sats) {
      for (std::uint16_t id = 3; tables_.sats.size() < 100; ++id) tables_.sats.push_back({id, 0, "S"});
    }
    if (c.fill == Fill::transponders) {
      while (tables_.transponders.size() < 1500) tables_.transponders.push_back({1, 0, 0, 0});
    }
    if (c.fill == Fill::providers) {
      while (tables_.providers.size() < 400) tables_.providers.push_back("P");
    }
    build_image();
    program_list list{fresh(tables_, "Any", true)};
    c.edit(list[0]);
    // A copy, to show the request leaves the record's provider index alone.
    const program_info unchanged = list[0];
    MessageRecorder messages;
    EXPECT_EQ(insert(c.table, -1, -1, list, kTvRadio), c.result);
    // No box is shown, even when a table is full.
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(block().sat_count(), c.sats ? c.sats : tables_.sats.size());
    EXPECT_EQ(block().ts_count(), c.transponders ? c.transponders : tables_.transponders.size());
    EXPECT_EQ(block().provider_count(), c.providers ? c.providers : tables_.providers.size());
    EXPECT_EQ(list[0].provider_index, unchanged.provider_index);
    // When nothing was added, no byte may change.
    if (c.sats + c.transponders + c.providers == 0) { EXPECT_EQ(changed_outside({}), -1); }
  }
  build_image();
  program_list empty;
  // An empty list is refused with -1.
  EXPECT_EQ(insert(db::TBL_SAT, -1, -1, empty, kTvRadio), -1);
}

// ---------------------------------------------------------------------------
// Through the database object

TEST_F(ListInsert, InsertProgramsMarksTheDatabaseChangedOnlyOnSuccess) {
  CStbDatabase database;
  program_list list{fresh(tables_, "New", true)};
  // With no database loaded, InsertPrograms returns -5.
  EXPECT_EQ(database.InsertPrograms(db::TBL_PROGRAM, -1, 0, list, kTvRadio), -5);

  testing_support::TempDir dir;
  fixture::BlockBuilder builder = fixture::full_database(kVersionB, 3);
  testing_support::write_file(dir.file("db.qcf"), builder.file());
  // Saving right after loading clears the changed mark, so each later check starts from 0.
  ASSERT_EQ(database.Load(dir.file("db.qcf")), 0);
  ASSERT_EQ(database.Save(dir.file("saved.qcf")), 0);
  ASSERT_EQ(database.IsChanged(), 0);

  MessageRecorder messages;
  // This database has no room for another program; the refusal leaves the database unchanged.
  EXPECT_EQ(database.InsertPrograms(db::TBL_PROGRAM, -1, 0, list, kTvRadio), -100);
  EXPECT_EQ(database.IsChanged(), 0);

  // All ones is the append position of a favourite list; the list is full.
  program_list none;
  // Position 0xFFFFFFFF reaches the paste as -1, the append position; with the list full and no
  // records it gives -5.
  EXPECT_EQ(database.InsertPrograms(db::TBL_FAV, 0, 0xFFFFFFFF, none, VF_TV_RADIO | fav_flag(0)), -5);
  EXPECT_EQ(texts(messages).back(), "Favorite Table is full!");
  EXPECT_EQ(database.IsChanged(), 0);

  // The index 0 of a provider found is also the result 0.
  db::table_record first;
  ASSERT_EQ(database.GetRecord(db::TBL_PROVIDER, 0, first), 0);
  program_list provider{fresh(tables_, "Any", true)};
  provider[0].provider_name = name16(first.name);
  // Finding the provider at index 0 returns 0, which counts as success, so the database is marked
  // changed.
  EXPECT_EQ(database.InsertPrograms(db::TBL_PROVIDER, -1, 0, provider, VF_TV_RADIO), 0);
  EXPECT_EQ(database.IsChanged(), 1);
}

}  // namespace
