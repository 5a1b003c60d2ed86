// The channel list's commands and the channel edit dialog driven as a user
// drives them: right clicks, the keyboard's menu keys, double clicks, Enter,
// typing into the dialog and its buttons, all through the X server.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_edit_model.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/window_text.h"
#include "tools/block_builder.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Rows = std::vector<std::string>;

class ChannelEditInput : public ::testing::Test {
 protected:
  // Writes SmallDatabase to small.qcf in the fixture's directory and starts the session on it. If
  // Start fails, the assertion ends SetUp early, and frame_, view_ and list_ stay null.
  void SetUp() override {
    ASSERT_TRUE(f_.Start(ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase())));
    frame_ = f_.frame();
    view_ = frame_->GetRightPane();
    list_ = view_->list();
  }

  // Reads the name column of every row inside u.OnUi, where the list control is read. The full
  // item text is taken, so a narrow column cannot cut the names; for example, after the Radio
  // filter this gives {"Radio A", "Radio B"}.
  std::vector<std::string> Names(User& u) {
    return u.OnUi([this] {
      std::vector<std::string> names;
      for (long r = 0; r < list_->GetItemCount(); ++r) names.push_back(view_->ItemText(static_cast<int>(r), COL_NAME));
      return names;
    });
  }
  // What a named control of the dialog shows.
  static std::string Value(User& u, const std::string& name) {
    // A text control is tried first, then the owner-drawn combo box. A missing control, or one of
    // another type, yields "<no control NAME>", so a wrong name shows up in the EXPECT message
    // instead of as a null dereference.
    return u.OnUi([&u, &name] {
      wxWindow* w = u.FindNamed(name);
      if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->GetValue().utf8_string();
      if (auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(w)) return combo->GetValue().utf8_string();
      return std::string("<no control ") + name + ">";
    });
  }
  // The dialog must exist under the name channel_edit and carry the expected label. The label is
  // how Edit is told from Add: waiting for "Add program" fails when the Edit dialog opened
  // instead.
  static bool WaitForDialog(User& u, const std::string& caption) {
    return u.WaitFor([&u, caption] {
      wxWindow* dialog = u.FindNamed("channel_edit");
      return dialog != nullptr && dialog->GetLabel() == caption;
    }, "the dialog " + caption);
  }
  // Waiting until channel_edit is gone means the next step sees the list after the dialog's effect
  // has been applied.
  static void CloseDialog(User& u, const std::string& button) {
    u.ClickNamed(button);
    u.WaitFor([&u] { return u.FindNamed("channel_edit") == nullptr; }, "the dialog closed");
  }
  // Whether the shown menu has the item, enabled and checked as given.
  static ::testing::AssertionResult HasItem(const std::vector<User::MenuItemState>& items, const std::string& text,
                                            bool enabled, bool checked = false) {
    // Only the first item with a matching text decides the result. A wrong state reports both
    // actual flags, and an absent item fails with "no item TEXT".
    for (const User::MenuItemState& item : items) {
      if (item.text != text) continue;
      if (item.enabled == enabled && item.checked == checked) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << text << ": enabled " << item.enabled << ", checked " << item.checked;
    }
    return ::testing::AssertionFailure() << "no item " << text;
  }
  static std::vector<User::MenuItemState> WaitForMenu(User& u) {
    std::vector<User::MenuItemState> items;
    // The popup counts as shown once it has any items, with 10000 passed to WaitFor. Settle and a
    // second read follow, so the enabled and checked states the test checks are the menu's settled
    // ones, not those of its first appearance.
    u.WaitFor([&] { return !(items = u.PopupItems()).empty(); }, "the context menu", 10000);
    u.Settle();
    return u.PopupItems();
  }

  // Opens the context menu's last item, the "View" pop-up, from the keyboard.
  static std::vector<User::MenuItemState> OpenViewSubmenu(User& u) {
    // With the context menu open, Up moves the highlight to the last item and Right opens its
    // submenu. The wait ends only once "TV / Radio" is among the shown items, so the returned
    // states are the submenu's, not the outer menu's.
    u.Key("Up");
    u.Key("Right");
    std::vector<User::MenuItemState> items;
    u.WaitFor([&] {
      items = u.PopupItems();
      return std::any_of(items.begin(), items.end(), [](const User::MenuItemState& i) { return i.text == "TV / Radio"; });
    }, "the View items");
    return items;
  }

  // The session fixture: its directory, running frame and document, and the message boxes the
  // program raised, which the tests count and read.
  ui_test::SessionFixture f_;
  // These non-owning pointers are filled in by SetUp.
  MainFrame* frame_ = nullptr;
  ZelmorixView* view_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

