// Cut, copy, paste and delete of the channel list's rows, sent along the
// frame's command route to the list view, in every kind of listing: after
// each command the rows, their item data and the database must name the same
// programs, and the favourite lists must hold the expected programs.
#include <gtest/gtest.h>

#include <wx/docview.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "ui/editor_session.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/ui_state.h"

namespace {

using Names = std::vector<std::string>;

// A program's name as the list shows it: without the leading character-table byte.
std::string ShownName(std::string name) {
  if (!name.empty() && static_cast<unsigned char>(name[0]) < 0x20) name.erase(0, 1);
  return name;
}

std::string ProgramName(const CStbDatabase& d, std::uint32_t program) {
  db::table_record rec;
  if (d.GetRecord(db::TBL_PROGRAM, program, rec) != 0) return "<unreadable " + std::to_string(program) + ">";
  return ShownName(rec.name);
}

Names TableNames(const CStbDatabase& d) {
  std::uint32_t count = 0;
  d.GetParam(db::PAR_PROGRAM_COUNT, count);
  Names names;
  for (std::uint32_t p = 0; p < count; ++p) names.push_back(ProgramName(d, p));
  return names;
}

// The nine favourite lists by program names.
std::vector<Names> FavNames(const CStbDatabase& d) {
  std::vector<Names> lists(9);
  for (int k = 0; k < 9; ++k) {
    std::uint32_t tv = 0, radio = 0;
    d.GetParam(db::PAR_FAV_TV_COUNT + 2 * k, tv);
    d.GetParam(db::PAR_FAV_RADIO_COUNT + 2 * k, radio);
    for (std::uint32_t p = 0; p < tv + radio; ++p) {
      db::table_record rec;
      rec.slot[db::fav_slot::position] = p;
      if (d.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(k), rec) != 0) {
        lists[static_cast<std::size_t>(k)].push_back("<unreadable>");
        continue;
      }
      lists[static_cast<std::size_t>(k)].push_back(ProgramName(d, rec.slot[db::fav_slot::entry]));
    }
  }
  return lists;
}

