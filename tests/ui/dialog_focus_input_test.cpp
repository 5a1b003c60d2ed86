// Every dialog of the editor opened as a user opens it, then given the
// keyboard as a window manager gives it to a new window: the keyboard is in
// the dialog's first field, and what the user types at once replaces that
// field's text. All through the X server.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/listctrl.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>

#include <functional>
#include <string>
#include <vector>

#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/dialog_tr_edit.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_edit_model.h"
#include "ui_logic/tr_edit_form.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;

class DialogFocusInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f_.Start(ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase())));
    frame_ = f_.frame();
  }

  // What a field shows: its text; for a check box "ticked" or "clear"; for
  // a radio button of a group the name of the group's checked button.
  static std::string Shown(User& u, const std::string& name) {
    return u.OnUi([&u, &name]() -> std::string {
      wxWindow* w = u.FindNamed(name);
      if (auto* entry = dynamic_cast<wxTextEntry*>(w)) return entry->GetValue().utf8_string();
      if (auto* check = dynamic_cast<wxCheckBox*>(w)) return check->GetValue() ? "ticked" : "clear";
      if (dynamic_cast<wxRadioButton*>(w) != nullptr) {
        for (wxWindow* sibling : w->GetParent()->GetChildren()) {
          auto* radio = dynamic_cast<wxRadioButton*>(sibling);
          if (radio != nullptr && radio->GetValue()) return radio->GetName().utf8_string();
        }
      }
      return "<no field " + name + ">";
    });
  }

  ui_test::SessionFixture f_;
  MainFrame* frame_ = nullptr;
};

