// The tree's commands as a user gives them: right clicks, the transponder
// menu, the dialogs' fields and buttons, F2 and the slow click, and the
// mouse resting on an item. Every step goes through the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/treectrl.h>

#include <chrono>
#include <string>
#include <thread>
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
using std::chrono::milliseconds;

// The tooltip window that GTK shows now, or null.
GtkWidget* ShownTip() {
  // Walks every GTK toplevel and keeps the last one whose runtime type name is "GtkTooltipWindow"
  // and that is visible. Tip windows stay in the toplevel list while hidden, so the visibility
  // check is what makes a hidden tip count as none.
  GtkWidget* shown = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t != nullptr; t = t->next) {
    GtkWidget* w = GTK_WIDGET(t->data);
    if (std::string(G_OBJECT_TYPE_NAME(w)) == "GtkTooltipWindow" && gtk_widget_get_visible(w)) shown = w;
  }
  // gtk_window_list_toplevels hands back a list whose cells the caller frees; the windows in it
  // are not freed here.
  g_list_free(tops);
  return shown;
}

// Where the tip window shown now lies on the screen; empty when none is.
wxRect ShownTipRect() {
  // With no tip, or a tip with no GdkWindow yet, this returns the default rect, which contains no
  // point. In the click test that leaves no row chosen, and its assertion stops the run.
  GtkWidget* tip = ShownTip();
  GdkWindow* window = tip != nullptr ? gtk_widget_get_window(tip) : nullptr;
  if (window == nullptr) return {};
  int x = 0, y = 0;
  // The origin comes in root-window coordinates, the same space as the screen points from
  // TreeItemPoint and ClientToScreen, so the rect can be compared with them directly.
  gdk_window_get_origin(window, &x, &y);
  return {x, y, gdk_window_get_width(window), gdk_window_get_height(window)};
}

// Each test starts a session on a freshly written copy of the small database, so edits from one
// test never reach another; the saved-file test reloads the file from path_.
class TreeInput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase());
    // A fatal failure here makes gtest skip the test body, so the view pointers below are only
    // read after a started session.
    ASSERT_TRUE(f_.Start(path_));
    view_ = f_.frame()->left_view();
    tree_ = view_->tree();
    list_ = f_.frame()->GetRightPane();
  }

  // The texts of the children of the item at the path, read on the UI thread.
  Texts Children(User& u, const Texts& path) {
    // The path is resolved one text at a time from the root; the walk stops at the first missing
    // segment and then yields an empty list, so a wrong path fails the comparison instead of
    // crashing. An empty path throws through at(0).
    return u.OnUi([&] {
      Texts texts;
      wxTreeItemId item = view_->FindRoot(path.at(0));
      for (std::size_t i = 1; i < path.size() && item.IsOk(); ++i) item = view_->FindChild(item, path[i]);
      if (!item.IsOk()) return texts;
      wxTreeItemIdValue cookie;
      // The cookie carries the position between GetFirstChild and GetNextChild; only direct
      // children are listed, in tree order.
      for (wxTreeItemId c = tree_->GetFirstChild(item, cookie); c.IsOk(); c = tree_->GetNextChild(item, cookie))
        texts.push_back(FromWx(tree_->GetItemText(c)));
      return texts;
    });
  }
  Texts Column(User& u, int column) {
    // Reads one column of every row of the right pane's list, top to bottom; column numbers are
    // the COL_ constants.
    return u.OnUi([&] {
      Texts texts;
      for (long r = 0; r < list_->list()->GetItemCount(); ++r)
        texts.push_back(FromWx(list_->list()->GetItemText(r, column)));
      return texts;
    });
  }
  bool Modified(User& u) {
    return u.OnUi([this] { return f_.doc()->IsModified(); });
  }
  // Replaces the text of a dialog's field as a user does: click, select all, type.
  void Fill(User& u, const std::string& name, const std::string& text) {
    u.ClickNamed(name);
    // Selecting everything first makes the typed text replace the field's content instead of being
    // inserted into it.
    u.Key("ctrl+a");
    u.Type(text);
  }
  bool Expanded(User& u, const Texts& path) {
    // False both for a collapsed item and for a path that does not resolve.
    return u.OnUi([&] {
      wxTreeItemId item = view_->FindRoot(path.at(0));
      for (std::size_t i = 1; i < path.size() && item.IsOk(); ++i) item = view_->FindChild(item, path[i]);
      return item.IsOk() && tree_->IsExpanded(item);
    });
  }
  void WaitClosed(User& u, const std::string& dialog) {
    // Polls until no window carries the dialog's name, so the next step cannot land on the closing
    // dialog.
    u.WaitFor([&] { return u.FindNamed(dialog) == nullptr; }, dialog + " closed");
  }

  ui_test::SessionFixture f_;
  std::string path_;
  LeftView* view_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  ZelmorixView* list_ = nullptr;
};