// Right-clicks row 2 and chooses Edit from the menu. It checks the dialog's fields against
// SmallDatabase's third program, then renames it to Vier. After OK, the row shows the new name,
// stays selected, marks the document modified and lights the OVR pane. Once RunAsUser returns,
// record 2 in g_database holds Vier and no message box was raised.
TEST_F(ChannelEditInput, ARightClickOnARowOpensTheMenuAndEditShowsTheRowsValues) {
  RunAsUser([&](User& u) {
    // The third argument is the mouse button; 3 is the right button.
    u.ClickListRow(list_, 2, 3);
    const std::vector<User::MenuItemState> menu = WaitForMenu(u);
    EXPECT_TRUE(HasItem(menu, "Edit", true));
    EXPECT_TRUE(HasItem(menu, "Add", true));
    EXPECT_TRUE(HasItem(menu, "View", true));
    u.ChoosePopupItem("Edit");
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    EXPECT_EQ(Value(u, "name"), "Drei");
    EXPECT_EQ(Value(u, "provider"), "Sued");
    EXPECT_EQ(Value(u, "transponder"), "10992");
    EXPECT_EQ(Value(u, "satellite"), "Hot Bird");
    EXPECT_EQ(Value(u, "service_id"), "103");
    EXPECT_EQ(Value(u, "video_pid"), "0");

    // A new name and OK: the row shows it, the document is modified.
    u.ClickNamed("name");
    // Ctrl+A selects the old text, so Type replaces "Drei" instead of adding to it.
    u.Key("ctrl+a");
    u.Type("Vier");
    CloseDialog(u, "ok");
    EXPECT_EQ(Names(u), (Rows{"Channel One", "Zwei", "Vier", "Radio A", "Radio B"}));
    EXPECT_TRUE(u.OnUi([this] { return f_.doc()->IsModified() && view_->IsRowSelected(2); }));
    // The status pane is updated after the dialog closes, so the test waits for it instead of
    // reading it once.
    u.WaitFor([this] { return frame_->GetStatusBar()->GetStatusText(PANE_OVR) == "OVR"; }, "the modified pane");
  });
  // Read directly from g_database after the UI run; GetRecord must return 0 for the record to be
  // valid.
  db::table_record rec;
  ASSERT_EQ(g_database.GetRecord(db::TBL_PROGRAM, 2, rec), 0);
  EXPECT_EQ(rec.name, "Vier");
  EXPECT_TRUE(f_.messages.boxes.empty());
}

// Opens the dialog on row 0 by a double click and on row 1 by Enter. A change typed and then
// cancelled must leave every name and the document's modified flag as they were.
TEST_F(ChannelEditInput, DoubleClickAndEnterOpenTheDialogAndCancelChangesNothing) {
  RunAsUser([&](User& u) {
    u.DoubleClick(u.ListRowPoint(list_, 0));
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    EXPECT_EQ(Value(u, "name"), "Channel One");
    u.ClickNamed("name");
    u.Type(" changed");
    CloseDialog(u, "cancel");

    // A plain click selects row 1, so Return acts on that row.
    u.ClickListRow(list_, 1);
    u.Key("Return");
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    // The stored name begins with a byte that the dialog strips. The save test below shows that
    // the byte is still there in the file.
    EXPECT_EQ(Value(u, "name"), "Zwei") << "the character-table byte stays hidden";
    EXPECT_EQ(Value(u, "provider"), "Kanal");
    CloseDialog(u, "cancel");
    EXPECT_EQ(Names(u), (Rows{"Channel One", "Zwei", "Drei", "Radio A", "Radio B"}));
    EXPECT_FALSE(u.OnUi([this] { return f_.doc()->IsModified(); }));
  });
}

// A right click 80 pixels below row 4 hits no row, and Add is disabled there. A right click on row
// 4 then enables Add again, so the disabled state does not outlast the click that caused it.
TEST_F(ChannelEditInput, ARightClickBelowTheLastRowDisablesAdd) {
  RunAsUser([&](User& u) {
    const wxPoint last = u.ListRowPoint(list_, 4);
    u.Click(last + wxPoint(0, 80), 3);
    EXPECT_TRUE(HasItem(WaitForMenu(u), "Add", false));
    u.Key("Escape");
    // Waiting for the menu to close keeps the next WaitForMenu from reading the old popup.
    u.WaitFor([&u] { return u.PopupItems().empty(); }, "the menu closed");
    u.ClickListRow(list_, 4, 3);
    EXPECT_TRUE(HasItem(WaitForMenu(u), "Add", true)) << "a click on a row enables it again";
    u.Key("Escape");
  });
}

