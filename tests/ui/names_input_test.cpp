// Names beyond ASCII through the real window and X input: every byte of a
// name shows as its Windows-1252 character in the rows, the tree, the tips
// and the dialogs' fields, comes back byte for byte from an OK that changed
// nothing, and a typed character the code page cannot hold is refused.
#include <gtest/gtest.h>

#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Texts = std::vector<std::string>;

// The names hold the bytes 0x80, 0x81 (undefined in the code page), 0x8A,
// 0xB0, 0xE9 and 0xFF:
//   satellites "Sat 19.2\xB0E" (id 1: 10744, 11836), "Caf\xE9 Sat\xFF" (id 2:
//   10992) at 190,0 degrees, beyond 180 as a receiver's database may hold;
//   providers "\x80uro \x81\x8A", "Nord", "Caf\xE9";
//   TV 0 "\x8Aport \xE9\xFF" (provider 0, 10744), 1 "Caf\xE9 \x80\x81"
//   (Nord, 11836), 2 "Drei" (Caf\xE9, 10992); radio 3 "Radio \xB0" (Nord,
//   10744).
fixture::BlockBuilder NamesDatabase() {
  fixture::BlockBuilder b(0x2001100A);
  b.add_sat({1, 192, "Sat 19.2\xB0" "E"});
  b.add_sat({2, 1900, "Caf\xE9 Sat\xFF"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_transponder({1, 0, 1, 3, 2, 1, 1, 11836, 27500});
  b.add_transponder({2, 0, 2, 0, 3, 2, 2, 10992, 27500});
  b.add_provider("\x80uro \x81\x8A");
  b.add_provider("Nord");
  b.add_provider("Caf\xE9");
  b.add_tv({101, 0, 0, 0, 0, 0, 0, "\x8Aport \xE9\xFF"});
  b.add_tv({102, 1, 1, 0, 0, 0, 0, "Caf\xE9 \x80\x81"});
  b.add_tv({103, 2, 2, 0, 0, 0, 0, "Drei"});
  b.add_radio({104, 1, 0, 0, 0, 0, 0, "Radio \xB0"});
  b.set_fav(0, {0, 1}, {3});
  return b;
}

// The same names as the window shows them (UTF-8).
constexpr const char* kSat0 = "Sat 19.2\u00B0E";
constexpr const char* kSat1 = "Caf\u00E9 Sat\u00FF";
constexpr const char* kProvider0 = "\u20ACuro \u0081\u0160";
constexpr const char* kProvider2 = "Caf\u00E9";
constexpr const char* kProgram0 = "\u0160port \u00E9\u00FF";
constexpr const char* kProgram1 = "Caf\u00E9 \u20AC\u0081";
constexpr const char* kRadio = "Radio \u00B0";
// Typed: two of its characters have no byte in the code page.
constexpr const char* kPolish = "TVP \u0141\u00F3d\u017A";
constexpr const char* kPolishRefusal = "The receiver cannot store these characters: \u0141 \u017A";

// Gives each of the keysyms a key of its own, as a keyboard layout that has
// these letters does. xdotool then types them with those keys; without them
// it maps a spare key for each letter just before pressing it, and GTK may
// read the press before it has read the new mapping, losing the letter.
void AddKeysFor(const std::vector<KeySym>& keysyms) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(display, &min, &max);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per);
  std::size_t next = 0;
  for (int k = max; k >= min && next < keysyms.size(); --k) {
    bool empty = true;
    for (int j = 0; j < per; ++j) empty = empty && map[(k - min) * per + j] == NoSymbol;
    if (!empty) continue;
    KeySym both[2] = {keysyms[next], keysyms[next]};
    XChangeKeyboardMapping(display, k, 2, both, 1);
    ++next;
  }
  XFree(map);
  XSync(display, False);
  XCloseDisplay(display);
  EXPECT_EQ(next, keysyms.size()) << "spare keys";
}

