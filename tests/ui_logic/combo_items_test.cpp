/*
 * Tests the combo-box lists built from the loaded database: satellites, providers and the
 * frequencies of one satellite, plus a list made from fixed texts. Each fixture test starts from
 * reset globals and a freshly written database file loaded into g_database, while the recorder
 * collects every message box. A build returns ok and a preselect position, where -1 means no row
 * matches. RowAt maps a list position to the database row behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/combo_items.h"

namespace {

using Texts = std::vector<std::string>;

class ComboItems : public ::testing::Test {
 protected:
  void SetUp() override { ui_test::ResetGlobals(); }
  void Load(const fixture::BlockBuilder& builder) {
    ASSERT_EQ(g_database.Load(ui_test::WriteDatabase(dir_.file("db.qcf"), builder)), 0);
  }
  ui_test::ScratchDir dir_;
  testing_support::MessageRecorder messages_;
  ComboItemList list_;
};

TEST_F(ComboItems, SatellitesAsStoredWithPreselectionById) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_sat({7, 10, "Sixteen chars 16"});
  Load(b);
  // The second argument is a satellite id, not a list position; preselect 1 is where the satellite
  // with id 2 sits in the list.
  const ComboBuild build = BuildSatelliteList(list_, 2);
  EXPECT_TRUE(build.ok);
  EXPECT_EQ(build.preselect, 1);
  EXPECT_EQ(list_.Texts(), (Texts{"Astra", "Hot Bird", "Lonely", "Sixteen chars 16"}));
  EXPECT_EQ(list_.RowAt(3), 3);
  EXPECT_EQ(BuildSatelliteList(list_, 99).preselect, -1) << "no satellite has the id";
  EXPECT_EQ(BuildSatelliteList(list_, std::nullopt).preselect, -1);
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(ComboItems, ProvidersHideTheirTableByteAndLookUpTextsExactly) {
  Load(ui_test::SmallDatabase());
  const ComboBuild build = BuildProviderList(list_, 2);
  EXPECT_TRUE(build.ok);
  EXPECT_EQ(build.preselect, 2);
  EXPECT_EQ(list_.Texts(), (Texts{"Nord", "Kanal", "Sued"}));
  // RowOfText finds only a whole, exact match, so neither a lowercase text nor a prefix counts.
  EXPECT_EQ(list_.RowOfText("Kanal"), 1);
  EXPECT_EQ(list_.RowOfText("kanal"), std::nullopt) << "letter case counts";
  EXPECT_EQ(list_.RowOfText("Kana"), std::nullopt);
}

TEST_F(ComboItems, FrequencyListsKeepOneSatellitesTranspondersInTableOrder) {
  Load(ui_test::SmallDatabase());
  struct Case {
    int sat_pos;
    std::optional<int> ts_row;
    Texts texts;
    std::vector<int> rows;
    int preselect;
  };
  // sat_pos is a list position and ts_row a database row, so a ts_row that belongs to another
  // satellite is listed but not preselected.
  const Case cases[] = {
      {0, 1, {"10744", "11836"}, {0, 1}, 1},
      {0, 2, {"10744", "11836"}, {0, 1}, -1},  // row 2 stands on another satellite
      {1, 2, {"10992"}, {2}, 0},
      {2, 0, {}, {}, -1},                      // a satellite without transponders
  };
  for (const Case& c : cases) {
    const ComboBuild build = BuildFrequencyListAt(list_, c.sat_pos, c.ts_row);
    EXPECT_TRUE(build.ok);
    EXPECT_EQ(list_.Texts(), c.texts) << c.sat_pos;
    std::vector<int> rows;
    // Collecting db_index per item shows the rows follow table order and skip other satellites'
    // transponders.
    for (const ComboItemNode& item : list_.items()) rows.push_back(item.db_index);
    EXPECT_EQ(rows, c.rows) << c.sat_pos;
    EXPECT_EQ(build.preselect, c.preselect) << c.sat_pos;
  }
}

TEST_F(ComboItems, FrequencyListBySatelliteIdPreselectsTheLastMatchingFrequency) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_transponder({1, 0, 1, 0, 9, 1, 1, 10744, 5000});  // a second 10744 on Astra
  Load(b);
  // Traced: the added transponder is table row 3, so the list rows 0, 1 and 2 map to database rows
  // 0, 1 and 3, and both 10744 entries match.
  const ComboBuild build = BuildFrequencyListOf(list_, 1, 10744u);
  EXPECT_TRUE(build.ok);
  EXPECT_EQ(list_.Texts(), (Texts{"10744", "11836", "10744"}));
  EXPECT_EQ(build.preselect, 2) << "the later of the two rows wins";
  EXPECT_EQ(list_.RowAt(2), 3);
  EXPECT_EQ(BuildFrequencyListOf(list_, 1, 12000u).preselect, -1);
}

// Each builder names its own table's read in the box, so the number before the arrow changes per
// builder while the result stays the same.
TEST_F(ComboItems, AFailedReadIsReportedAndLeavesNoRow) {
  // Nothing is loaded: no layout serves the version, so every call fails.
  const ComboBuild build = BuildProviderList(list_, 0);
  EXPECT_FALSE(build.ok);
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(list_.RowAt(0), std::nullopt);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].text, "Error: 503->(-5)");
  EXPECT_EQ(BuildSatelliteList(list_, 1).ok, false);
  EXPECT_EQ(messages_.boxes.back().text, "Error: 500->(-5)");
  EXPECT_EQ(BuildFrequencyListAt(list_, 0, 0).ok, false);
  EXPECT_EQ(messages_.boxes.back().text, "Error: 502->(-5)");
}

// FromTexts needs no database; RowAt gives nullopt on either side of the list's range.
TEST(ComboItemList, FixedTextsAndPositionsOutsideTheList) {
  const ComboItemList list = ComboItemList::FromTexts({"None", "1.0", "1.1"});
  EXPECT_EQ(list.Texts(), (Texts{"None", "1.0", "1.1"}));
  EXPECT_EQ(list.RowAt(2), 2);
  EXPECT_EQ(list.RowAt(-1), std::nullopt);
  EXPECT_EQ(list.RowAt(3), std::nullopt);
  EXPECT_EQ(MissingMemoryText(3), "Missing memory (3)");
}

}  // namespace
