// The channel list's commands on many rows at once: the one-pass delete, the
// removal of favourite entries by position, the clipboard records of Copy and
// Cut, the drag-and-drop move, and the clipboard across databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/clipboard_paste.h"
#include "database/database_file.h"
#include "database/edit_state.h"
#include "database/list_insert.h"
#include "database/program_deletion.h"
#include "database/program_descriptions.h"
#include "database/program_moves.h"
#include "database/stb_database.h"
#include "database/table_edits.h"
#include "database/transfer_hook.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using db::listed_row;
using db::program_info;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kVersion = 0x20011005;       // layout A
constexpr std::uint32_t kFullVersion = 0x2001100A;   // layout D
constexpr std::uint32_t VF_FAV2 = VF_FAV1 << 1, VF_FAV5 = VF_FAV1 << 4;

all_tables_block block_of(const fixture::BlockBuilder& builder) {
  all_tables_block b(*db::layout_for_version(builder.version()));
  const Bytes bytes = builder.block();
  std::memcpy(b.data(), bytes.data(), bytes.size());
  return b;
}

Bytes bytes_of(const all_tables_block& b) { return Bytes(b.data(), b.data() + b.size()); }

// The block with the slots behind the program count and behind each list's
// count cleared: those bytes are not data, so two ways to the same tables may
// leave different bytes there.
Bytes data_of(const all_tables_block& b) {
  Bytes bytes = bytes_of(b);
  const std::size_t programs = b.program(0) - b.data();
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(programs + b.program_count() * db::st_program::size),
            bytes.begin() + static_cast<std::ptrdiff_t>(programs + db::kMaxPrograms * db::st_program::size), 0);
  for (std::size_t k = 0; k < db::kFavLists; ++k) {
    const std::size_t entries = b.fav(k) - b.data() + db::st_fav::entries;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(entries + 2 * b.fav_count(k)),
              bytes.begin() + static_cast<std::ptrdiff_t>(entries + 2 * db::kMaxFavEntries), 0);
  }
  return bytes;
}

std::vector<std::int32_t> clipboard_sources() {
  std::vector<std::int32_t> s;
  for (const program_info& r : g_clipboard) s.push_back(r.source_index);
  return s;
}

std::vector<std::uint16_t> list_entries(const all_tables_block& b, std::size_t k) {
  std::vector<std::uint16_t> e;
  for (std::size_t j = 0; j < b.fav_count(k); ++j) e.push_back(b.fav_entry(k, j));
  return e;
}

std::uint16_t service_at(const all_tables_block& b, std::size_t p) {
  return db::st_program::service_id.get(b.program(p));
}

// Clipboard records that only name programs: every program index of the
// table now and then, -1, and one beyond the table.
void fill_clipboard_with_sources(std::size_t count, std::mt19937& rng) {
  g_clipboard.clear();
  for (int i = 0; i < 60; ++i) {
    program_info r;
    r.source_index = static_cast<std::int32_t>(rng() % (count + 2)) - 1;
    g_clipboard.push_back(r);
  }
  program_info beyond;
  beyond.source_index = static_cast<std::int32_t>(count + 7);
  g_clipboard.push_back(beyond);
}

class ProgramMoves : public ::testing::Test {
 protected:
  void SetUp() override { reset_edit_state(); }
  void TearDown() override { reset_edit_state(); }
};

// Eight TV programs (0..7, services 100..107) and three radio programs
// (8..10). Program 5 is on a transponder whose satellite byte (44) matches no
// satellite, program 6 on one of the satellite with id 300. "Fav 1" holds
// program 7, then 3, then 7 again (TV count 3) and radio 9; "Fav 5" holds
// program 7 twice in a row, then 5.
fixture::BlockBuilder small_builder() {
  fixture::BlockBuilder b(kVersion);
  b.sentinels(77);
  b.add_sat({1, 192, "Astra", 2});
  b.add_sat({300, 130, "Far", 1});
  b.add_transponder({1, 0, 0, 3, 1, 1, 1, 11836, 27500});
  b.add_transponder({44, 0, 0, 3, 2, 1, 1, 11900, 27500});
  b.add_transponder({1, 0, 1, 3, 3, 1, 1, 12000, 27500});
  b.add_provider("Prov");
  b.add_provider("Other");
  for (std::uint16_t p = 0; p < 11; ++p) {
    const std::uint16_t ts = p == 5 || p == 6 ? 1 : (p % 2 == 0 ? 0 : 2);
    const fixture::Program program{static_cast<std::uint16_t>(100 + p), static_cast<std::uint16_t>(p % 2),
                                   ts, 0x100, 0x101, 0x100, 0, "P" + std::to_string(p)};
    if (p < 8) b.add_tv(program);
    else b.add_radio(program);
  }
  b.set_fav(0, {7, 3, 7}, {9});
  b.set_fav(4, {7, 7, 5}, {});
  b.set_fav(8, {1}, {8, 9, 10});
  return b;
}

