// The drop-downs of every dialog under the keys and clicks a user gives
// them, all through the X server: Escape, Return, Alt+Up and a click outside
// close only the open list, the dialog then ends as asked, and a dialog that
// the window manager ends while a list is open ends as cancelled. The editor
// lives through all of it and saves what was changed before the dialogs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/dialog_tr_edit.h"
#include "ui/item_combo.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/tr_edit_form.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Names = std::vector<std::string>;

// The ways to close an open list, taken in turn.
// Each list opens with a click on its arrow, then from the keyboard
// (Alt+Down), by turns; the first click gives the drop-down the keyboard. A
// GTK list opened from the keyboard takes a first click outside as its own,
// so the click outside closes a list opened with the mouse.
enum class Close { kEscape, kReturn, kAltUp, kClickOutside };
const Close kCloseWays[] = {Close::kReturn, Close::kEscape, Close::kClickOutside, Close::kAltUp};
const char* CloseName(Close c) {
  switch (c) {
    case Close::kEscape: return "Escape";
    case Close::kReturn: return "Return";
    case Close::kAltUp: return "Alt+Up";
    case Close::kClickOutside: return "a click outside";
  }
  return "?";
}

// The ways to end a dialog once its lists are closed; kCloseBoxWithListOpen
// asks the window manager to close it while its first list is open.
enum class End { kEscape, kCancel, kOk, kCloseBox, kCloseBoxWithListOpen };

class DialogKeysInput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase());
    ASSERT_TRUE(f_.Start(path_));
    frame_ = f_.frame();
    tree_ = frame_->left_view()->tree();
    list_ = frame_->GetRightPane()->list();
  }

  // Whether the drop-down's list is on the screen.
  static bool ListOpen(User& u, const std::string& name) {
    return u.OnUi([&u, &name] {
      wxWindow* w = u.FindNamed(name);
      if (auto* combo = dynamic_cast<wxComboCtrl*>(w)) return combo->IsPopupShown();
      if (w != nullptr && GTK_IS_COMBO_BOX(w->GetHandle())) {
        gboolean shown = FALSE;
        g_object_get(G_OBJECT(w->GetHandle()), "popup-shown", &shown, nullptr);
        return shown != FALSE;
      }
      return false;
    });
  }

  // Opens the drop-down's list with a click on its arrow, or from the
  // keyboard (Alt+Down) once it has the keyboard.
  static bool OpenList(User& u, const std::string& name, bool keyboard) {
    if (keyboard) {
      u.Key("alt+Down");
    } else {
      const wxPoint arrow = u.OnUi([&u, &name] {
        wxWindow* w = u.FindNamed(name);
        const wxRect r = w->GetScreenRect();
        return wxPoint(r.GetRight() - 8, r.y + r.height / 2);
      });
      u.Click(arrow);
    }
    return u.WaitFor([&u, &name] { return ListOpen(u, name); }, "the list of " + name + " open");
  }

  // A point of the dialog's own background, in the client corner farthest
  // from the drop-down, where no list lies and a click does nothing.
  static wxPoint Outside(User& u, const std::string& dialog, const std::string& name) {
    return u.OnUi([&u, &dialog, &name] {
      wxWindow* d = u.FindNamed(dialog);
      const wxRect field = u.FindNamed(name)->GetScreenRect();
      const wxSize size = d->GetClientSize();
      wxPoint best;
      long farthest = -1;
      for (const wxPoint corner : {wxPoint(3, 3), wxPoint(size.x - 4, 3), wxPoint(3, size.y - 4),
                                   wxPoint(size.x - 4, size.y - 4)}) {
        const wxPoint p = d->ClientToScreen(corner);
        const wxPoint c = field.GetPosition() + wxPoint(field.width / 2, field.height / 2);
        const long dist = static_cast<long>(p.x - c.x) * (p.x - c.x) + static_cast<long>(p.y - c.y) * (p.y - c.y);
        if (dist > farthest) {
          farthest = dist;
          best = p;
        }
      }
      return best;
    });
  }

  static std::string Shown(User& u, const std::string& name) {
    return u.OnUi([&u, &name]() -> std::string {
      auto* entry = dynamic_cast<wxTextEntry*>(u.FindNamed(name));
      return entry != nullptr ? entry->GetValue().utf8_string() : "<no field " + name + ">";
    });
  }

  static bool Closed(User& u, const std::string& dialog) {
    return u.WaitFor([&u, &dialog] { return u.FindNamed(dialog) == nullptr; }, dialog + " closed");
  }

  Names ListNames(User& u) {
    return u.OnUi([this] {
      Names names;
      for (long r = 0; r < list_->GetItemCount(); ++r) {
        names.push_back(frame_->GetRightPane()->ItemText(static_cast<int>(r), COL_NAME));
      }
      return names;
    });
  }

  std::string path_;
  ui_test::SessionFixture f_;
  MainFrame* frame_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