// Hides the toolbar through the main menu, then switches the filter only through the context
// menu's View submenu. The check marks follow the current mode, starting at TV / Radio. At the
// end, the global g_viewFilter holds VF_TV | VF_PROGRAMS.
TEST_F(ChannelEditInput, TheMenusViewItemsSwitchTvAndRadioWithTheToolbarHidden) {
  RunAsUser([&](User& u) {
    u.ChooseMenu(frame_, "View", "Toolbar");
    u.WaitFor([this] { return !frame_->GetToolBar()->IsShown(); }, "the toolbar hidden");
    u.ClickListRow(list_, 0, 3);
    WaitForMenu(u);
    std::vector<User::MenuItemState> menu = OpenViewSubmenu(u);
    EXPECT_TRUE(HasItem(menu, "TV / Radio", true, true));
    EXPECT_TRUE(HasItem(menu, "TV", true, false));
    EXPECT_TRUE(HasItem(menu, "Radio", true, false));
    u.ChoosePopupItem("Radio");
    // After Radio, only programs 3 and 4 remain, so row 0 in the next right click is Radio A.
    u.WaitFor([&] { return Names(u) == Rows{"Radio A", "Radio B"}; }, "the radio programs");

    u.ClickListRow(list_, 0, 3);
    WaitForMenu(u);
    menu = OpenViewSubmenu(u);
    EXPECT_TRUE(HasItem(menu, "Radio", true, true));
    EXPECT_TRUE(HasItem(menu, "TV / Radio", true, false));
    u.ChoosePopupItem("TV");
    u.WaitFor([&] { return Names(u) == Rows{"Channel One", "Zwei", "Drei"}; }, "the TV programs");
  });
  EXPECT_EQ(g_viewFilter, static_cast<std::uint32_t>(VF_TV | VF_PROGRAMS));
}

// Row 4 is clicked first and row 1 is ctrl-clicked, so two rows are selected. Both Shift+F10 and
// the Menu key open the menu, and Edit opens Zwei: the first selected row in list order, not the
// one clicked last.
TEST_F(ChannelEditInput, ShiftF10OpensTheMenuAtTheFirstSelectedRowAndEditEditsIt) {
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 4);
    // Holding Ctrl during the click adds row 1 to the selection instead of replacing row 4.
    u.WithKeysDown({"ctrl"}, [&] { u.ClickListRow(list_, 1); });
    u.Key("shift+F10");
    EXPECT_TRUE(HasItem(WaitForMenu(u), "Edit", true));
    u.ChoosePopupItem("Edit");
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    EXPECT_EQ(Value(u, "name"), "Zwei");
    CloseDialog(u, "cancel");

    u.Key("Menu");
    WaitForMenu(u);
    u.ChoosePopupItem("Edit");
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    EXPECT_EQ(Value(u, "name"), "Zwei");
    CloseDialog(u, "cancel");
  });
}

// Right-clicks row 3 (Radio A) and chooses Add, which opens an empty dialog. It types the name Neu
// and a provider, Weit, that the table lacks. After OK, Neu sits at index 3, and the tree's
// Providers root gains a child named Weit.
TEST_F(ChannelEditInput, AddWithATypedProviderInsertsTheProgramAndTheTreeGainsTheProvider) {
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 3, 3);
    WaitForMenu(u);
    u.ChoosePopupItem("Add");
    ASSERT_TRUE(WaitForDialog(u, "Add program"));
    EXPECT_EQ(Value(u, "name"), "");
    EXPECT_EQ(Value(u, "provider"), "");
    u.ClickNamed("name");
    u.Type("Neu");
    u.ClickNamed("provider");
    u.Type("Weit");
    CloseDialog(u, "ok");
    EXPECT_EQ(Names(u), (Rows{"Channel One", "Zwei", "Drei", "Neu", "Radio A", "Radio B"}))
        << "a new program on a radio row is a radio program before it";
    EXPECT_TRUE(u.OnUi([this] {
      LeftView* tree = frame_->left_view();
      // FindChild gives an invalid id when no child has the text, so IsOk holds only if the tree
      // was rebuilt with the new provider.
      return tree->FindChild(tree->FindRoot("Providers"), "Weit").IsOk();
    }));
  });
}