// ---------------------------------------------------------------------------
// One-pass delete

// The outcome of deleting the programs one at a time, highest first, as the
// list's Delete did.
void delete_one_by_one(all_tables_block& b, std::vector<std::uint32_t> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) ASSERT_EQ(db::delete_program(b, *it, 0), 0);
}

TEST_F(ProgramMoves, DeleteInOnePassEqualsDeletingOneByOneOnAFullDatabase) {
  const all_tables_block full = block_of(fixture::full_database(kFullVersion, 3).sentinels(9));
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  g_selItemName = "Satellites";
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::mt19937 rng(seed);
    // A few programs, many, about half, and every one.
    const std::size_t sizes[] = {1, 37, 1500, 2600, 3999, 4000};
    const std::size_t n = sizes[seed - 1];
    std::vector<std::uint32_t> all(db::kMaxPrograms);
    std::iota(all.begin(), all.end(), 0u);
    std::shuffle(all.begin(), all.end(), rng);
    std::vector<std::uint32_t> chosen(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    if (n > 1) chosen.push_back(chosen.front());  // a repeated index counts once

    all_tables_block one_by_one = full, one_pass = full;
    fill_clipboard_with_sources(full.program_count(), rng);
    const db::program_list clipboard = g_clipboard;
    delete_one_by_one(one_by_one, chosen);
    const std::vector<std::int32_t> expected_sources = clipboard_sources();

    g_clipboard = clipboard;
    ASSERT_EQ(db::delete_programs(one_pass, chosen), 0);
    EXPECT_EQ(one_pass.program_count(), db::kMaxPrograms - n) << "seed " << seed;
    EXPECT_TRUE(data_of(one_pass) == data_of(one_by_one)) << "seed " << seed;
    EXPECT_EQ(clipboard_sources(), expected_sources) << "seed " << seed;
  }
}

TEST_F(ProgramMoves, DeleteInOnePassLowersDanglingEntriesAsDeletingOneByOneDoes) {
  // Entries at the program count (11) and beyond it, in both parts of a list
  // and next to entries that go.
  fixture::BlockBuilder builder = small_builder();
  builder.set_fav(2, {11, 3, 40, 0}, {11, 9, 65535});
  const all_tables_block dangling = block_of(builder);
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  g_selItemName = "Providers";
  const std::vector<std::uint32_t> chosen = {9, 0, 3, 10};
  all_tables_block one_by_one = dangling, one_pass = dangling;
  delete_one_by_one(one_by_one, chosen);
  ASSERT_EQ(db::delete_programs(one_pass, chosen), 0);
  EXPECT_EQ(list_entries(one_pass, 2), (std::vector<std::uint16_t>{7, 36, 7, 65531}));
  EXPECT_EQ(one_pass.fav_tv_count(2), 2);
  EXPECT_TRUE(data_of(one_pass) == data_of(one_by_one));
}

TEST_F(ProgramMoves, DeleteOfAnIndexOutsideTheTableChangesNothing) {
  all_tables_block b = block_of(small_builder());
  const Bytes before = bytes_of(b);
  g_clipboard.resize(2);
  g_clipboard[0].source_index = 4;
  EXPECT_EQ(db::delete_programs(b, {2, 11}), db::ROWS_REFUSED);
  EXPECT_TRUE(bytes_of(b) == before);
  EXPECT_EQ(g_clipboard[0].source_index, 4);
}

// ---------------------------------------------------------------------------
// Delete of listed rows