class NamesInput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("names.qcf"), NamesDatabase());
    // The file as the editor saves it when nothing changed, so that a save
    // of an untouched database leaves it byte for byte.
    CStbDatabase db;
    ASSERT_EQ(db.Load(path_), 0);
    ASSERT_EQ(db.Save(path_), 0);
    original_ = ui_test::ReadBytes(path_);
    ASSERT_TRUE(f_.Start(path_));
    AddKeysFor({XStringToKeysym("Lstroke"), XStringToKeysym("oacute"), XStringToKeysym("zacute"),
                XStringToKeysym("eacute")});
    tree_ = f_.frame()->left_view()->tree();
    list_ = f_.frame()->GetRightPane()->list();
  }

  // The texts of the children of the item at the path, as the tree shows them.
  Texts Children(User& u, const std::string& root) {
    return u.OnUi([&] {
      Texts texts;
      wxTreeItemIdValue cookie;
      wxTreeItemId item;
      for (wxTreeItemId c = tree_->GetFirstChild(tree_->GetRootItem(), cookie); c.IsOk();
           c = tree_->GetNextChild(tree_->GetRootItem(), cookie)) {
        if (tree_->GetItemText(c).utf8_string() == root) item = c;
      }
      for (wxTreeItemId c = tree_->GetFirstChild(item, cookie); c.IsOk(); c = tree_->GetNextChild(item, cookie))
        texts.push_back(tree_->GetItemText(c).utf8_string());
      return texts;
    });
  }
  // A column's texts as the list control shows them.
  Texts Column(User& u, int column) {
    return u.OnUi([&] {
      Texts texts;
      for (long r = 0; r < list_->GetItemCount(); ++r) texts.push_back(list_->GetItemText(r, column).utf8_string());
      return texts;
    });
  }
  // What a named field of a dialog shows.
  static std::string Value(User& u, const std::string& name) {
    return u.OnUi([&u, &name] {
      wxWindow* w = u.FindNamed(name);
      if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->GetValue().utf8_string();
      if (auto* combo = dynamic_cast<wxComboCtrl*>(w)) return combo->GetValue().utf8_string();
      if (auto* box = dynamic_cast<wxComboBox*>(w)) return box->GetValue().utf8_string();
      return std::string("<no control ") + name + ">";
    });
  }
  static void WaitOpen(User& u, const std::string& dialog) {
    u.WaitFor([&] { return u.FindNamed(dialog) != nullptr; }, dialog + " open");
  }
  static void Close(User& u, const std::string& dialog, const std::string& button) {
    u.ClickNamed(button);
    u.WaitFor([&] { return u.FindNamed(dialog) == nullptr; }, dialog + " closed");
  }
  static void Fill(User& u, const std::string& name, const std::string& text) {
    u.ClickNamed(name);
    u.Key("ctrl+a");
    u.Type(text);
  }
  // F2 on the tree item, the text typed over the label (none: left as it
  // is), then Return.
  void RenameInTree(User& u, const Texts& path, const char* typed) {
    u.ClickTreeItem(tree_, path);
    u.Key("F2");
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the label edit");
    if (typed != nullptr) {
      u.Key("ctrl+a");
      u.Type(typed);
    }
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");
  }
  void Save(User& u) {
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
    u.Settle();
  }

  ui_test::SessionFixture f_;
  std::string path_;
  std::vector<std::uint8_t> original_;
  wxTreeCtrl* tree_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