// 99999999999 lies outside 0..65535, so OK raises a message box and the dialog stays open. After
// Cancel, program 0 keeps service id 101 and the document stays unmodified. Exactly one box was
// raised, with the checked text.
TEST_F(ChannelEditInput, ARefusedOkShowsItsMessageAndKeepsTheDialogOpen) {
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 0, 3);
    WaitForMenu(u);
    u.ChoosePopupItem("Edit");
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    u.ClickNamed("service_id");
    u.Key("ctrl+a");
    u.Type("99999999999");
    u.ClickNamed("ok");
    // The refusal arrives as an entry in f_.messages.boxes, which the test waits for before it
    // checks the dialog.
    u.WaitFor([this] { return !f_.messages.boxes.empty(); }, "the refusal");
    EXPECT_NE(u.FindNamed("channel_edit"), nullptr) << "the dialog stays open";
    CloseDialog(u, "cancel");
  });
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "Service ID error!\nExpected digit 0..65535");
  db::table_record rec;
  ASSERT_EQ(g_database.GetRecord(db::TBL_PROGRAM, 0, rec), 0);
  EXPECT_EQ(rec.slot[db::program_slot::service_id], 101u);
  EXPECT_FALSE(f_.doc()->IsModified());
}

// In Fav 1 the list shows Channel One, Drei and Radio B. A right click there opens no menu, but a
// double click still edits. Unticking fav1 and pressing OK drops Drei from this list.
TEST_F(ChannelEditInput, NoMenuOverAFavouriteListButDoubleClickStillEdits) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(frame_->left_view()->tree(), {"Favs", "Fav 1"});
    u.WaitFor([&] { return Names(u) == Rows{"Channel One", "Drei", "Radio B"}; }, "the list's rows");
    u.ClickListRow(list_, 1, 3);
    // Two Settle calls give a popup time to appear before its absence is checked.
    u.Settle();
    u.Settle();
    EXPECT_TRUE(u.PopupItems().empty());
    u.DoubleClick(u.ListRowPoint(list_, 1));
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    EXPECT_EQ(Value(u, "name"), "Drei");
    // Leaving the list: the rows are rebuilt, never rewritten in place.
    u.ClickNamed("fav1");
    CloseDialog(u, "ok");
    u.WaitFor([&] { return Names(u) == Rows{"Channel One", "Radio B"}; }, "the list without the program");
    // The remaining row 1 now carries item data 4, Radio B's program index, which shows the rows
    // were rebuilt from the list's new contents.
    EXPECT_EQ(u.OnUi([this] { return view_->ItemData(1); }), 4);
  });
}