struct RowDeleteCase {
  const char* name;
  std::uint32_t view;  // g_viewFilter
  std::vector<listed_row> rows;
  int result;
  std::vector<std::uint16_t> fav1;  // "Fav 1" afterwards
  std::uint16_t fav1_tv;
  std::vector<std::uint16_t> fav5;  // "Fav 5" afterwards
};

TEST_F(ProgramMoves, DeleteInAFavouriteListRemovesTheEntryAtEachRow) {
  const RowDeleteCase cases[] = {
      // The second 7 goes, not the first entry naming program 7.
      {"second of two", VF_FAV1 | VF_TV_RADIO, {{2, 7}}, 0, {7, 3, 9}, 2, {7, 7, 5}},
      {"first of two", VF_FAV1 | VF_TV_RADIO, {{0, 7}}, 0, {3, 7, 9}, 2, {7, 7, 5}},
      {"both and radio", VF_FAV1 | VF_TV_RADIO, {{3, 9}, {0, 7}, {2, 7}}, 0, {3}, 1, {7, 7, 5}},
      {"radio-only view", VF_FAV1 | VF_RADIO, {{0, 9}}, 0, {7, 3, 7}, 3, {7, 7, 5}},
      {"adjacent pair", VF_FAV5 | VF_TV, {{1, 7}, {2, 5}}, 0, {7, 3, 7, 9}, 3, {7}},
      {"row showing another program", VF_FAV1 | VF_TV_RADIO, {{2, 7}, {1, 7}}, db::ROWS_REFUSED,
       {7, 3, 7, 9}, 3, {7, 7, 5}},
      {"row beyond the list", VF_FAV1 | VF_RADIO, {{1, 9}}, db::ROWS_REFUSED, {7, 3, 7, 9}, 3, {7, 7, 5}},
  };
  for (const RowDeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    all_tables_block b = block_of(small_builder());
    const Bytes before = bytes_of(b);
    g_viewFilter = c.view;
    EXPECT_EQ(db::delete_listed_rows(b, c.rows), c.result);
    EXPECT_EQ(list_entries(b, 0), c.fav1);
    EXPECT_EQ(b.fav_tv_count(0), c.fav1_tv);
    EXPECT_EQ(list_entries(b, 4), c.fav5);
    EXPECT_EQ(b.program_count(), 11);
    if (c.result != 0) {
      EXPECT_TRUE(bytes_of(b) == before);
    }
  }
}

TEST_F(ProgramMoves, DeleteOfTableRowsAndUnderTheFavsRoot) {
  all_tables_block b = block_of(small_builder());
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  g_selItemName = "Providers";
  ASSERT_EQ(db::delete_listed_rows(b, {{3, 3}, {9, 9}}), 0);
  EXPECT_EQ(b.program_count(), 9);
  EXPECT_EQ(list_entries(b, 0), (std::vector<std::uint16_t>{6, 6}));  // program 7 is now 6
  EXPECT_EQ(list_entries(b, 8), (std::vector<std::uint16_t>{1, 7, 8}));

  all_tables_block f = block_of(small_builder());
  g_selItemName = "Favs";
  ASSERT_EQ(db::delete_listed_rows(f, {{0, 7}}), 0);
  EXPECT_EQ(f.program_count(), 11);
  EXPECT_EQ(list_entries(f, 0), (std::vector<std::uint16_t>{3, 7, 9}));
  EXPECT_EQ(list_entries(f, 4), (std::vector<std::uint16_t>{7, 5}));

  // A row naming a program beyond the table (a stale row) refuses the whole
  // delete, also the rows before it.
  all_tables_block stale = block_of(small_builder());
  const Bytes before = bytes_of(stale);
  EXPECT_EQ(db::delete_listed_rows(stale, {{0, 7}, {1, 11}}), db::ROWS_REFUSED);
  EXPECT_TRUE(bytes_of(stale) == before);
}

// ---------------------------------------------------------------------------
// Clipboard records