TEST_F(TreeInput, EditingATranspondersFrequencyRenamesItsItemAndTheListFollows) {
  RunAsUser([&](User& u) {
    // Button 3 is the X right button; its click brings up the popup menu from which
    // ChoosePopupItem picks.
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "10744"}, 3);
    u.ChoosePopupItem("Edit");
    u.WaitFor([&] { return u.FindNamed("tr_edit") != nullptr; }, "the transponder dialog");
    // The dialog opens with the transponder's current frequency in its field.
    EXPECT_EQ(u.OnUi([&] { return FromWx(static_cast<wxTextCtrl*>(u.FindNamed("frequency"))->GetValue()); }),
              "10744");
    Fill(u, "frequency", "12345");
    u.ClickNamed("ok");
    WaitClosed(u, "tr_edit");
    EXPECT_EQ(Children(u, {"Satellites", "Astra"}), (Texts{"11836", "12345"}));
    // The new item is selected, so the list shows its programs with the new frequency.
    EXPECT_EQ(u.OnUi([&] { return FromWx(tree_->GetItemText(tree_->GetSelection())); }), "12345");
    // The list shows the programs of the selected transponder, and both rows now carry its new
    // frequency.
    EXPECT_EQ(Column(u, COL_NAME), (Texts{"Channel One", "Radio A"}));
    EXPECT_EQ(Column(u, COL_FREQUENCY), (Texts{"12345", "12345"}));
    EXPECT_TRUE(Modified(u));
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
}

TEST_F(TreeInput, AFrequencyOutOfRangeIsRefusedAndCancelKeepsTheTransponder) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "11836"}, 3);
    u.ChoosePopupItem("Edit");
    u.WaitFor([&] { return u.FindNamed("tr_edit") != nullptr; }, "the transponder dialog");
    // 999 lies below the range 1000..13000 that the refusal names, so OK must leave the dialog
    // open.
    Fill(u, "frequency", "999");
    u.ClickNamed("ok");
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the range message");
    EXPECT_NE(u.FindNamed("tr_edit"), nullptr) << "the dialog stays open";
    u.ClickNamed("cancel");
    WaitClosed(u, "tr_edit");
    // Cancel after the refusal keeps the old frequencies and leaves the document unmodified.
    EXPECT_EQ(Children(u, {"Satellites", "Astra"}), (Texts{"10744", "11836"}));
    EXPECT_FALSE(Modified(u));
  });
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "Unknown Frequency value: 999!\nYou must enter value 1000..13000");
}

