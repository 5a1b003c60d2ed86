// The channel list's context menu, paste, cut and drag as a user meets them
// through the X server: the prompts of the menu's items, what a paste
// without room says, when the mixed clipboard's warning comes, and what a
// refused or finished drag leaves on the screen.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "database/edit_state.h"
#include "platform/message_box.h"
#include "tools/block_builder.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Names = std::vector<std::string>;

// Records what the list shows at the moment each message box comes up, then
// lets the session's recorder answer it.
class MessageMoments : public platform::MessagePresenter {
 public:
  explicit MessageMoments(std::function<std::string()> look)
      : look_(std::move(look)), next_(platform::SetMessagePresenter(this)) {}
  ~MessageMoments() override { platform::SetMessagePresenter(next_); }
  int Show(const std::string& text, unsigned type, unsigned help_id) override {
    seen.push_back(look_());
    return next_->Show(text, type, help_id);
  }
  std::vector<std::string> seen;

 private:
  std::function<std::string()> look_;
  platform::MessagePresenter* next_;
};

class ListCommandsInput : public ::testing::Test {
 protected:
  void Start(const fixture::BlockBuilder& builder) {
    path_ = ui_test::WriteDatabase(f_.dir.file("list.qcf"), builder);
    ASSERT_TRUE(f_.Start(path_));
    view_ = f_.frame()->GetRightPane();
    list_ = view_->list();
  }
  // The rows' names, read on the user-interface thread.
  std::string ShownNow() const {
    std::string all;
    for (int r = 0; r < view_->RowCount(); ++r) all += (r > 0 ? "|" : "") + view_->ItemText(r, COL_NAME);
    return all;
  }
  std::string Shown(User& u) {
    return u.OnUi([this] { return ShownNow(); });
  }
  std::vector<int> Selected(User& u) {
    return u.OnUi([this] { return view_->SelectedRows(); });
  }
  std::string Prompt(User& u) {
    return u.OnUi([this] { return f_.frame()->GetStatusBar()->GetStatusText(PANE_MESSAGE).utf8_string(); });
  }
  bool Modified(User& u) {
    return u.OnUi([this] { return f_.doc()->IsModified(); });
  }
  // A menu item and the status-bar prompt it shows while highlighted.
  struct PromptCase {
    const char* item;
    const char* prompt;
  };
  // Highlights each item of the open menu in turn and waits for its prompt.
  void ExpectPrompts(User& u, const std::vector<PromptCase>& cases) {
    for (const PromptCase& c : cases) {
      u.HoverPopupItem(c.item);
      u.WaitFor([&] { return Prompt(u) == c.prompt; }, std::string("the prompt of ") + c.item);
    }
  }
  // A click on one row and a Shift+click on the other.
  void SelectWithShift(User& u, int from, int to) {
    u.ClickListRow(list_, from);
    u.WithKeysDown({"shift"}, [&] { u.ClickListRow(list_, to); });
    std::vector<int> rows;
    for (int r = std::min(from, to); r <= std::max(from, to); ++r) rows.push_back(r);
    u.WaitFor([&] { return Selected(u) == rows; }, "rows " + std::to_string(from) + " to " + std::to_string(to));
  }
  // A press soon after a click on the same row would be a double click.
  static void NoDoubleClick() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

