// A seeded random walk through the main window, driven only by X input:
// selections with the mouse and keys, tree clicks, TV and radio modes, cut,
// copy, paste, delete, drags, edits and saves. After every step the window
// must show what a model of the database says: the model knows the programs
// by identity, the nine favourite lists and the clipboard, and predicts each
// step from the program's rules. After every save the file on disk must hold
// what the model holds.
//
// KVX_WALK_SEED and KVX_WALK_STEPS choose the seed and the length; without
// them the walk takes the date as its seed and a length that fits a test run.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"
#include "tools/block_builder.h"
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

constexpr int kFavLists = 9;
constexpr const char* kMixedClipboard = "You have together TV and Radio programs in clipboard!";
constexpr const char* kTvAmongRadio = "Can't put TV program among radio program.";
constexpr const char* kRadioAmongTv = "Can't put radio program among TV program.";

// The fixture's rows, shared by the database builder and the model.
struct SatInfo {
  std::uint16_t id;
  const char* name;
};
struct TsInfo {
  int sat;  // index into kSats
  std::uint16_t frequency;
};
constexpr SatInfo kSats[] = {{1, "Astra"}, {2, "Hot Bird"}, {3, "Lonely"}};
constexpr TsInfo kTransponders[] = {{0, 10744}, {0, 11836}, {0, 12188}, {1, 10992}, {1, 11470}};
constexpr const char* kProviders[] = {"Nord", "Kanal", "Sued"};
constexpr int kTvPrograms = 16;
constexpr int kRadioPrograms = 8;

// A program as the model knows it: its identity stays with it through every
// move, cut and paste; a copy pasted back is a new program.
struct Prog {
  int id = 0;
  std::string name;
  bool tv = true;
  int provider = 0;
  int ts = 0;
};

// A clipboard record: the program it names (-1: none, it is created when
// pasted), the program's fields and its places in the favourite lists when
// it was taken.
struct Clip {
  int source = -1;
  Prog prog;
  std::array<int, kFavLists> fav_pos{};
};

enum class Kind { Root, FavsRoot, Provider, Satellite, Transponder, FavList };
enum Mode { kTvRadio, kTvOnly, kRadioOnly };

struct TreeItem {
  std::vector<std::string> path;
  Kind kind;
  int arg;  // provider, satellite, transponder (-1: "Empty") or list number
};

std::vector<TreeItem> TreeItems() {
  std::vector<TreeItem> items;
  items.push_back({{"Favs"}, Kind::FavsRoot, 0});
  for (int k = 0; k < kFavLists; ++k) items.push_back({{"Favs", "Fav " + std::to_string(k + 1)}, Kind::FavList, k});
  items.push_back({{"Providers"}, Kind::Root, 0});
  for (int p = 0; p < 3; ++p) items.push_back({{"Providers", kProviders[p]}, Kind::Provider, p});
  items.push_back({{"Satellites"}, Kind::Root, 0});
  for (int s = 0; s < 3; ++s) {
    items.push_back({{"Satellites", kSats[s].name}, Kind::Satellite, s});
    bool any = false;
    for (int t = 0; t < 5; ++t) {
      if (kTransponders[t].sat != s) continue;
      any = true;
      items.push_back({{"Satellites", kSats[s].name, std::to_string(kTransponders[t].frequency)},
                       Kind::Transponder, t});
    }
    if (!any) items.push_back({{"Satellites", kSats[s].name, "Empty"}, Kind::Transponder, -1});
  }
  return items;
}

// What the database holds, read the same way from the model, the database in
// memory and the saved file.
struct DbPicture {
  Names names;
  // The provider's name and the transponder of each program. Loading a
  // file drops the providers that no program uses, so their places move.
  std::vector<std::pair<std::string, int>> rows;
  int tv = 0;
  std::array<Names, kFavLists> favs;
  std::array<int, kFavLists> fav_tv{};
  bool operator==(const DbPicture& o) const {
    return names == o.names && rows == o.rows && tv == o.tv && favs == o.favs && fav_tv == o.fav_tv;
  }
};

std::string Describe(const DbPicture& p) {
  std::ostringstream out;
  out << "programs (TV " << p.tv << "):";
  for (std::size_t i = 0; i < p.names.size(); ++i) {
    out << " " << p.names[i] << "[" << p.rows[i].first << "/" << p.rows[i].second << "]";
  }
  for (int k = 0; k < kFavLists; ++k) {
    out << "\n  Fav " << k + 1 << " (TV " << p.fav_tv[k] << "):";
    for (const std::string& n : p.favs[k]) out << " " << n;
  }
  return out.str();
}

DbPicture PictureOf(const CStbDatabase& db) {
  DbPicture p;
  std::uint32_t count = 0, tv = 0;
  db.GetParam(db::PAR_PROGRAM_COUNT, count);
  db.GetParam(db::PAR_TV_COUNT, tv);
  p.tv = static_cast<int>(tv);
  for (std::uint32_t i = 0; i < count; ++i) {
    db::table_record rec;
    if (db.GetRecord(db::TBL_PROGRAM, i, rec) != 0) {
      p.names.push_back("<unreadable>");
      p.rows.emplace_back("<unreadable>", -1);
      continue;
    }
    p.names.push_back(rec.name);
    db::table_record provider;
    const bool named = db.GetRecord(db::TBL_PROVIDER, rec.slot[db::program_slot::provider_index], provider) == 0;
    p.rows.emplace_back(named ? provider.name : std::string("<no provider>"),
                        static_cast<int>(rec.slot[db::program_slot::ts_index]));
  }
  for (int k = 0; k < kFavLists; ++k) {
    std::uint32_t ftv = 0;
    db.GetParam(db::PAR_FAV_TV_COUNT + 2 * k, ftv);
    p.fav_tv[k] = static_cast<int>(ftv);
    p.favs[k] = ui_test::FavouriteNames(db, k);
  }
  return p;
}