TEST_F(TreeInput, AddingUnderEmptyAndDeletingATransponderWithItsPrograms) {
  RunAsUser([&](User& u) {
    // Right-clicking the "Empty" placeholder under a satellite with no transponders offers Add.
    u.ClickTreeItem(tree_, {"Satellites", "Lonely", "Empty"}, 3);
    u.ChoosePopupItem("Add");
    u.WaitFor([&] { return u.FindNamed("tr_edit") != nullptr; }, "the add dialog");
    Fill(u, "frequency", "12000");
    Fill(u, "symbol_rate", "27500");
    Fill(u, "tsid", "4");
    Fill(u, "nid", "5");
    Fill(u, "onid", "6");
    u.ClickNamed("ok");
    WaitClosed(u, "tr_edit");
    // The added transponder takes the placeholder's place.
    EXPECT_EQ(Children(u, {"Satellites", "Lonely"}), Texts{"12000"});
    // FindTransponder gives a negative value when nothing matches, so zero or more means the
    // record exists.
    EXPECT_GE(u.OnUi([] { return g_database.FindTransponder(3, 12000); }), 0);

    // The answer is queued before the delete, so the confirmation box is answered Yes without
    // input and is the only box recorded.
    f_.messages.Answer(platform::IDYES);
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "10744"}, 3);
    u.ChoosePopupItem("Delete");
    u.WaitFor([&] { return u.FindNamed("tr_delete") != nullptr; }, "the delete dialog");
    u.ClickNamed("ok");
    WaitClosed(u, "tr_delete");
    EXPECT_EQ(Children(u, {"Satellites", "Astra"}), Texts{"11836"});
    u.ClickTreeItem(tree_, {"Satellites"});
    // With the Satellites root selected the list holds all programs; Channel One and Radio A,
    // which sat on 10744, are gone with it.
    EXPECT_EQ(Column(u, COL_NAME), (Texts{"Zwei", "Drei", "Radio B"})) << "its programs left the list";
    EXPECT_TRUE(Modified(u));
  });
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "Do you realy want to delete transponder 10744 (MHz)\nfrom satellite: Astra");
}

TEST_F(TreeInput, DeletingTheLastTransponderBringsBackEmpty) {
  f_.messages.Answer(platform::IDYES);
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Hot Bird", "10992"}, 3);
    u.ChoosePopupItem("Delete");
    u.WaitFor([&] { return u.FindNamed("tr_delete") != nullptr; }, "the delete dialog");
    u.ClickNamed("ok");
    WaitClosed(u, "tr_delete");
    // With its only transponder deleted, Hot Bird shows the placeholder again.
    EXPECT_EQ(Children(u, {"Satellites", "Hot Bird"}), Texts{"Empty"});
  });
}

TEST_F(TreeInput, F2AndASlowClickRenameEscapeKeepsTheNameAndTheSavedFileHoldsTheNewOnes) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Providers", "Nord"});
    u.Key("F2");
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the label edit");
    u.Key("ctrl+a");
    u.Type("Nordic");
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");
    EXPECT_EQ(Children(u, {"Providers"}), (Texts{"Nordic", "\x05Kanal", "Sued"}));

    // A second click on the selected satellite, after the double-click time.
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    // Without this pause the two clicks would form a double click, which on a satellite opens its
    // dialog instead of the label edit.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the slow-click edit");
    u.Key("ctrl+a");
    u.Type("Astra 19E");
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");

    u.ClickTreeItem(tree_, {"Satellites", "Hot Bird"});
    u.Key("F2");
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the label edit");
    // Typed text is thrown away by Escape, so Hot Bird keeps its name.
    u.Type("Cold");
    u.Key("Escape");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit cancelled");
    EXPECT_EQ(Children(u, {"Satellites"}), (Texts{"Astra 19E", "Hot Bird", "Lonely"}));
    EXPECT_TRUE(Modified(u));
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
  // The saved file is loaded into a separate database, so the checks read what reached the disk,
  // not the session's memory; Load gives 0 on success.
  CStbDatabase saved;
  ASSERT_EQ(saved.Load(path_), 0);
  EXPECT_EQ(saved.FindProviderByName(db::TBL_PROVIDER, 0, "Nordic"), 0);
  // The renamed satellite keeps its place ahead of Hot Bird.
  EXPECT_EQ(saved.FindSatelliteByName("Astra 19E"), 1);
  EXPECT_EQ(saved.FindSatelliteByName("Hot Bird"), 2);
}

TEST_F(TreeInput, RenamingARootIsRefused) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Providers"});
    u.Key("F2");
    // F2 on a root gives a box instead of an edit field.
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the refusal");
    EXPECT_EQ(u.OnUi([&] { return tree_->GetEditControl() == nullptr; }), true);
  });
  EXPECT_EQ(f_.messages.boxes.at(0).text, "You cannot change name of this tree element.");
}

