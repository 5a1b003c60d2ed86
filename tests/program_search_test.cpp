/*
 * Tests program search and TV-name sorting, both directly on an all_tables_block and through a
 * CStbDatabase object. Each test builds a byte image with fixture::BlockBuilder and copies it into
 * a block whose layout follows the builder's version. It then calls find_program or
 * sort_tv_programs and checks the returned index, the message boxes caught by MessageRecorder, and
 * the global edit state in g_clipboard, g_moveList and g_viewFilter. SortPrograms resets that
 * shared state before and after each test. SearchThroughDatabase inherits the reset and loads the
 * image from a file in a temporary directory before calling the object's methods.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/program_search.h"
#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using testing_support::MessageRecorder;

// Builds the block a test works on: the layout comes from the builder's version, and the builder's
// image is copied over it. Only b.size() bytes are copied, so the image must be at least as long
// as the layout's block, and any bytes beyond that are ignored.
all_tables_block block_of(const fixture::BlockBuilder& builder) {
  all_tables_block b(*db::layout_for_version(builder.version()));
  const std::vector<std::uint8_t> bytes = builder.block();
  std::memcpy(b.data(), bytes.data(), b.size());
  return b;
}

// Ten TV programs (0..9) and four radio programs (10..13). "Match" is the name
// of programs 3, 7 and 12. Programs use provider i % 3 and transponder i % 3
// in the TV part. Satellite 0x0107 has the low byte of satellite 7.
fixture::BlockBuilder search_database(std::uint32_t version) {
  fixture::BlockBuilder builder(version);
  // Sentinel bytes seeded with 31 fill whatever the rows below leave unset, so the spare areas of
  // the block are not zero.
  builder.sentinels(31);
  builder.add_sat({1, 192, "Astra"});
  builder.add_sat({0x0107, 100, "High"});
  builder.add_sat({7, 70, "Seven"});
  // The third value is the polarisation: 0 is found by "h" or "H", and 1 by "v" or "V". The last
  // two values are frequency and symbol rate. Rows 0 and 2 are on satellite 1 and row 1 on
  // satellite 7.
  builder.add_transponder({1, 0, 0, 3, 0, 0, 0, 11836, 27500});  // 0
  builder.add_transponder({7, 0, 1, 2, 0, 0, 0, 10992, 22000});  // 1
  builder.add_transponder({1, 0, 1, 5, 0, 0, 0, 12188, 27500});  // 2
  // Provider 2's name starts with byte 0x05, so only the full text with that byte finds it.
  // Provider 3 repeats "Beta", but a provider search uses only the first provider of that name,
  // which is why radio program 11 (provider 3) is never found by "Beta".
  builder.add_provider("Alpha");      // 0
  builder.add_provider("Beta");       // 1
  builder.add_provider("\x05Kanal");  // 2
  builder.add_provider("Beta");       // 3, a second provider of the name
  for (std::uint16_t i = 0; i < 10; ++i) {
    // Programs 3 and 7 share the searched name. Because provider and transponder are both i % 3,
    // program 1 is the first program on provider "Beta" and on transponder 1.
    const std::string name = (i == 3 || i == 7) ? "Match" : "T" + std::to_string(i);
    builder.add_tv({static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i % 3),
                    static_cast<std::uint16_t>(i % 3), 0, 0, 0, 0, name});
  }
  // Radio programs 10..13 sit behind the ten TV programs, so a radio-filtered search reports
  // program 12 as 2.
  builder.add_radio({110, 1, 1, 0, 0, 0, 0, "R10"});
  builder.add_radio({111, 3, 2, 0, 0, 0, 0, "R11"});
  builder.add_radio({112, 2, 0, 0, 0, 0, 0, "Match"});
  builder.add_radio({113, 0, 1, 0, 0, 0, 0, "R13"});
  // List 0 holds TV entries 7, 3 and radio entries 12, 10. List searches report positions in the
  // list, counted over both parts, so "Match" is found at 0, 1 and 2. With VF_RADIO also set they
  // count within the radio part, where R10 is at 1.
  builder.set_fav(0, {7, 3}, {12, 10});
  // List 2 has only a radio entry and list 4 only TV program 5; together they serve the cases that
  // combine several list bits.
  builder.set_fav(2, {}, {13});
  builder.set_fav(4, {5}, {});
  return builder;
}

// kAll searches the whole program table and reports program indexes. kRadio searches the radio
// part and counts from the TV count, so program 12 comes back as 12 - 10 = 2.
constexpr std::uint32_t kAll = VF_TV_RADIO | VF_PROGRAMS;
constexpr std::uint32_t kRadio = VF_RADIO | VF_PROGRAMS;
// One bit per favourite list, starting at VF_FAV1: VF_FAV2 is list 1, VF_FAV3 list 2 and VF_FAV5
// list 4.
constexpr std::uint32_t VF_FAV2 = VF_FAV1 << 1, VF_FAV3 = VF_FAV1 << 2, VF_FAV5 = VF_FAV1 << 4;

// A case expects the first index at or after start, -2 when nothing matches, and -1 for a field
// number find_program does not know. Names are compared whole and case-sensitively, so "match" and
// "Matc" find nothing. A text ends at its first zero byte, so "Match\0junk" still finds program 3.
TEST(FindProgram, CasesOfEveryField) {
  const all_tables_block b = block_of(search_database(0x20011008));
  using namespace db;
  const struct {
    // The programs bit wins over a list bit, so VF_PROGRAMS | VF_FAV1 searches the table. With
    // several list bits only the lowest counts, so VF_FAV3 | VF_FAV5 searches list 2 and misses
    // T5, which is in list 4. A filter with neither a programs bit nor a list bit finds nothing.
    std::uint32_t filter;
    std::string_view text;
    int field;
    // Start is inclusive: "Match" from 3 returns 3, and from 4 returns 7. A start at or past the
    // end of the searched range, up to 0xFFFFFFFF, returns -2.
    std::uint32_t start;
    // Satellite "High" has id 0x0107 and matches transponder 1's satellite 7 through the id's low
    // byte. Frequency text is read as a number that allows leading blanks and trailing letters, so
    // " 10992" and "10992MHz" both find transponder 1. "abc" reads as 0, which no transponder has.
    int result;
  } cases[] = {
      {kAll, "Match", FIND_NAME, 0, 3},
      {kAll, "Match", FIND_NAME, 3, 3},
      {kAll, "Match", FIND_NAME, 4, 7},
      {kAll, "Match", FIND_NAME, 8, 12},
      {kAll, "Match", FIND_NAME, 13, -2},
      {kAll, "Match", FIND_NAME, 14, -2},  // start at the end
      {kAll, "Match", FIND_NAME, 4000, -2},
      {kAll, "match", FIND_NAME, 0, -2},
      {kAll, "Matc", FIND_NAME, 0, -2},
      {kAll, std::string_view("Match\0junk", 10), FIND_NAME, 0, 3},  // a C text ends at zero
      {kRadio, "Match", FIND_NAME, 0, 2},  // program 12, counted from the TV count
      {kRadio, "R10", FIND_NAME, 0, 0},
      {kRadio, "T5", FIND_NAME, 0, -2},
      {kRadio, "Match", FIND_NAME, 3, -2},
      {kRadio, "Match", FIND_NAME, 0xFFFFFFFF, -2},
      {VF_TV | VF_PROGRAMS, "Match", FIND_NAME, 8, 12},  // TV only makes no difference
      {kAll, "Beta", FIND_PROVIDER, 0, 1},
      {kAll, "Beta", FIND_PROVIDER, 10, 10},
      {kRadio, "Beta", FIND_PROVIDER, 1, -2},  // program 11's "Beta" is not the first
      {kAll, "\x05Kanal", FIND_PROVIDER, 0, 2},
      {kAll, "Kanal", FIND_PROVIDER, 0, -2},
      {kAll, "Gamma", FIND_PROVIDER, 0, -2},
      {kAll, "Astra", FIND_SATELLITE, 1, 2},
      {kAll, "Seven", FIND_SATELLITE, 0, 1},
      {kAll, "High", FIND_SATELLITE, 0, 1},  // by the id's low byte
      {kAll, "Nowhere", FIND_SATELLITE, 0, -2},
      {kAll, "12188", FIND_FREQUENCY, 0, 2},
      {kAll, "10992MHz", FIND_FREQUENCY, 0, 1},
      {kAll, " 10992", FIND_FREQUENCY, 2, 4},
      {kAll, "abc", FIND_FREQUENCY, 0, -2},  // 0
      {kAll, "22000", FIND_SYMBOL_RATE, 0, 1},
      {kAll, "27500", FIND_SYMBOL_RATE, 1, 2},
      {kAll, "h", FIND_POLARISATION, 0, 0},
      {kAll, "V", FIND_POLARISATION, 0, 1},
      {kAll, "v", FIND_POLARISATION, 3, 4},
      {kRadio, "H", FIND_POLARISATION, 0, 2},
      {VF_FAV1, "Match", FIND_NAME, 0, 0},
      {VF_FAV1, "Match", FIND_NAME, 1, 1},
      {VF_FAV1, "Match", FIND_NAME, 2, 2},
      {VF_FAV1, "Match", FIND_NAME, 3, -2},
      {VF_FAV1 | VF_RADIO, "R10", FIND_NAME, 0, 1},
      {VF_FAV3 | VF_FAV5, "R13", FIND_NAME, 0, 0},  // the lowest list bit
      {VF_FAV3 | VF_FAV5, "T5", FIND_NAME, 0, -2},
      {VF_FAV5 | VF_TV_RADIO, "T5", FIND_NAME, 0, 0},
      {VF_PROGRAMS | VF_FAV1, "T5", FIND_NAME, 0, 5},  // the table before any list
      {VF_TV_RADIO, "T5", FIND_NAME, 0, -2},            // no list shown
      {kAll, "Match", 196, 0, -1},
      {kAll, "Match", 203, 0, -1},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh recorder. No case in this table may show a box, not even one that
    // finds nothing or names an unknown field.
    MessageRecorder recorder;
    EXPECT_EQ(db::find_program(b, c.filter, c.text, c.field, c.start), c.result)
        << std::hex << c.filter << std::dec << " " << c.text << " " << c.field << " " << c.start;
    EXPECT_TRUE(recorder.boxes.empty()) << c.text << " " << c.field;
  }
}

TEST(FindProgram, UnknownPolarisationTextsAreRefusedWithAMessage) {
  const all_tables_block b = block_of(search_database(0x20011008));
  // Only a single letter h, H, v or V is read as a polarisation. An empty text, a longer word or a
  // leading blank is refused with -2 and exactly one OK box.
  for (std::string_view text : {"x", "HV", "", "Horizontal", " H"}) {
    MessageRecorder recorder;
    EXPECT_EQ(db::find_program(b, kAll, text, db::FIND_POLARISATION, 0), -2) << text;
    ASSERT_EQ(recorder.boxes.size(), 1u) << text;
    EXPECT_EQ(recorder.boxes[0].text, "Unknown polarization identifier.");
    EXPECT_EQ(recorder.boxes[0].type, platform::MB_OK);
  }
  MessageRecorder recorder;
  // An unknown field returns -1 before the text is looked at, so even an invalid polarisation text
  // shows no box.
  EXPECT_EQ(db::find_program(b, kAll, "x", 196, 0), -1);
  EXPECT_TRUE(recorder.boxes.empty());
}

// A favourite entry that names no program and a program whose transponder
// index lies behind the transponder count match nothing, even when the stale
// slots behind the counts hold matching records.
TEST(FindProgram, ReferencesBehindTheCountsMatchNothing) {
  fixture::BlockBuilder builder = search_database(0x20011005);
  // List 1 names program 14 (the first slot behind the 14 programs), then 3999 and 0xFFFF, and
  // finally the real program 3.
  builder.set_fav(1, {14, 3999, 0xFFFF, 3}, {});
  all_tables_block b = block_of(builder);
  // Stale slots 14 and 3999 get copies of program 3's whole record, name included, so only the
  // count check keeps them from matching.
  std::memcpy(b.program(14), b.program(3), db::st_program::size);
  std::memcpy(b.program(3999), b.program(3), db::st_program::size);
  // 3 is the entry's position in list 1, not a program index; the three earlier entries were
  // skipped.
  EXPECT_EQ(db::find_program(b, VF_FAV2, "Match", db::FIND_NAME, 0), 3);

  // Transponder slot 3, the first behind the count of 3, and the last slot 1499 both get the
  // searched frequency.
  db::st_ts::frequency.set(b.ts(3), 11111);
  db::st_ts::frequency.set(b.ts(1499), 11111);
  // Indexes 3 and 1499 lie behind the count but inside the table, while 1500 and 0xFFFF lie beyond
  // it. In every case program 0 must stay unmatched.
  for (std::uint16_t ts_index : {3, 1499, 1500, 0xFFFF}) {
    db::st_program::ts_index.set(b.program(0), ts_index);
    EXPECT_EQ(db::find_program(b, kAll, "11111", db::FIND_FREQUENCY, 0), -2) << ts_index;
  }
}

// ---------------------------------------------------------------------------
// Sorting

using record = std::array<std::uint8_t, 32>;

// Copies all 32 bytes of program record i, spare bytes included, so comparisons see whole records.
record record_at(const all_tables_block& b, std::size_t i) {
  record r;
  std::memcpy(r.data(), b.program(i), r.size());
  return r;
}

std::uint16_t service_id(const all_tables_block& b, std::size_t i) {
  return db::st_program::service_id.get(b.program(i));
}

class SortPrograms : public ::testing::Test {
 protected:
  // The clipboard, move list and view filter are globals. Resetting them on both sides keeps one
  // test's entries from reaching another.
  void SetUp() override { reset_edit_state(); }
  void TearDown() override { reset_edit_state(); }

  // TV names in no order, a duplicate, a leading character-table byte, a
  // 16-character name and a lower-case name; each program has its own
  // service id. Sentinels fill the spare bytes, which move with their record.
  static fixture::BlockBuilder sort_database(std::uint32_t version) {
    fixture::BlockBuilder builder(version);
    builder.sentinels(8);
    // The expected byte order is: the name led by 0x05, then the digits, then upper-case names,
    // and "alpha" last. The two "Delta" records have distinct service ids, so they can be told
    // apart after the sort.
    const char* tv[] = {"Delta", "alpha", "Charlie", "Bravo",           "Alpha",
                        "Delta", "\x05Zulu", "0123456789ABCDEF", "Echo"};
    // Service ids start at 1, so 0 can stand for "no program" in clip_sids below.
    std::uint16_t sid = 1;
    for (const char* name : tv) builder.add_tv({sid++, 0, 0, 0, 0, 0, 0, name});
    builder.add_radio({sid++, 0, 0, 0, 0, 0, 0, "Zed"});
    builder.add_radio({sid++, 0, 0, 0, 0, 0, 0, "Aaa"});
    // The lists mix TV and radio entries. Radio entries 9 and 10 lie outside the sorted part and
    // must keep their indexes.
    builder.set_fav(0, {0, 3, 5, 8}, {9});
    builder.set_fav(3, {5, 1, 6}, {10});
    return builder;
  }

  // A clipboard or move-list entry that carries only a source program index; -1 names no program.
  static db::program_info source(std::int32_t index) {
    db::program_info info;
    info.source_index = index;
    return info;
  }
};

TEST_F(SortPrograms, SortsTvByNameAndKeepsEveryReferenceOnItsProgram) {
  all_tables_block b = block_of(sort_database(0x20011005));
  // Records and list contents are keyed by service id before the sort, because the sort moves
  // records and renumbers list entries.
  std::map<std::uint16_t, record> by_sid;
  for (std::size_t i = 0; i < 11; ++i) by_sid[service_id(b, i)] = record_at(b, i);
  std::vector<std::vector<std::uint16_t>> fav_sids(9);
  for (std::size_t k = 0; k < 9; ++k)
    for (std::size_t j = 0; j < b.fav_count(k); ++j) fav_sids[k].push_back(service_id(b, b.fav_entry(k, j)));
  // Sources mix TV programs, a radio program (9) and none (-1). clip_sids gives the service id
  // each source named before the sort; for example, source 5 held service id 6.
  for (std::int32_t s : {0, 5, 9, -1, 3, 8}) g_clipboard.push_back(source(s));
  g_moveList.push_back(source(4));
  const std::vector<std::uint16_t> clip_sids = {1, 6, 10, 0, 4, 9};  // 0: no program

  // The free function returns -5 here, just as in the cases where nothing changes, so the test
  // judges the sort by the block's content.
  EXPECT_EQ(db::sort_tv_programs(b, db::kSortByName), -5);

  std::vector<std::string> names;
  for (std::size_t i = 0; i < 9; ++i) names.push_back(db::read_name(b.program(i) + db::st_program::name));
  EXPECT_EQ(names, (std::vector<std::string>{"\x05Zulu", "0123456789ABCDEF", "Alpha", "Bravo",
                                             "Charlie", "Delta", "Delta", "Echo", "alpha"}));
  // Whole records moved, spare bytes included; the radio part stayed.
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(record_at(b, i), by_sid[service_id(b, i)]) << i;
  // The radio records at 9 and 10 keep service ids 10 and 11.
  EXPECT_EQ(service_id(b, 9), 10);
  EXPECT_EQ(service_id(b, 10), 11);
  // Each list must name the same programs in the same order, now at the records' new indexes.
  for (std::size_t k = 0; k < 9; ++k) {
    ASSERT_EQ(b.fav_count(k), fav_sids[k].size());
    for (std::size_t j = 0; j < b.fav_count(k); ++j)
      EXPECT_EQ(service_id(b, b.fav_entry(k, j)), fav_sids[k][j]) << k << "/" << j;
  }
  ASSERT_EQ(g_clipboard.size(), clip_sids.size());
  for (std::size_t c = 0; c < clip_sids.size(); ++c) {
    if (clip_sids[c] == 0) {
      EXPECT_EQ(g_clipboard[c].source_index, -1);
    } else {
      EXPECT_EQ(service_id(b, g_clipboard[c].source_index), clip_sids[c]) << c;
    }
  }
  // Move-list source 4 (service id 5) followed its record as well.
  EXPECT_EQ(service_id(b, g_moveList[0].source_index), 5);
}

// Equal names end where a selection sort that swaps records leaves them: the
// first pass swaps the smallest name into place, which moves the first "B"
// behind the second.
TEST_F(SortPrograms, EqualNamesEndInSelectionSortOrder) {
  fixture::BlockBuilder builder(0x20011006);
  builder.add_tv({1, 0, 0, 0, 0, 0, 0, "B"});
  builder.add_tv({2, 0, 0, 0, 0, 0, 0, "B"});
  builder.add_tv({3, 0, 0, 0, 0, 0, 0, "A"});
  builder.set_fav(0, {0, 1, 2}, {});
  all_tables_block b = block_of(builder);
  db::sort_tv_programs(b, db::kSortByName);
  // First pass: "A" (id 3) at position 2 is the smallest and swaps with position 0, which sends id
  // 1 to position 2. Second pass: id 2 at position 1 is not greater than id 1 at position 2, so
  // nothing swaps. The order is 3, 2, 1.
  EXPECT_EQ((std::vector<std::uint16_t>{service_id(b, 0), service_id(b, 1), service_id(b, 2)}),
            (std::vector<std::uint16_t>{3, 2, 1}));
  // List 0 named programs 0, 1 and 2 (ids 1, 2, 3); those programs now sit at 2, 1 and 0.
  EXPECT_EQ((std::vector<std::uint16_t>{b.fav_entry(0, 0), b.fav_entry(0, 1), b.fav_entry(0, 2)}),
            (std::vector<std::uint16_t>{2, 1, 0}));
}

TEST_F(SortPrograms, OtherKeysAndEmptyTvPartChangeNothing) {
  const all_tables_block original = block_of(sort_database(0x20011005));
  // Keys other than kSortByName, including 0 and all-ones, leave both the block and the clipboard
  // exactly as they were.
  for (std::uint32_t key : {0u, 176u, 178u, 0xFFFFFFFFu}) {
    all_tables_block b = original;
    g_clipboard = {source(0)};
    EXPECT_EQ(db::sort_tv_programs(b, key), -5) << key;
    EXPECT_EQ(std::memcmp(b.data(), original.data(), b.size()), 0) << key;
    EXPECT_EQ(g_clipboard[0].source_index, 0);
  }
  // With no TV programs, the name sort changes nothing either.
  fixture::BlockBuilder radio_only(0x20011005);
  radio_only.add_radio({1, 0, 0, 0, 0, 0, 0, "Zed"});
  radio_only.add_radio({2, 0, 0, 0, 0, 0, 0, "Aaa"});
  const all_tables_block before = block_of(radio_only);
  all_tables_block b = before;
  EXPECT_EQ(db::sort_tv_programs(b, db::kSortByName), -5);
  EXPECT_EQ(std::memcmp(b.data(), before.data(), b.size()), 0);
}

// ---------------------------------------------------------------------------
// Through the database object

class SearchThroughDatabase : public SortPrograms {
 protected:
  void load(const fixture::BlockBuilder& builder) {
    // Writes the builder's file image into a temporary directory and loads it. The ASSERT returns
    // only from this helper, so the calling test continues after a failed load.
    testing_support::TempDir dir;
    testing_support::write_file(dir.file("db.qcf"), builder.file());
    ASSERT_EQ(database_.Load(dir.file("db.qcf")), 0);
  }
  CStbDatabase database_;
};

TEST_F(SearchThroughDatabase, FallbacksBeforeAnyLoad) {
  // Before any load, both calls answer -5.
  EXPECT_EQ(database_.FindProgram("Match", db::FIND_NAME, 0), -5);
  EXPECT_EQ(database_.SortTvPrograms(db::kSortByName), -5);
}

TEST_F(SearchThroughDatabase, SortsInLayoutAOnly) {
  // Versions 0x20011005 and 0x20011006 sort and return 0. The others return -5 and leave "Delta",
  // sort_database's first TV name, in front.
  const struct {
    std::uint32_t version;
    int result;
    bool sorted;
  } cases[] = {
      {0x20011005, 0, true}, {0x20011006, 0, true},   {0x20011007, -5, false},
      {0x20011008, -5, false}, {0x20011009, -5, false}, {0x2001100A, -5, false},
  };
  for (const auto& c : cases) {
    load(sort_database(c.version));
    EXPECT_EQ(database_.SortTvPrograms(db::kSortByName), c.result) << std::hex << c.version;
    const std::string first = db::read_name(database_.ActiveBlock()->program(0) + db::st_program::name);
    EXPECT_EQ(first, c.sorted ? "\x05Zulu" : "Delta") << std::hex << c.version;
  }
  load(sort_database(0x20011005));
  EXPECT_EQ(database_.SortTvPrograms(176), 0);  // the object reports 0 whatever the key
}

TEST_F(SearchThroughDatabase, SearchesTheListTheViewFilterShows) {
  load(search_database(0x2001100A));
  // The object's FindProgram takes its filter from g_viewFilter, so one block answers 7, then
  // radio index 2, then list position 1.
  g_viewFilter = kAll;
  EXPECT_EQ(database_.FindProgram("Match", db::FIND_NAME, 4), 7);
  g_viewFilter = kRadio;
  EXPECT_EQ(database_.FindProgram("Match", db::FIND_NAME, 0), 2);
  g_viewFilter = VF_FAV1;
  EXPECT_EQ(database_.FindProgram("Match", db::FIND_NAME, 1), 1);
}

}  // namespace