TEST_F(ProgramMoves, RecordsHoldTheEditDescriptionAndTheCopiesOfTheRows) {
  const all_tables_block b = block_of(fixture::full_database(kFullVersion, 11));
  std::vector<std::uint32_t> programs(db::kMaxPrograms);
  std::iota(programs.begin(), programs.end(), 0u);
  std::vector<std::size_t> failed;
  const db::program_list records = db::describe_programs(b, programs, failed);
  ASSERT_TRUE(failed.empty());
  ASSERT_EQ(records.size(), programs.size());
  for (std::uint32_t p = 0; p < db::kMaxPrograms; ++p) {
    program_info edit, listed;
    ASSERT_EQ(db::get_program_edit_info(b, p, edit), 0);
    ASSERT_EQ(db::get_program_info(b, 0, p, listed), 0);
    const program_info& r = records[p];
    ASSERT_TRUE(r.fav_member == edit.fav_member) << "program " << p;
    ASSERT_TRUE(r.fav_pos == edit.fav_pos) << "program " << p;
    ASSERT_EQ(r.service_id, edit.service_id);
    ASSERT_EQ(r.provider_index, edit.provider_index);
    ASSERT_EQ(r.ts_index, edit.ts_index);
    ASSERT_EQ(r.is_tv, edit.is_tv);
    ASSERT_TRUE(r.name == edit.name);
    ASSERT_TRUE(r.provider_name == listed.provider_name);
    ASSERT_EQ(r.sat_id, listed.sat_id);
    ASSERT_EQ(r.ts_frequency, listed.ts_frequency);
    ASSERT_EQ(r.ts_sat_id, listed.ts_sat_id);
    ASSERT_EQ(r.rows_copied, 1);
    ASSERT_EQ(r.source_index, static_cast<std::int32_t>(p));
  }
  // A program whose transponder names no satellite is still taken, without copies.
  const all_tables_block small = block_of(small_builder());
  const db::program_list two = db::describe_programs(small, {5, 12, 4}, failed);
  EXPECT_EQ(failed, (std::vector<std::size_t>{1}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].rows_copied, 0);
  EXPECT_EQ(two[0].fav_member[4][2], 1);
  EXPECT_EQ(two[0].fav_pos[4], 2u);
  EXPECT_EQ(two[1].rows_copied, 1);

  // A block whose counters exceed their tables is not read at all.
  all_tables_block damaged = block_of(small_builder().override_fav_counts(2, 0, 250));
  EXPECT_TRUE(db::describe_programs(damaged, {0, 1}, failed).empty());
  EXPECT_EQ(failed, (std::vector<std::size_t>{0, 1}));
}

// ---------------------------------------------------------------------------
// Copy and Cut through the database object

class ProgramCommands : public ProgramMoves {
 protected:
  void SetUp() override {
    ProgramMoves::SetUp();
    testing_support::write_file(dir_.file("a.qcf"), small_builder().file());
    ASSERT_EQ(database_.Load(dir_.file("a.qcf")), 0);
  }
  const all_tables_block& block() { return *database_.ActiveBlock(); }

  testing_support::TempDir dir_;
  CStbDatabase database_;
};

TEST_F(ProgramCommands, CopyTakesNoRecordForAProgramThatCannotBeRead) {
  std::vector<std::size_t> failed;
  // Row 1 stands for a program beyond the table (a row left from before).
  EXPECT_EQ(database_.CopyPrograms({{0, 2}, {1, 40}, {2, 9}}, failed), 2);
  EXPECT_EQ(failed, (std::vector<std::size_t>{1}));
  ASSERT_EQ(g_clipboard.size(), 2u);
  EXPECT_EQ(g_clipboard[0].service_id, 102);
  EXPECT_EQ(g_clipboard[0].source_index, 2);
  EXPECT_EQ(g_clipboard[1].service_id, 109);
  EXPECT_EQ(g_clipboard[1].is_tv, 0u);
  EXPECT_EQ(g_clipboard[1].pasted, 1u);
}

TEST_F(ProgramCommands, CutLeavesAProgramThatCannotBeReadAndRemovesTheOthers) {
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  g_selItemName = "Satellites";
  std::vector<std::size_t> failed;
  ASSERT_EQ(database_.CutPrograms({{1, 1}, {4, 400}, {7, 7}}, failed), 0);
  EXPECT_EQ(failed, (std::vector<std::size_t>{1}));
  EXPECT_EQ(block().program_count(), 9);
  ASSERT_EQ(g_clipboard.size(), 2u);
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{-1, -1}));
  // Pasted back at the start of the table, in row order.
  std::uint32_t position = 0;
  g_pasteActive = 1;
  ASSERT_EQ(database_.PastePrograms(position), 0);
  g_pasteActive = 0;
  EXPECT_EQ(service_at(block(), 0), 101);
  EXPECT_EQ(service_at(block(), 1), 107);
}

