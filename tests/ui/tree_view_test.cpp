/*
 * Checks the editor's left-hand tree against a small database written to a scratch file. The
 * fixture starts a whole session on that file, finds tree items by their text path and selects
 * them as a click would. Each test then reads the shared selection globals (names, kind, view
 * filter bits, edit operations) and the right pane's row count. Update flags set before
 * UpdateAllViews drive the rebuild and append-provider cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui_logic/ui_state.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_view.h"

namespace {

class TreeView : public ::testing::Test {
 protected:
  // A failed start stops SetUp at the assertion and gtest then skips the test body, so tree_ and
  // list_ are only read once a session runs.
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("tree.qcf"), ui_test::SmallDatabase());
    ASSERT_TRUE(f_.Start(path_));
    tree_ = f_.frame()->left_view();
    list_ = f_.frame()->GetRightPane();
  }

  // Gives only the direct children's texts, in the tree's order; an item without children gives an
  // empty vector.
  std::vector<std::string> Children(const wxTreeItemId& parent) {
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree_->tree()->GetFirstChild(parent, cookie); c.IsOk();
         c = tree_->tree()->GetNextChild(parent, cookie))
      texts.push_back(FromWx(tree_->tree()->GetItemText(c)));
    return texts;
  }

  // The item at a path of texts from a root ("Satellites", "Astra", "10744").
  wxTreeItemId Item(const std::vector<std::string>& path) {
    // path.at(0) throws on an empty path; a missing step leaves an invalid id and ends the walk,
    // so callers check IsOk.
    wxTreeItemId item = tree_->FindRoot(path.at(0));
    for (std::size_t i = 1; i < path.size() && item.IsOk(); ++i) item = tree_->FindChild(item, path[i]);
    return item;
  }

  // Selects like a click and counts the list's rebuilds it caused.
  void Select(const std::vector<std::string>& path) {
    const wxTreeItemId item = Item(path);
    // The assertion returns without selecting and names the last text of the path.
    ASSERT_TRUE(item.IsOk()) << path.back();
    tree_->tree()->SelectItem(item);
  }

  ui_test::SessionFixture f_;
  std::string path_;
  LeftView* tree_ = nullptr;
  ZelmorixView* list_ = nullptr;
};

TEST_F(TreeView, BuildsTheThreeRootsAndTheBranchesFromTheDatabase) {
  const wxTreeItemId hidden = tree_->tree()->GetRootItem();
  EXPECT_EQ(Children(hidden), (std::vector<std::string>{"Favs", "Providers", "Satellites"}));
  EXPECT_EQ(Children(Item({"Favs"})), (std::vector<std::string>{"Fav 1", "Fav 2", "Fav 3", "Fav 4", "Fav 5",
                                                                "Fav 6", "Fav 7", "Fav 8", "Fav 9"}));
  EXPECT_EQ(Children(Item({"Providers"})), (std::vector<std::string>{"Nord", "\x05Kanal", "Sued"}));
  EXPECT_EQ(Children(Item({"Satellites"})), (std::vector<std::string>{"Astra", "Hot Bird", "Lonely"}));
  EXPECT_EQ(Children(Item({"Satellites", "Astra"})), (std::vector<std::string>{"10744", "11836"}));
  EXPECT_EQ(Children(Item({"Satellites", "Lonely"})), std::vector<std::string>{"Empty"});
  // The first update leaves "Satellites" selected: the program table.
  EXPECT_EQ(tree_->tree()->GetSelection(), Item({"Satellites"}));
  EXPECT_EQ(g_selItemName, "Satellites");
  EXPECT_EQ(g_viewFilter, VF_TV_RADIO | VF_PROGRAMS);
  EXPECT_EQ(g_selKind, 0);
  EXPECT_EQ(g_editOps, 0xF);
}

TEST_F(TreeView, EachSelectionSetsTheSelectionState) {
  // Each case is a path to select and the state expected after it; range_bits is compared under
  // the mask 0x3FF0.
  struct Case {
    std::vector<std::string> path;
    std::string item, parent;
    int kind;
    std::uint32_t range_bits;
    int ops;
    int rows;  // rows the list then shows (TV and radio)
  };
  const Case cases[] = {
      {{"Favs"}, "Favs", "", 8, VF_PROGRAMS, 0xB, 5},
      {{"Providers", "Nord"}, "Nord", "Providers", 1, VF_PROGRAMS, 0xB, 2},
      {{"Providers", "\x05Kanal"}, "\x05Kanal", "Providers", 1, VF_PROGRAMS, 0xB, 1},
      {{"Satellites", "Hot Bird"}, "Hot Bird", "Satellites", 2, VF_PROGRAMS, 0xB, 2},
      {{"Satellites", "Astra", "10744"}, "10744", "Astra", 4, VF_PROGRAMS, 0xB, 2},
      {{"Satellites", "Lonely", "Empty"}, "Empty", "Lonely", 4, VF_PROGRAMS, 0xB, 1},  // placeholder
      {{"Favs", "Fav 9"}, "Empty", "Lonely", 0, VF_FAV1 << 8, 0xF, 2},  // names stay
      // A root has no parent: the earlier parent's name goes.
      {{"Providers"}, "Providers", "", 0, VF_PROGRAMS, 0xF, 5},
  };
  // The cases share one session and run in order, so each expectation follows from the selection
  // before it: the Fav 9 case keeps the names left by the Lonely/Empty case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.back());
    g_viewFilter |= 0x8000;  // a bit the tree must never touch
    Select(c.path);
    EXPECT_EQ(g_selItemName, c.item);
    EXPECT_EQ(g_selParentName, c.parent);
    EXPECT_EQ(g_selKind, c.kind);
    EXPECT_EQ(g_viewFilter & 0x3FF0u, c.range_bits);
    // The mask 0x800F keeps the marker bit set above and the low four bits, which must still equal
    // VF_TV_RADIO.
    EXPECT_EQ(g_viewFilter & 0x800Fu, 0x8000u | VF_TV_RADIO);
    EXPECT_EQ(g_editOps, c.ops);
    EXPECT_EQ(list_->RowCount(), c.rows) << "the list rebuilt for the selection";
    g_viewFilter &= ~0x8000u;
  }
}

TEST_F(TreeView, MovingBetweenTheProvidersAndSatellitesRootsChangesNothing) {
  Select({"Providers", "Nord"});
  Select({"Providers"});
  ASSERT_EQ(g_selItemName, "Providers");
  // An update would rebuild the list: empty it first to see whether one comes.
  list_->list()->SetItemCount(0);
  // Moving from the Providers root to the Satellites root reports false here, and the click-like
  // Select after it must leave the names, the last selection and the emptied list unchanged.
  EXPECT_FALSE(tree_->ApplyTreeSelection(Item({"Satellites"})));
  Select({"Satellites"});
  EXPECT_EQ(g_selItemName, "Providers");
  EXPECT_EQ(tree_->selection().last_selected(), "Providers");
  EXPECT_EQ(list_->list()->GetItemCount(), 0) << "no update was sent";
}

TEST_F(TreeView, RebuildFlagRebuildsAndSelectsSatellites) {
  Select({"Providers", "Sued"});
  ASSERT_EQ(g_selKind, 1);
  // UpdateAllViews must clear the flag, rebuild without doubling branches (Providers keeps three
  // children) and return to Satellites with its five-row list.
  g_rebuildTree = 1;
  f_.doc()->UpdateAllViews();
  EXPECT_EQ(g_rebuildTree, 0);
  EXPECT_EQ(tree_->tree()->GetSelection(), Item({"Satellites"}));
  EXPECT_EQ(g_selKind, 0);
  EXPECT_EQ(g_viewFilter & VF_PROGRAMS, VF_PROGRAMS);
  EXPECT_EQ(Children(Item({"Providers"})).size(), 3u);
  EXPECT_EQ(list_->RowCount(), 5);
}

TEST_F(TreeView, AddProviderFlagAppendsTheNewestProviderOnce) {
  db::table_record rec;
  rec.name = "Neu";
  // Inserts "Neu" at index 3, after the three providers the tree shows; 0 from EditRecord means
  // success here.
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROVIDER, db::OP_INSERT, 3, rec), 0);
  g_treeAddProvider = 1;
  f_.doc()->UpdateAllViews();
  EXPECT_EQ(g_treeAddProvider, 0);
  EXPECT_EQ(Children(Item({"Providers"})), (std::vector<std::string>{"Nord", "\x05Kanal", "Sued", "Neu"}));
  g_treeAddProvider = 1;
  f_.doc()->UpdateAllViews();
  EXPECT_EQ(Children(Item({"Providers"})).size(), 4u) << "the last child already shows it";
}

}  // namespace