// The model: the database by program identity, and the channel list as the
// program's rules build it and select in it.
class Model {
 public:
  std::vector<Prog> table;  // TV programs first
  std::array<std::vector<int>, kFavLists> favs;
  std::vector<Clip> clipboard;
  int next_id = 0;

  Kind kind = Kind::Root;
  int arg = 0;
  std::string last_applied = "Satellites";  // the tree's last applied item
  std::vector<std::string> tree_selected{"Satellites"};
  Mode mode = kTvRadio;

  std::vector<int> rows;  // the programs listed, by identity
  std::set<int> selected;
  // Where Shift ranges start: the row of the last click or Ctrl+click in
  // this listing; -1 after anything else, where the list's own anchor is not
  // the walk's business.
  int anchor = -1;
  int current = -1;  // the focused row, where Shift+End starts; -1 unknown
  bool list_active = false;  // the rows have the focus, so the commands go to the list

  std::vector<std::string> messages;  // message boxes the last step shows

  const Prog& ProgById(int id) const {
    for (const Prog& p : table) {
      if (p.id == id) return p;
    }
    static const Prog none{-1, "<gone>", true, 0, 0};
    return none;
  }
  int TablePos(int id) const {
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }
  int TvCount() const {
    int n = 0;
    for (const Prog& p : table) n += p.tv ? 1 : 0;
    return n;
  }
  int FavTv(int k) const {
    int n = 0;
    for (int id : favs[k]) n += ProgById(id).tv ? 1 : 0;
    return n;
  }
  bool InAnyFav(int id) const {
    for (const auto& l : favs) {
      if (std::find(l.begin(), l.end(), id) != l.end()) return true;
    }
    return false;
  }
  bool Belongs(const Prog& p) const {
    switch (kind) {
      case Kind::Root: return true;
      case Kind::FavsRoot: return InAnyFav(p.id);
      case Kind::Provider: return p.provider == arg;
      case Kind::Satellite: return kTransponders[p.ts].sat == arg;
      case Kind::Transponder: return p.ts == arg;
      case Kind::FavList: return true;
    }
    return false;
  }
  bool ProgramsListed() const { return kind != Kind::FavList; }
  // The range of positions the mode shows in a list of `total` with `tv` TV entries.
  std::pair<int, int> Range(int total, int tv) const {
    if (mode == kTvOnly) return {0, tv};
    if (mode == kRadioOnly) return {tv, total};
    return {0, total};
  }
  std::vector<int> Listing() const {
    std::vector<int> ids;
    if (kind == Kind::FavList) {
      const auto [from, to] = Range(static_cast<int>(favs[arg].size()), FavTv(arg));
      for (int j = from; j < to; ++j) ids.push_back(favs[arg][j]);
      return ids;
    }
    const auto [from, to] = Range(static_cast<int>(table.size()), TvCount());
    for (int j = from; j < to; ++j) {
      if (Belongs(table[j])) ids.push_back(table[j].id);
    }
    return ids;
  }
  // The position of row 0 in the shown table.
  int Base() const {
    if (mode != kRadioOnly) return 0;
    return kind == Kind::FavList ? FavTv(arg) : TvCount();
  }
  void Rebuild() {
    rows = Listing();
    selected.clear();
    anchor = current = -1;
  }
  Names ShownNames() const {
    if (rows.empty()) return {kNoChannelsText};
    Names names;
    for (int id : rows) names.push_back(ProgById(id).name);
    return names;
  }
  std::vector<int> SelectedRows() const { return {selected.begin(), selected.end()}; }
  bool FirstSelectedReal() const { return !rows.empty() && !selected.empty(); }
  // The enablers of the list's four commands.
  bool CanCut() const { return FirstSelectedReal(); }
  bool CanPaste() const {
    if (kind == Kind::FavList) return true;
    return kind == Kind::Root && !clipboard.empty() && FirstSelectedReal();
  }
  // Whether the selected rows would be a move of one part.
  bool Movable() const {
    if (rows.empty() || selected.empty()) return false;
    if (kind != Kind::Root && kind != Kind::FavList) return false;
    const int s = ShownTvCount();
    return !(*selected.begin() < s && *selected.rbegin() >= s);
  }
  int ShownTvCount() const {
    if (kind == Kind::FavList) {
      const int tv = FavTv(arg);
      return mode == kRadioOnly ? static_cast<int>(favs[arg].size()) - tv : tv;
    }
    const int tv = TvCount();
    return mode == kRadioOnly ? static_cast<int>(table.size()) - tv : tv;
  }

  // A tree click on an item that is not selected.
  void ClickTree(const TreeItem& item) {
    tree_selected = item.path;
    const std::string text = item.path.back();
    const bool root = item.path.size() == 1 && (text == "Providers" || text == "Satellites");
    if (root && (last_applied == "Providers" || last_applied == "Satellites")) return;
    last_applied = text;
    kind = item.kind;
    arg = item.arg;
    Rebuild();
  }
  void SetMode(Mode m) {
    if (m == mode) return;
    mode = m;
    Rebuild();
  }

