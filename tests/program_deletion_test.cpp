#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "database/edit_state.h"
#include "database/program_deletion.h"
#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kAllVersions[] = {0x20011005, 0x20011006, 0x20011007,
                                          0x20011008, 0x20011009, 0x2001100A};
constexpr std::uint32_t kVersion = 0x20011005;
constexpr std::uint32_t kAllFavs = 0x3FE0;

constexpr std::uint32_t fav_bit(int k) { return VF_FAV1 << k; }

std::string version_name(std::uint32_t version) {
  char name[16];
  std::snprintf(name, sizeof name, "v%08X", static_cast<unsigned>(version));
  return name;
}

// One favourite list: its TV entries, then its radio entries.
struct List {
  std::vector<std::uint16_t> tv, radio;
};
using Lists = std::array<List, 9>;
using Changes = std::vector<std::pair<int, List>>;

Lists changed(Lists lists, const Changes& changes) {
  for (const auto& [k, list] : changes) lists[k] = list;
  return lists;
}

// Eight TV programs (0..7) and three radio programs (8..10). "Fav 1" is the
// list 3, 7, 9 with a TV count of 2; "Fav 5" holds program 7 twice in a row.
Lists initial_lists() {
  Lists l{};
  l[0] = {{3, 7}, {9}};
  l[1] = {{7, 0}, {10, 8}};
  l[3] = {{2}, {8}};
  l[4] = {{7, 7, 5}, {}};
  l[8] = {{1}, {8, 9, 10}};
  return l;
}

// The same with "Fav 7" full: 150 TV and 50 radio entries.
Lists lists_with_a_full_one() {
  Lists l = initial_lists();
  for (std::uint16_t j = 0; j < 150; ++j) l[6].tv.push_back(j % 8);
  for (std::uint16_t j = 0; j < 50; ++j) l[6].radio.push_back(8 + j % 3);
  return l;
}

fixture::BlockBuilder fixture_builder(std::uint32_t version, const Lists& lists) {
  fixture::BlockBuilder b(version);
  b.sentinels(version ^ 0x0D15EA5E);
  b.add_sat({1, 192, "Astra", 1});
  b.add_transponder({1, 0, 0, 3, 1, 1, 1, 11836, 27500});
  b.add_provider("Prov");
  for (std::uint16_t p = 0; p < 11; ++p) {
    const fixture::Program program{static_cast<std::uint16_t>(100 + p), 0, 0, 0x100, 0x101, 0x100,
                                   0, "P" + std::to_string(p)};
    if (p < 8) {
      b.add_tv(program);
    } else {
      b.add_radio(program);
    }
  }
  for (int k = 0; k < 9; ++k) b.set_fav(k, lists[k].tv, lists[k].radio);
  // "Fav 4" has stale entries 9 and 7 behind its count: no operation may touch them.
  if (lists[3].tv.size() == 1 && lists[3].radio.size() == 1) {
    b.set_fav(3, lists[3].tv, {lists[3].radio[0], 9, 7});
    b.override_fav_counts(3, 1, 2);
  }
  return b;
}

db::all_tables_block engine_block(const Bytes& bytes, std::uint32_t version) {
  db::all_tables_block b(*db::layout_for_version(version));
  std::memcpy(b.data(), bytes.data(), b.size());
  return b;
}

Bytes bytes_of(const db::all_tables_block& b) { return Bytes(b.data(), b.data() + b.size()); }

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A program that left the table, and the TV count afterwards.
struct Erased {
  std::uint32_t index;
  std::uint16_t tv_count;
};

// The whole block as it must be after an operation: the block before, with
// the program records behind an erased program moved down whole, the
// program and TV counts lowered, and every list holding the expected entries
// and counts. The slots a list gave up (between its new and its old count)
// hold whatever the removal left there and are taken from after; every other
// byte, the slots behind the old counts included, must be as it was.
Bytes expected_block(const Bytes& before, const Bytes& after, const fixture::Offsets& off,
                     const Lists& lists, const Erased* erased) {
  Bytes e = before;
  if (erased != nullptr) {
    const std::size_t n = fixture::le16_at(before, off.counters + 2);
    const std::size_t at = off.programs + 32 * erased->index;
    std::memmove(&e[at], &before[at + 32], 32 * (n - 1 - erased->index));
    put16(e, off.counters + 2, static_cast<std::uint16_t>(n - 1));
    put16(e, off.counters + 4, erased->tv_count);
  }
  for (std::size_t k = 0; k < 9; ++k) {
    const std::size_t base = off.favs + 404 * k;
    std::vector<std::uint16_t> entries = lists[k].tv;
    entries.insert(entries.end(), lists[k].radio.begin(), lists[k].radio.end());
    for (std::size_t j = 0; j < entries.size(); ++j) put16(e, base + 2 * j, entries[j]);
    put16(e, base + 400, static_cast<std::uint16_t>(lists[k].tv.size()));
    put16(e, base + 402, static_cast<std::uint16_t>(entries.size()));
    const std::size_t old_count = fixture::le16_at(before, base + 402);
    for (std::size_t j = entries.size(); j < old_count; ++j) {
      e[base + 2 * j] = after[base + 2 * j];
      e[base + 2 * j + 1] = after[base + 2 * j + 1];
    }
  }
  return e;
}