TEST_F(TreeInput, ADoubleClickOnASatelliteEditsItWithThePredefinedValues) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", "Astra"}));
    u.WaitFor([&] { return u.FindNamed("sat_edit") != nullptr; }, "the satellite dialog");
    Fill(u, "name", "Hotbird 1-5");
    // The default button fills the dialog with the predefined values that match the typed name.
    u.ClickNamed("default");
    EXPECT_EQ(u.OnUi([&] { return FromWx(static_cast<wxTextCtrl*>(u.FindNamed("degree"))->GetValue()); }),
              "13,0");
    u.ClickNamed("ok");
    u.WaitFor([&] { return u.FindNamed("sat_edit") == nullptr; }, "the dialog closed");
    EXPECT_EQ(Children(u, {"Satellites"}), (Texts{"Hotbird 1-5", "Hot Bird", "Lonely"}));
    // All three programs on the satellite show its new name at once.
    EXPECT_EQ(Column(u, COL_SATELLITE), (Texts(3, "Hotbird 1-5")));
    EXPECT_TRUE(Modified(u));
    const db::table_record rec = u.OnUi([] {
      db::table_record r;
      g_database.GetRecord(db::TBL_SAT, 0, r);
      return r;
    });
    // The stored 130 matches the shown "13,0" at ten units per degree.
    EXPECT_EQ(rec.slot[db::sat_slot::position], 130u) << "the predefined position was stored";
  });
  EXPECT_EQ(f_.messages.boxes.size(), 0u);
  EXPECT_EQ(g_database.FindSatelliteByName("Hotbird 1-5"), 1);
}

// A double click on the satellite that is selected already: its first click
// starts the control's slow-click timer, which would open an edit field on
// the satellite while its dialog is up; no label edit may begin then.
TEST_F(TreeInput, ADoubleClickOnTheSelectedSatelliteOpensItsDialogAndNoEditField) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Hot Bird"});
    std::this_thread::sleep_for(milliseconds(900));  // the double click is not one with this click
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", "Hot Bird"}));
    u.WaitFor([&] { return u.FindNamed("sat_edit") != nullptr; }, "the satellite dialog");
    // Well past the slow-click time while the dialog is up.
    std::this_thread::sleep_for(milliseconds(1500));
    u.Settle();
    EXPECT_TRUE(u.OnUi([&] { return tree_->GetEditControl() == nullptr; })) << "an edit field behind the dialog";
    u.ClickNamed("cancel");
    u.WaitFor([&] { return u.FindNamed("sat_edit") == nullptr; }, "the dialog closed");
    // Waits past the slow-click time again after the dialog closes, so a timer left running from
    // the first click would have fired by the check.
    std::this_thread::sleep_for(milliseconds(1000));
    u.Settle();
    EXPECT_TRUE(u.OnUi([&] { return tree_->GetEditControl() == nullptr; })) << "an edit field after the dialog";
    EXPECT_EQ(Children(u, {"Satellites"}), (Texts{"Astra", "Hot Bird", "Lonely"}));
    EXPECT_FALSE(Modified(u));
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
}

// The tip of Astra's transponder 10744 in the tree's database.
constexpr const char* kAstra10744Tip =
    "Freq: 10744, Symb: 22000 kS/s, FEC: 5/6, Pol: Horizontal,\nNet ID: 1, Oryginal Net ID: 1, "
    "Transport Stream ID: 1";

TEST_F(TreeInput, RestingOnATransponderShowsItsTip) {
  RunAsUser([&](User& u) {
    // Open the branch, then come to rest on the item from elsewhere.
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    const wxPoint item = u.TreeItemPoint(tree_, {"Satellites", "Astra", "10744"});
    // Moving in from another item makes the tree see the pointer arrive on the transponder, which
    // is what brings the item's own tip.
    u.MoveTo(u.TreeItemPoint(tree_, {"Favs"}));
    u.MoveTo(item);
    u.WaitFor([&] { return FromWx(tree_->GetToolTipText()) == kAstra10744Tip; }, "the transponder's tip");
    u.MoveTo(u.TreeItemPoint(tree_, {"Providers"}));
    // The tip text follows the item under the pointer; roots have their own text.
    u.WaitFor([&] { return FromWx(tree_->GetToolTipText()) == "List of providers."; }, "the root's tip");
  });
}