TEST_F(ProgramCommands, CutInAFavouriteListTakesTheEntryAtTheRow) {
  g_viewFilter = VF_FAV1 | VF_TV_RADIO;
  std::vector<std::size_t> failed;
  ASSERT_EQ(database_.CutPrograms({{2, 7}}, failed), 0);
  EXPECT_EQ(list_entries(block(), 0), (std::vector<std::uint16_t>{7, 3, 9}));
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{7}));
  // A refused cut keeps the clipboard it found.
  EXPECT_EQ(database_.CutPrograms({{0, 3}}, failed), db::ROWS_REFUSED);
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{7}));
}

// ---------------------------------------------------------------------------
// The clipboard across databases

// Another database: twelve TV programs on other rows. Its first transponder
// and its first provider are those of program 3 of the small database (its
// third transponder, its second provider); program 0's transponder is not here.
fixture::BlockBuilder other_builder() {
  fixture::BlockBuilder b(kVersion);
  b.add_sat({1, 192, "Astra", 3});
  b.add_transponder({1, 0, 1, 3, 3, 1, 1, 12000, 27500});
  for (std::uint16_t f : {10700, 10800}) b.add_transponder({1, 0, 0, 3, 1, 1, 1, f, 27500});
  b.add_provider("Other");
  b.add_provider("Prov");
  for (std::uint16_t p = 0; p < 12; ++p) {
    b.add_tv({static_cast<std::uint16_t>(500 + p), static_cast<std::uint16_t>(p % 2),
              static_cast<std::uint16_t>(p % 3), 1, 2, 1, 0, "Q"});
  }
  return b;
}

TEST_F(ProgramCommands, ALoadMakesTheClipboardNameNoProgramOrRowOfTheEarlierDatabase) {
  std::vector<std::size_t> failed;
  ASSERT_EQ(database_.CopyPrograms({{0, 3}, {1, 7}, {2, 0}, {3, 5}}, failed), 4);
  ASSERT_EQ(g_clipboard[1].fav_member[0][0], 1);  // program 7 stands in "Fav 1"

  // A failed load changes nothing, the clipboard included.
  EXPECT_NE(database_.Load(dir_.file("missing.qcf")), 0);
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{3, 7, 0, 5}));

  testing_support::write_file(dir_.file("b.qcf"), other_builder().file());
  ASSERT_EQ(database_.Load(dir_.file("b.qcf")), 0);
  // The records stay (a recent file or a dropped file keeps the clipboard),
  // naming no program and no favourite place, and the rows of this database
  // that hold what their copies hold.
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(g_clipboard[1].fav_member[0][0], 0);
  EXPECT_EQ(g_clipboard[0].ts_index, 0);
  EXPECT_EQ(g_clipboard[0].provider_index, 0);
  EXPECT_EQ(g_clipboard[2].ts_index, 0xFFFF);  // its transponder is not here
  EXPECT_EQ(g_clipboard[3].ts_index, 0xFFFF);  // its description has no satellite
  g_clipboard.resize(2);

  // Pasted into "Fav 2", the programs are created from their records; the
  // list does not name the programs 3 and 7 of this database.
  g_viewFilter = VF_FAV2 | VF_TV_RADIO;
  std::uint32_t position = 0;
  ASSERT_EQ(database_.PastePrograms(position), 0);
  const std::vector<std::uint16_t> fav2 = list_entries(block(), 1);
  ASSERT_EQ(fav2.size(), 2u);
  EXPECT_EQ(service_at(block(), fav2[0]), 103);
  EXPECT_EQ(service_at(block(), fav2[1]), 107);
  EXPECT_EQ(db::st_program::ts_index.get(block().program(fav2[0])), 0);
  EXPECT_EQ(block().program_count(), 14);

  // Into the program table the records go as programs, and join no list.
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  position = 0;
  ASSERT_EQ(database_.PastePrograms(position), 0);
  EXPECT_EQ(service_at(block(), 0), 103);
  EXPECT_EQ(service_at(block(), 1), 107);
  for (std::size_t k = 0; k < db::kFavLists; ++k) EXPECT_EQ(block().fav_count(k), k == 1 ? 2 : 0);
}