// "" when the blocks are equal, else where they first differ.
std::string first_difference(const Bytes& actual, const Bytes& expected,
                             const fixture::Offsets& off) {
  if (actual.size() != expected.size()) return "sizes differ";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const char* region = i < off.counters ? "settings"
                         : i < off.programs ? "counters/satellites"
                         : i < off.favs ? "programs"
                         : i < off.transponders ? "favourites"
                                                : "transponders/providers";
    char text[128];
    std::snprintf(text, sizeof text, "offset 0x%zX (%s): 0x%02X, expected 0x%02X", i, region,
                  actual[i], expected[i]);
    return text;
  }
  return "";
}

class DeletionBase : public ::testing::Test {
 protected:
  void SetUp() override { reset_edit_state(); }

  void build(std::uint32_t version, const Lists& lists) {
    version_ = version;
    lists_ = lists;
    off_ = fixture::offsets_for(version);
    before_ = fixture_builder(version, lists).block();
    block_ = engine_block(before_, version);
  }

  // Checks the whole block against the expected lists and erased program.
  void expect_block(const Lists& lists, const Erased* erased = nullptr) {
    const Bytes after = bytes_of(block_);
    const Bytes expected = expected_block(before_, after, off_, lists, erased);
    EXPECT_EQ(first_difference(after, expected, off_), "");
  }
  void expect_unchanged() { EXPECT_EQ(first_difference(bytes_of(block_), before_, off_), ""); }

  std::uint32_t version_ = kVersion;
  Lists lists_{};
  fixture::Offsets off_{};
  Bytes before_;
  db::all_tables_block block_{*db::layout_for_version(kVersion)};
};

