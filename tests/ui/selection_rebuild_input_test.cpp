// The channel list's selection across the roads that build its rows again:
// a user selects rows with the mouse and the keyboard, then takes a road
// (another tree item, a filter, a file, a dialog, a command), and the list
// must show selected only what that road selects. Del then deletes exactly
// those rows, and the saved file has lost nothing else. Every step goes
// through the X server.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "database/transfer_hook.h"
#include "platform/timing.h"
#include "tests/ui/receiver_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "tools/block_builder.h"
#include "ui/left_view.h"
#include "ui/Progress.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"

namespace {

using ui_test::RunAsUser;
using ui_test::User;
using Names = std::vector<std::string>;
using Rows = std::vector<int>;

constexpr int kTvPrograms = 12;
constexpr int kRadioPrograms = 6;

std::string TvName(int i) { return "TV " + std::string(i < 9 ? "0" : "") + std::to_string(i + 1); }
std::string RadioName(int i) { return "Radio " + std::to_string(i + 1); }

// Twelve TV and six radio programs on the small database's satellites:
// TV 01 to 04 on Astra 10744, 05 to 08 on Astra 11836, 09 to 12 on Hot Bird;
// the even ones of provider "Nord", the odd ones of "Sued". Fav 1 holds the
// first eight TV programs and two radios, Fav 2 three TV and one radio.
fixture::BlockBuilder WideDatabase() {
  fixture::BlockBuilder b(0x2001100A);
  ui_test::AddSmallSatellites(b);
  b.add_provider("Nord");
  b.add_provider("Sued");
  for (int i = 0; i < kTvPrograms; ++i) {
    const auto ts = static_cast<std::uint16_t>(i < 4 ? 0 : i < 8 ? 1 : 2);
    b.add_tv({static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i % 2), ts, 0, 0, 0, 0, TvName(i)});
  }
  for (int i = 0; i < kRadioPrograms; ++i) {
    b.add_radio({static_cast<std::uint16_t>(200 + i), static_cast<std::uint16_t>(i % 2),
                 static_cast<std::uint16_t>(i % 3), 0, 0, 0, 0, RadioName(i)});
  }
  b.set_fav(0, {0, 1, 2, 3, 4, 5, 6, 7}, {12, 13});
  b.set_fav(1, {8, 9, 10}, {15});
  return b;
}

Names AllNames() {
  Names names;
  for (int i = 0; i < kTvPrograms; ++i) names.push_back(TvName(i));
  for (int i = 0; i < kRadioPrograms; ++i) names.push_back(RadioName(i));
  return names;
}

Names Without(Names names, const Names& gone) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& n) { return std::count(gone.begin(), gone.end(), n) > 0; }),
              names.end());
  return names;
}

// How a user selects rows in a list of n rows.
enum class Gesture { kShiftClickOverHalf, kShiftEnd, kFirstToLast, kCtrlClicks };

const char* GestureName(Gesture g) {
  switch (g) {
    case Gesture::kShiftClickOverHalf: return "ShiftClickOverHalf";
    case Gesture::kShiftEnd: return "ShiftEnd";
    case Gesture::kFirstToLast: return "FirstToLast";
    case Gesture::kCtrlClicks: return "CtrlClicks";
  }
  return "?";
}

Rows GestureRows(Gesture g, int n) {
  Rows rows;
  switch (g) {
    case Gesture::kShiftClickOverHalf:
      // Three quarters of the rows: well over half.
      for (int r = 1; r <= 3 * n / 4; ++r) rows.push_back(r);
      break;
    case Gesture::kShiftEnd:
      for (int r = 1; r < n; ++r) rows.push_back(r);
      break;
    case Gesture::kFirstToLast:
      for (int r = 0; r < n; ++r) rows.push_back(r);
      break;
    case Gesture::kCtrlClicks:
      for (int r = 0; r < n - 1; r += 2) rows.push_back(r);
      rows.push_back(n - 1);
      break;
  }
  return rows;
}

// What a road leaves selected: nothing, the rows as they were, the edited
// row alone, the row after the removed ones, the pasted or the moved rows.
enum class After { kNothing, kKept, kEditedRow, kFollowingRow, kPastedRows, kMovedRows };

class SelectionRebuild;

struct Road {
  const char* name;
  After after;
  // Where the rows are selected: a tree item's path (empty: the whole table).
  Names list_path;
  std::function<void(SelectionRebuild&, User&)> act;
};

struct Case {
  Gesture gesture;
  const Road* road;
};

