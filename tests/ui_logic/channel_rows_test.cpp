#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "database/table_ids.h"
#include "tests/test_support.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/channel_rows.h"

namespace {

class ChannelRows : public ::testing::Test {
 protected:
  void SetUp() override { ui_test::ResetGlobals(); }
  void TearDown() override { ui_test::ResetGlobals(); }
  void Load(const fixture::BlockBuilder& b) {
    const std::string path = ui_test::WriteDatabase(dir_.file("db.qcf"), b);
    ASSERT_EQ(g_database.Load(path), 0);
  }
  ui_test::ScratchDir dir_;
};

// A loadable database whose programs name rows past their tables: the
// engine refuses those reads, and the list must not answer each of them with
// a box of its own.
TEST_F(ChannelRows, AFailingReadOnEveryRowShowsOneBoxAndEveryRowIsBuilt) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  for (int i = 0; i < 20; ++i) b.add_radio({static_cast<std::uint16_t>(200 + i), 999, 0, 0, 0, 0, 0, "Lost " + std::to_string(i)});
  Load(b);
  testing_support::MessageRecorder boxes;
  std::vector<ChannelListItem> items;
  EXPECT_TRUE(BuildChannelItems(items));
  ASSERT_EQ(items.size(), 25u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Error: 503->(-2)");
  // The rows with a bad provider keep the texts read before it.
  EXPECT_EQ(items[24].text[COL_NAME], "Lost 19");
  EXPECT_EQ(items[24].text[COL_STATUS], "R    ");
  EXPECT_EQ(items[24].text[COL_PROVIDER], "");
  // The good rows are whole.
  EXPECT_EQ(items[0].text[COL_FREQUENCY], "10744");

  // The next build tells the user again, once.
  EXPECT_TRUE(BuildChannelItems(items));
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

// A transponder whose satellite id no satellite has: the satellite row is
// read at the position the search gives (-1, beyond the table), and the box
// names that read's result.
TEST_F(ChannelRows, ATransponderOfAnUnknownSatelliteShowsTheReadsOwnResult) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_transponder({9, 0, 0, 2, 1, 1, 1, 12100, 27500});
  b.add_radio({77, 0, 3, 0, 0, 0, 0, "Nowhere"});
  Load(b);
  testing_support::MessageRecorder boxes;
  std::vector<ChannelListItem> items;
  EXPECT_TRUE(BuildChannelItems(items));
  ASSERT_EQ(items.size(), 6u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Error: 500->(-2)");
  EXPECT_EQ(items[5].text[COL_FREQUENCY], "12100");
  EXPECT_EQ(items[5].text[COL_SATELLITE], "");
}

// A program naming the provider or the transponder just past its table's
// count (the file loads: the index is within the capacity): the list's
// per-build cache of those rows holds exactly the counted ones, so this row
// is read beside the cache, and the database's answer decides.
TEST_F(ChannelRows, AProgramNamingTheRowJustPastATablesCountIsReadBesideTheCache) {
  struct Case {
    const char* name;
    std::uint16_t provider, transponder;  // the small database has 3 of each
    std::vector<std::string> boxes;
    const char* provider_text;
    const char* frequency_text;
  };
  const Case cases[] = {
      {"provider", 3, 0, {"Error: 503->(-3)"}, "", ""},
      // Transponders are read by position, also behind the count: the empty
      // slot's satellite is none, and reading it there is refused.
      {"transponder", 0, 3, {"Error: 500->(-2)"}, "Nord", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_test::ResetGlobals();
    fixture::BlockBuilder b = ui_test::SmallDatabase();
    b.add_radio({200, c.provider, c.transponder, 0, 0, 0, 0, "Edge"});
    Load(b);
    testing_support::MessageRecorder boxes;
    std::vector<ChannelListItem> items;
    EXPECT_TRUE(BuildChannelItems(items));
    ASSERT_EQ(items.size(), 6u);
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(items[5].text[COL_NAME], "Edge");
    EXPECT_EQ(items[5].text[COL_PROVIDER], c.provider_text);
    EXPECT_EQ(items[5].text[COL_FREQUENCY], c.frequency_text);
    // The rows before it are whole.
    EXPECT_EQ(items[4].text[COL_PROVIDER], "Sued");
    EXPECT_EQ(items[4].text[COL_FREQUENCY], "10992");
  }
}

TEST_F(ChannelRows, AFavouriteEntryPastTheProgramTableShowsOneBox) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.set_fav(3, {0, 4000, 4001, 1}, {});
  Load(b);
  g_viewFilter = VF_TV_RADIO | (VF_FAV1 << 3);
  testing_support::MessageRecorder boxes;
  std::vector<ChannelListItem> items;
  EXPECT_TRUE(BuildChannelItems(items));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(items[0].text[COL_NAME], "Channel One");
  EXPECT_EQ(items[3].text[COL_NAME], "Zwei");
  EXPECT_EQ(items[3].text[COL_CH_NO], "0004");
}

// A row's ten texts share one buffer: setting one column, in any order and
// to a longer or shorter text, leaves every other column as it was.
TEST(RowTexts, EachColumnKeepsItsOwnTextWhateverTheOrderOfSetting) {
  struct Step {
    std::size_t column;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;  // all ten columns
  };
  const std::vector<Case> cases = {
      {"nothing set", {}, {"", "", "", "", "", "", "", "", "", ""}},
      {"in order", {{0, "0001"}, {1, "Name"}, {2, "T    "}, {9, "12       "}},
       {"0001", "Name", "T    ", "", "", "", "", "", "", "12       "}},
      {"last first", {{9, "9"}, {4, "Sat"}, {0, "0"}}, {"0", "", "", "", "Sat", "", "", "", "", "9"}},
      {"a middle column grows and shrinks",
       {{3, "P"}, {4, "S"}, {5, "F"}, {4, "A much longer satellite"}, {4, "x"}},
       {"", "", "", "P", "x", "F", "", "", "", ""}},
      {"emptied again", {{1, "Name"}, {2, "St"}, {1, ""}}, {"", "", "St", "", "", "", "", "", "", ""}},
      {"no eleventh column", {{10, "beyond"}, {1, "N"}}, {"", "N", "", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    RowTexts texts;
    for (const Step& step : c.steps) texts.Set(step.column, step.text);
    for (std::size_t col = 0; col < kChannelColumns; ++col) {
      EXPECT_EQ(texts[col], c.expected[col]) << c.name << ", column " << col;
    }
    EXPECT_EQ(texts[kChannelColumns], "") << c.name;
  }
}

// Programs share providers and transponders, which a build reads once each:
// every row of a full database still shows its own program's provider,
// transponder and satellite.
TEST_F(ChannelRows, EveryRowOfAFullDatabaseShowsItsOwnProviderTransponderAndSatellite) {
  Load(fixture::full_database(0x2001100A, 7));
  std::vector<ChannelListItem> items;
  ASSERT_TRUE(BuildChannelItems(items));
  ASSERT_EQ(items.size(), 4000u);
  for (const ChannelListItem& item : items) {
    db::table_record prog, provider, ts, sat;
    ASSERT_EQ(g_database.GetRecord(db::TBL_PROGRAM, static_cast<std::uint32_t>(item.program_index), prog), 0);
    ASSERT_EQ(g_database.GetRecord(db::TBL_PROVIDER, prog.slot[db::program_slot::provider_index], provider), 0);
    ASSERT_EQ(g_database.GetRecord(db::TBL_TS, prog.slot[db::program_slot::ts_index], ts), 0);
    const int sat_index = g_database.FindSatelliteIndex(ts.slot[db::ts_slot::sat_id]);
    ASSERT_GE(sat_index, 0);
    ASSERT_EQ(g_database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(sat_index), sat), 0);
    ASSERT_EQ(item.text[COL_PROVIDER], provider.name) << "row " << item.key;
    ASSERT_EQ(item.text[COL_FREQUENCY], std::to_string(ts.slot[db::ts_slot::frequency])) << "row " << item.key;
    ASSERT_EQ(item.text[COL_SYMBOL_RATE], std::to_string(ts.slot[db::ts_slot::symbol_rate])) << "row " << item.key;
    ASSERT_EQ(item.text[COL_SATELLITE], sat.name) << "row " << item.key;
  }
}

}  // namespace