TEST_F(ProgramCommands, ALoadFindsTheTransponderOfTheRecordsOwnSatellite) {
  // Program 0 is on 11836 of the satellite with id 1. The other database
  // holds the same transponder of the satellite with id 3, first or alone.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> transponder_sats;
    std::uint16_t ts_index;
  };
  const Case cases[] = {
      {"another satellite's stands first", {3, 1}, 1},
      {"only another satellite's", {3}, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(database_.Load(dir_.file("a.qcf")), 0);
    std::vector<std::size_t> failed;
    ASSERT_EQ(database_.CopyPrograms({{0, 0}}, failed), 1);
    ASSERT_EQ(g_clipboard[0].rows_copied, 1);
    fixture::BlockBuilder other(kVersion);
    other.add_sat({1, 192, "Astra", 1});
    other.add_sat({3, 192, "Astra", 1});
    for (std::uint8_t sat : c.transponder_sats) other.add_transponder({sat, 0, 0, 3, 1, 1, 1, 11836, 27500});
    other.add_provider("Prov");
    other.add_tv({500, 0, 0, 1, 2, 1, 0, "Q"});
    testing_support::write_file(dir_.file("c.qcf"), other.file());
    ASSERT_EQ(database_.Load(dir_.file("c.qcf")), 0);
    EXPECT_EQ(g_clipboard[0].ts_index, c.ts_index);
    EXPECT_EQ(g_clipboard[0].provider_index, 0);
  }
}

TEST_F(ProgramCommands, ADownloadMakesTheClipboardNameNoProgramOfTheEarlierDatabase) {
  std::vector<std::size_t> failed;
  ASSERT_EQ(database_.CopyPrograms({{0, 3}}, failed), 1);
  const fixture::BlockBuilder received = other_builder();
  db::TransferDialogRunner previous = db::SetTransferDialogRunner([&received](std::uint8_t) {
    db::received_database& r = db::ReceivedDatabase();
    const Bytes file = received.file();
    r.header = db::decode_header(file.data());
    r.block.assign(file.begin() + fixture::kHeaderSize, file.end());
    r.complete = true;
    return platform::IDOK;
  });
  const int result = database_.Download();
  db::SetTransferDialogRunner(previous);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{-1}));
  EXPECT_EQ(g_clipboard[0].ts_index, 0);
}

// ---------------------------------------------------------------------------
// The drag-and-drop move