class SelectionRebuild : public ::testing::TestWithParam<Case> {
 public:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("wide.qcf"), WideDatabase());
    copy_ = ui_test::WriteDatabase(f_.dir.file("copy.qcf"), WideDatabase());
    downloaded_ = f_.dir.file("downloaded.qcf");
    // A download runs in the program's own transfer dialog.
    db::SetTransferDialogRunner([](std::uint8_t type) { return RunProgressDialog(type); });
    ASSERT_TRUE(f_.Start(path_));
    frame_ = f_.frame();
    tree_ = frame_->left_view()->tree();
    view_ = frame_->GetRightPane();
    list_ = view_->list();
  }

  void TearDown() override {
    com1_.Finish();
    db::SetTransferDialogRunner({});
  }

  Names Shown(User& u) {
    return u.OnUi([this] {
      Names names;
      if (view_->IsPlaceholderRow(0)) return names;
      for (int r = 0; r < view_->RowCount(); ++r) names.push_back(view_->ItemText(r, COL_NAME));
      return names;
    });
  }
  // The rows drawn selected, asked row by row as the list draws them, and
  // whether the list's own walk over its selection names the same rows.
  Rows Drawn(User& u, bool& walk_agrees) {
    return u.OnUi([&] {
      Rows drawn, walked;
      for (long r = 0; r < list_->GetItemCount(); ++r) {
        if (list_->GetItemState(r, wxLIST_STATE_SELECTED) != 0) drawn.push_back(static_cast<int>(r));
      }
      for (long r = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
           r = list_->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        walked.push_back(static_cast<int>(r));
      }
      walk_agrees = drawn == walked;
      return drawn;
    });
  }
  Names NamesOf(User& u, const Rows& rows) {
    return u.OnUi([&] {
      Names names;
      for (int r : rows) names.push_back(view_->ItemText(r, COL_NAME));
      return names;
    });
  }
  bool Enabled(User& u, int id) {
    return u.OnUi([this, id] {
      wxUpdateUIEvent update(id);
      frame_->ProcessWindowEvent(update);
      return update.GetEnabled();
    });
  }
  bool ListHasFocus(User& u) {
    return u.OnUi([this] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus != nullptr && (focus == list_ || focus == view_->rows_window());
    });
  }
  // F6 goes from one pane to the other, as a user moves to the rows
  // without clicking one.
  void FocusList(User& u) {
    if (ListHasFocus(u)) return;
    u.Key("F6");
    u.WaitFor([&] { return ListHasFocus(u); }, "the focus in the channel list");
  }
  void FocusTree(User& u) {
    if (!ListHasFocus(u)) return;
    u.Key("F6");
    u.WaitFor([&] { return u.OnUi([this] { return wxWindow::FindFocus() == tree_; }); }, "the focus in the tree");
  }
  static void NoDoubleClick() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

  void Select(User& u, Gesture g, const Rows& rows) {
    u.ClickListRow(list_, rows.front());
    switch (g) {
      case Gesture::kShiftEnd:
        u.Key("shift+End");
        break;
      case Gesture::kShiftClickOverHalf:
      case Gesture::kFirstToLast:
        u.WithKeysDown({"shift"}, [&] { u.ClickListRow(list_, rows.back()); });
        break;
      case Gesture::kCtrlClicks:
        u.WithKeysDown({"ctrl"}, [&] {
          for (std::size_t i = 1; i < rows.size(); ++i) u.ClickListRow(list_, rows[i]);
        });
        break;
    }
    bool agrees = false;
    u.WaitFor([&] { return Drawn(u, agrees) == rows; }, std::string("the rows of ") + GestureName(g));
  }

  // Where a drag of the selected rows goes: the first row outside the
  // selection, else the last row.
  int DragTarget() const {
    for (int r = 0; r < static_cast<int>(shown_before_.size()); ++r) {
      if (std::find(selected_rows_.begin(), selected_rows_.end(), r) == selected_rows_.end()) return r;
    }
    return static_cast<int>(shown_before_.size()) - 1;
  }

  ui_test::ReceiverOnCom1 com1_;
  ui_test::SessionFixture f_;
  platform::ScopedTimingScale scale_{0.25};  // the download's quiet-line wait
  std::string path_, copy_, downloaded_;
  std::string saved_path_;  // the file that Ctrl+S writes after the road
  MainFrame* frame_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  ZelmorixView* view_ = nullptr;
  wxListCtrl* list_ = nullptr;
  Names shown_before_;     // the rows when the gesture was made
  Rows selected_rows_;     // and the rows it selected
  Names selected_names_;
};