  ui_test::SessionFixture f_;
  std::string path_;
  ZelmorixView* view_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

// 80 TV programs "P00" to "P79": longer than the pane.
fixture::BlockBuilder LongList() {
  fixture::BlockBuilder b(0x2001100A);
  b.add_sat({1, 192, "Astra"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_provider("Nord");
  for (int i = 0; i < 80; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%02d", i);
    b.add_tv({static_cast<std::uint16_t>(100 + i), 0, 0, 0, 0, 0, 0, name});
  }
  return b;
}

TEST_F(ListCommandsInput, EachContextMenuItemShowsItsPromptWhileHighlighted) {
  Start(ui_test::SmallDatabase());
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 1, 3);
    u.WaitFor([&] { return !u.PopupItems().empty(); }, "the context menu");
    ExpectPrompts(u, {
                         {"Edit", "Edit selected program."},
                         {"Add", "Add program."},
                         {"Cut", "Cut the selection and put it on the Clipboard"},
                         {"Delete", "Delete selected Item"},
                     });
    u.HoverPopupItem("View");
    ExpectPrompts(u, {
                         {"TV / Radio", "Show TV & radio programs."},
                         {"TV", "Show TV programs only."},
                         {"Radio", "Show radio programs only."},
                     });
    u.Key("Escape");
    u.Key("Escape");
    u.WaitFor([&] { return u.PopupItems().empty(); }, "the menu closed");
    u.WaitFor([&] { return Prompt(u) == "Ready"; }, "the idle text back");
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ListCommandsInput, TheTreesTransponderMenuShowsItsPromptsTheSameWay) {
  Start(ui_test::SmallDatabase());
  RunAsUser([&](User& u) {
    u.ClickTreeItem(f_.frame()->left_view()->tree(), {"Satellites", "Astra", "10744"}, 3);
    u.WaitFor([&] { return !u.PopupItems().empty(); }, "the transponder menu");
    ExpectPrompts(u, {
                         {"Add", "Add transponder."},
                         {"Edit", "Edit selected transponder."},
                         {"Delete", "Delete selected transponder."},
                     });
    u.Key("Escape");
    u.WaitFor([&] { return u.PopupItems().empty(); }, "the menu closed");
    u.WaitFor([&] { return Prompt(u) == "Ready"; }, "the idle text back");
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ListCommandsInput, PastingWhereThereIsNoRoomSaysSoAndMarksTheDocumentModified) {
  // 4000 programs; every favourite list holds 200 entries.
  Start(fixture::full_database(0x2001100A, 11));
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 0);
    u.Key("ctrl+c");
    const std::string before = Shown(u);
    EXPECT_FALSE(Modified(u));
    u.Key("ctrl+v");
    u.WaitFor([&] { return f_.messages.boxes.size() == 1; }, "the message of the full table");
    u.WaitFor([&] { return Modified(u); }, "the document marked modified");
    EXPECT_EQ(Shown(u), before) << "no row inserted";

    u.ClickTreeItem(f_.frame()->left_view()->tree(), {"Favs", "Fav 1"});
    u.WaitFor([&] { return u.OnUi([] { return (g_viewFilter & VF_FAV1) != 0; }); }, "Fav 1 shown");
    u.ClickListRow(list_, 0);
    u.Key("ctrl+v");
    u.WaitFor([&] { return f_.messages.boxes.size() == 2; }, "the message of the full list");
  });
  EXPECT_EQ(f_.messages.texts(), (std::vector<std::string>{"Not enought free space in programs table",
                                                           "Not enought free space in programs table"}));
}

TEST_F(ListCommandsInput, CutOfTvAndRadioRowsWarnsOnceTheRowsShowTheCut) {
  Start(ui_test::SmallDatabase());
  MessageMoments moments([this] {
    std::string selected;
    for (int r : view_->SelectedRows()) selected += " " + std::to_string(r);
    return ShownNow() + " selected" + selected;
  });
  RunAsUser([&](User& u) {
    // Drei (TV) and Radio A.
    SelectWithShift(u, 2, 3);
    u.Key("ctrl+x");
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the mixed clipboard's message");
  });
  EXPECT_EQ(f_.messages.texts(), (std::vector<std::string>{"You have together TV and Radio programs in clipboard!"}));
  EXPECT_EQ(moments.seen, (std::vector<std::string>{"Channel One|Zwei|Radio B selected 2"}))
      << "the rows and the selection the cut leaves are on the screen before the message";
}

TEST_F(ListCommandsInput, ADragOfTvAndRadioRowsIsRefusedAndTheRowsInViewLoseTheirMarks) {
  Start(ui_test::SmallDatabase());
  RunAsUser([&](User& u) {
    SelectWithShift(u, 2, 3);
    EXPECT_FALSE(Modified(u));
    NoDoubleClick();
    u.Drag(u.ListRowPoint(list_, 3), u.ListRowPoint(list_, 0));
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the refusal");
    u.Settle();
    EXPECT_FALSE(u.OnUi([this] { return view_->moving(); }));
    EXPECT_EQ(Selected(u), std::vector<int>{}) << "no row keeps its mark";
    EXPECT_TRUE(Modified(u));
    EXPECT_EQ(Shown(u), "Channel One|Zwei|Drei|Radio A|Radio B");
  });
  EXPECT_EQ(f_.messages.texts(), (std::vector<std::string>{"You can't drag TV and Radio programs together "}));
}

TEST_F(ListCommandsInput, AfterADropTheRowBelowTheMovedRowsIsInView) {
  Start(LongList());
  RunAsUser([&](User& u) {
    const int per_page = u.OnUi([this] { return list_->GetCountPerPage(); });
    ASSERT_LT(per_page + 10, 40) << "rows 40 and 41 must lie below the first page";
    // Row 41 first: the list scrolls it into view at the bottom, so row 40
    // stands in view already and the second click lands elsewhere.
    SelectWithShift(u, 41, 40);
    NoDoubleClick();
    // Above the list and its column header (on the header nothing scrolls).
    const wxPoint above = u.OnUi([this] {
      const wxRect whole = list_->GetScreenRect();
      return wxPoint(whole.GetLeft() + 20, whole.GetTop() - 6);
    });
    // Held above the list, it scrolls up to its first row.
    u.DragTo(u.ListRowPoint(list_, 41), above);
    u.WaitFor([this] { return view_->moving() && list_->GetTopItem() == 0; }, "the list scrolled to its top", 15000);
    // Dropped on the last whole row of the first page.
    const int last = per_page - 1;
    u.MoveTo(u.ListRowPoint(list_, last));
    u.WaitFor([&] { return u.OnUi([&] { return view_->drop_row() == last; }); }, "the mark on the last whole row");
    u.Release();
    u.WaitFor([this] { return !view_->moving(); }, "the drop");
    EXPECT_EQ(u.OnUi([&] { return view_->ItemText(last, COL_NAME) + " " + view_->ItemText(last + 1, COL_NAME); }),
              "P40 P41");
    EXPECT_EQ(Selected(u), (std::vector<int>{last, last + 1}));
    const int top = u.OnUi([this] { return static_cast<int>(list_->GetTopItem()); });
    EXPECT_LE(top, last + 2);
    EXPECT_LT(last + 2, top + per_page) << "row " << last + 2 << ", below the moved rows, is wholly in view";
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// A second press of the right button soon after a right click on the same
// row, which GTK reports as a double click, does what any press does: a
// drag from it selects a range, a click opens the menu. A long double-click
// time makes every such press a double click, however slow the machine.
TEST_F(ListCommandsInput, AQuickSecondRightPressOnTheSameRowStartsARangeOrTheMenu) {
  Start(ui_test::SmallDatabase());
  struct Case {
    const char* what;
    int to;                  // where a drag of the second press ends
    std::vector<int> rows;   // then selected
    bool menu;               // the second press is a click instead
  };
  const Case cases[] = {
      {"a drag to row 3", 3, {1, 2, 3}, false},
      {"a drag up to row 0", 0, {0, 1}, false},
      {"a click", 1, {1}, true},
  };
  RunAsUser([&](User& u) {
    // Each case's first right click comes after a pause under the default
    // double-click time, so that it pairs with no press before it.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      u.ClickListRow(list_, 4);
      NoDoubleClick();
      u.ClickListRow(list_, 1, 3);
      const ui_test::DoubleClickTime slow_hand(u, 4000);
      ASSERT_TRUE(u.WaitFor([&] { return !u.PopupItems().empty(); }, "the first menu"));
      u.Key("Escape");
      ASSERT_TRUE(u.WaitFor([&] { return u.PopupItems().empty(); }, "the first menu closed"));
      if (c.menu) {
        u.Click(u.ListRowPoint(list_, 1), 3);
        EXPECT_TRUE(u.WaitFor([&] { return !u.PopupItems().empty(); }, "the second menu", 5000));
      } else {
        u.Drag(u.ListRowPoint(list_, 1), u.ListRowPoint(list_, c.to), 3);
        u.Settle();
        EXPECT_TRUE(u.PopupItems().empty()) << "no menu after a range";
      }
      EXPECT_EQ(Selected(u), c.rows);
      if (!u.PopupItems().empty()) u.Key("Escape");
      u.WaitFor([&] { return u.PopupItems().empty(); }, "no menu left");
    }
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

}  // namespace
