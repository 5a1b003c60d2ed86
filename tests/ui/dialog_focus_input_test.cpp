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

}  // namespace
