#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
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

}  // namespace