// The table path: the program leaves the table and every list, and every
// entry above it is lowered; the mask plays no part.
class ProgramDeletionLayouts : public DeletionBase,
                               public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ProgramDeletionLayouts, DeleteFromTheTable) {
  const struct {
    std::uint32_t index, mask;
    std::uint16_t tv_count;
    Changes lists;
  } cases[] = {
      {7, 0, 7,  // the last TV program; 7 stood inside "Fav 1"'s TV part
       {{0, {{3}, {8}}}, {1, {{0}, {9, 7}}}, {3, {{2}, {7}}}, {4, {{5}, {}}},
        {8, {{1}, {7, 8, 9}}}}},
      {9, kAllFavs, 8,  // a radio program
       {{0, {{3, 7}, {}}}, {1, {{7, 0}, {9, 8}}}, {8, {{1}, {8, 9}}}}},
      {0, VF_FAV1, 7,
       {{0, {{2, 6}, {8}}}, {1, {{6}, {9, 7}}}, {3, {{1}, {7}}}, {4, {{6, 6, 4}, {}}},
        {8, {{0}, {7, 8, 9}}}}},
      {8, 0, 8,  // the first radio program, at the TV count
       {{0, {{3, 7}, {8}}}, {1, {{7, 0}, {9}}}, {3, {{2}, {}}}, {8, {{1}, {8, 9}}}}},
      {10, 0, 8,  // the last program
       {{1, {{7, 0}, {8}}}, {8, {{1}, {8, 9}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delete " << c.index);
    build(GetParam(), initial_lists());
    g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
    g_selItemName = "Satellites";
    ASSERT_EQ(db::delete_program(block_, c.index, c.mask), 0);
    const Erased erased{c.index, c.tv_count};
    expect_block(changed(initial_lists(), c.lists), &erased);
  }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, ProgramDeletionLayouts, ::testing::ValuesIn(kAllVersions),
                         [](const auto& p) { return version_name(p.param); });

class ProgramDeletion : public DeletionBase {
 protected:
  void SetUp() override {
    DeletionBase::SetUp();
    build(kVersion, initial_lists());
  }

  void set_clipboard(const std::vector<std::int32_t>& sources) {
    g_clipboard.clear();
    for (std::int32_t s : sources) {
      db::program_info info;
      info.source_index = s;
      g_clipboard.push_back(info);
    }
  }
  std::vector<std::int32_t> clipboard_sources() const {
    std::vector<std::int32_t> out;
    for (const auto& info : g_clipboard) out.push_back(info.source_index);
    return out;
  }
};

TEST_F(ProgramDeletion, TableRefusesIndexesBeyondTheTable) {
  set_clipboard({12, 3, -1});
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  for (std::uint32_t index : {11u, 4000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(db::delete_program(block_, index, kAllFavs), -1);
    expect_unchanged();
  }
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{12, 3, -1}));
}

// Clipboard references above the deleted program move down with the table;
// one naming the deleted program itself then names the program before it.
TEST_F(ProgramDeletion, TableDeleteRenumbersTheClipboard) {
  set_clipboard({12, 3, -1, 5, 6, 4, 0});
  g_viewFilter = VF_RADIO | VF_PROGRAMS;
  ASSERT_EQ(db::delete_program(block_, 5, 0), 0);
  // The record of program 5 itself names no program any more.
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{11, 3, -1, -1, 5, 4, 0}));
}

// The paths that leave the program table alone: under the "Favs" root the
// first entry naming the program leaves each list of the mask; with a list
// shown, its first such entry leaves that list only (-1 when it holds none).
// No other entry is renumbered and the clipboard keeps its references.
TEST_F(ProgramDeletion, FavouritePathsLeaveTheTable) {
  const struct {
    std::uint32_t filter;
    const char* selected;
    std::uint32_t index, mask;
    int result;
    Changes lists;
  } cases[] = {
      // Under "Favs".
      {VF_TV_RADIO | VF_PROGRAMS, "Favs", 7, VF_FAV1 | fav_bit(4), 0,
       {{0, {{3}, {9}}}, {4, {{7, 5}, {}}}}},
      {VF_TV_RADIO | VF_PROGRAMS, "Favs", 8, fav_bit(1) | fav_bit(8), 0,
       {{1, {{7, 0}, {10}}}, {8, {{1}, {9, 10}}}}},
      {VF_TV_RADIO | VF_PROGRAMS, "Favs", 3, fav_bit(2), 0, {}},  // an empty list
      {VF_TV_RADIO | VF_PROGRAMS, "Favs", 9, fav_bit(3), 0, {}},  // 9 only behind the count
      {VF_TV_RADIO | VF_PROGRAMS, "Favs", 7, 0x1F, 0, {}},        // no list bit
      // A list shown; the mask plays no part.
      {VF_TV_RADIO | fav_bit(1), "Fav 2", 0, kAllFavs, 0, {{1, {{7}, {10, 8}}}}},
      {VF_TV_RADIO | fav_bit(1), "Fav 2", 10, 0, 0, {{1, {{7, 0}, {8}}}}},  // first radio entry
      {VF_TV_RADIO | fav_bit(4), "Fav 5", 7, 0, 0, {{4, {{7, 5}, {}}}}},
      {VF_TV_RADIO | fav_bit(1) | fav_bit(3), "Fav 2", 8, 0, 0, {{1, {{7, 0}, {10}}}}},
      {VF_RADIO | VF_FAV9, "Fav 9", 9, 0, 0, {{8, {{1}, {8, 10}}}}},
      {VF_TV_RADIO | VF_FAV1, "Fav 1", 8, kAllFavs, -1, {}},
      {VF_TV_RADIO | fav_bit(3), "Fav 4", 9, 0, -1, {}},  // 9 only behind the count
      // Neither the table nor a list shown.
      {VF_TV_RADIO, "Fav 1", 3, kAllFavs, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.filter << " " << c.selected << std::dec
                                    << " delete " << c.index);
    build(kVersion, initial_lists());
    set_clipboard({12, 5, -1});
    g_viewFilter = c.filter;
    g_selItemName = c.selected;
    ASSERT_EQ(db::delete_program(block_, c.index, c.mask), c.result);
    expect_block(changed(initial_lists(), c.lists));
    EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{12, 5, -1}));
  }
}

// A block whose counters exceed its tables is never edited: every path that
// would change it refuses it whole.
TEST_F(ProgramDeletion, DamagedCountersAreRefusedWhole) {
  const struct {
    const char* damage;
    void (*apply)(fixture::BlockBuilder&);
  } damages[] = {
      {"list count 201", [](fixture::BlockBuilder& b) { b.override_fav_counts(5, 0, 201); }},
      {"list TV count above its count",
       [](fixture::BlockBuilder& b) { b.override_fav_counts(5, 3, 2); }},
      {"program count 4001",
       [](fixture::BlockBuilder& b) { b.override_counter(fixture::Counter::Programs, 4001); }},
      {"TV count above the program count",
       [](fixture::BlockBuilder& b) { b.override_counter(fixture::Counter::Tv, 12); }},
  };
  const struct {
    std::uint32_t filter;
    const char* selected;
  } paths[] = {{VF_TV_RADIO | VF_PROGRAMS, "Providers"},
               {VF_TV_RADIO | VF_PROGRAMS, "Favs"},
               {VF_TV_RADIO | VF_FAV1, "Fav 1"}};
  for (const auto& d : damages) {
    for (const auto& p : paths) {
      SCOPED_TRACE(testing::Message() << d.damage << " / " << p.selected);
      fixture::BlockBuilder builder = fixture_builder(kVersion, initial_lists());
      d.apply(builder);
      before_ = builder.block();
      block_ = engine_block(before_, kVersion);
      g_viewFilter = p.filter;
      g_selItemName = p.selected;
      EXPECT_EQ(db::delete_program(block_, 3, kAllFavs), -1);
      expect_unchanged();
    }
  }
}

