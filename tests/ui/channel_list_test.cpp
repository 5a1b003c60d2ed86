/*
 * Checks the channel list pane against SmallDatabase by calling the frame and view directly
 * instead of simulating input. The fixture writes and opens the database and keeps the right pane.
 * Helpers select tree paths, send filter commands followed by an update-UI pass, and read full row
 * texts, columns and item data. The tests cover column formats, the rows of each tree selection
 * under each filter, the selection calls, blanks for unknown codes, and how MakeShortString cuts
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "tests/ui/ui_test_support.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"

namespace {

using Texts = std::vector<std::string>;

class ChannelList : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("list.qcf"), ui_test::SmallDatabase());
    ASSERT_TRUE(f_.Start(path_));
    // list_ is the view; list_->list() is the wxListCtrl inside it.
    list_ = f_.frame()->GetRightPane();
  }

  // Walks from the root named path[0] through one FindChild per further name. An invalid id fails
  // the assertion before anything is selected. The tests read the list right after SelectItem, so
  // the list follows the new selection at once.
  void Select(const std::vector<std::string>& path) {
    LeftView* tree = f_.frame()->left_view();
    wxTreeItemId item = tree->FindRoot(path.at(0));
    for (std::size_t i = 1; i < path.size(); ++i) item = tree->FindChild(item, path[i]);
    ASSERT_TRUE(item.IsOk());
    tree->tree()->SelectItem(item);
  }

  // The filter buttons, with the idle-time update that follows them.
  void Mode(int id) {
    // Sends the filter command as a menu event to the frame. UpdateCommandUI then runs the
    // update-UI handlers, so the check marks are current without waiting for idle time.
    wxCommandEvent press(wxEVT_MENU, id);
    f_.frame()->ProcessWindowEvent(press);
    f_.frame()->UpdateCommandUI();
  }

  Texts Row(int r) {
    Texts t;
    // Reads ItemText, the view's full text, not the possibly shortened text the control displays.
    for (int c = 0; c < kChannelColumns; ++c) t.push_back(list_->ItemText(r, c));
    return t;
  }
  Texts Column(int c) {
    Texts t;
    for (int r = 0; r < list_->RowCount(); ++r) t.push_back(list_->ItemText(r, c));
    return t;
  }
  std::vector<int> Data() {
    std::vector<int> d;
    for (int r = 0; r < list_->RowCount(); ++r) d.push_back(list_->ItemData(r));
    return d;
  }

  ui_test::SessionFixture f_;
  std::string path_;
  ZelmorixView* list_ = nullptr;
};

// Numbers are padded to four digits, and the type column starts with T or R. The last column has
// one position per favourite list: Drei's "1       9" means lists 1 and 9, which matches the Fav 1
// and Fav 9 rows in the next test.
TEST_F(ChannelList, ProgramTableRowsShowEveryColumn) {
  ASSERT_EQ(list_->RowCount(), 5);
  ASSERT_EQ(list_->list()->GetItemCount(), 5);
  ASSERT_EQ(list_->list()->GetColumnCount(), kChannelColumns);
  wxListItem head;
  head.SetMask(wxLIST_MASK_TEXT);
  list_->list()->GetColumn(5, head);
  EXPECT_EQ(head.GetText(), "Tr. Frequency");
  EXPECT_EQ(Row(0), (Texts{"0001", "Channel One", "T    ", "Nord", "Astra", "10744", "22000", "H", "5/6",
                           "1        "}));
  EXPECT_EQ(Row(1), (Texts{"0002", "Zwei", "T LSC", "\x05Kanal", "Astra", "11836", "27500", "V", "3/4",
                           " 2       "}));
  EXPECT_EQ(Row(2), (Texts{"0003", "Drei", "T    ", "Sued", "Hot Bird", "10992", "27500", "L", "Auto",
                           "1       9"}));
  EXPECT_EQ(Row(3)[2], "R LSC");
  EXPECT_EQ(Row(3)[9], "        9");
  EXPECT_EQ(Row(4)[2], "R    ");
  EXPECT_EQ(Data(), (std::vector<int>{0, 1, 2, 3, 4}));
  // With every program shown, each row's item data and item key equal its program index.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(list_->items()[static_cast<std::size_t>(r)].key, r);
}

TEST_F(ChannelList, RowsForEachSelectionAndMode) {
  struct Case {
    std::vector<std::string> path;
    int mode;
    Texts numbers;
    Texts names;
    std::vector<int> data;
  };
  // Numbers restart at 0001 in each view, while the item data keep the program index: Fav 1 shows
  // 0001 to 0003 for programs 0, 2 and 4. An empty result gives one placeholder row with an empty
  // number, kNoChannelsText and data 0.
  const Case cases[] = {
      {{"Satellites"}, ID_TV, {"0001", "0002", "0003"}, {"Channel One", "Zwei", "Drei"}, {0, 1, 2}},
      {{"Satellites"}, ID_RADIO, {"0004", "0005"}, {"Radio A", "Radio B"}, {3, 4}},
      {{"Providers", "Sued"}, ID_TV_RADIO, {"0003", "0005"}, {"Drei", "Radio B"}, {2, 4}},
      {{"Providers", "Sued"}, ID_TV, {"0003"}, {"Drei"}, {2}},
      {{"Satellites", "Astra", "11836"}, ID_TV_RADIO, {"0002"}, {"Zwei"}, {1}},
      {{"Favs"}, ID_RADIO, {"0004", "0005"}, {"Radio A", "Radio B"}, {3, 4}},
      {{"Favs", "Fav 1"}, ID_TV_RADIO, {"0001", "0002", "0003"}, {"Channel One", "Drei", "Radio B"}, {0, 2, 4}},
      {{"Favs", "Fav 1"}, ID_RADIO, {"0003"}, {"Radio B"}, {4}},
      {{"Favs", "Fav 9"}, ID_TV_RADIO, {"0001", "0002"}, {"Drei", "Radio A"}, {2, 3}},
      // Nothing to show: one placeholder row.
      {{"Favs", "Fav 2"}, ID_RADIO, {""}, {kNoChannelsText}, {0}},
      {{"Favs", "Fav 5"}, ID_TV_RADIO, {""}, {kNoChannelsText}, {0}},
      {{"Satellites", "Lonely"}, ID_TV_RADIO, {""}, {kNoChannelsText}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.back() + " mode " + std::to_string(c.mode));
    // The mode is set before the selection, so the rows built on Select already use it.
    Mode(c.mode);
    Select(c.path);
    EXPECT_EQ(Column(COL_CH_NO), c.numbers);
    EXPECT_EQ(Column(COL_NAME), c.names);
    EXPECT_EQ(Data(), c.data);
    if (c.numbers[0].empty()) {
      EXPECT_TRUE(list_->IsPlaceholderRow(0));
      EXPECT_TRUE(list_->items().empty());
    }
    // Back to a neutral selection, so the next one is always applied.
    Select({"Providers", "Nord"});
  }
}

TEST_F(ChannelList, FilterButtonsRefreshTheListAtOnceAndShowTheirMark) {
  // A single ID_TV command sets the low three bits of g_viewFilter to VF_TV and cuts the list to
  // its three TV rows. All three filter ids stay enabled, and only ID_TV is checked.
  wxCommandEvent tv(wxEVT_MENU, ID_TV);
  f_.frame()->ProcessWindowEvent(tv);
  EXPECT_EQ(g_viewFilter & 0x7u, VF_TV);
  EXPECT_EQ(list_->RowCount(), 3) << "the list follows the filter without waiting for an enabler";
  for (int id : {ID_TV_RADIO, ID_TV, ID_RADIO}) {
    wxUpdateUIEvent update(id);
    f_.frame()->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetEnabled());
    EXPECT_EQ(update.GetChecked(), id == ID_TV) << id;
  }
}

TEST_F(ChannelList, CodeSelectsAndClearsSelectedAndFocusedTogether) {
  // SetRowSelected sets or clears the selected and focused states together, and leaves other rows'
  // selection alone.
  list_->SetRowSelected(2, true);
  EXPECT_EQ(list_->list()->GetItemState(2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED),
            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list_->SetRowSelected(4, true);
  EXPECT_TRUE(list_->IsRowSelected(2)) << "several rows can be selected";
  list_->SetRowSelected(2, false);
  EXPECT_EQ(list_->list()->GetItemState(2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED), 0);
  EXPECT_TRUE(list_->IsRowSelected(4));
}

TEST_F(ChannelList, SelectRowsReplacesTheSelectionAndFocusesItsFirstRow) {
  const int rows = list_->RowCount();
  ASSERT_GE(rows, 4);
  wxListCtrl* ctrl = list_->list();
  const auto focused = [&] { return ctrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); };
  list_->SetRowSelected(0, true);
  // SelectRows drops the earlier selection and focuses the first row it is given. An empty vector
  // clears the selection. With the name column narrowed to 20 pixels, the displayed text of a
  // newly selected row is cut with "..." while ItemText keeps the full name.
  list_->SelectRows({1, 3});
  EXPECT_EQ(list_->SelectedRows(), (std::vector<int>{1, 3})) << "the earlier selection goes";
  EXPECT_EQ(focused(), 1);
  std::vector<int> all;
  for (int r = 0; r < rows; ++r) all.push_back(r);
  list_->SelectRows(all);
  EXPECT_EQ(list_->SelectedRows(), all);
  EXPECT_EQ(focused(), 0);
  list_->SelectRows({});
  EXPECT_TRUE(list_->SelectedRows().empty());
  // The shown texts are shortened again once the rows are selected.
  ctrl->SetColumnWidth(COL_NAME, 20);
  list_->SelectRows({2});
  const std::string shown = ctrl->GetItemText(2, COL_NAME).ToStdString();
  EXPECT_NE(shown, list_->ItemText(2, COL_NAME));
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

TEST_F(ChannelList, UnknownCodesShowBlanks) {
  // Builds a database whose codes the list does not know. Blank cells keep their column width: one
  // space for polarisation, four for FEC and nine for favourites. It is opened through the
  // recorded file dialog choice, replacing the session's database.
  fixture::BlockBuilder b(0x20011008);
  b.add_sat({4, 10, "Odd"});
  b.add_transponder({4, 0, 4, 9, 0, 0, 0, 11111, 2222});
  b.add_provider("P");
  b.add_tv({1, 0, 0, 0, 0, 0, 0, " Blank first"});
  b.add_tv({2, 0, 0, 0, 0, 0, 0, "\xC4high byte"});
  const std::string odd = ui_test::WriteDatabase(f_.dir.file("odd.qcf"), b);
  f_.dialogs.Choose(odd);
  ASSERT_TRUE(f_.doc()->FileOpen());
  ASSERT_EQ(list_->RowCount(), 2);
  EXPECT_EQ(list_->ItemText(0, COL_POL), " ");
  EXPECT_EQ(list_->ItemText(0, COL_FEC), "    ");
  EXPECT_EQ(list_->ItemText(0, COL_NAME), " Blank first");
  EXPECT_EQ(list_->ItemText(1, COL_NAME), "\u00C4high byte") << "the byte 0xC4 is shown whole, as its character";
  EXPECT_EQ(list_->ItemText(0, COL_FAVS), "         ");
}

TEST(ShortString, CutsToTheLongestPrefixThatFitsWithTheMarker) {
  // One pixel a character keeps the arithmetic visible.
  const auto extent = [](const std::string& t) { return static_cast<int>(t.size()); };
  EXPECT_EQ(MakeShortString("Channel", 19, 12, extent), "Channel");
  EXPECT_EQ(MakeShortString("Channel", 18, 12, extent), "Cha...");
  EXPECT_EQ(MakeShortString("Channel", 5, 12, extent), "C...") << "the first character always stays";
  EXPECT_EQ(MakeShortString("", 0, 12, extent), "");
  EXPECT_EQ(MakeShortString("X", 1, 12, extent), "X...");
}

}  // namespace