void OpenByMenu(SelectionRebuild& t, User& u, const std::string& item, const std::string& path) {
  u.ChooseMenu(t.frame_, "File", item);
  const std::string title = path.substr(path.rfind('/') + 1) + " - Orvel Edit";
  u.WaitFor([&] { return t.frame_->GetTitle().utf8_string() == title; }, "the title " + title);
  t.saved_path_ = path;
}

void ContextMenuMode(SelectionRebuild& t, User& u, const std::string& mode) {
  u.ClickListRow(t.list_, t.selected_rows_.front(), 3);
  u.WaitFor([&] { return !u.PopupItems().empty(); }, "the context menu", 10000);
  // The menu's last item, the "View" pop-up, from the keyboard.
  u.Key("Up");
  u.Key("Right");
  u.WaitFor([&] {
    for (const User::MenuItemState& item : u.PopupItems()) {
      if (item.text == mode) return true;
    }
    return false;
  }, "the View items");
  u.ChoosePopupItem(mode);
}

// Enter on the selection opens the channel dialog; OK with nothing changed.
void OkInChannelDialog(SelectionRebuild& t, User& u) {
  t.FocusList(u);
  u.Key("Return");
  u.WaitFor([&] { return u.FindNamed("channel_edit") != nullptr; }, "the channel dialog");
  u.ClickNamed("ok");
  u.WaitFor([&] { return u.FindNamed("channel_edit") == nullptr; }, "the dialog closed");
}