// The move as the list view's drag has always done it for programs that can
// be described: take-out with the move flag, renumbering, list insert.
void move_by_take_out_and_insert(all_tables_block& b, std::uint32_t view, std::vector<std::uint32_t> rows,
                                 std::uint32_t target) {
  std::sort(rows.begin(), rows.end());
  const bool radio_only = radio_only_view(view);
  const std::uint32_t first = radio_only ? b.tv_count() : 0;
  g_viewFilter = view;
  g_moveActive = 1;
  g_moveList.clear();
  for (std::uint32_t r : rows) {
    program_info info;
    ASSERT_EQ(db::get_program_info(b, 0, first + r, info), 0);
    info.source_index = static_cast<std::int32_t>(r);
    g_moveList.push_back(info);
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    ASSERT_EQ(db::modify_table(b, db::TBL_PROGRAM, db::OP_DELETE, first + *it, {}), 0);
  ASSERT_EQ(db::modify_table(b, db::TBL_SAT, 0, target, {}), 0);
  const std::uint32_t index = radio_only ? b.tv_count() + target : target;
  ASSERT_EQ(db::paste_program_list(b, db::TBL_PROGRAM, -1, static_cast<int>(index), g_moveList, view), 0);
  g_moveActive = 0;
  g_moveList.clear();
}

// The program records without their two spare bytes, which the list insert
// does not carry.
std::vector<Bytes> program_fields(const all_tables_block& b) {
  std::vector<Bytes> v;
  for (std::size_t i = 0; i < b.program_count(); ++i)
    v.emplace_back(b.program(i), b.program(i) + db::st_program::name + db::kNameSize);
  return v;
}

TEST_F(ProgramMoves, MoveEqualsTakeOutAndInsertOnAFullDatabase) {
  const all_tables_block full = block_of(fixture::full_database(kFullVersion, 5));
  g_selItemName = "Satellites";
  std::mt19937 rng(2024);
  const std::uint32_t modes[] = {VF_TV_RADIO, VF_TV, VF_RADIO};
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::uint32_t view = VF_PROGRAMS | modes[round % 3];
    const std::size_t tv = full.tv_count(), count = full.program_count();
    const bool radio = view & VF_RADIO || ((view & VF_TV_RADIO) && round % 2 == 1);
    const std::size_t part_first = (view & VF_TV_RADIO) && radio ? tv : 0;
    const std::size_t part_size = radio ? count - tv : tv;
    const std::size_t shown = view & VF_TV ? tv : view & VF_RADIO ? count - tv : count;
    std::vector<std::uint32_t> rows;
    const std::size_t n = 1 + rng() % (round < 6 ? 8 : part_size);
    for (std::size_t i = 0; rows.size() < n && i < part_size; ++i)
      if (rng() % part_size < n) rows.push_back(static_cast<std::uint32_t>(part_first + i));
    if (rows.empty()) rows.push_back(static_cast<std::uint32_t>(part_first));
    // A place within the part of the moved kind among the rows left.
    const std::size_t left = shown - rows.size();
    std::size_t low = 0, high = left;
    if (view & VF_TV_RADIO) {
      if (radio) low = tv;
      else high = tv - rows.size();
    }
    const auto target = static_cast<std::uint32_t>(low + rng() % (high - low + 1));

    all_tables_block expected = full, moved = full;
    fill_clipboard_with_sources(count, rng);
    const db::program_list clipboard = g_clipboard;
    move_by_take_out_and_insert(expected, view, rows, target);
    const std::vector<std::int32_t> expected_sources = clipboard_sources();
    g_clipboard = clipboard;
    ASSERT_EQ(db::move_listed_rows(moved, view, rows, target), 0);
    EXPECT_TRUE(program_fields(moved) == program_fields(expected));
    for (std::size_t k = 0; k < db::kFavLists; ++k) EXPECT_EQ(list_entries(moved, k), list_entries(expected, k));
    EXPECT_EQ(moved.tv_count(), expected.tv_count());
    EXPECT_EQ(clipboard_sources(), expected_sources);
  }
}

TEST_F(ProgramMoves, AMovedProgramWithoutASatelliteKeepsItsOwnRows) {
  all_tables_block b = block_of(small_builder());
  const Bytes p5(b.program(5), b.program(5) + db::st_program::size);
  const Bytes p6(b.program(6), b.program(6) + db::st_program::size);
  g_clipboard.resize(1);
  g_clipboard[0].source_index = 5;
  // Programs 5 and 6 (rows 5 and 6) to the front of the table.
  ASSERT_EQ(db::move_listed_rows(b, VF_PROGRAMS | VF_TV_RADIO, {6, 5}, 0), 0);
  EXPECT_TRUE(Bytes(b.program(0), b.program(0) + db::st_program::size) == p5);
  EXPECT_TRUE(Bytes(b.program(1), b.program(1) + db::st_program::size) == p6);
  EXPECT_EQ(b.sat_count(), 2);
  EXPECT_EQ(b.ts_count(), 3);
  EXPECT_EQ(b.provider_count(), 2);
  EXPECT_EQ(b.program_count(), 11);
  EXPECT_EQ(list_entries(b, 4), (std::vector<std::uint16_t>{7, 7, 0}));  // "Fav 5" still names program 5
  EXPECT_EQ(list_entries(b, 0), (std::vector<std::uint16_t>{7, 5, 7, 9}));
  EXPECT_EQ(clipboard_sources(), (std::vector<std::int32_t>{0}));
}