// One command: the tree selection and mode to show first (empty: as they
// are), the rows to select, the command, then the rows' names and the
// selected rows expected afterwards.
struct Step {
  std::vector<std::string> path;
  int mode;
  std::vector<int> select;
  int command;
  Names shown;
  std::vector<int> selected;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  Names table;                // the program table at the end
  std::vector<Names> favs;    // the nine lists at the end
  int boxes;                  // message boxes shown on the way
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ProgramClipboard : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("list.qcf"), ui_test::SmallDatabase());
    ASSERT_TRUE(f_.Start(path_));
    view_ = f_.frame()->GetRightPane();
  }

  void Select(const std::vector<std::string>& path) {
    LeftView* tree = f_.frame()->left_view();
    wxTreeItemId item = tree->FindRoot(path.at(0));
    for (std::size_t i = 1; i < path.size(); ++i) item = tree->FindChild(item, path[i]);
    ASSERT_TRUE(item.IsOk());
    // A neutral selection first, so the wanted one is always applied.
    tree->tree()->SelectItem(tree->FindChild(tree->FindRoot("Providers"), "Nord"));
    tree->tree()->SelectItem(item);
  }
  void Command(int id) {
    f_.session().manager()->ActivateView(view_);
    wxCommandEvent event(wxEVT_MENU, id);
    f_.frame()->ProcessWindowEvent(event);
    f_.frame()->UpdateCommandUI();
  }
  bool Enabled(int id) {
    f_.session().manager()->ActivateView(view_);
    wxUpdateUIEvent update(id);
    f_.frame()->ProcessWindowEvent(update);
    return update.GetEnabled();
  }
  Names Shown() {
    Names names;
    for (int r = 0; r < view_->RowCount(); ++r) names.push_back(view_->ItemText(r, COL_NAME));
    return names;
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int r = 0; r < view_->RowCount(); ++r) {
      if (view_->IsRowSelected(r)) rows.push_back(r);
    }
    return rows;
  }

  // Every row's texts, item data and record name the same program, numbered
  // by its place in an unfiltered listing and by its table position under a
  // provider, satellite, transponder or the "Favs" root.
  void ExpectRowsInStep() {
    ASSERT_EQ(view_->list()->GetItemCount(), view_->RowCount());
    if (view_->items().empty()) {
      EXPECT_TRUE(view_->IsPlaceholderRow(0));
      return;
    }
    ASSERT_EQ(static_cast<int>(view_->items().size()), view_->RowCount());
    const int fav = lowest_fav_list(g_viewFilter);
    const bool unfiltered = fav >= 0 || g_selItemName == "Providers" || g_selItemName == "Satellites";
    std::uint32_t base = 0;
    if (radio_only_view(g_viewFilter)) {
      g_database.GetParam(fav >= 0 ? db::PAR_FAV_TV_COUNT + 2 * fav : db::PAR_TV_COUNT, base);
    }
    for (int r = 0; r < view_->RowCount(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const ChannelListItem& item = view_->items()[static_cast<std::size_t>(r)];
      EXPECT_EQ(item.key, r);
      EXPECT_EQ(item.program_index, view_->ItemData(r));
      const auto program = static_cast<std::uint32_t>(view_->ItemData(r));
      EXPECT_EQ(view_->ItemText(r, COL_NAME), ProgramName(g_database, program));
      if (fav >= 0) {
        db::table_record rec;
        rec.slot[db::fav_slot::position] = base + static_cast<std::uint32_t>(r);
        ASSERT_EQ(g_database.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(fav), rec), 0);
        EXPECT_EQ(rec.slot[db::fav_slot::entry], program) << "the row's place in the list";
      }
      char number[16];
      std::snprintf(number, sizeof number, "%04d", unfiltered ? static_cast<int>(base) + r + 1 : view_->ItemData(r) + 1);
      EXPECT_EQ(view_->ItemText(r, COL_CH_NO), number);
    }
  }

  ui_test::SessionFixture f_;
  std::string path_;
  ZelmorixView* view_ = nullptr;
};

TEST_P(ProgramClipboard, RowsDatabaseAndFavouriteListsStayInStep) {
  const Case& c = GetParam();
  int n = 0;
  for (const Step& s : c.steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    if (s.mode != 0) Command(s.mode);
    if (!s.path.empty()) Select(s.path);
    view_->ClearSelection();
    for (int r : s.select) view_->SetRowSelected(r, true);
    ASSERT_TRUE(Enabled(s.command));
    Command(s.command);
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(SelectedRows(), s.selected);
    ExpectRowsInStep();
  }
  EXPECT_EQ(TableNames(g_database), c.table);
  EXPECT_EQ(FavNames(g_database), c.favs);
  EXPECT_EQ(static_cast<int>(f_.messages.boxes.size()), c.boxes) << ::testing::PrintToString(f_.messages.texts());
  // Copy alone changes nothing.
  bool changes = false;
  for (const Step& s : c.steps) changes = changes || s.command != ID_EDIT_COPY;
  EXPECT_EQ(f_.doc()->IsModified(), changes);

  // What was saved is what the rows showed.
  ASSERT_TRUE(f_.doc()->FileSave());
  CStbDatabase saved;
  ASSERT_EQ(saved.Load(path_), 0);
  EXPECT_EQ(TableNames(saved), c.table);
  EXPECT_EQ(FavNames(saved), c.favs);
}

// The small database: Channel One, Zwei, Drei (TV), Radio A, Radio B;
// Fav 1 holds Channel One, Drei, Radio B; Fav 2 Zwei; Fav 9 Drei, Radio A.
const std::string CO = "Channel One", ZW = "Zwei", DR = "Drei", RA = "Radio A", RB = "Radio B";