const Road kRoads[] = {
    {"AnotherFavouriteList", After::kNothing, {},
     [](SelectionRebuild& t, User& u) { u.ClickTreeItem(t.tree_, {"Favs", "Fav 2"}); }},
    {"AwayAndBack", After::kNothing, {},
     [](SelectionRebuild& t, User& u) {
       u.ClickTreeItem(t.tree_, {"Favs", "Fav 1"});
       u.ClickTreeItem(t.tree_, {"Satellites"});
     }},
    {"AnotherSatellite", After::kNothing, {"Satellites", "Astra"},
     [](SelectionRebuild& t, User& u) { u.ClickTreeItem(t.tree_, {"Satellites", "Hot Bird"}); }},
    {"ToolbarFilter", After::kNothing, {},
     [](SelectionRebuild& t, User& u) { u.ClickTool(u.OnUi([&t] { return t.frame_->GetToolBar(); }), ID_RADIO); }},
    {"ContextMenuFilter", After::kNothing, {},
     [](SelectionRebuild& t, User& u) { ContextMenuMode(t, u, "TV / Radio"); }},
    {"FileOpen", After::kNothing, {},
     [](SelectionRebuild& t, User& u) {
       t.f_.dialogs.Choose(t.copy_);
       OpenByMenu(t, u, "Open...", t.copy_);
     }},
    {"RecentFile", After::kNothing, {},
     [](SelectionRebuild& t, User& u) {
       // The copy was opened before the start of the case; it is the
       // second entry of the list.
       const std::string label = u.OnUi([&t] {
         return wxStripMenuCodes(t.frame_->GetMenuBar()->GetLabel(ID_FILE_MRU_FIRST + 1)).utf8_string();
       });
       OpenByMenu(t, u, label, t.copy_);
     }},
    {"DroppedFile", After::kNothing, {},
     [](SelectionRebuild& t, User& u) {
       // xdotool cannot start a drag from another program, so the drop
       // arrives as the frame's drop target hands it over.
       u.OnUi([&t] { t.frame_->OnDropFiles({t.copy_}); });
       u.WaitFor([&] { return t.f_.doc()->path() == t.copy_; }, "the dropped database");
       t.saved_path_ = t.copy_;
     }},
    {"Download", After::kNothing, {},
     [](SelectionRebuild& t, User& u) {
       t.com1_.ServeDownload(WideDatabase().file());
       u.ClickTool(u.OnUi([&t] { return t.frame_->GetToolBar(); }), ID_DOWNLOAD);
       u.WaitFor([&] { return t.frame_->GetTitle() == "Untitled.qcf - Orvel Edit"; }, "the downloaded title", 20000);
       u.WaitFor([&] { return u.FindNamed("progress") == nullptr; }, "the progress dialog closed", 20000);
       // Its save asks for a name.
       t.f_.dialogs.Choose(t.downloaded_);
       t.saved_path_ = t.downloaded_;
     }},
    {"ChannelDialogInPlace", After::kKept, {}, OkInChannelDialog},
    {"ChannelDialogInFavouriteList", After::kEditedRow, {"Favs", "Fav 1"}, OkInChannelDialog},
    {"Cut", After::kFollowingRow, {},
     [](SelectionRebuild& t, User& u) {
       t.FocusList(u);
       u.Key("ctrl+x");
       u.WaitFor([&] { return t.Shown(u).size() == t.shown_before_.size() - t.selected_rows_.size(); }, "the cut");
     }},
    {"Delete", After::kFollowingRow, {},
     [](SelectionRebuild& t, User& u) {
       t.FocusList(u);
       u.Key("Delete");
       u.WaitFor([&] { return t.Shown(u).size() == t.shown_before_.size() - t.selected_rows_.size(); },
                 "the deletion");
     }},
    {"CopyAndPaste", After::kPastedRows, {},
     [](SelectionRebuild& t, User& u) {
       t.FocusList(u);
       u.Key("ctrl+c");
       u.Key("ctrl+v");
       u.WaitFor([&] { return t.Shown(u).size() == t.shown_before_.size() + t.selected_rows_.size(); }, "the paste");
     }},
    {"Drop", After::kMovedRows, {},
     [](SelectionRebuild& t, User& u) {
       SelectionRebuild::NoDoubleClick();
       u.Drag(u.ListRowPoint(t.list_, t.selected_rows_.front()), u.ListRowPoint(t.list_, t.DragTarget()));
       u.WaitFor([&] { return !t.view_->moving(); }, "the drop");
       u.Settle();
     }},
    {"CancelledMove", After::kKept, {},
     [](SelectionRebuild& t, User& u) {
       SelectionRebuild::NoDoubleClick();
       u.DragTo(u.ListRowPoint(t.list_, t.selected_rows_.front()), u.ListRowPoint(t.list_, t.DragTarget()));
       u.WaitFor([&] { return t.view_->moving(); }, "the drag");
       u.KeyWhileHolding("Escape");
       u.Release();
       u.WaitFor([&] { return !t.view_->moving(); }, "the drag ended");
       u.Settle();
     }},
    {"TreeRename", After::kNothing, {"Providers", "Nord"},
     [](SelectionRebuild& t, User& u) {
       t.FocusTree(u);
       u.Key("F2");
       u.WaitFor([&] { return t.tree_->GetEditControl() != nullptr; }, "the label edit");
       u.Key("ctrl+a");
       u.Type("Nordic");
       u.Key("Return");
       u.WaitFor([&] { return t.tree_->GetEditControl() == nullptr; }, "the edit ended");
     }},
    {"SatelliteDialog", After::kNothing, {"Satellites", "Astra"},
     [](SelectionRebuild& t, User& u) {
       u.DoubleClick(u.TreeItemPoint(t.tree_, {"Satellites", "Astra"}));
       u.WaitFor([&] { return u.FindNamed("sat_edit") != nullptr; }, "the satellite dialog");
       u.ClickNamed("ok");
       u.WaitFor([&] { return u.FindNamed("sat_edit") == nullptr; }, "the dialog closed");
     }},
    {"TransponderDialog", After::kNothing, {"Satellites", "Astra", "10744"},
     [](SelectionRebuild& t, User& u) {
       u.ClickTreeItem(t.tree_, {"Satellites", "Astra", "10744"}, 3);
       u.ChoosePopupItem("Edit");
       u.WaitFor([&] { return u.FindNamed("tr_edit") != nullptr; }, "the transponder dialog");
       u.ClickNamed("ok");
       u.WaitFor([&] { return u.FindNamed("tr_edit") == nullptr; }, "the dialog closed");
     }},
    {"Options", After::kKept, {},
     [](SelectionRebuild& t, User& u) {
       u.ChooseMenu(t.frame_, "Settings", "Options");
       u.WaitFor([&] { return u.FindNamed("open_last") != nullptr; }, "the options");
       u.ClickNamed("ok");
       u.WaitFor([&] { return u.FindNamed("open_last") == nullptr; }, "the options closed");
     }},
};