  Clip Record(int id, int source) const {
    Clip c;
    c.source = source;
    c.prog = ProgById(id);
    for (int k = 0; k < kFavLists; ++k) {
      const auto it = std::find(favs[k].begin(), favs[k].end(), id);
      c.fav_pos[k] = it == favs[k].end() ? -1 : static_cast<int>(it - favs[k].begin());
    }
    return c;
  }
  void WarnIfMixed() {
    bool tv = false, radio = false;
    for (const Clip& c : clipboard) (c.prog.tv ? tv : radio) = true;
    if (tv && radio) messages.push_back(kMixedClipboard);
  }
  void Copy() {
    if (!CanCut()) return;
    clipboard.clear();
    for (int r : SelectedRows()) clipboard.push_back(Record(rows[r], rows[r]));
    WarnIfMixed();
  }
  void EraseFromFavs(int id) {
    for (auto& l : favs) l.erase(std::remove(l.begin(), l.end(), id), l.end());
  }
  // Cut (cut true) or Delete of the selected rows.
  void Remove(bool cut) {
    if (!CanCut()) return;
    const std::vector<int> sel = SelectedRows();
    const int count_before = static_cast<int>(rows.size());
    const bool from_table = kind != Kind::FavList && kind != Kind::FavsRoot;
    if (cut) {
      clipboard.clear();
      for (int r : sel) clipboard.push_back(Record(rows[r], from_table ? -1 : rows[r]));
    }
    if (kind == Kind::FavList) {
      const int base = Base();
      for (auto it = sel.rbegin(); it != sel.rend(); ++it) favs[arg].erase(favs[arg].begin() + base + *it);
    } else {
      for (int r : sel) {
        const int id = rows[r];
        EraseFromFavs(id);
        if (!from_table) continue;
        table.erase(table.begin() + TablePos(id));
        for (Clip& c : clipboard) {
          if (c.source == id) c.source = -1;
        }
      }
    }
    if (cut) WarnIfMixed();
    Rebuild();
    if (rows.empty()) return;
    const int last = sel.back();
    const int removed = static_cast<int>(sel.size());
    int row = last == count_before - 1 ? last - removed : last - removed + 1;
    row = std::max(0, std::min(row, static_cast<int>(rows.size()) - 1));
    selected = {row};
    anchor = current = -1;
  }
  int NewProgram(const Prog& from, int at) {
    Prog p = from;
    p.id = next_id++;
    table.insert(table.begin() + at, p);
    return p.id;
  }
  void RestoreFavs(int id, const Clip& c) {
    for (int k = 0; k < kFavLists; ++k) {
      if (c.fav_pos[k] < 0) continue;
      int p = c.fav_pos[k];
      const int tv = FavTv(k);
      const int count = static_cast<int>(favs[k].size());
      if (c.prog.tv) {
        p = std::min(p, tv);
      } else {
        p = std::min(std::max(p, tv), count);
      }
      favs[k].insert(favs[k].begin() + p, id);
    }
  }
  void Paste() {
    if (!CanPaste() || clipboard.empty()) return;
    const std::vector<int> sel = SelectedRows();
    const int first = sel.empty() ? 0 : sel.front();
    const bool programs = kind != Kind::FavList;
    const int base = Base();
    int position = base + first;
    if (programs) {
      if (sel.empty()) return;
      position = TablePos(rows[first]);
    }
    bool tv = false, radio = false;
    for (const Clip& c : clipboard) (c.prog.tv ? tv : radio) = true;
    const int limit = programs ? TvCount() : FavTv(arg);
    if (tv && position > limit) {
      messages.push_back(kTvAmongRadio);
      return;
    }
    if (radio && position < limit) {
      messages.push_back(kRadioAmongTv);
      return;
    }
    int pasted = 0;
    if (programs) {
      for (Clip& c : clipboard) {
        const int id = NewProgram(c.prog, position + pasted);
        ++pasted;
        if (c.source == -1) {
          c.source = id;
          RestoreFavs(id, c);
        }
      }
    } else {
      auto& list = favs[arg];
      for (Clip& c : clipboard) {
        if (!list.empty() && std::find(list.begin(), list.end(), c.source) != list.end()) continue;
        if (c.source == -1) {
          c.source = NewProgram(c.prog, c.prog.tv ? TvCount() : static_cast<int>(table.size()));
        }
        list.insert(list.begin() + position + pasted, c.source);
        ++pasted;
      }
    }
    Rebuild();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const int at = programs ? TablePos(rows[r]) : base + r;
      if (at >= position && at < position + pasted) selected.insert(r);
    }
    anchor = current = -1;
  }
  // The drag of the selected rows dropped on row `drop` (-1: below the rows).
  void Move(int drop) {
    const std::vector<int> moved = SelectedRows();
    const int s = ShownTvCount();
    const int kind_moved = moved.front() >= s ? 1 : 0;
    int row = drop < 0 ? static_cast<int>(rows.size()) - 1 : drop;
    row = kind_moved == 0 ? std::min(row, s) : std::max(row, s);
    int above = 0;
    for (int r : moved) above += r < row ? 1 : 0;
    const int target = std::max(0, row - above);
    std::vector<int> rest, ids;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      (selected.count(r) != 0 ? ids : rest).push_back(rows[r]);
    }
    rest.insert(rest.begin() + target, ids.begin(), ids.end());
    // The shown part of the list or the table takes the new order.
    if (kind == Kind::FavList) {
      const int base = Base();
      std::copy(rest.begin(), rest.end(), favs[arg].begin() + base);
    } else {
      const int base = Base();
      std::vector<Prog> part;
      for (int id : rest) part.push_back(ProgById(id));
      std::copy(part.begin(), part.end(), table.begin() + base);
    }
    Rebuild();
    for (int r = target; r < target + static_cast<int>(moved.size()) && r < static_cast<int>(rows.size()); ++r) {
      selected.insert(r);
    }
    anchor = current = -1;
  }
  // The channel dialog's OK for row r with a new name.
  void Rename(int r, const std::string& name) {
    const int id = rows[r];
    table[TablePos(id)].name = name;
    if (kind == Kind::Root) {
      selected.insert(r);
    } else {
      Rebuild();
      selected = {r};
    }
    anchor = current = -1;
  }

  DbPicture Picture() const {
    DbPicture p;
    for (const Prog& prog : table) {
      p.names.push_back(prog.name);
      p.rows.emplace_back(kProviders[prog.provider], prog.ts);
    }
    p.tv = TvCount();
    for (int k = 0; k < kFavLists; ++k) {
      for (int id : favs[k]) p.favs[k].push_back(ProgById(id).name);
      p.fav_tv[k] = FavTv(k);
    }
    return p;
  }
  std::string CountText() const {
    const int tv = TvCount();
    return "TV:" + std::to_string(tv) + ", Radio:" + std::to_string(static_cast<int>(table.size()) - tv);
  }
};