TEST_F(TreeInput, EnterAndTheKeyboardsMenuRequestOnASatelliteOpenNoDialog) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    // Return, shift+F10 and the Menu key are each tried on the same selected satellite.
    for (const char* keys : {"Return", "shift+F10", "Menu"}) {
      SCOPED_TRACE(keys);
      u.Key(keys);
      u.Settle();
      // The extra wait gives a late dialog or menu time to appear before the checks.
      std::this_thread::sleep_for(milliseconds(400));
      u.Settle();
      EXPECT_EQ(u.FindNamed("sat_edit"), nullptr) << "the satellite dialog opened";
      EXPECT_TRUE(u.PopupItems().empty()) << "a menu opened";
      // A wrongly opened dialog or menu is closed so the next key starts from the same state and
      // one failure does not spread to the others.
      if (u.FindNamed("sat_edit") != nullptr) {
        u.ClickNamed("cancel");
        WaitClosed(u, "sat_edit");
      }
      if (!u.PopupItems().empty()) u.Key("Escape");
    }
    EXPECT_EQ(u.OnUi([&] { return FromWx(tree_->GetItemText(tree_->GetSelection())); }), "Astra");
    EXPECT_FALSE(Modified(u));
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
}

TEST_F(TreeInput, TheKeyboardsMenuRequestOnATransponderOpensItsMenu) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "11836"});
    for (const char* keys : {"shift+F10", "Menu"}) {
      SCOPED_TRACE(keys);
      u.Key(keys);
      // Both keyboard menu requests must open the same three-item transponder menu; Escape closes
      // it before the next key is tried.
      u.WaitFor([&] { return !u.PopupItems().empty(); }, "the transponder menu");
      Texts items;
      for (const User::MenuItemState& item : u.PopupItems()) items.push_back(item.text);
      EXPECT_EQ(items, (Texts{"Add", "Edit", "Delete"}));
      u.Key("Escape");
      u.WaitFor([&] { return u.PopupItems().empty(); }, "the menu closed");
    }
  });
}

TEST_F(TreeInput, ADoubleClickOnASatelliteOpensItsDialogAndThenOpensOrClosesItsBranch) {
  RunAsUser([&](User& u) {
    const Texts astra = {"Satellites", "Astra"};
    u.ClickTreeItem(tree_, astra);
    ASSERT_FALSE(Expanded(u, astra));
    // The loop value is the branch state expected once the dialog is gone: the first double click
    // opens Astra's branch, the second closes it.
    for (const bool expanded : {true, false}) {
      SCOPED_TRACE(expanded ? "opening" : "closing");
      u.DoubleClick(u.TreeItemPoint(tree_, astra));
      u.WaitFor([&] { return u.FindNamed("sat_edit") != nullptr; }, "the satellite dialog");
      u.ClickNamed("cancel");
      WaitClosed(u, "sat_edit");
      u.WaitFor([&] { return Expanded(u, astra) == expanded; }, "the branch toggled after the dialog");
    }
    // A double click on a transponder opens no dialog.
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "10744"});
    u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", "Astra", "10744"}));
    // With no dialog to wait for, a fixed pause stands in before checking that neither dialog
    // came.
    std::this_thread::sleep_for(milliseconds(400));
    u.Settle();
    EXPECT_EQ(u.FindNamed("sat_edit"), nullptr);
    EXPECT_EQ(u.FindNamed("tr_edit"), nullptr);
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
}