// Enter opens the dialog on row 2 with the name field's text selected. Typed text replaces that
// text, Return triggers the default OK button, and Ctrl+S saves. The saved file then holds "Neue
// Drei" in place of "Drei" and keeps the other names byte for byte.
TEST_F(ChannelEditInput, EnterOnARowLetsTheUserTypeTheNewNameAtOnce) {
  const std::string path = f_.dir.file("small.qcf");
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 2);
    u.Key("Return");
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    ASSERT_TRUE(u.GiveKeyboardTo("channel_edit"));
    // No click into the field: the name is typed over the selected old one,
    // blank included, and Return is the default button.
    u.Type("Neue Drei");
    u.Key("Return");
    u.WaitFor([&u] { return u.FindNamed("channel_edit") == nullptr; }, "the dialog closed");
    u.Key("ctrl+s");
    u.WaitFor([this] { return !f_.doc()->IsModified(); }, "the save");
  });
  // SavedProgramNames reads the written file, so Zwei's stored leading byte appears here, although
  // the dialog never showed it.
  EXPECT_EQ(ui_test::SavedProgramNames(path), (Rows{"Channel One", "\x05Zwei", "Neue Drei", "Radio A", "Radio B"}));
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// The same dialog on a full database, as make_sample_db --full writes it:
// 4000 programs, 400 providers, every favourite list at 200 entries.
class ChannelEditFullInput : public ChannelEditInput {
 protected:
  // This replaces the base SetUp instead of extending it, so the small database is never started.
  // path_ keeps the file for the byte comparisons below.
  void SetUp() override {
    path_ = f_.dir.file("full.qcf");
    ASSERT_TRUE(f_.Start(ui_test::WriteDatabase(path_, fixture::full_database(0x2001100A, 1))));
    frame_ = f_.frame();
    view_ = frame_->GetRightPane();
    list_ = view_->list();
  }
  // The first of the top rows whose program FAV1 does not hold.
  int RowOutsideFav1(User& u) {
    // Tries rows 0 to 9 and asks whether each row's program is in favourite list index 0. It
    // returns -1 when all ten are in that list; the tests assert against that value.
    return u.OnUi([this] {
      for (int r = 0; r < 10; ++r) {
        if (ChannelEditModel::IsInFavourite(view_->ItemData(r), 0) == 0) return r;
      }
      return -1;
    });
  }
  // Replaces what a field of the dialog shows by typed text.
  static void Retype(User& u, const std::string& field, const std::string& text) {
    // The click focuses the field and Ctrl+A selects its text, so Type replaces the text instead
    // of adding to it.
    u.ClickNamed(field);
    u.Key("ctrl+a");
    u.Type(text);
  }
  // Changes every field but the favourites of the open dialog: name,
  // provider (a listed one), transponder, satellite, PIDs and service id.
  static void ChangeEverything(User& u, const std::string& provider) {
    Retype(u, "name", "Refused Name");
    Retype(u, "provider", provider);
    // The checkbox's state is read first and it is clicked only when unticked, so it ends ticked
    // whatever the program held. A missing checkbox counts as unticked.
    const bool scpc = u.OnUi([&u] {
      auto* check = dynamic_cast<wxCheckBox*>(u.FindNamed("scpc"));
      return check != nullptr && check->GetValue();
    });
    if (!scpc) u.ClickNamed("scpc");
    Retype(u, "video_pid", "300");
    Retype(u, "audio_pid", "301");
    Retype(u, "pcr_pid", "302");
    Retype(u, "service_id", "4711");
  }
  // Presses OK and waits for the refusal: the dialog stays open.
  std::string RefusedOk(User& u) {
    // The count of boxes is taken before the click, so a refusal already shown cannot satisfy the
    // wait. The text returned is the newest box's.
    const std::size_t shown = f_.messages.boxes.size();
    u.ClickNamed("ok");
    u.WaitFor([this, shown] { return f_.messages.boxes.size() > shown; }, "the refusal");
    u.Settle();
    EXPECT_NE(u.FindNamed("channel_edit"), nullptr) << "the dialog stays open";
    return f_.messages.boxes.back().text;
  }
  void Save(User& u) {
    u.Key("ctrl+s");
    // The save counts as done once the modified flag clears.
    u.WaitFor([this] { return !f_.doc()->IsModified(); }, "the save");
    u.Settle();
  }
  // The file as a save writes the loaded database (checksum and edited mark
  // renewed), before anything is done in the window.
  void SaveAsLoaded(User& u) {
    // Saving before any edit makes original_ hold the bytes this program writes for the unchanged
    // database. The later saves are compared with this, not with the generated file.
    Save(u);
    original_ = ui_test::ReadBytes(path_);
  }
  std::string ListedProviderText(User& u, int index) {
    // Reads the provider record at index and gives its name as the dialog lists it. A first byte
    // in the range 1..31 is dropped before NameToWindow. Typing this text picks an existing
    // provider, so the full provider table is not touched.
    return u.OnUi([index] {
      db::table_record rec;
      g_database.GetRecord(db::TBL_PROVIDER, static_cast<std::uint32_t>(index), rec);
      return NameToWindow(!rec.name.empty() && rec.name[0] >= 1 && rec.name[0] <= 31 ? rec.name.substr(1) : rec.name);
    });
  }

  std::string path_;
  std::vector<std::uint8_t> original_;
};