TEST_F(NamesInput, NamesShowTheirCharactersAndOksThatChangeNothingLeaveTheFileByteExact) {
  RunAsUser([&](User& u) {
    EXPECT_EQ(Column(u, COL_NAME), (Texts{kProgram0, kProgram1, "Drei", kRadio}));
    EXPECT_EQ(Column(u, COL_PROVIDER), (Texts{kProvider0, "Nord", kProvider2, "Nord"}));
    EXPECT_EQ(Column(u, COL_SATELLITE), (Texts{kSat0, kSat0, kSat1, kSat0}));
    EXPECT_EQ(Children(u, "Providers"), (Texts{kProvider0, "Nord", kProvider2}));
    EXPECT_EQ(Children(u, "Satellites"), (Texts{kSat0, kSat1}));

    // The satellite's tip: its position with the code page's degree sign.
    u.MoveTo(u.TreeItemPoint(tree_, {"Providers"}));
    u.MoveTo(u.TreeItemPoint(tree_, {"Satellites", kSat0}));
    u.WaitFor([&] { return tree_->GetToolTipText().utf8_string().rfind("Degree: 19,2\u00B0 E, ", 0) == 0; },
              "the satellite's tip");

    // The channel dialog on the first row, OK without a change.
    u.ClickListRow(list_, 0);
    u.Key("Return");
    WaitOpen(u, "channel_edit");
    EXPECT_EQ(Value(u, "name"), kProgram0);
    EXPECT_EQ(Value(u, "provider"), kProvider0);
    EXPECT_EQ(Value(u, "satellite"), kSat0);
    Close(u, "channel_edit", "ok");
    EXPECT_EQ(Column(u, COL_NAME), (Texts{kProgram0, kProgram1, "Drei", kRadio}));

    // The satellite dialog and the transponder dialog of the satellite.
    u.ClickTreeItem(tree_, {"Satellites", kSat0});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", kSat0}));
    WaitOpen(u, "sat_edit");
    EXPECT_EQ(Value(u, "name"), kSat0);
    Close(u, "sat_edit", "ok");
    u.ClickTreeItem(tree_, {"Satellites", kSat0, "10744"}, 3);
    u.ChoosePopupItem("Edit");
    WaitOpen(u, "tr_edit");
    EXPECT_EQ(Value(u, "satellite"), kSat0);
    Close(u, "tr_edit", "ok");

    // Renames in the tree ended with Return, the edit field showing the name.
    u.ClickTreeItem(tree_, {"Providers", kProvider0});
    u.Key("F2");
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the label edit");
    EXPECT_EQ(u.OnUi([&] { return tree_->GetEditControl()->GetValue().utf8_string(); }), kProvider0);
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");
    RenameInTree(u, {"Satellites", kSat1}, nullptr);
    EXPECT_EQ(Children(u, "Providers"), (Texts{kProvider0, "Nord", kProvider2}));
    EXPECT_EQ(Children(u, "Satellites"), (Texts{kSat0, kSat1}));
    EXPECT_EQ(Column(u, COL_SATELLITE), (Texts{kSat1})) << "the list follows the satellite by its name";

    EXPECT_TRUE(u.OnUi([&] { return f_.doc()->IsModified(); })) << "the dialogs' OKs wrote their rows";
    Save(u);
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
  EXPECT_EQ(ui_test::ReadBytes(path_), original_);
}

TEST_F(NamesInput, CharactersTheCodePageCannotHoldAreRefusedAndNothingIsStored) {
  RunAsUser([&](User& u) {
    // The program's name and its provider, each in a dialog of its own.
    for (const char* field : {"name", "provider"}) {
      SCOPED_TRACE(field);
      const std::size_t boxes = f_.messages.boxes.size();
      u.ClickListRow(list_, 1);
      u.Key("Return");
      WaitOpen(u, "channel_edit");
      Fill(u, field, kPolish);
      u.ClickNamed("ok");
      u.WaitFor([&] { return f_.messages.boxes.size() > boxes; }, "the refusal");
      u.Settle();
      EXPECT_NE(u.FindNamed("channel_edit"), nullptr) << "the dialog stays open";
      EXPECT_EQ(Value(u, field), kPolish) << "the text stays as typed";
      EXPECT_EQ(u.FocusedControl("channel_edit"), field);
      Close(u, "channel_edit", "cancel");
    }

    u.ClickTreeItem(tree_, {"Satellites", kSat1});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", kSat1}));
    WaitOpen(u, "sat_edit");
    Fill(u, "name", kPolish);
    const std::size_t boxes = f_.messages.boxes.size();
    u.ClickNamed("ok");
    u.WaitFor([&] { return f_.messages.boxes.size() > boxes; }, "the refusal");
    u.Settle();
    EXPECT_NE(u.FindNamed("sat_edit"), nullptr) << "the dialog stays open";
    EXPECT_EQ(Value(u, "name"), kPolish);
    EXPECT_EQ(u.FocusedControl("sat_edit"), "name");
    Close(u, "sat_edit", "cancel");

    RenameInTree(u, {"Providers", "Nord"}, kPolish);
    RenameInTree(u, {"Satellites", kSat1}, kPolish);
    EXPECT_EQ(Children(u, "Providers"), (Texts{kProvider0, "Nord", kProvider2}));
    EXPECT_EQ(Children(u, "Satellites"), (Texts{kSat0, kSat1}));
    u.ClickTreeItem(tree_, {"Satellites"});
    EXPECT_EQ(Column(u, COL_NAME), (Texts{kProgram0, kProgram1, "Drei", kRadio}));
    EXPECT_EQ(Column(u, COL_PROVIDER), (Texts{kProvider0, "Nord", kProvider2, "Nord"}));
    u.Key("ctrl+s");
    u.Settle();
  });
  ASSERT_EQ(f_.messages.boxes.size(), 5u);
  for (const auto& box : f_.messages.boxes) EXPECT_EQ(box.text, kPolishRefusal);
  EXPECT_EQ(ui_test::ReadBytes(path_), original_);
}

// The satellite dialog's E/W field holds one character of the code page,
// stored as its byte and shown as that character in the tip; one the code
// page cannot hold is refused as in a name. An OK that changes nothing on a
// satellite beyond 180 degrees leaves the file as it was.
TEST_F(NamesInput, TheEastWestFieldIsACodePageCharacterAndAnUntouchedFarSatelliteIsKept) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", kSat1});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", kSat1}));
    WaitOpen(u, "sat_edit");
    EXPECT_EQ(Value(u, "degree"), "190,0");
    Close(u, "sat_edit", "ok");
    Save(u);
    EXPECT_EQ(ui_test::ReadBytes(path_), original_) << "the untouched OK changed the file";

    u.ClickTreeItem(tree_, {"Satellites", kSat0});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", kSat0}));
    WaitOpen(u, "sat_edit");
    EXPECT_EQ(Value(u, "east_west"), "E");
    // From the degree field, Tab reaches the E/W field as a user does.
    u.ClickNamed("degree");
    u.Key("Tab");
    ASSERT_EQ(u.FocusedControl("sat_edit"), "east_west");
    u.Key("ctrl+a");
    u.Type("\u0141");
    u.Key("Return");
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the refusal");
    u.Settle();
    EXPECT_NE(u.FindNamed("sat_edit"), nullptr) << "the dialog stays open";
    EXPECT_EQ(Value(u, "east_west"), "\u0141") << "the text stays as typed";
    EXPECT_EQ(u.FocusedControl("sat_edit"), "east_west");
    // The keyboard is still in the field: the next character is taken.
    u.Key("ctrl+a");
    u.Type("\u00E9");
    u.Key("Return");
    u.WaitFor([&] { return u.FindNamed("sat_edit") == nullptr; }, "sat_edit closed");

    u.MoveTo(u.TreeItemPoint(tree_, {"Providers"}));
    u.MoveTo(u.TreeItemPoint(tree_, {"Satellites", kSat0}));
    u.WaitFor([&] { return tree_->GetToolTipText().utf8_string().rfind("Degree: 19,2\u00B0 \u00E9, ", 0) == 0; },
              "the tip with the stored character");
    Save(u);
  });
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "The receiver cannot store these characters: \u0141");
  // The first satellite record's byte +31 (of 36) holds east or west.
  const std::vector<std::uint8_t> saved = ui_test::ReadBytes(path_);
  const std::size_t at = fixture::kHeaderSize + NamesDatabase().offsets().sats + 0x1F;
  ASSERT_GT(saved.size(), at);
  EXPECT_EQ(saved[at], 0xE9) << "the code page's byte of the typed character";
  // Nothing else of the satellite changed.
  CStbDatabase before, after;
  ASSERT_EQ(before.Load(ui_test::WriteDatabase(f_.dir.file("before.qcf"), NamesDatabase())), 0);
  ASSERT_EQ(after.Load(path_), 0);
  db::table_record was, now;
  ASSERT_EQ(before.GetRecord(db::TBL_SAT, 0, was), 0);
  ASSERT_EQ(after.GetRecord(db::TBL_SAT, 0, now), 0);
  was.slot[db::sat_slot::east_west] = now.slot[db::sat_slot::east_west];
  EXPECT_EQ(now.slot, was.slot);
  EXPECT_EQ(now.name, was.name);
}