fixture::BlockBuilder WalkDatabase(Model& model) {
  fixture::BlockBuilder b(0x2001100A);
  for (const SatInfo& s : kSats) b.add_sat({s.id, 100, s.name});
  for (int t = 0; t < 5; ++t) {
    const TsInfo& ts = kTransponders[t];
    b.add_transponder({static_cast<std::uint8_t>(kSats[ts.sat].id), 0, static_cast<std::uint8_t>(t % 2), 3,
                       static_cast<std::uint16_t>(t + 1), 1, 1, ts.frequency, 27500});
  }
  for (const char* p : kProviders) b.add_provider(p);
  for (int i = 0; i < kTvPrograms + kRadioPrograms; ++i) {
    const bool tv = i < kTvPrograms;
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", tv ? 'T' : 'R', tv ? i + 1 : i - kTvPrograms + 1);
    Prog p{i, name, tv, (i * 7) % 3, (i * 3) % 5};
    const fixture::Program rec{static_cast<std::uint16_t>(200 + i), static_cast<std::uint16_t>(p.provider),
                               static_cast<std::uint16_t>(p.ts), 0, 0, 0, 0, name};
    if (tv) {
      b.add_tv(rec);
    } else {
      b.add_radio(rec);
    }
    model.table.push_back(p);
  }
  model.next_id = kTvPrograms + kRadioPrograms;
  const std::array<std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>>, kFavLists> favs{{
      {{0, 3, 5, 8, 9, 12}, {16, 19}},
      {{1, 2, 15}, {}},
      {{}, {}},
      {{4}, {17, 18, 20, 23}},
      {{}, {}},
      {{6, 7, 10, 11, 13, 14}, {}},
      {{}, {21}},
      {{}, {}},
      {{2, 9}, {16, 22, 23}},
  }};
  for (int k = 0; k < kFavLists; ++k) {
    b.set_fav(k, favs[k].first, favs[k].second);
    for (std::uint16_t e : favs[k].first) model.favs[k].push_back(e);
    for (std::uint16_t e : favs[k].second) model.favs[k].push_back(e);
  }
  return b;
}

