// Cut, paste and delete of the channel list's rows as a user does them:
// rows picked with the mouse and Shift or Ctrl, the commands from the
// keyboard, the result saved with Ctrl+S, all through the X server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "database/stb_database.h"
#include "tools/block_builder.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Names = std::vector<std::string>;

class ProgramClipboardInput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("small.qcf"), ui_test::SmallDatabase());
    ASSERT_TRUE(f_.Start(path_));
    view_ = f_.frame()->GetRightPane();
    list_ = view_->list();
  }

  Names Shown(User& u) {
    return u.OnUi([this] {
      Names names;
      for (int r = 0; r < view_->RowCount(); ++r) names.push_back(view_->ItemText(r, COL_NAME));
      return names;
    });
  }
  Names Numbers(User& u) {
    return u.OnUi([this] {
      Names numbers;
      for (int r = 0; r < view_->RowCount(); ++r) numbers.push_back(view_->ItemText(r, COL_CH_NO));
      return numbers;
    });
  }
  // The enabler's answer along the frame's command route.
  bool Enabled(User& u, int id) {
    return u.OnUi([this, id] {
      wxUpdateUIEvent update(id);
      f_.frame()->ProcessWindowEvent(update);
      return update.GetEnabled();
    });
  }
  std::vector<int> Selected(User& u) {
    return u.OnUi([this] { return view_->SelectedRows(); });
  }
  // A click on the first row and a Shift+click on the last.
  void SelectWithShift(User& u, int first, int last) {
    u.ClickListRow(list_, first);
    u.WithKeysDown({"shift"}, [&] { u.ClickListRow(list_, last); });
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) rows.push_back(r);
    u.WaitFor([&] { return Selected(u) == rows; }, "rows " + std::to_string(first) + " to " + std::to_string(last));
  }
  // A press soon after a click on the same row would be a double click.
  static void NoDoubleClick() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }
  ui_test::SessionFixture f_;
  std::string path_;
  ZelmorixView* view_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