TEST_F(TreeInput, F2OnATransponderAndASlowClickOnEmptyOpenTheEditFieldAndKeepTheText) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra", "10744"});
    u.Key("F2");
    ASSERT_TRUE(u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the label edit"));
    // The edit field starts with the transponder's frequency text.
    EXPECT_EQ(u.OnUi([&] { return FromWx(tree_->GetEditControl()->GetValue()); }), "10744");
    u.Key("ctrl+a");
    u.Type("12345");
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");
    // The edited label is not taken: the children keep their old texts.
    EXPECT_EQ(Children(u, {"Satellites", "Astra"}), (Texts{"10744", "11836"}));

    // A second click on the selected "Empty", after the double-click time.
    u.ClickTreeItem(tree_, {"Satellites", "Lonely", "Empty"});
    std::this_thread::sleep_for(milliseconds(900));
    u.ClickTreeItem(tree_, {"Satellites", "Lonely", "Empty"});
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the slow-click edit");
    // Typed text on the placeholder is not taken either; "Empty" stays and nothing is modified.
    u.Type("11000");
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");
    EXPECT_EQ(Children(u, {"Satellites", "Lonely"}), Texts{"Empty"});
    EXPECT_FALSE(Modified(u));
    // FindSatelliteByName gives an int, cast for FindTransponder; the database still has 10744
    // under Astra and no 12345.
    const int astra = u.OnUi([] { return g_database.FindSatelliteByName("Astra"); });
    EXPECT_GE(u.OnUi([&] { return g_database.FindTransponder(static_cast<std::uint32_t>(astra), 10744); }), 0);
    EXPECT_LT(u.OnUi([&] { return g_database.FindTransponder(static_cast<std::uint32_t>(astra), 12345); }), 0);
  });
  EXPECT_TRUE(f_.messages.boxes.empty());
}

TEST_F(TreeInput, EveryMoveOverAnItemHidesTheTipAndBelowTheItemsThereIsNone) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    const wxPoint item = u.TreeItemPoint(tree_, {"Satellites", "Astra", "10744"});
    // A point in the tree's empty space below its last item.
    const wxPoint below = u.OnUi([&] {
      const wxSize size = tree_->GetClientSize();
      // A point 10 pixels inside the client area's lower left corner; the HitTest check makes sure
      // no item lies there, since otherwise the no-tip check below would prove nothing.
      const wxPoint inside(10, size.y - 10);
      int flags = 0;
      EXPECT_FALSE(tree_->HitTest(inside, flags).IsOk()) << "no empty space below the items";
      return tree_->ClientToScreen(inside);
    });
    u.MoveTo(u.TreeItemPoint(tree_, {"Favs"}));
    u.MoveTo(item);
    // The tip must be both shown and Astra's transponder text before the hide counter is attached.
    u.WaitFor([&] { return ShownTip() != nullptr && FromWx(tree_->GetToolTipText()) == kAstra10744Tip; }, "the tip shown");

    int hides = 0;
    GtkWidget* window = u.OnUi([] { return ShownTip(); });
    // The handler is connected on the UI thread; the unary plus turns the capture-free lambda into
    // a plain function pointer for G_CALLBACK, and the counter's address rides as user data.
    const gulong handler = u.OnUi([&] {
      return g_signal_connect(window, "hide", G_CALLBACK(+[](GtkWidget*, gpointer count) {
        ++*static_cast<int*>(count);
      }), &hides);
    });
    // A few pixels along the same item: the tip goes, then comes back where
    // the pointer rests.
    u.MoveTo(item + wxPoint(4, 0));
    // A 4-pixel move along the same item must hide the tip exactly once, and the same text must
    // come back at the resting point.
    u.WaitFor([&] { return hides == 1; }, "the tip hidden at the move");
    u.WaitFor([&] { return ShownTip() != nullptr && FromWx(tree_->GetToolTipText()) == kAstra10744Tip; }, "the tip again");

    u.MoveTo(below);
    u.WaitFor([&] { return ShownTip() == nullptr; }, "no tip below the items");
    // Below the items the tree holds no tip text, and 1.5 seconds of rest there still bring no
    // tip.
    EXPECT_EQ(u.OnUi([&] { return FromWx(tree_->GetToolTipText()); }), "");
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(u.OnUi([] { return ShownTip(); }), nullptr) << "a tip came while resting below the items";
    // Disconnecting before the lambda ends keeps the handler from writing into the counter after
    // it leaves scope.
    u.OnUi([&] { g_signal_handler_disconnect(window, handler); });
  });
}