std::uint32_t SeedFromEnvironment() {
  if (const char* s = std::getenv("KVX_WALK_SEED"); s != nullptr && *s != '\0') {
    return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  }
  // The date: each day's run walks another road, and says which.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return static_cast<std::uint32_t>((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

int StepsFromEnvironment() {
  if (const char* s = std::getenv("KVX_WALK_STEPS"); s != nullptr && *s != '\0') return std::atoi(s);
  return 150;
}

std::string Join(const std::vector<int>& v) {
  std::string out;
  for (int x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return "{" + out + "}";
}
std::string Join(const Names& v) {
  std::string out;
  for (const std::string& x : v) out += (out.empty() ? "" : ",") + x;
  return "{" + out + "}";
}

// What the window shows.
struct Screen {
  Names names;
  std::vector<int> drawn;     // rows whose state is selected
  std::vector<int> next;      // rows that GetNextItem walks
  std::string count;
  bool placeholder = false;
  int item_count = 0;
  bool moving = false;
};

class RandomWalkInput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ui_test::WriteDatabase(f_.dir.file("walk.qcf"), WalkDatabase(model_));
    ASSERT_TRUE(f_.Start(path_));
    view_ = f_.frame()->GetRightPane();
    list_ = view_->list();
    tree_ = f_.frame()->left_view()->tree();
    // A tall window, so that the whole list fits its pane.
    f_.frame()->SetSize(f_.frame()->GetPosition().x, 0, 1200, 790);
    model_.rows = model_.Listing();
  }

  Screen Look(User& u) {
    return u.OnUi([this] {
      Screen s;
      s.item_count = static_cast<int>(list_->GetItemCount());
      s.placeholder = view_->RowCount() == 1 && view_->IsPlaceholderRow(0);
      for (int r = 0; r < view_->RowCount(); ++r) s.names.push_back(view_->ItemText(r, COL_NAME));
      for (int r = 0; r < s.item_count; ++r) {
        if (list_->GetItemState(r, wxLIST_STATE_SELECTED) != 0) s.drawn.push_back(r);
      }
      for (long r = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
           r = list_->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        s.next.push_back(static_cast<int>(r));
      }
      s.count = f_.frame()->GetStatusBar()->GetStatusText(PANE_COUNT).utf8_string();
      s.moving = view_->moving();
      return s;
    });
  }
  // The difference between the window and the model, empty when they agree.
  std::string Mismatch(const Screen& s) const {
    std::ostringstream out;
    const Names names = model_.ShownNames();
    if (s.names != names) out << "rows " << Join(s.names) << ", expected " << Join(names) << "\n";
    if (s.item_count != static_cast<int>(names.size())) out << "item count " << s.item_count << "\n";
    if (!model_.rows.empty()) {
      const std::vector<int> sel = model_.SelectedRows();
      if (s.drawn != sel) out << "drawn selected " << Join(s.drawn) << ", expected " << Join(sel) << "\n";
      if (s.next != sel) out << "GetNextItem selected " << Join(s.next) << ", expected " << Join(sel) << "\n";
    } else if (!s.placeholder) {
      out << "no placeholder row\n";
    }
    if (s.count != model_.CountText()) out << "count pane " << s.count << ", expected " << model_.CountText() << "\n";
    if (s.moving) out << "a move is still under way\n";
    return out.str();
  }
  bool Agree(User& u) {
    std::string last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(15000);  // a guard only
    while (true) {
      last = Mismatch(Look(u));
      if (last.empty()) break;
      if (std::chrono::steady_clock::now() > end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // The database in memory, and the messages the step showed.
    const DbPicture memory = u.OnUi([] { return PictureOf(g_database); });
    const DbPicture expected = model_.Picture();
    if (!(memory == expected)) last += "database in memory:\n  " + Describe(memory) + "\nexpected:\n  " + Describe(expected) + "\n";
    // The clipboard: each record's name and the table place it names.
    const std::vector<std::string> clip = u.OnUi([] {
      std::vector<std::string> records;
      for (const db::program_info& r : g_clipboard) {
        records.push_back(std::string(r.name.data(), strnlen(r.name.data(), r.name.size())) + "@" +
                          std::to_string(r.source_index));
      }
      return records;
    });
    std::vector<std::string> clip_expected;
    for (const Clip& c : model_.clipboard) {
      clip_expected.push_back(c.prog.name + "@" + std::to_string(c.source < 0 ? -1 : model_.TablePos(c.source)));
    }
    if (clip != clip_expected) last += "clipboard " + Join(clip) + ", expected " + Join(clip_expected) + "\n";
    const std::vector<std::string> all = u.OnUi([this] { return f_.messages.texts(); });
    const std::vector<std::string> shown(all.begin() + static_cast<long>(std::min(messages_seen_, all.size())),
                                         all.end());
    messages_seen_ = all.size();
    if (shown != model_.messages) last += "messages " + Join(shown) + ", expected " + Join(model_.messages) + "\n";
    model_.messages.clear();
    if (last.empty()) return true;
    Fail(last);
    return false;
  }
  void Fail(const std::string& what) {
    std::ostringstream out;
    if (step_ > 0) out << "random walk seed " << seed_ << " (KVX_WALK_SEED=" << seed_ << "), step " << step_ << ": ";
    out << what << (journal_.empty() ? "" : "the last steps:\n");
    for (const std::string& s : journal_) out << "  " << s << "\n";
    ADD_FAILURE() << out.str();
  }
  void Note(const std::string& what) {
    journal_.push_back(std::to_string(step_) + " " + what);
    if (journal_.size() > 25) journal_.pop_front();
    if (std::getenv("KVX_WALK_TRACE") != nullptr) {
      std::fprintf(stderr, "step %d %s; rows %s, selected %s\n", step_, what.c_str(), Join(model_.ShownNames()).c_str(),
                   Join(model_.SelectedRows()).c_str());
    }
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // A left press soon after another on the same row would be a double click.
  void SpaceLeftClicks() {
    const auto since = std::chrono::steady_clock::now() - last_left_click_;
    const auto gap = std::chrono::milliseconds(650);
    if (since < gap) std::this_thread::sleep_for(gap - since);
  }
  void LeftClickRow(User& u, int row, const std::vector<std::string>& keys = {}) {
    SpaceLeftClicks();
    if (keys.empty()) {
      u.ClickListRow(list_, row);
    } else {
      u.WithKeysDown(keys, [&] { u.ClickListRow(list_, row); });
    }
    last_left_click_ = std::chrono::steady_clock::now();
  }
  int ListedRowCount() const { return model_.rows.empty() ? 1 : static_cast<int>(model_.rows.size()); }

  // The four commands' enablers along the frame's command route against the model.
  bool CheckEnablers(User& u, const std::string& when) {
    const bool cut = model_.list_active && model_.CanCut();
    const bool paste = model_.list_active && model_.CanPaste();
    const std::array<std::pair<int, bool>, 4> expected{
        {{ID_EDIT_CUT, cut}, {ID_EDIT_COPY, cut}, {ID_EDIT_PASTE, paste}, {ID_EDIT_DELETE, cut}}};
    for (const auto& [id, on] : expected) {
      const bool enabled = u.OnUi([this, id = id] {
        wxUpdateUIEvent update(id);
        f_.frame()->ProcessWindowEvent(update);
        return update.GetEnabled();
      });
      if (enabled != on) {
        Fail("command " + std::to_string(id) + (enabled ? " enabled" : " disabled") + " " + when + "\n");
        return false;
      }
    }
    return true;
  }

  // Steps. Each returns false when it cannot be taken now.
  bool StepClick(User& u) {
    const int row = Pick(ListedRowCount());
    Note("click row " + std::to_string(row));
    LeftClickRow(u, row);
    model_.list_active = true;
    model_.selected.clear();
    if (!model_.rows.empty()) model_.selected.insert(row);
    model_.anchor = model_.rows.empty() ? -1 : row;
    model_.current = model_.anchor;
    return true;
  }
  bool StepCtrlClick(User& u) {
    if (model_.rows.empty() || !model_.list_active) return false;
    const int row = Pick(ListedRowCount());
    Note("ctrl+click row " + std::to_string(row));
    LeftClickRow(u, row, {"ctrl"});
    if (model_.selected.count(row) != 0) {
      model_.selected.erase(row);
    } else {
      model_.selected.insert(row);
    }
    model_.anchor = row;
    model_.current = row;
    return true;
  }
  bool StepShiftClick(User& u) {
    if (model_.rows.empty() || model_.anchor < 0 || model_.current < 0 || !model_.list_active) return false;
    const int row = Pick(ListedRowCount());
    if (row == model_.current) return false;
    Note("shift+click row " + std::to_string(row) + " from " + std::to_string(model_.anchor));
    LeftClickRow(u, row, {"shift"});
    // The range from the anchor to the focused row gives way to the range
    // from the anchor to the clicked row; the anchor stays.
    for (int r = std::min(model_.current, model_.anchor); r <= std::max(model_.current, model_.anchor); ++r) {
      model_.selected.erase(r);
    }
    for (int r = std::min(row, model_.anchor); r <= std::max(row, model_.anchor); ++r) model_.selected.insert(r);
    model_.current = row;
    return true;
  }
  bool StepShiftEnd(User& u) {
    if (model_.rows.empty() || model_.current < 0 || model_.anchor < 0 || !model_.list_active) return false;
    Note("shift+End from " + std::to_string(model_.current));
    u.Key("shift+End");
    const int last = static_cast<int>(model_.rows.size()) - 1;
    // As a Shift+click on the last row; on the last row there is nowhere to go.
    if (model_.current != last) {
      for (int r = std::min(model_.current, model_.anchor); r <= std::max(model_.current, model_.anchor); ++r) {
        model_.selected.erase(r);
      }
      for (int r = std::min(model_.anchor, last); r <= last; ++r) model_.selected.insert(r);
      model_.current = last;
    }
    return true;
  }
  bool StepRightDrag(User& u) {
    if (model_.rows.size() < 2) return false;
    int from = Pick(static_cast<int>(model_.rows.size()));
    int to = Pick(static_cast<int>(model_.rows.size()) - 1);
    if (to >= from) ++to;
    // Often over most of the list: a selection of more than half of the rows
    // is where the list once kept rows selected into the next listing.
    const int n = static_cast<int>(model_.rows.size());
    if (n >= 4 && Chance(50)) {
      from = Pick(n / 4);
      to = n - 1 - Pick(n / 4);
      if (Chance(50)) std::swap(from, to);
    }
    Note("right drag " + std::to_string(from) + " to " + std::to_string(to));
    u.Drag(u.ListRowPoint(list_, from), u.ListRowPoint(list_, to), 3);
    model_.list_active = true;
    model_.selected.clear();
    for (int r = std::min(from, to); r <= std::max(from, to); ++r) model_.selected.insert(r);
    model_.anchor = model_.current = -1;
    u.Settle();
    if (!u.PopupItems().empty()) {
      Fail("a menu opened after a range selection\n");
      u.Key("Escape");
      return true;
    }
    return true;
  }
  bool StepTree(User& u) {
    const std::vector<TreeItem> items = TreeItems();
    const TreeItem& item = items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
    // A click on the selected item would start editing its label.
    if (item.path == model_.tree_selected) return false;
    std::string text;
    for (const std::string& p : item.path) text += "/" + p;
    Note("tree " + text);
    u.ClickTreeItem(tree_, item.path);
    model_.ClickTree(item);
    model_.list_active = false;
    return true;
  }
  bool StepToolbarMode(User& u) {
    const int m = Pick(3);
    const int ids[] = {ID_TV_RADIO, ID_TV, ID_RADIO};
    Note("toolbar mode " + std::to_string(m));
    u.ClickTool(f_.frame()->GetToolBar(), ids[m]);
    model_.SetMode(static_cast<Mode>(m));
    return true;
  }
  // A right click on a row; over the program table its menu opens.
  bool RightClickRow(User& u, int row) {
    SpaceLeftClicks();
    u.ClickListRow(list_, row, 3);
    model_.list_active = true;
    if (!model_.rows.empty() && model_.selected.count(row) == 0) {
      model_.selected = {row};
    }
    model_.anchor = model_.current = -1;
    if (!model_.ProgramsListed()) return false;
    u.WaitFor([&u] { return !u.PopupItems().empty(); }, "the list's context menu", 8000);
    u.Settle();
    return true;
  }
  bool MenuItemEnabled(User& u, const std::string& text, bool expected) {
    for (const User::MenuItemState& item : u.PopupItems()) {
      if (item.text != text) continue;
      if (item.enabled != expected) Fail("menu item " + text + (item.enabled ? " enabled" : " disabled") + "\n");
      return item.enabled;
    }
    Fail("no menu item " + text + "\n");
    return false;
  }
  bool StepContextMenu(User& u) {
    const int row = Pick(ListedRowCount());
    Note("right click row " + std::to_string(row));
    if (!RightClickRow(u, row)) return true;  // a favourite list: no menu, only the selection
    if (!Agree(u)) {
      u.Key("Escape");
      return true;
    }
    const bool can_cut = model_.CanCut();
    const bool cut_on = MenuItemEnabled(u, "Cut", can_cut);
    const bool copy_on = MenuItemEnabled(u, "Copy", can_cut);
    const bool paste_on = MenuItemEnabled(u, "Paste", model_.CanPaste());
    const bool delete_on = MenuItemEnabled(u, "Delete", can_cut);
    const bool edit_on = MenuItemEnabled(u, "Edit", model_.FirstSelectedReal());
    switch (Pick(7)) {
      case 0:
        if (!cut_on) break;
        Note("  menu Cut");
        u.ChoosePopupItem("Cut");
        model_.Remove(true);
        return true;
      case 1:
        if (!copy_on) break;
        Note("  menu Copy");
        u.ChoosePopupItem("Copy");
        model_.Copy();
        return true;
      case 2:
        if (!paste_on || !PasteFits()) break;
        Note("  menu Paste");
        u.ChoosePopupItem("Paste");
        model_.Paste();
        return true;
      case 3:
        if (!delete_on) break;
        Note("  menu Delete");
        u.ChoosePopupItem("Delete");
        model_.Remove(false);
        return true;
      case 4: {
        if (!edit_on || model_.rows.empty()) break;
        Note("  menu Edit");
        u.ChoosePopupItem("Edit");
        EditInDialog(u, row);
        return true;
      }
      case 5: {
        const int m = Pick(3);
        const char* labels[] = {"TV / Radio", "TV", "Radio"};
        Note(std::string("  menu View ") + labels[m]);
        u.Key("Up");
        u.Key("Right");
        u.WaitFor([&] {
          for (const User::MenuItemState& item : u.PopupItems()) {
            if (item.text == "TV / Radio") return true;
          }
          return false;
        }, "the View items");
        u.ChoosePopupItem(labels[m]);
        model_.SetMode(static_cast<Mode>(m));
        return true;
      }
      default:
        break;
    }
    Note("  menu closed");
    u.Key("Escape");
    u.WaitFor([&u] { return u.PopupItems().empty(); }, "the menu closed");
    return true;
  }
  // A paste keeps the list short enough to be shown whole.
  bool PasteFits() const {
    int created = 0;
    for (const Clip& c : model_.clipboard) created += c.source == -1 || model_.ProgramsListed() ? 1 : 0;
    return static_cast<int>(model_.table.size()) + created <= max_rows_ &&
           static_cast<int>(model_.clipboard.size()) + (model_.kind == Kind::FavList
                                                             ? static_cast<int>(model_.favs[model_.arg].size())
                                                             : 0) <= max_rows_;
  }
  // Cut, Copy, Paste or Delete by a key, the Edit menu or the toolbar.
  bool StepCommand(User& u) {
    if (!model_.list_active) return false;
    if (!CheckEnablers(u, "before a command")) return true;
    const int command = Pick(4);  // cut, copy, paste, delete
    if (command == 2 && !PasteFits()) return false;
    const int ids[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE};
    const char* labels[] = {"Cut", "Copy", "Paste", "Delete"};
    const bool enabled = command == 2 ? model_.CanPaste() : model_.CanCut();
    const int road = Pick(3);
    if (road == 0) {
      const char* keys[4][2] = {{"ctrl+x", "shift+Delete"}, {"ctrl+c", "ctrl+Insert"}, {"ctrl+v", "shift+Insert"},
                                {"Delete", "Delete"}};
      const char* key = keys[command][Pick(2)];
      Note(std::string("key ") + key);
      u.Key(key);
    } else if (road == 1) {
      if (!enabled) return false;  // a disabled menu item does not close its menu
      Note(std::string("Edit menu ") + labels[command]);
      u.ChooseMenu(f_.frame(), "Edit", labels[command]);
    } else {
      Note(std::string("toolbar ") + labels[command]);
      u.ClickTool(f_.frame()->GetToolBar(), ids[command]);
    }
    if (!enabled) return true;
    switch (command) {
      case 0: model_.Remove(true); break;
      case 1: model_.Copy(); break;
      case 2: model_.Paste(); break;
      default: model_.Remove(false); break;
    }
    return true;
  }
  bool StepDrag(User& u) {
    if (model_.rows.size() < 2 || !model_.list_active) return false;
    // The press: on a selected row the selection is dragged, on another row
    // that row alone.
    int from = Pick(static_cast<int>(model_.rows.size()));
    if (!model_.selected.empty() && Chance(75)) {
      const std::vector<int> sel = model_.SelectedRows();
      from = sel[static_cast<std::size_t>(Pick(static_cast<int>(sel.size())))];
    }
    const std::set<int> before = model_.selected;
    if (model_.selected.count(from) == 0) model_.selected = {from};
    if (!model_.Movable()) {
      model_.selected = before;
      return false;
    }
    const int n = static_cast<int>(model_.rows.size());
    int to = Pick(n + 1);  // n: below the last row
    if (to == from) to = (from + 1) % n;
    // The list starts a drag only after a few motions over its rows: a drag
    // from one of the last rows straight below them never starts.
    if (to == n && from > n - 3) to = n - 1 == from ? 0 : n - 1;
    const bool cancel = Chance(20);
    Note("drag rows " + Join(model_.SelectedRows()) + " from " + std::to_string(from) + " to " +
         (to == n ? std::string("below the rows") : std::to_string(to)) + (cancel ? ", Escape" : ""));
    SpaceLeftClicks();
    const wxPoint start = u.ListRowPoint(list_, from);
    wxPoint end = to == n ? u.ListRowPoint(list_, n - 1) : u.ListRowPoint(list_, to);
    if (to == n) end.y += u.OnUi([this] {
      wxRect rect;
      list_->GetItemRect(0, rect);
      return rect.GetHeight();
    }) * 2;
    u.DragTo(start, end);
    if (!u.WaitFor([this] { return view_->moving(); }, "the move started")) {
      u.Release();
      return true;
    }
    if (cancel) {
      u.KeyWhileHolding("Escape");
      u.WaitFor([this] { return !view_->moving(); }, "the move cancelled");
      u.Release();
      model_.anchor = model_.current = -1;
    } else {
      u.Release();
      u.WaitFor([this] { return !view_->moving(); }, "the drop");
      model_.Move(to == n ? -1 : to);
    }
    last_left_click_ = std::chrono::steady_clock::now();
    return true;
  }
  // Opens the dialog by Enter or a double click and renames the program.
  bool StepEdit(User& u) {
    if (model_.rows.empty()) return false;
    int row = -1;
    if (model_.list_active && !model_.selected.empty() && Chance(50)) {
      row = *model_.selected.begin();
      Note("Enter on row " + std::to_string(row));
      u.Key("Return");
    } else {
      row = Pick(static_cast<int>(model_.rows.size()));
      Note("double click row " + std::to_string(row));
      SpaceLeftClicks();
      u.DoubleClick(u.ListRowPoint(list_, row));
      last_left_click_ = std::chrono::steady_clock::now();
      model_.list_active = true;
      model_.selected = {row};
      model_.anchor = row;
    }
    EditInDialog(u, row);
    return true;
  }
  void EditInDialog(User& u, int row) {
    if (!u.WaitFor([&u] {
          wxWindow* dialog = u.FindNamed("channel_edit");
          return dialog != nullptr && dialog->GetLabel() == "Edit program";
        }, "the channel dialog")) {
      return;
    }
    char name[16];
    std::snprintf(name, sizeof name, "E%03d", ++renames_ % 1000);
    Note(std::string("  rename to ") + name);
    u.ClickNamed("name");
    u.Key("ctrl+a");
    u.Type(name);
    u.ClickNamed("ok");
    u.WaitFor([&u] { return u.FindNamed("channel_edit") == nullptr; }, "the dialog closed");
    model_.Rename(row, name);
  }
  bool StepSave(User& u) {
    Note("ctrl+s");
    u.Key("ctrl+s");
    u.WaitFor([this] { return !f_.doc()->IsModified(); }, "the save");
    saves_++;
    // Loading a database rebases the process's one clipboard onto it, so
    // the walk's clipboard is kept aside meanwhile.
    const std::optional<DbPicture> loaded = u.OnUi([this]() -> std::optional<DbPicture> {
      const db::program_list kept = g_clipboard;
      CStbDatabase saved;
      const int result = saved.Load(path_);
      g_clipboard = kept;
      if (result != 0) return std::nullopt;
      return PictureOf(saved);
    });
    if (!loaded) {
      Fail("the saved file does not load\n");
      return true;
    }
    const DbPicture& disk = *loaded;
    const DbPicture expected = model_.Picture();
    if (!(disk == expected)) Fail("saved file:\n  " + Describe(disk) + "\nexpected:\n  " + Describe(expected) + "\n");
    return true;
  }

  bool TakeStep(User& u) {
    // A large selection is often followed by another listing.
    if (model_.selected.size() * 2 > model_.rows.size() && Chance(35)) {
      return Chance(70) ? StepTree(u) : StepToolbarMode(u);
    }
    const int dice = Pick(100);
    if (dice < 14) return StepClick(u);
    if (dice < 22) return StepCtrlClick(u);
    if (dice < 30) return StepShiftClick(u);
    if (dice < 35) return StepShiftEnd(u);
    if (dice < 41) return StepRightDrag(u);
    if (dice < 52) return StepTree(u);
    if (dice < 57) return StepToolbarMode(u);
    if (dice < 66) return StepContextMenu(u);
    if (dice < 82) return StepCommand(u);
    if (dice < 90) return StepDrag(u);
    if (dice < 95) return StepEdit(u);
    return StepSave(u);
  }

  ui_test::SessionFixture f_;
  std::string path_;
  ZelmorixView* view_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  Model model_;
  std::mt19937 rng_;
  std::uint32_t seed_ = 0;
  int step_ = 0;
  int max_rows_ = 0;
  int renames_ = 0;
  int saves_ = 0;
  std::size_t messages_seen_ = 0;
  std::deque<std::string> journal_;
  std::chrono::steady_clock::time_point last_left_click_{};
};

TEST_F(RandomWalkInput, EveryStepShowsWhatTheModelPredicts) {
  seed_ = SeedFromEnvironment();
  const int steps = StepsFromEnvironment();
  rng_.seed(seed_);
  std::printf("random walk: seed %u, %d steps (KVX_WALK_SEED, KVX_WALK_STEPS)\n", seed_, steps);
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  RunAsUser([&](User& u) {
    // The whole list stays on the screen, so every row can be clicked and a
    // drop below the last row finds room.
    const int per_page = u.OnUi([this] { return list_->GetCountPerPage(); });
    max_rows_ = per_page - 3;
    ASSERT_GE(max_rows_, kTvPrograms + kRadioPrograms) << "the list's pane is too short for the walk";
    if (!Agree(u)) return;
    for (step_ = 1; step_ <= steps; ++step_) {
      int tries = 0;
      while (!TakeStep(u) && ++tries < 50) {
      }
      if (::testing::Test::HasFailure()) Fail("");
      if (::testing::Test::HasFailure() || !Agree(u)) {
        // A menu left open would keep the window's loop from ending.
        if (!u.PopupItems().empty()) u.Key("Escape");
        return;
      }
    }
    // The walk ends with a save that must hold everything.
    StepSave(u);
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("random walk: seed %u, %d steps, %d saves, %.1f s (%.0f ms a step)\n", seed_, steps, saves_, seconds,
              1000.0 * seconds / std::max(1, steps));
  if (HasFailure()) std::printf("random walk failed: repeat with KVX_WALK_SEED=%u KVX_WALK_STEPS=%d\n", seed_, steps);
}

}  // namespace

namespace {

// What the walk with seed 1 ran into: a Ctrl+click that unselected the
// focused row left the list keeping the other rows selected through the next
// plain click, so Delete would have taken rows the user no longer saw chosen.
TEST_F(RandomWalkInput, APlainClickAfterACtrlClickThatUnselectedARowSelectsOnlyTheClickedRow) {
  RunAsUser([&](User& u) {
    LeftClickRow(u, 0);
    LeftClickRow(u, 3, {"ctrl"});
    LeftClickRow(u, 3, {"ctrl"});
    EXPECT_EQ(Look(u).drawn, std::vector<int>{0});
    LeftClickRow(u, 5);
    u.WaitFor([&] { return Look(u).next == std::vector<int>{5}; }, "row 5 alone selected");
    EXPECT_EQ(Look(u).drawn, std::vector<int>{5});
    u.Key("Delete");
    model_.selected = {5};
    model_.list_active = true;
    model_.Remove(false);
    EXPECT_TRUE(Agree(u));
  });
}

// What the walk with seed 3 ran into: Shift+Insert, bound by the accelerator
// table alone, pasted under a provider selection, where Paste is disabled.
TEST_F(RandomWalkInput, ShiftInsertUnderAProviderPastesNothing) {
  RunAsUser([&](User& u) {
    u.ClickListRow(list_, 0);
    u.Key("ctrl+c");
    model_.list_active = true;
    model_.selected = {0};
    model_.Copy();
    ASSERT_TRUE(Agree(u));
    u.ClickTreeItem(tree_, {"Providers", "Nord"});
    model_.ClickTree({{"Providers", "Nord"}, Kind::Provider, 0});
    u.ClickListRow(list_, 1);
    model_.selected = {1};
    ASSERT_TRUE(Agree(u));
    u.Key("shift+Insert");
    u.Settle();
    EXPECT_TRUE(Agree(u)) << "nothing pasted";
  });
}

// The same with the right button (the walk with seed 2): the row under a
// right click outside the selection becomes the whole selection.
TEST_F(RandomWalkInput, ARightClickAfterACtrlClickThatUnselectedARowSelectsOnlyTheClickedRow) {
  RunAsUser([&](User& u) {
    LeftClickRow(u, 1);
    LeftClickRow(u, 0, {"ctrl"});
    LeftClickRow(u, 0, {"ctrl"});
    EXPECT_EQ(Look(u).drawn, std::vector<int>{1});
    u.ClickListRow(list_, 4, 3);
    u.WaitFor([&u] { return !u.PopupItems().empty(); }, "the context menu");
    u.Settle();
    EXPECT_EQ(Look(u).drawn, std::vector<int>{4});
    EXPECT_EQ(Look(u).next, std::vector<int>{4});
    u.ChoosePopupItem("Delete");
    model_.selected = {4};
    model_.list_active = true;
    model_.Remove(false);
    EXPECT_TRUE(Agree(u));
  });
}

}  // namespace