TEST_F(DialogFocusInput, EveryDialogOpensWithTheKeyboardInItsFirstField) {
  struct Case {
    const char* what;
    std::function<void(User&)> open;
    const char* dialog;  // the dialog's name
    const char* field;   // the control that has the keyboard
    const char* typed;   // text typed at once, or nullptr
    const char* keys;    // else keys pressed at once
    const char* shown;   // what the field then shows
  };
  wxListCtrl* list = frame_->GetRightPane()->list();
  wxTreeCtrl* tree = frame_->left_view()->tree();
  const Case cases[] = {
      {"channel edit, Enter on a row",
       [list](User& u) {
         u.ClickListRow(list, 2);
         u.Key("Return");
       },
       "channel_edit", "name", "Neue Drei", nullptr, "Neue Drei"},
      {"channel add, from the row's menu",
       [list](User& u) {
         u.ClickListRow(list, 0, 3);
         u.WaitFor([&u] { return !u.PopupItems().empty(); }, "the context menu");
         u.ChoosePopupItem("Add");
       },
       "channel_edit", "name", "Neu", nullptr, "Neu"},
      {"satellite, double click",
       [tree](User& u) { u.DoubleClick(u.TreeItemPoint(tree, {"Satellites", "Astra"})); },
       "sat_edit", "name", "Sirius 5E", nullptr, "Sirius 5E"},
      {"transponder edit, from the tree",
       [tree](User& u) {
         u.ClickTreeItem(tree, {"Satellites", "Astra", "10744"}, 3);
         u.ChoosePopupItem("Edit");
       },
       "tr_edit", "frequency", "12000", nullptr, "12000"},
      {"transponder add, from the tree",
       [tree](User& u) {
         u.ClickTreeItem(tree, {"Satellites", "Lonely", "Empty"}, 3);
         u.ChoosePopupItem("Add");
       },
       "tr_edit", "frequency", "12500", nullptr, "12500"},
      {"transponder delete, from the tree",
       [tree](User& u) {
         u.ClickTreeItem(tree, {"Satellites", "Astra", "11836"}, 3);
         u.ChoosePopupItem("Delete");
       },
       "tr_delete", "transponders", "118", nullptr, "118"},
      {"port settings, an arrow moves to the next port",
       [this](User& u) { u.ChooseMenu(frame_, "Settings", "Port"); }, "port", "COM1", nullptr, "Down", "COM2"},
      {"options, the space bar ticks the box",
       [this](User& u) { u.ChooseMenu(frame_, "Settings", "Options"); }, "options", "open_last", nullptr, "space",
       "ticked"},
      // No command of the editor opens the channel list's transponder
      // dialog; it is opened here as its handler would open it.
      {"the list's transponder edit, an arrow chooses the next satellite",
       [this](User&) { wxTheApp->CallAfter([this] { ShowTrEditListDialog(frame_, 0, TR_EDIT); }); },
       "tr_edit_list", "satellite", nullptr, "Down", "Hot Bird"},
  };
  RunAsUser([&](User& u) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.open(u);
      if (!u.WaitFor([&u, &c] { return u.FindNamed(c.dialog) != nullptr; }, c.dialog)) continue;
      ASSERT_TRUE(u.GiveKeyboardTo(c.dialog));
      EXPECT_EQ(u.FocusedControl(c.dialog), c.field);
      if (c.typed != nullptr) u.Type(c.typed);
      if (c.keys != nullptr) u.Key(c.keys);
      EXPECT_EQ(Shown(u, c.field), c.shown) << "what the user typed reached the first field";
      u.ClickNamed("cancel");
      u.WaitFor([&u, &c] { return u.FindNamed(c.dialog) == nullptr; }, std::string(c.dialog) + " closed");
    }
  });
  EXPECT_FALSE(f_.doc()->IsModified()) << "every dialog was cancelled";
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(DialogFocusInput, TextTypedIntoTheTransponderDeleteComboLeavesTheChosenTransponder) {
  f_.messages.Answer(platform::IDYES);
  wxTreeCtrl* tree = frame_->left_view()->tree();
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree, {"Satellites", "Astra", "10744"}, 3);
    u.ChoosePopupItem("Delete");
    u.WaitFor([&u] { return u.FindNamed("tr_delete") != nullptr; }, "the delete dialog");
    ASSERT_TRUE(u.GiveKeyboardTo("tr_delete"));
    // The other transponder's frequency, typed over the chosen one's.
    u.Type("11836");
    EXPECT_EQ(Shown(u, "transponders"), "11836");
    u.ClickNamed("ok");
    u.WaitFor([&u] { return u.FindNamed("tr_delete") == nullptr; }, "the dialog closed");
  });
  EXPECT_EQ(f_.messages.texts(),
            std::vector<std::string>{"Do you realy want to delete transponder 10744 (MHz)\nfrom satellite: Astra"});
  EXPECT_EQ(g_database.FindTransponder(1, 10744), -1);
  EXPECT_GE(g_database.FindTransponder(1, 11836), 0);
}