TEST_P(SelectionRebuild, TheListSelectsOnlyWhatTheRoadSelectsAndDelDeletesOnlyThat) {
  const Case c = GetParam();
  const Road& road = *c.road;
  saved_path_ = path_;
  if (std::string(road.name) == "RecentFile") {
    // The copy, then the database again: the copy is the second recent entry.
    f_.dialogs.Choose(copy_);
    ASSERT_TRUE(f_.doc()->FileOpen());
    f_.dialogs.Choose(path_);
    ASSERT_TRUE(f_.doc()->FileOpen());
  }
  Names expected_file = AllNames();
  Names expected_fav;
  int fav = -1;
  RunAsUser([&](User& u) {
    // The rows are selected in the TV listing, so that every road can use them.
    u.ClickTool(u.OnUi([this] { return frame_->GetToolBar(); }), ID_TV);
    if (!road.list_path.empty()) u.ClickTreeItem(tree_, road.list_path);
    shown_before_ = Shown(u);
    ASSERT_GE(shown_before_.size(), 4u);
    selected_rows_ = GestureRows(c.gesture, static_cast<int>(shown_before_.size()));
    Select(u, c.gesture, selected_rows_);
    selected_names_ = NamesOf(u, selected_rows_);

    road.act(*this, u);
    u.Settle();

    // What the road selects, by name.
    const Names shown = Shown(u);
    Names expected;
    switch (road.after) {
      case After::kNothing:
        break;
      case After::kKept:
        expected = selected_names_;
        break;
      case After::kEditedRow:
        expected = {selected_names_.front()};
        break;
      case After::kFollowingRow: {
        // The row after the highest selected one, else the new last row.
        const int last = selected_rows_.back();
        expected = {last + 1 < static_cast<int>(shown_before_.size()) ? shown_before_[last + 1]
                                                                       : (shown.empty() ? "" : shown.back())};
        if (shown.empty()) expected.clear();
        expected_file = Without(expected_file, selected_names_);
        break;
      }
      case After::kPastedRows:
      case After::kMovedRows:
        expected = selected_names_;
        break;
    }
    bool walk_agrees = false;
    u.WaitFor([&] { return NamesOf(u, Drawn(u, walk_agrees)) == expected; }, "the selection the road leaves", 3000);
    const Rows drawn = Drawn(u, walk_agrees);
    EXPECT_EQ(NamesOf(u, drawn), expected) << "drawn selected after " << road.name;
    EXPECT_TRUE(walk_agrees) << "the list's walk over the selection differs from the drawn rows";
    EXPECT_EQ(u.OnUi([this] { return view_->SelectedRows(); }), drawn);
    if (road.after == After::kPastedRows || road.after == After::kMovedRows) {
      // Rows standing together, in the order they were selected in.
      for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], drawn[i - 1] + 1) << "row " << drawn[i];
    }

    // The commands follow the drawn selection: with the focus in the rows,
    // Del is off when nothing is selected and deletes only what is.
    FocusList(u);
    EXPECT_EQ(Enabled(u, ID_EDIT_DELETE), !expected.empty());
    EXPECT_EQ(Enabled(u, ID_EDIT_CUT), !expected.empty());
    EXPECT_EQ(Enabled(u, ID_EDIT_COPY), !expected.empty());
    const Names before_delete = Shown(u);
    u.Key("Delete");
    u.Settle();
    // The pasted rows are copies: their originals stay.
    const Names after_delete = road.after == After::kPastedRows ? shown_before_ : Without(before_delete, expected);
    u.WaitFor([&] { return Shown(u) == after_delete; }, "Del removing just the selected rows", 3000);
    EXPECT_EQ(Shown(u), after_delete);
    // In a favourite list Del takes the entries out of the list and the
    // programs stay; in the program table the programs go.
    fav = u.OnUi([] { return lowest_fav_list(g_viewFilter); });
    if (fav >= 0) {
      expected_fav = Without(ui_test::SavedFavouriteNames(path_, fav), expected);
    } else if (road.after != After::kPastedRows) {
      expected_file = Without(expected_file, expected);
    }

    u.Key("ctrl+s");
    u.WaitFor([&] { return !f_.doc()->IsModified(); }, "the save");
  });
  EXPECT_EQ(ui_test::SavedProgramNames(saved_path_), expected_file);
  if (fav >= 0) {
    EXPECT_EQ(ui_test::SavedFavouriteNames(saved_path_, fav), expected_fav) << "Fav " << fav + 1;
  }
  EXPECT_TRUE(f_.messages.boxes.empty()) << ::testing::PrintToString(f_.messages.texts());
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Road& road : kRoads) {
    for (Gesture g : {Gesture::kShiftClickOverHalf, Gesture::kShiftEnd, Gesture::kFirstToLast, Gesture::kCtrlClicks}) {
      cases.push_back({g, &road});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, SelectionRebuild, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.road->name) + "_" + GestureName(info.param.gesture);
                         });

}  // namespace