const Case kCases[] = {
    {"program table, TV and radio",
     {{{"Satellites"}, ID_TV_RADIO, {1}, ID_EDIT_CUT, {CO, DR, RA, RB}, {1}},
      {{}, 0, {0}, ID_EDIT_PASTE, {ZW, CO, DR, RA, RB}, {0}},
      {{}, 0, {3, 4}, ID_EDIT_DELETE, {ZW, CO, DR}, {2}}},
     {ZW, CO, DR},
     // The pasted program comes back into the lists it was cut from.
     {{CO, DR}, {ZW}, {}, {}, {}, {}, {}, {}, {DR}},
     0},
    {"program table, radio",
     {{{"Satellites"}, ID_RADIO, {1}, ID_EDIT_COPY, {RA, RB}, {1}},
      {{}, 0, {0}, ID_EDIT_PASTE, {RB, RA, RB}, {0}},
      {{}, 0, {2}, ID_EDIT_DELETE, {RB, RA}, {1}}},
     {CO, ZW, DR, RB, RA},
     {{CO, DR}, {ZW}, {}, {}, {}, {}, {}, {}, {DR, RA}},
     0},
    {"program table, TV",
     {{{"Satellites"}, ID_TV, {0}, ID_EDIT_DELETE, {ZW, DR}, {0}},
      {{}, 0, {0, 1}, ID_EDIT_CUT, {kNoChannelsText}, {}}},
     {RA, RB},
     {{RB}, {}, {}, {}, {}, {}, {}, {}, {RA}},
     0},
    {"a favourite list",
     {{{"Favs", "Fav 1"}, ID_TV_RADIO, {0}, ID_EDIT_CUT, {DR, RB}, {0}},
      {{}, 0, {0}, ID_EDIT_PASTE, {CO, DR, RB}, {0}},
      {{}, 0, {1}, ID_EDIT_DELETE, {CO, RB}, {1}},
      {{"Favs", "Fav 2"}, 0, {0}, ID_EDIT_DELETE, {kNoChannelsText}, {}},
      {{}, 0, {}, ID_EDIT_PASTE, {CO}, {0}}},
     {CO, ZW, DR, RA, RB},
     {{CO, RB}, {CO}, {}, {}, {}, {}, {}, {}, {DR, RA}},
     0},
    {"an empty favourite list, radio",
     {{{"Satellites"}, ID_TV_RADIO, {3, 4}, ID_EDIT_COPY, {CO, ZW, DR, RA, RB}, {3, 4}},
      {{"Favs", "Fav 1"}, ID_RADIO, {0}, ID_EDIT_PASTE, {RA, RB}, {0}},
      {{"Favs", "Fav 5"}, 0, {}, ID_EDIT_PASTE, {RA, RB}, {0, 1}}},
     {CO, ZW, DR, RA, RB},
     {{CO, DR, RA, RB}, {ZW}, {}, {}, {RA, RB}, {}, {}, {}, {DR, RA}},
     0},
    {"the Favs root",
     {{{"Favs"}, ID_TV_RADIO, {2}, ID_EDIT_DELETE, {CO, ZW, RA, RB}, {2}},
      {{}, 0, {0, 1}, ID_EDIT_CUT, {RA, RB}, {0}}},
     {CO, ZW, DR, RA, RB},
     {{RB}, {}, {}, {}, {}, {}, {}, {}, {RA}},
     0},
    {"a provider",
     {{{"Providers", "Sued"}, ID_TV_RADIO, {0}, ID_EDIT_CUT, {RB}, {0}},
      {{"Providers", "Nord"}, 0, {1}, ID_EDIT_DELETE, {CO}, {0}}},
     {CO, ZW, RB},
     {{CO, RB}, {ZW}, {}, {}, {}, {}, {}, {}, {}},
     0},
    {"TV and radio together",
     {{{"Satellites"}, ID_TV_RADIO, {2, 3}, ID_EDIT_COPY, {CO, ZW, DR, RA, RB}, {2, 3}}},
     {CO, ZW, DR, RA, RB},
     {{CO, DR, RB}, {ZW}, {}, {}, {}, {}, {}, {}, {DR, RA}},
     1},
};

INSTANTIATE_TEST_SUITE_P(Listings, ProgramClipboard, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