// Tab goes through the tree's transponder dialog as its template lists the
// controls: the edits, the two radio groups, then OK, Cancel and Restore.
// Each edit gets a number of its own as the Tab reaches it, and the saved
// transponder shows which field took which.
TEST_F(DialogFocusInput, TabGoesThroughTheTransponderDialogInTheTemplatesOrder) {
  const std::string path = f_.dir.file("small.qcf");
  wxTreeCtrl* tree = frame_->left_view()->tree();
  struct Edit {
    const char* name;
    const char* typed;
    int slot;
  };
  const Edit edits[] = {
      {"frequency", "11111", db::ts_slot::frequency}, {"symbol_rate", "22222", db::ts_slot::symbol_rate},
      {"nid", "333", db::ts_slot::nid},                {"tsid", "444", db::ts_slot::tsid},
      {"onid", "555", db::ts_slot::onid},
  };
  std::vector<std::string> visited;
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree, {"Satellites", "Astra", "10744"}, 3);
    u.ChoosePopupItem("Edit");
    ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("tr_edit") != nullptr; }, "the transponder dialog"));
    ASSERT_TRUE(u.GiveKeyboardTo("tr_edit"));
    for (const Edit& e : edits) {
      visited.push_back(u.FocusedControl("tr_edit"));
      u.Key("ctrl+a");
      u.Type(e.typed);
      u.Key("Tab");
    }
    // The groups and the buttons, until the keyboard is back in the first edit.
    for (int tab = 0; tab < 8; ++tab) {
      const std::string name = u.FocusedControl("tr_edit");
      if (name == "frequency") break;
      // A group is reached at its checked button.
      visited.push_back(name.rfind("pol_", 0) == 0 ? "pol" : name.rfind("fec_", 0) == 0 ? "fec" : name);
      u.Key("Tab");
    }
    EXPECT_EQ(u.FocusedControl("tr_edit"), "frequency") << "round to the first edit";
    u.Key("Return");
    ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("tr_edit") == nullptr; }, "the dialog closed by OK"));
    u.Key("ctrl+s");
    u.WaitFor([this] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"frequency", "symbol_rate", "nid", "tsid", "onid", "pol", "fec", "ok",
                                               "cancel", "restore"}));
  CStbDatabase saved;
  ASSERT_EQ(saved.Load(path), 0);
  const int row = saved.FindTransponder(1, 11111);
  ASSERT_GE(row, 0) << "the typed frequency was stored";
  db::table_record ts;
  ASSERT_EQ(saved.GetRecord(db::TBL_TS, static_cast<std::uint32_t>(row), ts), 0);
  for (const Edit& e : edits) {
    EXPECT_EQ(ts.slot[static_cast<std::size_t>(e.slot)], std::stoul(e.typed)) << e.name;
  }
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// A refusal that the channel dialog raises stands over the dialog, and once
// it is answered the dialog is on top again and takes the next keys, with a
// window manager and without one.
TEST_F(DialogFocusInput, AfterARefusalBoxTheDialogThatRaisedItTakesTheKeys) {
  f_.UseRealDialogs();
  wxListCtrl* list = frame_->GetRightPane()->list();
  RunAsUser([&](User& u) {
    u.ClickListRow(list, 0);
    u.Key("Return");
    ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("channel_edit") != nullptr; }, "the channel dialog"));
    ASSERT_TRUE(u.GiveKeyboardTo("channel_edit"));
    u.ClickNamed("scpc");
    u.ClickNamed("ok");
    ASSERT_TRUE(u.WaitFor([] { return ui_test::ShownMessageBox() == kVideoPidText; }, "the PID refusal"));
    u.Settle();
    u.Key("Return");
    ASSERT_TRUE(u.WaitFor([] { return ui_test::ShownMessageBox().empty(); }, "the box answered"));
    EXPECT_NE(u.FindNamed("channel_edit"), nullptr) << "the refusal keeps the dialog open";
    EXPECT_TRUE(u.WaitFor([&u] { return u.KeyboardInWindow("channel_edit"); }, "the keyboard back in the dialog", 5000));
    u.Key("Escape");
    EXPECT_TRUE(u.WaitFor([&u] { return u.FindNamed("channel_edit") == nullptr; }, "Escape closed the dialog", 5000));
  });
  EXPECT_FALSE(f_.doc()->IsModified());
}