// The program is outside FAV1 and FAV1 already holds 200 entries, so ticking fav1 gets OK refused
// even though every other field is valid. Cancel must then leave the database unwritten: the later
// save's bytes equal those of the first save, and only one box was raised.
TEST_F(ChannelEditFullInput, ARefusedOkOnAFullFavouriteListThenCancelLeavesTheFileAsItWas) {
  RunAsUser([&](User& u) {
    SaveAsLoaded(u);
    const int row = RowOutsideFav1(u);
    ASSERT_GE(row, 0);
    u.DoubleClick(u.ListRowPoint(list_, row));
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    ChangeEverything(u, ListedProviderText(u, 7));
    u.ClickNamed("fav1");
    EXPECT_EQ(RefusedOk(u), "The favourite list FAV1 is full (200 programs). Remove a program from it first.");
    CloseDialog(u, "cancel");
    EXPECT_FALSE(u.OnUi([this] { return f_.doc()->IsModified(); })) << "nothing was written";
    Save(u);
  });
  EXPECT_TRUE(ui_test::ReadBytes(path_) == original_) << "the saved file differs from the one loaded";
  EXPECT_EQ(f_.messages.boxes.size(), 1u) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ChannelEditFullInput, AfterTheRefusalFav1UntickedAndOkStoresTheProgramOutsideFav1) {
  // program is set inside the UI run and checked afterwards. It stays -1 if the assertion inside
  // the lambda ends the run early.
  int program = -1;
  RunAsUser([&](User& u) {
    const int row = RowOutsideFav1(u);
    ASSERT_GE(row, 0);
    program = u.OnUi([&] { return view_->ItemData(row); });
    u.DoubleClick(u.ListRowPoint(list_, row));
    ASSERT_TRUE(WaitForDialog(u, "Edit program"));
    ChangeEverything(u, ListedProviderText(u, 7));
    u.ClickNamed("fav1");
    EXPECT_EQ(RefusedOk(u), "The favourite list FAV1 is full (200 programs). Remove a program from it first.");
    // Unticking fav1 after the refusal is all that OK needs this time. The fields changed before
    // the refusal are still in the dialog and are what get stored.
    u.ClickNamed("fav1");
    CloseDialog(u, "ok");
    Save(u);
  });
  ASSERT_GE(program, 0);
  EXPECT_EQ(f_.messages.boxes.size(), 1u) << ::testing::PrintToString(f_.messages.texts());
  const Rows names = ui_test::SavedProgramNames(path_);
  ASSERT_GT(names.size(), static_cast<std::size_t>(program));
  EXPECT_EQ(names[static_cast<std::size_t>(program)], "Refused Name");
  const Rows fav1 = ui_test::SavedFavouriteNames(path_, 0);
  EXPECT_EQ(fav1.size(), 200u);
  EXPECT_EQ(std::count(fav1.begin(), fav1.end(), "Refused Name"), 0);
  db::table_record rec;
  ASSERT_EQ(g_database.GetRecord(db::TBL_PROGRAM, static_cast<std::uint32_t>(program), rec), 0);
  EXPECT_EQ(rec.slot[db::program_slot::service_id], 4711u);
  EXPECT_EQ(rec.slot[db::program_slot::video_pid], 300u);
  // Provider index 7 shows that typing ListedProviderText(u, 7) selected that listed provider
  // instead of adding a new one.
  EXPECT_EQ(rec.slot[db::program_slot::provider_index], 7u);
}

// A typed provider on the full provider table, and Add on the full program
// table: refused with the reason, and after Cancel the file is as it was.
TEST_F(ChannelEditFullInput, ANewProviderOrAProgramOnAFullTableIsRefusedAndCancelLeavesTheFile) {
  // Each case has a label for SCOPED_TRACE, a step that opens and fills the dialog, and the
  // refusal text expected from OK.
  struct Case {
    const char* what;
    std::function<void(User&)> open;
    std::string text;
  };
  const Case cases[] = {
      {"a new provider", [this](User& u) {
         u.DoubleClick(u.ListRowPoint(list_, 1));
         ASSERT_TRUE(WaitForDialog(u, "Edit program"));
         ChangeEverything(u, "Brand New Prov");
       },
       "The provider table is full (400 providers). Choose a provider from the list."},
      {"Add", [this](User& u) {
         u.ClickListRow(list_, 1, 3);
         WaitForMenu(u);
         u.ChoosePopupItem("Add");
         ASSERT_TRUE(WaitForDialog(u, "Add program"));
         Retype(u, "name", "Added");
         // A listed provider keeps the provider table out of this case, so only the full program
         // table refuses Add.
         Retype(u, "provider", ListedProviderText(u, 3));
       },
       "The program table is full (4000 programs). Delete a program first."},
  };
  // Both cases run in one session after a single SaveAsLoaded. Each Cancel must leave the document
  // unmodified, the final save must match original_ byte for byte, and exactly two boxes, one per
  // case, must have been raised.
  RunAsUser([&](User& u) {
    SaveAsLoaded(u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.open(u);
      EXPECT_EQ(RefusedOk(u), c.text);
      CloseDialog(u, "cancel");
      EXPECT_FALSE(u.OnUi([this] { return f_.doc()->IsModified(); })) << "nothing was written";
    }
    Save(u);
  });
  EXPECT_TRUE(ui_test::ReadBytes(path_) == original_) << "the saved file differs from the one loaded";
  EXPECT_EQ(f_.messages.boxes.size(), 2u) << ::testing::PrintToString(f_.messages.texts());
}

}  // namespace