TEST_F(NamesInput, TheTransponderDeleteQuestionQuotesTheSatellitesNameWhole) {
  f_.UseRealDialogs();
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", kSat0, "11836"}, 3);
    u.ChoosePopupItem("Delete");
    WaitOpen(u, "tr_delete");
    u.ClickNamed("ok");
    u.WaitFor([] { return ui_test::ShownMessageBox() ==
                          "Do you realy want to delete transponder 11836 (MHz)\nfrom satellite: Sat 19.2\u00B0E"; },
              "the question with its whole text");
    u.Settle();
    u.Key("Escape");  // no: nothing is deleted
    u.WaitFor([&] { return u.FindNamed("tr_delete") == nullptr && ui_test::ShownMessageBox().empty(); },
              "the question answered");
    EXPECT_EQ(u.OnUi([] { return g_database.FindTransponder(1, 11836); }), 1);
  });
}

// File names beyond ASCII: a UTF-8 one ("J\u00E4ger.qcf") shows in the title
// and the recent-file list and is saved into; one that is not UTF-8 (the
// Latin-1 byte 0xE4) still opens and is saved into.
TEST(NamePathsInput, FileNamesBeyondAsciiOpenShowAndSave) {
  for (const std::string& file : {std::string("J\u00E4ger.qcf"), std::string("J\xE4ger.qcf")}) {
    SCOPED_TRACE(file);
    const bool utf8 = file != "J\xE4ger.qcf";
    ui_test::SessionFixture f;
    const std::string path = ui_test::WriteDatabase(f.dir.file(file), NamesDatabase());
    ASSERT_TRUE(f.Start(path));
    MainFrame* frame = f.frame();
    wxListCtrl* list = frame->GetRightPane()->list();
    RunAsUser([&](User& u) {
      EXPECT_EQ(u.OnUi([&] { return list->GetItemCount(); }), 4);
      if (utf8) {
        EXPECT_EQ(u.OnUi([&] { return frame->GetTitle().utf8_string(); }), file + " - Orvel Edit");
        u.ChooseMenu(frame, "File", "1 " + path);
      }
      // An edit, then Ctrl+S into the same file.
      u.ClickListRow(list, 2);
      u.Key("Return");
      u.WaitFor([&] { return u.FindNamed("channel_edit") != nullptr; }, "the channel dialog");
      u.ClickNamed("name");
      u.Key("ctrl+a");
      u.Type("Vier");
      u.ClickNamed("ok");
      u.WaitFor([&] { return u.FindNamed("channel_edit") == nullptr; }, "the dialog closed");
      u.Key("ctrl+s");
      u.WaitFor([&] { return !f.doc()->IsModified(); }, "the save");
    });
    EXPECT_EQ(ui_test::SavedProgramNames(path), (Texts{"\x8Aport \xE9\xFF", "Caf\xE9 \x80\x81", "Vier", "Radio \xB0"}));
    EXPECT_TRUE(f.messages.boxes.empty());
  }
}

}  // namespace
