/*
 * Tests the command logic behind the channel list. It covers which edit commands are enabled for a
 * given edit-ops mask, view filter, clipboard and clicked row, and how the list-mode commands
 * rewrite the view filter. It also covers which selected row Enter edits, the text of the delete
 * question, and the move rules that keep a drop inside the TV or radio part. The enabler functions
 * read shared globals such as g_editOps, g_viewFilter, g_clipboard, g_selItemName and
 * g_contextOnEmpty, so the fixture resets them before each test. The MoveRules tests call
 * functions that take all their inputs as arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/channel_commands.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/ui_state.h"

namespace {

class ChannelCommands : public ::testing::Test {
 protected:
  // The globals outlive a test, so each test starts from ResetGlobals rather than from what the
  // previous test left behind.
  void SetUp() override { ui_test::ResetGlobals(); }
};

TEST_F(ChannelCommands, EnablersFollowTheSelectionAndTheTree) {
  // Each case gives an edit-ops mask, a view filter, whether the clipboard holds anything, and
  // whether the click hit a real program row, followed by the four expected enabler results.
  struct Case {
    const char* what;
    std::uint8_t ops;
    std::uint32_t filter;
    bool clipboard;
    bool real_row;
    bool cut, copy, paste, del;
  };
  const std::uint32_t table = VF_TV_RADIO | VF_PROGRAMS;
  // Compared with the first row, a placeholder row or no row disables all four commands. The
  // provider case differs only in its mask and loses only paste. An empty clipboard loses only
  // paste. Both favourite-list views expect paste to be enabled even without a row or a clipboard.
  const Case cases[] = {
      {"root, real row", 0xF, table, true, true, true, true, true, true},
      {"root, placeholder or none", 0xF, table, true, false, false, false, false, false},
      {"provider: no paste", 0xB, table, true, true, true, true, false, true},
      {"empty clipboard", 0xF, table, false, true, true, true, false, true},
      {"favourite list, no row", 0xF, VF_TV_RADIO | (VF_FAV1 << 4), false, false, false, false, true, false},
      {"Fav 9 shown", 0x0, VF_TV | VF_FAV9, false, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    g_editOps = c.ops;
    g_viewFilter = c.filter;
    // Only emptiness matters, so a non-empty clipboard is modelled by one default-constructed
    // entry.
    g_clipboard.clear();
    if (c.clipboard) g_clipboard.emplace_back();
    EXPECT_EQ(CanCutPrograms(c.real_row), c.cut) << c.what;
    EXPECT_EQ(CanCopyPrograms(c.real_row), c.copy) << c.what;
    EXPECT_EQ(CanPastePrograms(c.real_row), c.paste) << c.what;
    EXPECT_EQ(CanDeletePrograms(c.real_row), c.del) << c.what;
    // Edit is expected to follow the clicked row alone, whatever the mask, filter or clipboard.
    EXPECT_EQ(CanEditProgram(c.real_row), c.real_row) << c.what;
  }
}

TEST_F(ChannelCommands, AddIsDisabledUnderFavsAndAfterAClickOnNoRow) {
  struct Case {
    const char* item;
    int on_empty;
    bool enabled;
  };
  // The tree item named "Favs" and a right-click on empty space disable Add. "Fav 1" and a
  // satellite item with a row clicked leave it enabled.
  const Case cases[] = {{"Satellites", 0, true}, {"Favs", 0, false}, {"Astra", 1, false}, {"Fav 1", 0, true}};
  for (const Case& c : cases) {
    g_selItemName = c.item;
    g_contextOnEmpty = c.on_empty;
    EXPECT_EQ(CanAddProgram(), c.enabled) << c.item << " " << c.on_empty;
  }
}

TEST_F(ChannelCommands, ListModesReplaceOnlyTheModeBit) {
  // Worked: the combined TV-and-radio mode with the program table becomes TV with the program
  // table. A favourite-list bit stays as it was in each case.
  EXPECT_EQ(FilterWithListMode(VF_TV_RADIO | VF_PROGRAMS, ID_LIST_TV), VF_TV | VF_PROGRAMS);
  EXPECT_EQ(FilterWithListMode(VF_TV | (VF_FAV1 << 2), ID_LIST_RADIO), VF_RADIO | (VF_FAV1 << 2));
  EXPECT_EQ(FilterWithListMode(VF_RADIO | VF_PROGRAMS, ID_LIST_TV_RADIO), VF_TV_RADIO | VF_PROGRAMS);
}

TEST_F(ChannelCommands, EnterEditsTheFirstFullyVisibleSelectedRow) {
  struct Case {
    std::vector<int> selected;
    int top, per_page, row;
  };
  // The rows in view run from top to top+per_page-1. With top 0 and 10 per page, row 9 is the last
  // row that qualifies and row 10 does not. An empty selection gives -1.
  const Case cases[] = {
      {{4, 7}, 0, 10, 4},
      {{2, 7}, 3, 10, 7},    // row 2 is scrolled out
      {{40}, 0, 10, -1},     // the only selected row is not in view
      {{9, 10}, 0, 10, 9},   // the last fully visible row
      {{10}, 0, 10, -1},
      {{}, 0, 10, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstVisibleSelectedRow(c.selected, c.top, c.per_page), c.row) << c.top << " " << c.row;
  }
}

TEST_F(ChannelCommands, TheDeleteQuestionNamesTheProgram) {
  // The question puts the name, provider, transponder with "(MHz)" appended, and satellite each on
  // its own line.
  EXPECT_EQ(DeleteProgramQuestion("Drei", "Sued", "10992", "Hot Bird"),
            "Do you realy want to delete program called: Drei\nProvider Name: Sued\n"
            "Transponder: 10992(MHz)\nSatellite: Hot Bird");
}

}  // namespace

// The arguments are the filter, the favourite index (-1 for the program table), the table's TV
// count, the table's program count, and the list's TV and radio counts. In radio-only views the
// expected value is the radio count: 7 - 4 = 3 for the table, 3 for the list.
TEST(MoveRules, TheShownTvCountIsWhereTheFirstKindEnds) {
  // Program table of 7 with 4 TV programs; favourite list of 2 TV and 3 radio entries.
  EXPECT_EQ(ShownTvCount(VF_TV_RADIO | VF_PROGRAMS, -1, 4, 7, 2, 3), 4);
  EXPECT_EQ(ShownTvCount(VF_TV | VF_PROGRAMS, -1, 4, 7, 2, 3), 4);
  EXPECT_EQ(ShownTvCount(VF_RADIO | VF_PROGRAMS, -1, 4, 7, 2, 3), 3);
  EXPECT_EQ(ShownTvCount(VF_TV_RADIO | (VF_FAV1 << 2), 2, 4, 7, 2, 3), 2);
  EXPECT_EQ(ShownTvCount(VF_RADIO | (VF_FAV1 << 2), 2, 4, 7, 2, 3), 3);
  // A damaged count never makes the radio part negative.
  EXPECT_EQ(ShownTvCount(VF_RADIO | VF_PROGRAMS, -1, 9, 7, 0, 0), 0);
}

TEST(MoveRules, TheDropStaysInTheMovedPartAndCountsWithoutTheMovedRows) {
  // TV rows dropped on a radio row go to the TV part's end; radio rows
  // dropped on a TV row to the radio part's start.
  EXPECT_EQ(KeepDropInPart(6, 0, 4), 4);
  EXPECT_EQ(KeepDropInPart(2, 0, 4), 2);
  EXPECT_EQ(KeepDropInPart(1, 1, 4), 4);
  EXPECT_EQ(KeepDropInPart(5, 1, 4), 5);
  // Rows 2 and 5 onto row 7: two moved rows stood above it.
  EXPECT_EQ(MoveTarget(7, {2, 5}), 5u);
  // Worked: drop row 3 with rows 2 and 5 moved. Only row 2 stands above row 3, so the target is 3
  // - 1 = 2. A drop on row 0 has no moved row above it.
  EXPECT_EQ(MoveTarget(3, {2, 5}), 2u);
  EXPECT_EQ(MoveTarget(0, {2, 5}), 0u);
  // Dropped on the first of the moved rows: they stay where they are.
  EXPECT_EQ(MoveTarget(2, {2, 3}), 2u);
}

TEST(MoveRules, CommandsThatChangeTheDatabaseOrTheRowsWaitForTheDrop) {
  // These commands alter the database, the loaded file or the shown rows, so they must wait until
  // a drag in progress is dropped. The second list only reads, saves or changes the window, so it
  // need not wait.
  for (int id : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_CH_EDIT, ID_CH_ADD, ID_TR_DELETE, ID_FILE_OPEN,
                 ID_FILE_MRU_FIRST, ID_DOWNLOAD, ID_TV, ID_LIST_RADIO}) {
    EXPECT_TRUE(ChangesListedPrograms(id)) << id;
  }
  for (int id : {ID_EDIT_COPY, ID_FILE_SAVE, ID_APP_ABOUT, ID_VIEW_TOOLBAR, ID_NEXT_PANE}) {
    EXPECT_FALSE(ChangesListedPrograms(id)) << id;
  }
}
