// Roads through the dialogs and the tree that a user takes by the mouse or
// the keyboard and that the other window tests leave out: Tab through the
// list's transponder dialog, an OK click after a refused E/W character, a
// triple click on a branch, and a recent entry of a file name that is not in
// the file-name encoding. All through the X server.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/treectrl.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/dialog_tr_edit.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui_logic/tr_edit_form.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;

class DialogRoadsInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f_.Start(ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase())));
    frame_ = f_.frame();
    tree_ = frame_->left_view()->tree();
  }

  ui_test::SessionFixture f_;
  MainFrame* frame_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
};

// Tab goes through the channel list's transponder dialog in its own order:
// the two combos, the symbol rate, the two radio groups, then transport
// stream id, network id and original network id, and the buttons.
TEST_F(DialogRoadsInput, TabGoesThroughTheListsTransponderDialogInItsOrder) {
  std::vector<std::string> visited;
  RunAsUser([&](User& u) {
    // No command of the editor opens this dialog; it is opened here as its
    // handler would open it.
    wxTheApp->CallAfter([this] { ShowTrEditListDialog(frame_, 0, TR_EDIT); });
    ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("tr_edit_list") != nullptr; }, "the list's transponder dialog"));
    ASSERT_TRUE(u.GiveKeyboardTo("tr_edit_list"));
    for (int tab = 0; tab < 14; ++tab) {
      const std::string name = u.FocusedControl("tr_edit_list");
      if (tab > 0 && name == "satellite") break;
      // A group is reached at its checked button.
      visited.push_back(name.rfind("pol_", 0) == 0 ? "pol" : name.rfind("fec_", 0) == 0 ? "fec" : name);
      u.Key("Tab");
    }
    EXPECT_EQ(u.FocusedControl("tr_edit_list"), "satellite") << "round to the first combo";
    u.ClickNamed("cancel");
    u.WaitFor([&u] { return u.FindNamed("tr_edit_list") == nullptr; }, "the dialog closed by Cancel");
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"satellite", "frequency", "symbol_rate", "pol", "fec", "tsid", "nid",
                                               "onid", "ok", "cancel"}));
  EXPECT_FALSE(f_.doc()->IsModified());
}

// An E/W character the code page cannot hold, refused after a click on OK
// (which took the keyboard to the button): the keyboard is back in the E/W
// field, where the next key replaces the character.
TEST_F(DialogRoadsInput, AfterARefusedEastWestCharacterTheKeyboardIsBackInItsField) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", "Astra"}));
    ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("sat_edit") != nullptr; }, "the satellite dialog"));
    ASSERT_TRUE(u.GiveKeyboardTo("sat_edit"));
    // From the degree field, Tab reaches the E/W field as a user does.
    u.ClickNamed("degree");
    u.Key("Tab");
    ASSERT_EQ(u.FocusedControl("sat_edit"), "east_west");
    u.Key("ctrl+a");
    u.Type("\u0141");
    u.ClickNamed("ok");
    ASSERT_TRUE(u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the refusal"));
    u.Settle();
    EXPECT_NE(u.FindNamed("sat_edit"), nullptr) << "the dialog stays open";
    EXPECT_EQ(u.FocusedControl("sat_edit"), "east_west");
    u.ClickNamed("cancel");
    u.WaitFor([&u] { return u.FindNamed("sat_edit") == nullptr; }, "the dialog closed by Cancel");
  });
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "The receiver cannot store these characters: \u0141");
  EXPECT_FALSE(f_.doc()->IsModified());
}

// A triple click on a closed branch is one double click and one click: the
// branch opens and stays open. A long double-click time keeps all three
// presses within one count however slow the machine.
TEST_F(DialogRoadsInput, ATripleClickOnABranchOpensItOnce) {
  RunAsUser([&](User& u) {
    // Clear of the slow hand's count: no click of an earlier test lies
    // within its time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    const ui_test::DoubleClickTime slow_hand(u, 1500);
    for (const char* root : {"Providers", "Satellites"}) {
      SCOPED_TRACE(root);
      const wxTreeItemId item = u.OnUi([this, root] {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree_->GetFirstChild(tree_->GetRootItem(), cookie); i.IsOk();
             i = tree_->GetNextChild(tree_->GetRootItem(), cookie)) {
          if (tree_->GetItemText(i) == root) return i;
        }
        return wxTreeItemId();
      });
      ASSERT_TRUE(item.IsOk());
      ASSERT_FALSE(u.OnUi([this, item] { return tree_->IsExpanded(item); })) << "closed at first";
      const wxPoint at = u.TreeItemPoint(tree_, {root});
      u.DoubleClick(at);
      u.Click(at);
      u.Settle();
      // Past the double-click time, so a branch that a late press would
      // close again has closed by then.
      std::this_thread::sleep_for(std::chrono::milliseconds(1600));
      u.Settle();
      EXPECT_TRUE(u.OnUi([this, item] { return tree_->IsExpanded(item); })) << "open after the triple click";
      // Closed again for the next root, by the keyboard, outside the count.
      u.Key("Left");
      u.WaitFor([&] { return !u.OnUi([this, item] { return tree_->IsExpanded(item); }); }, "the branch closed");
      std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    }
  });
  // The third click falls on the selected root, which starts a rename that
  // the root refuses (as a single click on it does), and nothing else.
  for (const auto& box : f_.messages.boxes) EXPECT_EQ(box.text, "You cannot change name of this tree element.");
}

// A file name whose byte 0xE4 is not UTF-8: its recent entry in the File
// menu shows U+FFFD in place of the byte, as the title does, and a click on
// it opens the file.
TEST(RecentEntryInput, ANameNotInTheFileNameEncodingShowsTheReplacementCharacter) {
  ui_test::SessionFixture f;
  const std::string path = ui_test::WriteDatabase(f.dir.file("J\xE4ger.qcf"), ui_test::SmallDatabase());
  ASSERT_TRUE(f.Start(path));
  const std::string shown = f.dir.file("J\uFFFDger.qcf");
  RunAsUser([&](User& u) {
    u.ChooseMenu(f.frame(), "File", "1 " + shown);
    u.Settle();
    EXPECT_EQ(u.OnUi([&] { return f.frame()->GetTitle().utf8_string(); }), "J\uFFFDger.qcf - Orvel Edit");
  });
  EXPECT_TRUE(f.messages.boxes.empty()) << ::testing::PrintToString(f.messages.texts());
}

}  // namespace