// A tip lies below the pointer, over the rows after its item. A click on
// one of those rows chooses that row, whether it comes as the pointer
// arrives there or 50 ms later, and the tip does not stay. (GTK hides a tip
// once it hears that the pointer went onto it: a tip that takes input loses
// a press that comes with the move.)
TEST_F(TreeInput, AClickOnARowUnderATipChoosesTheRow) {
  RunAsUser([&](User& u) {
    u.ClickTreeItem(tree_, {"Satellites", "Astra"});
    const Texts first{"Satellites", "Astra", "10744"};
    const Texts second{"Satellites", "Astra", "11836"};
    const wxPoint astra = u.TreeItemPoint(tree_, {"Satellites", "Astra"});
    const wxPoint favs = u.TreeItemPoint(tree_, {"Favs"});
    for (const bool on_arrival : {true, false}) {
      SCOPED_TRACE(on_arrival ? "a click as the pointer arrives" : "a click 50 ms after the pointer arrives");
      // Astra chosen (from another item, so that the click starts no
      // rename), then the pointer away and back to rest on it, in the
      // column of the transponders' texts.
      u.Click(favs);
      // Clicking Favs first means the click on Astra changes the selection, so it cannot count as
      // a slow click and start a rename.
      u.Click(astra);
      const wxPoint row = u.TreeItemPoint(tree_, first);
      // The pointer rests on Astra's row but in the column of the transponder texts, so the tip,
      // which lies below the pointer, covers the transponder rows.
      const wxPoint rest(row.x, astra.y);
      u.MoveTo(favs);
      u.WaitFor([] { return ShownTip() == nullptr; }, "no tip while the pointer is away");
      u.MoveTo(rest);
      // A text starting with "Degree: " is Astra's own tip; rfind at position 0 tests the prefix.
      u.WaitFor([&] { return ShownTip() != nullptr && FromWx(tree_->GetToolTipText()).rfind("Degree: ", 0) == 0; },
                "Astra's tip");
      const wxRect tip = u.OnUi([] { return ShownTipRect(); });
      // The first transponder row whose middle lies well within the tip.
      wxPoint target;
      Texts chosen;
      for (const Texts& path : {first, second}) {
        const wxPoint p(row.x, u.TreeItemPoint(tree_, path).y);
        // A row counts only if points 6 pixels above and below its middle are both inside the tip;
        // for a tip from y 200 with height 40 and a row middle at 210, both 204 and 216 fall
        // inside, so that row is chosen.
        if (tip.Contains(p + wxPoint(0, -6)) && tip.Contains(p + wxPoint(0, 6))) {
          target = p;
          chosen = path;
          break;
        }
      }
      // A fatal assertion here ends the user's run at once, since nothing is left to click.
      ASSERT_FALSE(chosen.empty()) << "the tip (" << tip.x << "," << tip.y << " " << tip.width << "x" << tip.height
                                   << ") covers neither transponder row";
      if (on_arrival) {
        u.ClickOnArrival(target);
      } else {
        // The 40 ms pause of MoveTo plus the 10 ms sleep make the 50 ms delay of the second case.
        u.MoveTo(target);  // pauses 40 ms
        std::this_thread::sleep_for(milliseconds(10));
        u.ClickHere();
      }
      u.WaitFor([&] { return FromWx(tree_->GetItemText(tree_->GetSelection())) == chosen.back(); },
                "the row under the tip chosen");
      // Afterwards either no tip shows, or a transponder's tip (starting "Freq: ") for the row now
      // under the pointer.
      u.WaitFor([&] { return ShownTip() == nullptr || FromWx(tree_->GetToolTipText()).rfind("Freq: ", 0) == 0; },
                "Astra's tip gone");
    }
  });
  // The clicks under the tip must bring no message box in either case.
  EXPECT_TRUE(f_.messages.boxes.empty());
}

}  // namespace