// Called on its own, the renumbering passes over a list whose counts are
// damaged rather than walk past its capacity, and renumbers the others.
TEST_F(ProgramDeletion, RenumberingSkipsADamagedList) {
  fixture::BlockBuilder builder = fixture_builder(kVersion, initial_lists());
  builder.override_fav_counts(5, 0, 201);
  before_ = builder.block();
  block_ = engine_block(before_, kVersion);
  db::remove_program_from_favs(block_, 7);
  const Bytes after = bytes_of(block_);
  const std::size_t list5 = off_.favs + 404 * 5;
  EXPECT_TRUE(
      std::equal(after.begin() + list5, after.begin() + list5 + 404, before_.begin() + list5));
  EXPECT_EQ(block_.fav_count(0), 2);
  EXPECT_EQ(block_.fav_tv_count(0), 1);
  EXPECT_EQ(block_.fav_entry(0, 0), 3);
  EXPECT_EQ(block_.fav_entry(0, 1), 8);
}

// Putting a cut program back: the recorded position, brought into the part
// of its kind, in every list marked; a full list is passed over.
TEST_F(ProgramDeletion, RestoringFavouriteMemberships) {
  const struct {
    std::uint16_t index;
    std::uint32_t is_tv;
    std::vector<std::pair<std::size_t, std::size_t>> marks;  // list, position of the mark
    std::vector<std::pair<std::size_t, std::uint32_t>> positions;  // list, recorded position
    Changes lists;
  } cases[] = {
      {3, 1, {{1, 2}}, {{1, 3}}, {{1, {{7, 0, 3}, {10, 8}}}}},  // beyond the TV part: its end
      {3, 1, {{1, 5}}, {{1, 1}}, {{1, {{7, 3, 0}, {10, 8}}}}},  // the recorded position counts
      {9, 0, {{1, 0}}, {{1, 0}}, {{1, {{7, 0}, {9, 10, 8}}}}},  // inside the TV part: first radio
      {9, 0, {{1, 3}}, {{1, 3}}, {{1, {{7, 0}, {10, 9, 8}}}}},
      {9, 0, {{1, 150}}, {{1, 150}}, {{1, {{7, 0}, {10, 8, 9}}}}},  // beyond the end: appended
      {9, 0, {{2, 7}}, {{2, 7}}, {{2, {{}, {9}}}}},                 // an empty list
      {3, 1, {{6, 0}, {0, 1}}, {{6, 0}, {0, 1}}, {{0, {{3, 3, 7}, {9}}}}},  // "Fav 7" is full
      {3, 1, {}, {{1, 0}}, {}},  // no mark, no entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "restore " << c.index << " at " << c.positions[0].second);
    build(kVersion, lists_with_a_full_one());
    db::program_info info;
    info.is_tv = c.is_tv;
    for (const auto& [k, j] : c.marks) info.fav_member[k][j] = 1;
    for (const auto& [k, p] : c.positions) info.fav_pos[k] = p;
    db::add_program_to_favs(block_, c.index, info);
    expect_block(changed(lists_with_a_full_one(), c.lists));
  }
}

TEST(ProgramDeletionThroughDatabase, FallbackBeforeLoadThenForwarding) {
  reset_edit_state();
  CStbDatabase database;
  EXPECT_EQ(database.DeleteProgram(0, 0), -5);

  testing_support::TempDir dir;
  testing_support::write_file(dir.file("db.qcf"),
                              fixture_builder(0x2001100A, initial_lists()).file());
  ASSERT_EQ(database.Load(dir.file("db.qcf")), 0);
  g_viewFilter = VF_TV_RADIO | fav_bit(1);
  ASSERT_EQ(database.DeleteProgram(10, kAllFavs), 0);
  const db::all_tables_block& b = *database.ActiveBlock();
  EXPECT_EQ(b.program_count(), 11);
  EXPECT_EQ(b.fav_count(1), 3);
  EXPECT_EQ(b.fav_entry(1, 2), 8);
  EXPECT_EQ(database.DeleteProgram(10, kAllFavs), -1);
}

}  // namespace