TEST_F(DialogKeysInput, EveryDropDownClosesAloneAndEveryDialogThenEndsAsAsked) {
  struct Case {
    const char* what;
    std::function<void(User&)> open;
    const char* dialog;
    Names lists;         // its drop-downs, in tab order
    const char* field;   // the first field, given text at once (or nullptr)
    const char* typed;
    End end;
    std::function<void(User&)> after;  // what the end left, checked
  };
  const Case cases[] = {
      {"channel edit",
       [this](User& u) {
         u.ClickListRow(list_, 2);
         u.Key("Return");
       },
       "channel_edit", {"provider", "transponder", "satellite"}, "name", "Neue Drei", End::kOk,
       [this](User& u) { EXPECT_EQ(ListNames(u)[2], "Neue Drei") << "OK stored the typed name"; }},
      {"channel edit, the window manager closes it with the provider list open",
       [this](User& u) {
         u.ClickListRow(list_, 0);
         u.Key("Return");
       },
       "channel_edit", {"provider"}, "name", "Neu Eins", End::kCloseBoxWithListOpen,
       [this](User& u) { EXPECT_EQ(ListNames(u)[0], "Channel One") << "closed as cancelled"; }},
      {"satellite edit",
       [this](User& u) { u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", "Astra"})); },
       "sat_edit", {"diseqc", "tone"}, "name", "Astra 2", End::kEscape,
       [](User&) { EXPECT_EQ(g_database.FindSatelliteByName("Astra 2"), -1) << "Escape stored nothing"; }},
      {"satellite edit, the window manager closes it with the tone list open",
       [this](User& u) { u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", "Hot Bird"})); },
       "sat_edit", {"tone"}, "name", "Cold Bird", End::kCloseBoxWithListOpen,
       [](User&) { EXPECT_EQ(g_database.FindSatelliteByName("Cold Bird"), -1) << "closed as cancelled"; }},
      {"transponder delete",
       [this](User& u) {
         u.ClickTreeItem(tree_, {"Satellites", "Astra", "11836"}, 3);
         u.ChoosePopupItem("Delete");
       },
       "tr_delete", {"transponders"}, nullptr, nullptr, End::kCancel,
       [](User&) { EXPECT_GE(g_database.FindTransponder(1, 11836), 0) << "Cancel deleted nothing"; }},
      {"transponder delete, the window manager closes it with the list open",
       [this](User& u) {
         u.ClickTreeItem(tree_, {"Satellites", "Astra", "10744"}, 3);
         u.ChoosePopupItem("Delete");
       },
       "tr_delete", {"transponders"}, nullptr, nullptr, End::kCloseBoxWithListOpen,
       [](User&) { EXPECT_GE(g_database.FindTransponder(1, 10744), 0) << "closed as cancelled"; }},
      {"port settings", [this](User& u) { u.ChooseMenu(frame_, "Settings", "Port"); }, "port", {"baud"}, nullptr,
       nullptr, End::kCloseBox, [](User&) {}},
      // No command of the editor opens the channel list's transponder
      // dialog; it is opened here as its handler would open it.
      {"the list's transponder edit",
       [this](User&) { wxTheApp->CallAfter([this] { ShowTrEditListDialog(frame_, 0, TR_EDIT); }); },
       "tr_edit_list", {"satellite", "frequency"}, nullptr, nullptr, End::kEscape, [](User&) {}},
  };
  RunAsUser([&](User& u) {
    // An unsaved change in the window before any dialog: Radio B deleted.
    u.ClickListRow(list_, 4);
    u.Key("Delete");
    u.WaitFor([&] { return list_->GetItemCount() == 4; }, "Radio B deleted");

    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.open(u);
      if (!u.WaitFor([&u, &c] { return u.FindNamed(c.dialog) != nullptr; }, c.dialog)) continue;
      ASSERT_TRUE(u.GiveKeyboardTo(c.dialog));
      if (c.field != nullptr) {
        u.Type(c.typed);
        ASSERT_EQ(Shown(u, c.field), c.typed);
      }
      if (c.end == End::kCloseBoxWithListOpen) {
        const std::string& list = c.lists.front();
        ASSERT_TRUE(OpenList(u, list, false));
        // GTK does not close a window while a list of it holds the pointer,
        // whether the close box or the window manager asks.
        u.CloseBox(c.dialog);
        if (u.FindNamed(c.dialog) != nullptr) {
          ASSERT_TRUE(ListOpen(u, list));
          // Ended with its list open, as the window system may end it.
          u.OnUi([&u, &c] {
            if (auto* d = dynamic_cast<wxDialog*>(wxGetTopLevelParent(u.FindNamed(c.dialog)))) {
              d->EndModal(wxID_CANCEL);
            }
          });
        }
        ASSERT_TRUE(Closed(u, c.dialog));
        c.after(u);
        continue;
      }
      int turn = 0;
      for (const std::string& list : c.lists) {
        for (const Close way : kCloseWays) {
          SCOPED_TRACE(list + ", " + CloseName(way));
          ASSERT_TRUE(OpenList(u, list, turn++ % 2 == 1));
          switch (way) {
            case Close::kEscape: u.Key("Escape"); break;
            case Close::kReturn: u.Key("Return"); break;
            case Close::kAltUp: u.Key("alt+Up"); break;
            case Close::kClickOutside: {
              // The pointer comes to rest first, as a hand brings it, and
              // the click comes well after the press that opened the list:
              // GTK's menu takes a release within half a second of its
              // opening as the end of the opening click.
              const wxPoint outside = Outside(u, c.dialog, list);
              u.MoveTo(outside);
              u.Settle();
              std::this_thread::sleep_for(std::chrono::milliseconds(600));
              u.Click(outside);
              break;
            }
          }
          ASSERT_TRUE(u.WaitFor([&] { return !ListOpen(u, list); }, "the list closed"));
          u.Settle();
          ASSERT_NE(u.FindNamed(c.dialog), nullptr) << "the dialog stays";
          if (c.field != nullptr) {
            EXPECT_EQ(Shown(u, c.field), c.typed) << "what was typed stays";
          }
        }
      }
      switch (c.end) {
        case End::kEscape: u.Key("Escape"); break;
        case End::kCancel: u.ClickNamed("cancel"); break;
        case End::kOk: u.ClickNamed("ok"); break;
        case End::kCloseBox: u.CloseBox(c.dialog); break;
        case End::kCloseBoxWithListOpen: break;
      }
      ASSERT_TRUE(Closed(u, c.dialog));
      c.after(u);
    }
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_EQ(ui_test::SavedProgramNames(path_), (Names{"Channel One", "\x05Zwei", "Neue Drei", "Radio A"}));
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// The arrows move the highlight in an open list and leave it open (only
// Alt+Up closes it); Return then chooses the highlighted entry.
TEST_F(DialogKeysInput, ArrowsInAnOpenListMoveItsHighlightAndReturnChoosesIt) {
  const auto combo = [](User& u, const std::string& name) { return dynamic_cast<ItemCombo*>(u.FindNamed(name)); };
  // The entry the open list highlights.
  const auto highlighted = [&combo](User& u, const std::string& name) {
    return u.OnUi([&] {
      ItemCombo* c = combo(u, name);
      auto* rows = c != nullptr ? dynamic_cast<wxVListBox*>(c->GetPopupControl()->GetControl()) : nullptr;
      return rows != nullptr ? rows->GetSelection() : -2;
    });
  };
  struct Step {
    const char* key;
    int highlight;  // the entry then highlighted
  };
  const Step steps[] = {{"Down", 1}, {"Down", 2}, {"Up", 1}};
  RunAsUser([&](User& u) {
    // Channel One: its provider is the first entry of three.
    u.ClickListRow(list_, 0);
    u.Key("Return");
    ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("channel_edit") != nullptr; }, "the channel dialog"));
    ASSERT_TRUE(u.GiveKeyboardTo("channel_edit"));
    ASSERT_EQ(u.OnUi([&] { return combo(u, "provider")->Position(); }), 0);
    ASSERT_TRUE(OpenList(u, "provider", false));
    ASSERT_TRUE(u.WaitFor([&] { return highlighted(u, "provider") == 0; }, "the chosen entry highlighted"));
    for (const Step& step : steps) {
      SCOPED_TRACE(step.key);
      u.Key(step.key);
      EXPECT_TRUE(u.WaitFor([&] { return highlighted(u, "provider") == step.highlight; }, "the highlight moved"));
      EXPECT_TRUE(ListOpen(u, "provider")) << "the list stays open";
    }
    u.Key("Return");
    ASSERT_TRUE(u.WaitFor([&] { return !ListOpen(u, "provider"); }, "the list closed by Return"));
    EXPECT_EQ(u.OnUi([&] { return combo(u, "provider")->Position(); }), 1) << "the highlighted entry chosen";
    EXPECT_NE(u.FindNamed("channel_edit"), nullptr) << "Return in the list leaves the dialog open";
    u.Key("Escape");
    ASSERT_TRUE(Closed(u, "channel_edit"));
  });
  EXPECT_FALSE(f_.doc()->IsModified()) << "the dialog was cancelled";
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(DialogKeysInput, EnterOnEveryFieldOfTheSatelliteDialogIsOk) {
  const Names fields = {"name", "degree", "east_west", "lower_lo", "upper_lo", "diseqc", "tone", "positioner"};
  RunAsUser([&](User& u) {
    std::string shown_name = "Astra";
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::string& field = fields[k];
      SCOPED_TRACE(field);
      u.DoubleClick(u.TreeItemPoint(tree_, {"Satellites", shown_name}));
      ASSERT_TRUE(u.WaitFor([&u] { return u.FindNamed("sat_edit") != nullptr; }, "the satellite dialog"));
      ASSERT_TRUE(u.GiveKeyboardTo("sat_edit"));
      const std::string name = "Sat " + std::to_string(k);
      u.Key("ctrl+a");
      u.Type(name);
      // Tab to the field, as a user reaches it.
      for (int tab = 0; tab < 12 && u.FocusedControl("sat_edit") != field; ++tab) u.Key("Tab");
      ASSERT_EQ(u.FocusedControl("sat_edit"), field);
      u.Key("Return");
      ASSERT_TRUE(Closed(u, "sat_edit")) << "Enter is OK";
      EXPECT_GE(g_database.FindSatelliteByName(name), 0) << "OK stored the new name";
      shown_name = name;
    }
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// A double click made as soon as the dialog that the last one opened has
// gone opens the dialog again, round after round: in the tree (never a
// rename in place of the selected satellite) and in the list. The long
// double-click time of a slow hand makes each round's first press fall
// within the count of the round before, however slow the machine.
TEST_F(DialogKeysInput, EachQuickDoubleClickAfterADialogOpensItAgain) {
  struct Case {
    const char* dialog;
    std::function<wxPoint(User&)> where;
  };
  const Case cases[] = {
      {"sat_edit", [this](User& u) { return u.TreeItemPoint(tree_, {"Satellites", "Astra"}); }},
      {"channel_edit", [this](User& u) { return u.ListRowPoint(list_, 2); }},
  };
  RunAsUser([&](User& u) {
    for (const Case& c : cases) {
      const wxPoint point = c.where(u);
      // The first round starts clear of the slow hand's count: no click of
      // an earlier test or case lies within its time.
      std::this_thread::sleep_for(std::chrono::milliseconds(3200));
      const ui_test::DoubleClickTime slow_hand(u, 3000);
      for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(std::string(c.dialog) + ", round " + std::to_string(round));
        u.DoubleClick(point);
        ASSERT_TRUE(u.WaitFor([&] { return u.FindNamed(c.dialog) != nullptr; }, "the dialog", 5000));
        ASSERT_TRUE(u.GiveKeyboardTo(c.dialog));
        u.Key("Escape");
        ASSERT_TRUE(Closed(u, c.dialog));
      }
      // A rename would begin half a second after its click.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      EXPECT_FALSE(u.OnUi([this] { return tree_->GetEditControl() != nullptr; })) << "no rename in place";
    }
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(DialogKeysInput, AfterARenameInPlaceTheKeyboardStaysWithTheWindow) {
  RunAsUser([&](User& u) {
    // The window has the keyboard, as a window manager gives it.
    ASSERT_TRUE(u.GiveKeyboardTo("tree"));
    u.ClickTreeItem(tree_, {"Providers", "Nord"});
    u.Key("F2");
    u.WaitFor([&] { return tree_->GetEditControl() != nullptr; }, "the label edit");
    u.Key("ctrl+a");
    u.Type("Nordic");
    u.Key("Return");
    u.WaitFor([&] { return tree_->GetEditControl() == nullptr; }, "the edit ended");
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save by Ctrl+S");
  });
  CStbDatabase saved;
  ASSERT_EQ(saved.Load(path_), 0);
  EXPECT_EQ(saved.FindProviderByName(db::TBL_PROVIDER, 0, "Nordic"), 0);
}

}  // namespace