// A dialog opened from a context menu keeps the keyboard after its refusal
// box as one opened by a key does: once the box is answered, the keys the
// user types go to the dialog's field, not to the main window below it.
TEST_F(DialogFocusInput, ADialogFromAContextMenuTakesTheKeysAfterItsRefusalBox) {
  f_.UseRealDialogs();
  wxListCtrl* list = frame_->GetRightPane()->list();
  wxTreeCtrl* tree = frame_->left_view()->tree();
  struct Case {
    const char* what;
    std::function<void(User&)> open;
    const char* dialog;
    const char* field;    // the field given a refused value
    const char* refused;  // that value
    const char* box;      // the start of the refusal's text
  };
  const Case cases[] = {
      {"the transponder dialog from the tree's menu",
       [tree](User& u) {
         u.ClickTreeItem(tree, {"Satellites", "Astra", "10744"}, 3);
         u.ChoosePopupItem("Edit");
       },
       "tr_edit", "frequency", "1", "Unknown Frequency value: 1!"},
      {"the channel dialog from the list's menu",
       [list](User& u) {
         u.ClickListRow(list, 0, 3);
         u.ChoosePopupItem("Edit");
       },
       "channel_edit", "service_id", "99999", "Service ID error!"},
  };
  RunAsUser([&](User& u) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.open(u);
      ASSERT_TRUE(u.WaitFor([&u, &c] { return u.FindNamed(c.dialog) != nullptr; }, c.dialog));
      ASSERT_TRUE(u.GiveKeyboardTo(c.dialog));
      u.ClickNamed(c.field);
      u.Key("ctrl+a");
      u.Type(c.refused);
      u.Key("Return");
      ASSERT_TRUE(u.WaitFor([&c] { return ui_test::ShownMessageBox().rfind(c.box, 0) == 0; }, "the refusal"));
      // The box belongs to the dialog that raised it, not to the main window.
      const std::string title = u.OnUi([&u, &c] { return u.FindNamed(c.dialog)->GetLabel().utf8_string(); });
      EXPECT_EQ(u.OnUi([] { return ui_test::ShownMessageBoxOwner(); }), title);
      u.Settle();
      u.Key("Return");
      ASSERT_TRUE(u.WaitFor([] { return ui_test::ShownMessageBox().empty(); }, "the box answered"));
      EXPECT_TRUE(u.WaitFor([&u, &c] { return u.KeyboardInWindow(c.dialog); }, "the keyboard back in the dialog", 5000));
      EXPECT_EQ(u.FocusedControl(c.dialog), c.field);
      // The field takes the keyboard back with its text selected, as GTK
      // gives an edit the keyboard: what is typed replaces the refused value.
      u.Type("234");
      EXPECT_EQ(Shown(u, c.field), "234") << "the keys typed after the box reached the refused field";
      u.ClickNamed("cancel");
      ASSERT_TRUE(u.WaitFor([&u, &c] { return u.FindNamed(c.dialog) == nullptr; }, "the dialog closed"));
    }
  });
  EXPECT_FALSE(f_.doc()->IsModified()) << "every dialog was cancelled";
}

// When a dialog or the file dialog ends, the keyboard is back in the pane
// that had it, so that one F6 moves it to the other pane.
TEST_F(DialogFocusInput, AfterADialogEndsOneF6MovesTheKeyboardToTheOtherPane) {
  f_.UseRealDialogs();
  wxListCtrl* list = frame_->GetRightPane()->list();
  wxTreeCtrl* tree = frame_->left_view()->tree();
  struct Case {
    const char* what;
    std::function<void(User&)> open;  // leaves the keyboard in a pane, then opens
    std::function<bool(User&)> shown;
    const char* before;  // the pane with the keyboard before
    const char* after;   // and after one F6
  };
  const auto named = [](const char* name) { return [name](User& u) { return u.FindNamed(name) != nullptr; }; };
  const Case cases[] = {
      {"the satellite dialog from the tree",
       [tree](User& u) { u.DoubleClick(u.TreeItemPoint(tree, {"Satellites", "Astra"})); }, named("sat_edit"), "tree",
       "channels"},
      {"the channel dialog from the list",
       [list](User& u) {
         u.ClickListRow(list, 1);
         u.Key("Return");
       },
       named("channel_edit"), "channels", "tree"},
      {"the file dialog from the tree",
       [tree](User& u) {
         u.ClickTreeItem(tree, {"Providers", "Nord"});
         u.Key("ctrl+o");
       },
       [](User& u) { return u.OnUi([] { return ui_test::FileDialogShown(); }); }, "tree", "channels"},
  };
  RunAsUser([&](User& u) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.open(u);
      ASSERT_TRUE(u.WaitFor([&] { return c.shown(u); }, "the dialog"));
      u.Settle();
      u.Key("Escape");
      ASSERT_TRUE(u.WaitFor([&] { return !c.shown(u); }, "the dialog closed"));
      u.Settle();
      EXPECT_EQ(u.FocusedControl("tree"), c.before) << "back where it was";
      u.Key("F6");
      EXPECT_TRUE(u.WaitFor([&] { return u.FocusedControl("tree") == c.after; }, "one F6 moved the keyboard", 5000));
    }
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

}  // namespace
