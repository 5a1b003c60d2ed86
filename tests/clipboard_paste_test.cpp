/*
 * Tests the clipboard paste code: the position check, the paste into the program table or a
 * favourite list, the paste position search and the database object that forwards to them. Each
 * test builds an image from `tables_` and snapshots its bytes. Afterwards, `changed_outside`
 * proves that no byte outside the regions a case may touch was written. The code under test reads
 * global edit state: `g_viewFilter` picks the target, `g_clipboard` holds the records,
 * `g_pasteActive` and the `g_sel*` names feed the search. `SetUp` resets that state, and looped
 * cases reset it again before each rebuild.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/clipboard_paste.h"
#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/program_list_fixture.h"
#include "tests/test_support.h"

namespace {

using db::program_info;
using db::program_list;
using testing_support::MessageRecorder;
using namespace paste_fixture;

constexpr std::uint32_t kVersion = kVersionD;
constexpr std::uint32_t kTable = VF_TV_RADIO | VF_PROGRAMS;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// `k` counts from zero, so `fav_view(0)` selects the list the comments call Fav 1, shown together
// with `VF_TV_RADIO`.
std::uint32_t fav_view(int k) { return VF_TV_RADIO | (VF_FAV1 << k); }

// A cut program: not in the table, remembered in the lists it stood in.
program_info cut(const Tables& t, const std::string& name, bool tv,
                 std::vector<std::pair<int, std::uint32_t>> places = {}) {
  program_info r = fresh(t, name, tv);
  // Each place sets the membership flag at `[k][pos]` and records `pos` as the list's position. If
  // a list is named twice, `fav_pos` keeps the later position.
  for (const auto& [k, pos] : places) {
    r.fav_member[k][pos] = 1;
    r.fav_pos[k] = pos;
  }
  return r;
}

class ClipboardPaste : public ::testing::Test {
 protected:
  void SetUp() override { reset_edit_state(); }

  // `tweak` runs on the builder before the image is made, for example to write a false program
  // counter. `before_` is taken right after building, so every comparison is against the image as
  // it was before any paste.
  void build_image(std::uint32_t version = kVersion,
                   const std::function<void(fixture::BlockBuilder&)>& tweak = {}) {
    version_ = version;
    image_ = std::make_unique<Image>(version, build(version, tables_, tweak));
    before_ = image_->bytes();
  }

  // `g_pasteActive` is 1 only for the duration of the call. `position` is passed by reference so a
  // test can see it rewritten, as when all ones becomes 0 in an empty list. `paste_at` passes a
  // copy, so the caller's value never changes.
  int paste(std::uint32_t& position) {
    g_pasteActive = 1;
    const int result = db::paste_clipboard(image_->block, position);
    g_pasteActive = 0;
    return result;
  }
  int paste_at(std::uint32_t position) { return paste(position); }

  db::all_tables_block& block() { return image_->block; }
  // Returns -1 when every differing byte lies inside one of `allowed`. With an empty list, the
  // whole image must be unchanged.
  long changed_outside(const std::vector<Region>& allowed) const {
    return first_change_outside(before_, image_->bytes(), allowed);
  }
  // One entry per clipboard record, in clipboard order, so tests can follow which program each
  // record names after a paste.
  std::vector<std::int32_t> sources() const {
    std::vector<std::int32_t> s;
    for (const program_info& r : g_clipboard) s.push_back(r.source_index);
    return s;
  }
  std::vector<std::uint32_t> pasted() const {
    std::vector<std::uint32_t> s;
    for (const program_info& r : g_clipboard) s.push_back(r.pasted);
    return s;
  }

  // Tests may replace `tables_` before calling `build_image`, which reads it at build time.
  Tables tables_ = standard_tables();
  std::uint32_t version_ = kVersion;
  std::unique_ptr<Image> image_;
  Bytes before_;
};

// ---------------------------------------------------------------------------
// The position test

TEST_F(ClipboardPaste, PositionTest) {
  // A refusal shows exactly one box with one of these texts, type 0 and help id 16. An accepted
  // position shows none.
  constexpr const char* kTv = "Can't put TV program among radio program.";
  constexpr const char* kRadio = "Can't put radio program among TV program.";
  // The table holds 6 TV programs; Fav 1 has 3 TV entries.
  const struct {
    const char* kinds;
    std::uint32_t view;
    std::uint32_t position;
    int result;
    const char* message;
  } cases[] = {
      {"T", kTable, 0, 1, nullptr},     {"T", kTable, 6, 1, nullptr},
      {"T", kTable, 7, 0, kTv},         {"R", kTable, 6, 1, nullptr},
      {"R", kTable, 8, 1, nullptr},     {"R", kTable, 5, 0, kRadio},
      {"TR", kTable, 6, 1, nullptr},    {"TR", kTable, 5, 0, kRadio},
      {"TR", kTable, 7, 0, kTv},        {"RT", kTable, 6, 0, kTv},
      {"", kTable, 5000, 1, nullptr},   {"T", fav_view(0), 3, 1, nullptr},
      {"T", fav_view(0), 4, 0, kTv},    {"R", fav_view(0), 2, 0, kRadio},
      {"R", fav_view(0) | (VF_FAV1 << 1), 3, 1, nullptr},  // the lowest list counts
  };
  // The table holds TV 0–5 and radio from 6, so TV fits at 0..6 and radio at 6 or later. A
  // clipboard is judged by its first and last kinds: "RT" at 6 is refused because its TV record
  // would follow radio. An empty clipboard is accepted anywhere, even at 5000. With two list bits
  // set, Fav 1's three TV entries decide.
  build_image();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kinds) + " at " + std::to_string(c.position));
    g_viewFilter = c.view;
    g_clipboard.clear();
    // 'T' makes a TV record and any other letter a radio record. Each case starts from an emptied
    // clipboard.
    for (const char* k = c.kinds; *k != '\0'; ++k) g_clipboard.push_back(fresh(tables_, "X", *k == 'T'));
    MessageRecorder messages;
    EXPECT_EQ(db::check_paste_position(block(), c.position), c.result);
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.boxes.empty());
    } else {
      ASSERT_EQ(messages.boxes.size(), 1u);
      EXPECT_EQ(messages.boxes[0].text, c.message);
      EXPECT_EQ(messages.boxes[0].type, 0u);
      EXPECT_EQ(messages.boxes[0].help_id, 16u);
    }
  }
  // The check reads the image only, even across all cases.
  EXPECT_EQ(changed_outside({}), -1);
}

// ---------------------------------------------------------------------------
// Into the program table

TEST_F(ClipboardPaste, TableCapacityIsExact) {
  // There are two records to paste. From 3998 programs they reach exactly 4000 and are accepted.
  // From 3999 they would make 4001, so the paste returns -1, the image is untouched and no record
  // is marked pasted.
  for (const auto& [programs, result] : {std::pair{3998, 0}, {3999, -1}}) {
    SCOPED_TRACE(programs);
    reset_edit_state();
    g_viewFilter = kTable;
    build_image(kVersion, [programs = programs](fixture::BlockBuilder& b) {
      b.override_counter(fixture::Counter::Programs, static_cast<std::uint16_t>(programs));
    });
    g_clipboard = {describe(tables_, 1), describe(tables_, 2)};
    MessageRecorder messages;
    EXPECT_EQ(paste_at(0), result);
    EXPECT_TRUE(messages.boxes.empty());
    if (result == 0) {
      EXPECT_EQ(block().program_count(), 4000);
    } else {
      EXPECT_EQ(changed_outside({}), -1);
      EXPECT_EQ(pasted(), (std::vector<std::uint32_t>{0, 0}));
    }
  }
}

TEST_F(ClipboardPaste, TablePasteKeepsReferencesNamingTheSamePrograms) {
  // The clipboard keeps naming its programs also when a paste runs outside
  // the list view's paste.
  for (int paste_active : {1, 0}) {
    // The result must be the same whether or not the list view's paste is active.
    SCOPED_TRACE(paste_active);
    reset_edit_state();
    g_viewFilter = kTable;
    build_image();
    g_clipboard = {describe(tables_, 5), cut(tables_, "Cut", true), describe(tables_, 1)};
    g_pasteActive = paste_active;
    std::uint32_t position = 2;
    // Three records are inserted at 2, so old program 2 moves to 5 and the 8 programs become 11.
    // The record for program 5 now names 8 (5 + 3). The cut record names its new slot 3. Program 1
    // lies before the insertion and stays 1.
    ASSERT_EQ(db::paste_clipboard(block(), position), 0);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(block().program_count(), 11);
    EXPECT_EQ(block().tv_count(), 9);
    EXPECT_EQ(service_at(block(), 2), 105);
    EXPECT_EQ(service_at(block(), 3), 900);
    EXPECT_EQ(service_at(block(), 4), 101);
    EXPECT_EQ(service_at(block(), 5), 102);  // old program 2
    EXPECT_EQ(service_at(block(), 1), 101);
    EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 7, 8, 9, 10}));
    EXPECT_EQ(entries(block(), 3), (std::vector<std::uint16_t>{0, 1, 5, 6, 9, 10}));
    EXPECT_EQ(sources(), (std::vector<std::int32_t>{8, 3, 1}));
    EXPECT_EQ(pasted(), (std::vector<std::uint32_t>{1, 1, 1}));
    EXPECT_EQ(changed_outside({program_slots(version_, 2, 11), counter(version_, Count::programs),
                               counter(version_, Count::tv), fav_lists(version_)}),
              -1);
  }
}

// Pasting at 6, the end of the TV part, creates X at 6, Y at 7 and Z, the first radio program, at
// 8. Each returns to Fav 3 at its remembered place: 0, 2 and 3. Old radio 7 in Fav 2 moves to 10
// (7 + 3).
TEST_F(ClipboardPaste, CutProgramsReturnToTheirListsOnce) {
  g_viewFilter = kTable;
  build_image();
  // Cut from Fav 3 (TV 5, 3 left): two TV programs that stood at 0 and 2, a
  // radio program that stood at 3.
  g_clipboard = {cut(tables_, "X", true, {{2, 0}}), cut(tables_, "Y", true, {{2, 2}}),
                 cut(tables_, "Z", false, {{2, 3}})};
  ASSERT_EQ(paste_at(6), 0);
  EXPECT_EQ(sources(), (std::vector<std::int32_t>{6, 7, 8}));
  EXPECT_EQ(block().tv_count(), 8);
  EXPECT_EQ(entries(block(), 2), (std::vector<std::uint16_t>{6, 5, 7, 3, 8}));
  EXPECT_EQ(block().fav_tv_count(2), 4);
  EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{10}));

  // The records now name programs: pasted again they are copies.
  ASSERT_EQ(paste_at(8), 0);
  EXPECT_EQ(block().program_count(), 14);
  EXPECT_EQ(entries(block(), 2), (std::vector<std::uint16_t>{6, 5, 7, 3, 11}));
  EXPECT_EQ(sources(), (std::vector<std::int32_t>{6, 7, 11}));
}

// Position faults return -3 and references to a missing provider or transponder return -2. In
// every case the image is unchanged, and each record keeps its source and a `pasted` value of 0.
TEST_F(ClipboardPaste, TableRefusalsChangeNothing) {
  const struct {
    const char* what;
    std::function<void(program_list&)> clipboard;
    std::uint32_t position;
    int result;
  } cases[] = {
      {"beyond the end", [](program_list&) {}, 9, -3},
      {"all ones", [](program_list&) {}, kAllOnes, -3},
      {"TV among radio", [](program_list&) {}, 7, -3},
      {"a TV record after a radio record",
       [&](program_list& c) { c.push_back(describe(tables_, 6)); std::swap(c.front(), c.back()); }, 6,
       -3},
      {"a provider that is gone", [](program_list& c) { c[0].provider_index = 3; }, 0, -2},
      {"a transponder that is gone", [](program_list& c) { c[0].ts_index = 4; }, 0, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    g_viewFilter = kTable;
    build_image();
    g_clipboard = {describe(tables_, 1)};
    c.clipboard(g_clipboard);
    const program_list before = g_clipboard;
    MessageRecorder messages;
    EXPECT_EQ(paste_at(c.position), c.result);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(changed_outside({}), -1);
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(g_clipboard[i].source_index, before[i].source_index);
      EXPECT_EQ(g_clipboard[i].pasted, 0u);
    }
  }
}

TEST_F(ClipboardPaste, NothingToPasteInto) {
  build_image();
  g_clipboard = {describe(tables_, 1)};
  // Neither filter names the program table or a list. The paste returns 0 and writes nothing.
  for (std::uint32_t view : {std::uint32_t{VF_TV_RADIO}, std::uint32_t{VF_RADIO | VF_TV}}) {
    g_viewFilter = view;
    EXPECT_EQ(paste_at(0), 0);
  }
  g_viewFilter = kTable;
  g_clipboard.clear();
  // An empty clipboard succeeds even at an impossible position.
  EXPECT_EQ(paste_at(kAllOnes), 0);
  EXPECT_EQ(changed_outside({}), -1);
}

// ---------------------------------------------------------------------------
// Into a favourite list

TEST_F(ClipboardPaste, FavouriteCapacityCountsSkippedRecordsToo) {
  // Fav 1 filled with TV programs 0 to 4, its radio entries kept.
  const struct {
    std::size_t tv_entries;
    bool one_held;
    int result;
  } cases[] = {{196, false, 0}, {197, false, -1}, {197, true, -1}};  // plus 2 radio entries
  // Fav 1 holds 2 radio entries as well. With 196 TV entries, two records bring the count to
  // exactly 200. With 197 they would make 201, and the paste is refused even when one record is
  // already in the list and would be skipped.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tv_entries) + (c.one_held ? " held" : ""));
    reset_edit_state();
    tables_ = standard_tables();
    tables_.favs[0].first.clear();
    // `i % 5` cycles through TV programs 0 to 4, so the list repeats them.
    for (std::size_t i = 0; i < c.tv_entries; ++i) tables_.favs[0].first.push_back(i % 5);
    g_viewFilter = fav_view(0);
    build_image();
    g_clipboard = {cut(tables_, "New", true), c.one_held ? describe(tables_, 0) : cut(tables_, "N2", true)};
    MessageRecorder messages;
    EXPECT_EQ(paste_at(3), c.result);
    EXPECT_TRUE(messages.boxes.empty());
    if (c.result == 0) {
      EXPECT_EQ(block().fav_count(0), 200);
    } else {
      EXPECT_EQ(changed_outside({}), -1);
    }
  }
}

TEST_F(ClipboardPaste, HeldRecordsAreSkippedWithoutAGap) {
  g_viewFilter = fav_view(0);
  build_image();
  // Fav 1 holds TV 0, 4, 5.
  g_clipboard = {describe(tables_, 4), describe(tables_, 1), describe(tables_, 2)};
  ASSERT_EQ(paste_at(1), 0);
  EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(block().fav_tv_count(0), 5);
  EXPECT_EQ(pasted(), (std::vector<std::uint32_t>{0, 1, 1}));
  EXPECT_EQ(changed_outside({fav_lists(version_)}), -1);
}

TEST_F(ClipboardPaste, AnEmptyListWithAllOnesStartsAtZero) {
  g_viewFilter = fav_view(4);
  build_image();
  // Fav 5 is empty. An all-ones position is rewritten to 0 both for an empty clipboard and for a
  // real paste. TV 2 is placed before radio 7.
  std::uint32_t position = kAllOnes;
  g_clipboard.clear();
  EXPECT_EQ(paste(position), 0);
  EXPECT_EQ(position, 0u);

  g_clipboard = {describe(tables_, 2), describe(tables_, 7)};
  position = kAllOnes;
  ASSERT_EQ(paste(position), 0);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(entries(block(), 4), (std::vector<std::uint16_t>{2, 7}));
  EXPECT_EQ(block().fav_tv_count(4), 1);
}

TEST_F(ClipboardPaste, CutProgramsAreCreatedWhereTheirKindBelongs) {
  g_viewFilter = fav_view(2);
  build_image();
  // Fav 3 holds TV 5, 3 and nothing else; a copy of radio program 7 follows
  // the created TV program, which moves it to 8.
  g_clipboard = {cut(tables_, "TV new", true), describe(tables_, 7), cut(tables_, "Radio new", false)};
  ASSERT_EQ(paste_at(2), 0);
  EXPECT_EQ(block().program_count(), 10);
  EXPECT_EQ(block().tv_count(), 7);
  EXPECT_EQ(service_at(block(), 6), 900);
  EXPECT_EQ(service_at(block(), 9), 900);
  EXPECT_EQ(sources(), (std::vector<std::int32_t>{6, 8, 9}));
  EXPECT_EQ(entries(block(), 2), (std::vector<std::uint16_t>{5, 3, 6, 8, 9}));
  EXPECT_EQ(block().fav_tv_count(2), 3);
  // Every list that named a radio program names it at its new place.
  EXPECT_EQ(entries(block(), 0), (std::vector<std::uint16_t>{0, 4, 5, 7, 8}));
  EXPECT_EQ(entries(block(), 1), (std::vector<std::uint16_t>{8}));
  EXPECT_EQ(changed_outside({program_slots(version_, 6, 10), counter(version_, Count::programs),
                             counter(version_, Count::tv), fav_lists(version_)}),
            -1);
}

TEST_F(ClipboardPaste, FavouriteRefusalsChangeNothing) {
  const struct {
    const char* what;
    std::function<void(program_list&)> clipboard;
    std::uint32_t position;
    std::uint16_t programs;  // program count written over the real one; 0 keeps it
    int result;
  } cases[] = {
      {"a program to create in a full table", [&](program_list& c) { c.push_back(cut(tables_, "N", false)); },
       5, 4000, -1},
      {"beyond the end", [](program_list&) {}, 6, 0, -3},
      {"all ones in a list that is not empty", [](program_list&) {}, kAllOnes, 0, -3},
      {"radio among TV entries", [](program_list&) {}, 2, 0, -3},
      {"a source beyond the table", [](program_list& c) { c[0].source_index = 8; }, 5, 0, -2},
      {"a source below -1", [](program_list& c) { c[0].source_index = -5; }, 5, 0, -2},
      {"a radio record naming a TV program", [](program_list& c) { c[0].source_index = 1; }, 5, 0, -2},
      {"a cut record with a provider that is gone",
       [&](program_list& c) { c.push_back(cut(tables_, "N", false)); c[1].provider_index = 3; }, 5, 0, -2},
      {"a cut record with a transponder that is gone",
       [&](program_list& c) { c.push_back(cut(tables_, "N", false)); c[1].ts_index = 9; }, 5, 0, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    // Every case pastes the radio record for program 6 at 5, the end of Fav 1, unless it changes
    // the position.
    g_viewFilter = fav_view(0);  // Fav 1: TV 0, 4, 5, radio 6, 7
    build_image(kVersion, [&](fixture::BlockBuilder& b) {
      if (c.programs != 0) b.override_counter(fixture::Counter::Programs, c.programs);
    });
    g_clipboard = {describe(tables_, 6)};
    c.clipboard(g_clipboard);
    std::uint32_t position = c.position;
    MessageRecorder messages;
    EXPECT_EQ(paste(position), c.result);
    // A refused paste also leaves `position` as given.
    EXPECT_EQ(position, c.position);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(changed_outside({}), -1);
  }
}

// ---------------------------------------------------------------------------
// The paste position search

TEST_F(ClipboardPaste, PastePositionSearchOfLayoutB) {
  // Programs: 0 Alpha/ts0, 1 Beta/ts1 (Hot Bird), 2 Alpha/ts2, 3 Alpha(2)/ts3,
  // 4 Beta/ts0, 5 Alpha/ts1 (Hot Bird), 6 Beta/ts2, 7 Alpha/ts0.
  const struct {
    std::uint8_t kind;
    const char* item;
    const char* parent;
    int result;
  } cases[] = {
      {SEL_PROVIDER, "Beta", "Providers", 1},
      {SEL_PROVIDER, "Alpha", "Providers", 0},
      {SEL_PROVIDER, "Nobody", "Providers", -1},
      {SEL_SATELLITE, "Hot Bird", "Satellites", 1},
      {SEL_SATELLITE, "Nowhere", "Satellites", -1},
      // Astra 12000: the lower transponder 0 carries program 0.
      {SEL_TRANSPONDER, "12000", "Astra", 0},
      // Astra 11836: nothing lower on Astra, no earlier satellite.
      {SEL_TRANSPONDER, "11836", "Astra", -1},
      // Hot Bird 10000: nothing lower there; Astra's first transponder.
      {SEL_TRANSPONDER, "10000", "Hot Bird", 0},
      {SEL_TRANSPONDER, "Empty", "Astra", -1},
      {SEL_ROOT_OR_LIST, "Satellites", "", -1},
  };
  // Only layout B answers the search. Every other version returns -1 for every case, and no
  // version writes to the image.
  for (std::uint32_t version : kAllVersions) {
    build_image(version);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(version) + " " + c.item);
      g_selKind = c.kind;
      g_selItemName = c.item;
      g_selParentName = c.parent;
      EXPECT_EQ(db::find_paste_position(block()), version == kVersionB ? c.result : -1);
    }
    EXPECT_EQ(changed_outside({}), -1);
  }
}

// ---------------------------------------------------------------------------
// Through the database object

TEST_F(ClipboardPaste, DatabaseObjectForwardsOrFallsBack) {
  // With nothing loaded, the check and the paste return -5 and leave `position` alone, while the
  // search returns 0.
  CStbDatabase database;
  std::uint32_t position = 3;
  EXPECT_EQ(database.CheckPastePosition(0), -5);
  EXPECT_EQ(database.PastePrograms(position), -5);
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(database.FindPastePosition(), 0);

  testing_support::TempDir dir;
  testing_support::write_file(dir.file("db.qcf"), fixture::BlockBuilder(kVersionB).file());
  ASSERT_EQ(database.Load(dir.file("db.qcf")), 0);
  g_viewFilter = fav_view(0);
  g_clipboard = {fresh(tables_, "X", true)};
  MessageRecorder messages;
  // The loaded layout B file has an empty Fav 1. A TV record at 1 is refused (0) and at 0 is
  // accepted (1).
  EXPECT_EQ(database.CheckPastePosition(1), 0);
  EXPECT_EQ(database.CheckPastePosition(0), 1);
  position = kAllOnes;
  // The cut record names a provider and a transponder the empty tables lack.
  EXPECT_EQ(database.PastePrograms(position), -2);
  g_clipboard.clear();
  // An empty clipboard succeeds, and the all-ones position becomes 0.
  EXPECT_EQ(database.PastePrograms(position), 0);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(database.FindPastePosition(), -1);
}

}  // namespace