TEST_F(ProgramClipboardInput, CtrlXThenCtrlVAtAnotherRowThenDelAndCtrlS) {
  RunAsUser([&](User& u) {
    // Channel One and Drei with Ctrl, then Ctrl+X.
    u.ClickListRow(list_, 0);
    u.WithKeysDown({"ctrl"}, [&] { u.ClickListRow(list_, 2); });
    u.WaitFor([&] { return Selected(u) == std::vector<int>{0, 2}; }, "rows 0 and 2 selected");
    u.Key("ctrl+x");
    u.WaitFor([&] { return Shown(u) == Names{"Zwei", "Radio A", "Radio B"}; }, "the rows cut");
    EXPECT_EQ(Numbers(u), (Names{"0001", "0002", "0003"}));
    EXPECT_EQ(Selected(u), std::vector<int>{1}) << "the row that followed the last one cut";

    // In front of Zwei: the pasted rows become the selection.
    u.ClickListRow(list_, 0);
    u.Key("ctrl+v");
    u.WaitFor([&] { return Shown(u) == Names{"Channel One", "Drei", "Zwei", "Radio A", "Radio B"}; },
              "the rows pasted");
    EXPECT_EQ(Numbers(u), (Names{"0001", "0002", "0003", "0004", "0005"}));
    EXPECT_EQ(Selected(u), (std::vector<int>{0, 1}));

    // Radio A and Radio B with Shift, then Del: the new last row is selected.
    SelectWithShift(u, 3, 4);
    u.Key("Delete");
    u.WaitFor([&] { return Shown(u) == Names{"Channel One", "Drei", "Zwei"}; }, "the rows deleted");
    EXPECT_EQ(Selected(u), std::vector<int>{2});

    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_EQ(ui_test::SavedProgramNames(path_), (Names{"Channel One", "Drei", "\x05Zwei"}));
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ProgramClipboardInput, CtrlInsertOfMixedRowsWarnsAndDelOfEveryRowShowsThePlaceholder) {
  RunAsUser([&](User& u) {
    SelectWithShift(u, 0, 4);
    u.Key("ctrl+Insert");
    u.WaitFor([&] { return !f_.messages.boxes.empty(); }, "the mixed clipboard's message");
    u.Key("Delete");
    u.WaitFor([&] { return Shown(u) == Names{kNoChannelsText}; }, "the placeholder");
    EXPECT_TRUE(u.OnUi([this] { return view_->IsPlaceholderRow(0); }));
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_EQ(f_.messages.texts(), (std::vector<std::string>{"You have together TV and Radio programs in clipboard!"}));
  EXPECT_EQ(ui_test::SavedProgramNames(path_), Names{});
}

TEST_F(ProgramClipboardInput, AMouseDragOfTwoRowsMovesThemAndTheFavouritesFollow) {
  RunAsUser([&](User& u) {
    SelectWithShift(u, 0, 1);
    // TV rows dropped on a radio row go to the end of the TV part.
    NoDoubleClick();
    u.Drag(u.ListRowPoint(list_, 1), u.ListRowPoint(list_, 3));
    u.WaitFor([&] { return Shown(u) == Names{"Drei", "Channel One", "Zwei", "Radio A", "Radio B"}; },
              "the rows moved");
    EXPECT_EQ(Numbers(u), (Names{"0001", "0002", "0003", "0004", "0005"}));
    EXPECT_EQ(Selected(u), (std::vector<int>{1, 2})) << "the moved rows at their new places";
    EXPECT_FALSE(u.OnUi([this] { return view_->moving(); }));
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_EQ(ui_test::SavedProgramNames(path_), (Names{"Drei", "Channel One", "\x05Zwei", "Radio A", "Radio B"}));
  EXPECT_EQ(ui_test::SavedFavouriteNames(path_, 0), (Names{"Channel One", "Drei", "Radio B"}));
  EXPECT_EQ(ui_test::SavedFavouriteNames(path_, 1), (Names{"\x05Zwei"}));
  EXPECT_EQ(ui_test::SavedFavouriteNames(path_, 8), (Names{"Drei", "Radio A"}));
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ProgramClipboardInput, EscapeDuringADragPutsTheRowsBackAndKeepsCommandsOffUntilThen) {
  RunAsUser([&](User& u) {
    SelectWithShift(u, 3, 4);
    for (int id : {ID_EDIT_DELETE, ID_EDIT_CUT, ID_FILE_OPEN, ID_TV}) EXPECT_TRUE(Enabled(u, id)) << id;
    NoDoubleClick();
    u.DragTo(u.ListRowPoint(list_, 4), u.ListRowPoint(list_, 3));
    u.WaitFor([this] { return view_->moving() && view_->drop_row() == 3; }, "the drop mark on row 3");
    // Commands that change the database wait for the drop.
    u.KeyWhileHolding("Delete");
    u.KeyWhileHolding("ctrl+x");
    EXPECT_TRUE(u.OnUi([this] { return view_->moving(); }));
    EXPECT_EQ(Shown(u), (Names{"Channel One", "Zwei", "Drei", "Radio A", "Radio B"}));
    for (int id : {ID_EDIT_DELETE, ID_EDIT_CUT, ID_FILE_OPEN, ID_TV}) {
      EXPECT_FALSE(Enabled(u, id)) << "command " << id << " during the move";
    }
    EXPECT_TRUE(Enabled(u, ID_EDIT_COPY));
    u.KeyWhileHolding("Escape");
    u.WaitFor([this] { return !view_->moving(); }, "the move cancelled");
    u.Release();
    EXPECT_EQ(Shown(u), (Names{"Channel One", "Zwei", "Drei", "Radio A", "Radio B"}));
    EXPECT_EQ(Selected(u), (std::vector<int>{3, 4}));
    EXPECT_FALSE(u.OnUi([this] { return f_.doc()->IsModified(); }));
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ProgramClipboardInput, AnotherGrabOfThePointerDuringADragPutsTheRowsBack) {
  RunAsUser([&](User& u) {
    SelectWithShift(u, 0, 1);
    NoDoubleClick();
    u.DragTo(u.ListRowPoint(list_, 1), u.ListRowPoint(list_, 2));
    u.WaitFor([this] { return view_->moving() && view_->drop_row() == 2; }, "the drop mark on row 2");
    // Another window takes the pointer while the button is held, as a
    // menu opening elsewhere on the desktop does.
    GtkWidget* popup = u.OnUi([] {
      GtkWidget* w = gtk_window_new(GTK_WINDOW_POPUP);
      gtk_window_move(GTK_WINDOW(w), 10, 10);
      gtk_window_resize(GTK_WINDOW(w), 80, 40);
      gtk_widget_show(w);
      GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
      gdk_seat_grab(seat, gtk_widget_get_window(w), GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr,
                    nullptr, nullptr);
      return w;
    });
    // The window system tells of the broken grab with the next pointer event.
    u.MoveTo(u.ListRowPoint(list_, 2) + wxPoint(5, 0));
    u.WaitFor([this] { return !view_->moving(); }, "the move cancelled by the lost capture");
    u.Release();
    u.OnUi([popup] {
      gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
      gtk_widget_destroy(popup);
      return 0;
    });
    u.Settle();
    EXPECT_EQ(Shown(u), (Names{"Channel One", "Zwei", "Drei", "Radio A", "Radio B"}));
    EXPECT_EQ(Selected(u), (std::vector<int>{0, 1})) << "the moved rows are selected again";
    EXPECT_FALSE(u.OnUi([this] { return f_.doc()->IsModified(); }));
    // The next click on a row is an ordinary click again.
    NoDoubleClick();
    u.ClickListRow(list_, 3);
    u.WaitFor([&] { return Selected(u) == std::vector<int>{3}; }, "row 3 selected by a click");
  });
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

TEST_F(ProgramClipboardInput, ARightDragSelectsARangeInEitherDirectionAndARightClickStillOpensTheMenu) {
  RunAsUser([&](User& u) {
    // The tree has the focus; the right button takes it to the rows.
    u.ClickTreeItem(f_.frame()->left_view()->tree(), {"Providers"});
    NoDoubleClick();
    u.Drag(u.ListRowPoint(list_, 1), u.ListRowPoint(list_, 3), 3);
    u.WaitFor([&] { return Selected(u) == std::vector<int>{1, 2, 3}; }, "rows 1 to 3 selected");
    u.Settle();
    EXPECT_TRUE(u.PopupItems().empty()) << "no menu after a range selection";
    u.WaitFor([&] { return u.OnUi([this] { return f_.frame()->GetToolBar()->GetToolEnabled(ID_EDIT_CUT); }); },
              "Cut enabled on the toolbar for the selected rows");
    NoDoubleClick();
    u.Drag(u.ListRowPoint(list_, 4), u.ListRowPoint(list_, 2), 3);
    u.WaitFor([&] { return Selected(u) == std::vector<int>{2, 3, 4}; }, "rows 4 up to 2 selected");
    u.Settle();
    EXPECT_TRUE(u.PopupItems().empty());
    NoDoubleClick();
    u.ClickListRow(list_, 0, 3);
    u.WaitFor([&] { return !u.PopupItems().empty(); }, "the context menu");
    EXPECT_EQ(Selected(u), (std::vector<int>{0}));
    u.Key("Escape");
    u.WaitFor([&] { return u.PopupItems().empty(); }, "the menu closed");
  });
  EXPECT_FALSE(f_.doc()->IsModified());
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

// A list longer than its pane: a drag held below the rows scrolls it.
class LongListDrag : public ProgramClipboardInput {
 protected:
  static constexpr int kPrograms = 80;
  void SetUp() override {
    fixture::BlockBuilder b(0x2001100A);
    b.add_sat({1, 192, "Astra"});
    b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
    b.add_provider("Nord");
    for (int i = 0; i < kPrograms; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "P%02d", i);
      b.add_tv({static_cast<std::uint16_t>(100 + i), 0, 0, 0, 0, 0, 0, name});
    }
    b.set_fav(0, {0, 1, static_cast<std::uint16_t>(kPrograms - 1)}, {});
    path_ = ui_test::WriteDatabase(f_.dir.file("long.qcf"), b);
    ASSERT_TRUE(f_.Start(path_));
    view_ = f_.frame()->GetRightPane();
    list_ = view_->list();
  }
};

TEST_F(LongListDrag, HoldingTheDragBelowTheRowsScrollsToTheEndAndDropsAboveTheLastRow) {
  RunAsUser([&](User& u) {
    const int per_page = u.OnUi([this] { return list_->GetCountPerPage(); });
    ASSERT_LT(per_page, kPrograms) << "the pane must be shorter than the list";
    u.ClickListRow(list_, 0);
    NoDoubleClick();
    const wxPoint below = u.OnUi([this] {
      wxWindow* rows = view_->rows_window();
      return rows->ClientToScreen(wxPoint(20, rows->GetClientSize().y + 12));
    });
    u.DragTo(u.ListRowPoint(list_, 0), below);
    // While it scrolls, the mark stands on the row below the last whole one,
    // at the bottom edge, where a release below the rows drops. The whole
    // rows are counted as the list stands at each look, not once before the
    // drag: the rows' window may be laid out again in between.
    std::string last;
    const bool marked = u.WaitFor([this, &last] {
      const int top = static_cast<int>(list_->GetTopItem());
      const int page = list_->GetCountPerPage();
      last = "top " + std::to_string(top) + ", whole rows " + std::to_string(page) + ", mark " +
             std::to_string(view_->drop_row());
      return view_->moving() && top > 2 && top + page < kPrograms && view_->drop_row() == top + page;
    }, "the mark below the last whole row while the list scrolls", 15000);
    if (!marked) ADD_FAILURE() << "last seen: " << last;
    u.WaitFor([this] { return view_->moving() && list_->GetTopItem() + list_->GetCountPerPage() >= kPrograms; },
              "the list scrolled to its end", 15000);
    EXPECT_EQ(u.OnUi([this] { return view_->drop_row(); }), -1) << "past the last row no row has the mark";
    u.Release();
    u.WaitFor([this] { return !view_->moving(); }, "the drop");
    EXPECT_EQ(Selected(u), (std::vector<int>{kPrograms - 2}));
    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  Names expected;
  for (int i = 1; i < kPrograms - 1; ++i) expected.push_back((i < 10 ? "P0" : "P") + std::to_string(i));
  expected.push_back("P00");
  expected.push_back("P" + std::to_string(kPrograms - 1));
  EXPECT_EQ(ui_test::SavedProgramNames(path_), expected);
  EXPECT_EQ(ui_test::SavedFavouriteNames(path_, 0), (Names{"P00", "P01", "P" + std::to_string(kPrograms - 1)}));
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

}  // namespace

namespace {

// The column header counts as inside the view: a drag resting on it scrolls
// nothing; above the whole list it scrolls up.
TEST_F(LongListDrag, RestingOnTheHeaderScrollsNothingAndAboveTheListScrollsUp) {
  RunAsUser([&](User& u) {
    u.OnUi([this] { list_->EnsureVisible(kPrograms - 1); });
    u.Settle();
    const int top = u.OnUi([this] { return static_cast<int>(list_->GetTopItem()); });
    ASSERT_GT(top, 5);
    u.ClickListRow(list_, top + 1);
    NoDoubleClick();
    const wxPoint header = u.OnUi([this] {
      const wxRect whole = list_->GetScreenRect();
      const wxRect rows = view_->rows_window()->GetScreenRect();
      return wxPoint(rows.GetLeft() + 20, (whole.GetTop() + rows.GetTop()) / 2);
    });
    ASSERT_LT(header.y, u.OnUi([this] { return view_->rows_window()->GetScreenRect().GetTop(); }));
    u.DragTo(u.ListRowPoint(list_, top + 1), header);
    u.WaitFor([this] { return view_->moving(); }, "the move started");
    // Ten timer periods on the header.
    ::usleep(500 * 1000);
    u.Settle();
    EXPECT_EQ(u.OnUi([this] { return static_cast<int>(list_->GetTopItem()); }), top);
    const wxPoint above = u.OnUi([this] {
      const wxRect whole = list_->GetScreenRect();
      return wxPoint(whole.GetLeft() + 20, whole.GetTop() - 10);
    });
    u.MoveTo(above);
    u.WaitFor([this, top] { return list_->GetTopItem() < top; }, "the list scrolled up", 15000);
    u.Key("Escape");
    u.WaitFor([this] { return !view_->moving(); }, "the move cancelled");
    u.Release();
  });
}

}  // namespace

namespace {

// A release over the tree, left of the rows, drops at the row at the
// cursor's height, as any release left of the view does.
TEST_F(ProgramClipboardInput, ADropOverTheTreeLandsAtTheRowAtItsHeight) {
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 0);
    NoDoubleClick();
    const int row_y = u.ListRowPoint(list_, 2).y;
    const wxPoint over_tree = u.OnUi([this, row_y] {
      const wxRect tree = f_.frame()->left_view()->tree()->GetScreenRect();
      return wxPoint(tree.GetRight() - 30, row_y);
    });
    // The move starts in the rows, then the pointer goes over the tree.
    u.DragTo(u.ListRowPoint(list_, 0), u.ListRowPoint(list_, 1));
    u.WaitFor([this] { return view_->moving(); }, "the move");
    u.MoveTo(over_tree);
    u.Settle();
    EXPECT_TRUE(u.OnUi([this] { return view_->moving(); })) << "the move goes on over the tree";
    u.Release();
    u.WaitFor([this] { return !view_->moving(); }, "the drop");
    u.Settle();
    EXPECT_EQ(Shown(u), (Names{"Zwei", "Channel One", "Drei", "Radio A", "Radio B"}));
  });
  EXPECT_TRUE(f_.doc()->IsModified());
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

}  // namespace