TEST_F(ProgramMoves, AMoveInAFavouriteListReordersThatListOnly) {
  all_tables_block b = block_of(small_builder());
  const Bytes before = bytes_of(b);
  // Program 5 to the front of "Fav 5", past both entries of program 7.
  ASSERT_EQ(db::move_listed_rows(b, VF_FAV5 | VF_TV_RADIO, {2}, 0), 0);
  EXPECT_EQ(list_entries(b, 4), (std::vector<std::uint16_t>{5, 7, 7}));
  EXPECT_EQ(b.fav_tv_count(4), 3);
  // The second 7 of "Fav 1" behind the radio entry is refused; in front of 3 it goes.
  EXPECT_EQ(db::move_listed_rows(b, VF_FAV1 | VF_TV_RADIO, {2}, 3), db::MOVE_BAD_TARGET);
  ASSERT_EQ(db::move_listed_rows(b, VF_FAV1 | VF_TV_RADIO, {2}, 1), 0);
  EXPECT_EQ(list_entries(b, 0), (std::vector<std::uint16_t>{7, 7, 3, 9}));
  // In the radio-only view rows count from the first radio entry.
  ASSERT_EQ(db::move_listed_rows(b, VF_FAV9 | VF_RADIO, {2, 0}, 1), 0);
  EXPECT_EQ(list_entries(b, 8), (std::vector<std::uint16_t>{1, 9, 8, 10}));
  // Nothing else changed: the table and the other lists.
  Bytes after = bytes_of(b);
  for (std::size_t k : {0u, 4u, 8u}) {
    const std::size_t at = b.fav(k) - b.data();
    std::copy(before.begin() + static_cast<std::ptrdiff_t>(at), before.begin() + static_cast<std::ptrdiff_t>(at + db::st_fav::size),
              after.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_TRUE(after == before);
}

struct RefusedMove {
  const char* name;
  std::uint32_t view;
  std::vector<std::uint32_t> rows;
  std::uint32_t target;
  int result;
};

TEST_F(ProgramMoves, ARefusedMoveLeavesTheBlockAsItWas) {
  const RefusedMove cases[] = {
      {"no rows", VF_PROGRAMS | VF_TV_RADIO, {}, 0, db::ROWS_REFUSED},
      {"a row twice", VF_PROGRAMS | VF_TV_RADIO, {2, 2}, 0, db::ROWS_REFUSED},
      {"a row beyond the table", VF_PROGRAMS | VF_TV_RADIO, {11}, 0, db::ROWS_REFUSED},
      {"a row beyond the TV view", VF_PROGRAMS | VF_TV, {8}, 0, db::ROWS_REFUSED},
      {"TV and radio", VF_PROGRAMS | VF_TV_RADIO, {7, 8}, 0, db::MOVE_MIXED_KINDS},
      {"TV among radio", VF_PROGRAMS | VF_TV_RADIO, {0}, 8, db::MOVE_BAD_TARGET},
      {"radio among TV", VF_PROGRAMS | VF_TV_RADIO, {9}, 7, db::MOVE_BAD_TARGET},
      {"beyond the end", VF_PROGRAMS | VF_RADIO, {0}, 3, db::MOVE_BAD_TARGET},
      {"list: TV and radio", VF_FAV1 | VF_TV_RADIO, {2, 3}, 0, db::MOVE_MIXED_KINDS},
      {"list: row beyond", VF_FAV5 | VF_TV_RADIO, {3}, 0, db::ROWS_REFUSED},
      {"no list shown", VF_TV_RADIO, {0}, 0, db::MOVE_NOT_MOVABLE},
  };
  for (const RefusedMove& c : cases) {
    SCOPED_TRACE(c.name);
    all_tables_block b = block_of(small_builder());
    const Bytes before = bytes_of(b);
    g_clipboard.resize(1);
    g_clipboard[0].source_index = 3;
    EXPECT_EQ(db::move_listed_rows(b, c.view, c.rows, c.target), c.result);
    EXPECT_TRUE(bytes_of(b) == before);
    EXPECT_EQ(g_clipboard[0].source_index, 3);
  }
}

TEST_F(ProgramCommands, MoveThroughTheDatabaseObjectUsesTheViewFilter) {
  g_viewFilter = VF_PROGRAMS | VF_RADIO;
  ASSERT_EQ(database_.MovePrograms({2}, 0), 0);
  EXPECT_EQ(service_at(block(), 8), 110);
  EXPECT_EQ(list_entries(block(), 8), (std::vector<std::uint16_t>{1, 9, 10, 8}));
}

}  // namespace
