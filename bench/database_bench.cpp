// Load and save of a full database (4000 programs, 1500 transponders, nine
// favourite lists of 200 entries, 400 providers, 100 satellites).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/clipboard_paste.h"
#include "database/edit_state.h"
#include "database/list_insert.h"
#include "database/program_descriptions.h"
#include "database/program_moves.h"
#include "database/stb_database.h"
#include "database/table_edits.h"
#include "database/tree_lists.h"
#include "platform/message_box.h"
#include "tests/memory_tree.h"
#include "tools/block_builder.h"

namespace {

constexpr std::uint32_t kVersion = 0x2001100A;

// A full database file in a fresh temporary folder, removed at exit.
class FullDatabaseFile {
 public:
  FullDatabaseFile() {
    char tmpl[] = "/tmp/kvx7300edit-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    fixture::BlockBuilder builder = fixture::full_database(kVersion, 1);
    fixture::write_file(path(), builder.file());
  }
  ~FullDatabaseFile() {
    ::unlink(path().c_str());
    ::unlink(saved().c_str());
    ::rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/full.qcf"; }
  std::string saved() const { return dir_ + "/saved.qcf"; }

 private:
  std::string dir_;
};

const FullDatabaseFile& full_file() {
  static const FullDatabaseFile file;
  return file;
}

void BM_LoadFullDatabase(benchmark::State& state) {
  const std::string path = full_file().path();
  CStbDatabase database;
  for (auto _ : state) {
    if (database.Load(path) != 0) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadFullDatabase)->Unit(benchmark::kMicrosecond);

void BM_SaveFullDatabase(benchmark::State& state) {
  CStbDatabase database;
  if (database.Load(full_file().path()) != 0) {
    state.SkipWithError("load failed");
    return;
  }
  const std::string path = full_file().saved();
  for (auto _ : state) {
    if (database.Save(path) != 0) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveFullDatabase)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Tree selection and tree lists over a full database block.

const db::all_tables_block& full_block() {
  static const db::all_tables_block block = [] {
    db::all_tables_block b(*db::layout_for_version(kVersion));
    const std::vector<std::uint8_t> bytes = fixture::full_database(kVersion, 1).block();
    std::copy(bytes.begin(), bytes.end(), b.data());
    return b;
  }();
  return block;
}

// One selection of each kind the list view filters by (argument: 0 none,
// 1 satellite, 2 transponder, 3 provider, 4 the "Favs" root), with names taken
// from the full database.
db::tree_selection selection_of_kind(std::int64_t kind) {
  const db::all_tables_block& b = full_block();
  const std::string sat = db::read_name(b.sat(37) + db::st_sat::name);
  const std::uint16_t frequency = db::st_ts::frequency.get(b.ts(37 * 15 + 4));
  switch (kind) {
    case 1: return {SEL_SATELLITE, sat, "Satellites"};
    case 2: return {SEL_TRANSPONDER, std::to_string(frequency), sat};
    case 3: return {SEL_PROVIDER, db::read_name(b.provider(123)), "Providers"};
    case 4: return {SEL_FAVS_ROOT, "Favs", ""};
    default: return {SEL_ROOT_OR_LIST, "Satellites", ""};
  }
}

// A list rebuild: one filter, asked for every one of the 4000 programs.
void BM_SelectionFilterOverAllPrograms(benchmark::State& state) {
  const db::all_tables_block& b = full_block();
  const db::tree_selection sel = selection_of_kind(state.range(0));
  for (auto _ : state) {
    const db::selection_filter filter(b, sel);
    int outside = 0;
    for (std::uint32_t p = 0; p < db::kMaxPrograms; ++p) outside += filter.outside(p);
    benchmark::DoNotOptimize(outside);
  }
}
BENCHMARK(BM_SelectionFilterOverAllPrograms)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The same through the one-program operation, which works out the selection
// for every call: what a list rebuild would cost without the filter.
void BM_ProgramNotInSelectionEachCall(benchmark::State& state) {
  const db::all_tables_block& b = full_block();
  const db::tree_selection sel = selection_of_kind(state.range(0));
  g_selKind = sel.kind;
  g_selItemName = sel.item;
  g_selParentName = sel.parent;
  for (auto _ : state) {
    int outside = 0;
    for (std::uint32_t p = 0; p < db::kMaxPrograms; ++p) outside += db::program_not_in_selection(b, p);
    benchmark::DoNotOptimize(outside);
  }
  reset_edit_state();
}
BENCHMARK(BM_ProgramNotInSelectionEachCall)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Filling the tree of a full database: 400 providers, 100 satellites with 15
// transponders each; the in-memory tree with its three roots is built anew in
// every iteration.
void BM_FillTreeLists(benchmark::State& state) {
  const db::all_tables_block& b = full_block();
  for (auto _ : state) {
    testing_support::MemoryTree tree;
    tree.AddStandardRoots();
    benchmark::DoNotOptimize(db::fill_tree_lists(b, tree));
    benchmark::DoNotOptimize(tree.ItemCount());
  }
}
BENCHMARK(BM_FillTreeLists)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Inserting program lists (the drop of a move) and pasting the clipboard into
// the program table of the full database cut down to its first `kept`
// programs; its satellite, transponder and provider tables stay full.

db::all_tables_block trimmed_block(std::size_t kept) {
  db::all_tables_block b = full_block();
  b.set_tv_count(static_cast<std::uint16_t>(std::min<std::size_t>(kept, b.tv_count())));
  b.set_program_count(static_cast<std::uint16_t>(kept));
  // The lists would name programs that are gone.
  for (std::size_t k = 0; k < db::kFavLists; ++k) {
    b.set_fav_count(k, 0);
    b.set_fav_tv_count(k, 0);
  }
  return b;
}

// Descriptions of the full database's programs 0..n-1: as a move carries them
// (copies of their rows, to be found again) or as the clipboard's copies.
db::program_list described_programs(std::size_t n, bool clipboard_form) {
  db::program_list list(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto p = static_cast<std::uint32_t>(i);
    const int rc = clipboard_form ? db::get_program_edit_info(full_block(), p, list[i])
                                  : db::get_program_info(full_block(), 0, p, list[i]);
    if (rc != 0) std::abort();
    list[i].source_index = static_cast<std::int32_t>(i);
  }
  return list;
}

// Arguments: n records, programs kept. The records go in at position 0.
void BM_InsertProgramList(benchmark::State& state) {
  const db::all_tables_block start = trimmed_block(static_cast<std::size_t>(state.range(1)));
  const db::program_list records = described_programs(static_cast<std::size_t>(state.range(0)), false);
  reset_edit_state();
  db::all_tables_block b = start;
  for (auto _ : state) {
    state.PauseTiming();
    b = start;
    db::program_list list = records;
    state.ResumeTiming();
    if (db::paste_program_list(b, db::TBL_PROGRAM, -1, 0, list, VF_TV_RADIO | VF_PROGRAMS) != 0) {
      state.SkipWithError("insert refused");
    }
  }
}
BENCHMARK(BM_InsertProgramList)
    ->Args({400, 0})
    ->Args({4000, 0})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond);

void BM_PasteClipboard(benchmark::State& state) {
  const db::all_tables_block start = trimmed_block(static_cast<std::size_t>(state.range(1)));
  const db::program_list records = described_programs(static_cast<std::size_t>(state.range(0)), true);
  reset_edit_state();
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  db::all_tables_block b = start;
  for (auto _ : state) {
    state.PauseTiming();
    b = start;
    g_clipboard = records;
    state.ResumeTiming();
    std::uint32_t position = 0;
    g_pasteActive = 1;
    if (db::paste_clipboard(b, position) != 0) state.SkipWithError("paste refused");
    g_pasteActive = 0;
  }
  reset_edit_state();
}
BENCHMARK(BM_PasteClipboard)->Args({400, 3600})->Args({4000, 0})->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Row edits of the full database: program deletes and inserts one at a time,
// each moving the records behind it and renumbering the nine full lists, and
// the favourite renumbering at the drop of a large move.

// Every program deleted, always the first, so each delete moves all records behind it.
void BM_DeleteEveryProgram(benchmark::State& state) {
  reset_edit_state();
  db::all_tables_block b = full_block();
  const db::table_record none;
  for (auto _ : state) {
    state.PauseTiming();
    b = full_block();
    state.ResumeTiming();
    while (b.program_count() > 0) {
      if (db::modify_table(b, db::TBL_PROGRAM, db::OP_DELETE, 0, none) != 0) {
        state.SkipWithError("delete refused");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(db::kMaxPrograms));
}
BENCHMARK(BM_DeleteEveryProgram)->Unit(benchmark::kMillisecond);

// From no programs to a full table, each new TV program at the front. The nine
// lists keep their 200 entries (unchecked numbers here), so every insert
// renumbers as many entries as it would in a full database.
void BM_InsertProgramsUntilFull(benchmark::State& state) {
  reset_edit_state();
  db::all_tables_block start = full_block();
  start.set_program_count(0);
  start.set_tv_count(0);
  db::all_tables_block b = start;
  db::table_record row;
  row.slot = {1234, 5, 6, 0x100, 0x101, 0x100, 0};
  row.name = "Benchmark TV";
  for (auto _ : state) {
    state.PauseTiming();
    b = start;
    state.ResumeTiming();
    while (b.program_count() < db::kMaxPrograms) {
      g_newProgramKind = 0;
      if (db::modify_table(b, db::TBL_PROGRAM, db::OP_INSERT, 0, row) != 0) {
        state.SkipWithError("insert refused");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(db::kMaxPrograms));
  reset_edit_state();
}
BENCHMARK(BM_InsertProgramsUntilFull)->Unit(benchmark::kMillisecond);

// The drop of a move of 2000 TV programs: they have been taken out with the
// move flag set (highest first, as the list view does), and the lists are
// renumbered for the drop position.
void BM_FavouriteRenumberingAfterMove(benchmark::State& state) {
  reset_edit_state();
  constexpr std::size_t kMoved = 2000;
  g_moveList.resize(kMoved);
  for (std::size_t r = 0; r < kMoved; ++r)
    g_moveList[r].source_index = static_cast<std::int32_t>(r * 3 / 2);  // 0, 1, 3, 4, 6, ...
  db::all_tables_block taken_out = full_block();
  const db::table_record none;
  g_moveActive = 1;
  for (std::size_t r = kMoved; r-- > 0;) {
    const auto index = static_cast<std::uint32_t>(g_moveList[r].source_index);
    if (db::modify_table(taken_out, db::TBL_PROGRAM, db::OP_DELETE, index, none) != 0) {
      state.SkipWithError("take-out refused");
      return;
    }
  }
  db::all_tables_block b = taken_out;
  for (auto _ : state) {
    state.PauseTiming();
    b = taken_out;
    state.ResumeTiming();
    benchmark::DoNotOptimize(db::modify_table(b, db::TBL_SAT, db::OP_SET, 500, none));
  }
  reset_edit_state();
}
BENCHMARK(BM_FavouriteRenumberingAfterMove)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The channel list's commands on every program of the full database, through
// the database object as the window calls them: Copy, Cut, Delete and Paste
// of all 4000 rows of the program table, and moves of whole parts.

class LoadedFullDatabase {
 public:
  LoadedFullDatabase() {
    if (database_.Load(full_file().path()) != 0) std::abort();
    const db::all_tables_block& b = *database_.ActiveBlock();
    loaded_.assign(b.data(), b.data() + b.size());
  }
  CStbDatabase& database() { return database_; }
  // Puts the block back as it was loaded.
  void restore() { std::copy(loaded_.begin(), loaded_.end(), database_.ActiveBlock()->data()); }

 private:
  CStbDatabase database_;
  std::vector<std::uint8_t> loaded_;
};

std::vector<db::listed_row> every_table_row() {
  std::vector<db::listed_row> rows(db::kMaxPrograms);
  for (std::uint32_t r = 0; r < db::kMaxPrograms; ++r) rows[r] = {r, r};
  return rows;
}

void show_table() {
  reset_edit_state();
  g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
  g_selItemName = "Satellites";
}

void BM_CopyAllPrograms(benchmark::State& state) {
  LoadedFullDatabase full;
  show_table();
  const std::vector<db::listed_row> rows = every_table_row();
  std::vector<std::size_t> failed;
  for (auto _ : state) {
    if (full.database().CopyPrograms(rows, failed) != static_cast<int>(db::kMaxPrograms)) {
      state.SkipWithError("copy failed");
    }
  }
  reset_edit_state();
}
BENCHMARK(BM_CopyAllPrograms)->Unit(benchmark::kMillisecond);

void BM_CutAllPrograms(benchmark::State& state) {
  LoadedFullDatabase full;
  show_table();
  const std::vector<db::listed_row> rows = every_table_row();
  std::vector<std::size_t> failed;
  for (auto _ : state) {
    state.PauseTiming();
    full.restore();
    state.ResumeTiming();
    if (full.database().CutPrograms(rows, failed) != 0) state.SkipWithError("cut refused");
  }
  reset_edit_state();
}
BENCHMARK(BM_CutAllPrograms)->Unit(benchmark::kMillisecond);

void BM_DeleteAllProgramsInOnePass(benchmark::State& state) {
  LoadedFullDatabase full;
  show_table();
  const std::vector<db::listed_row> rows = every_table_row();
  for (auto _ : state) {
    state.PauseTiming();
    full.restore();
    state.ResumeTiming();
    if (full.database().DeletePrograms(rows) != 0) state.SkipWithError("delete refused");
  }
  reset_edit_state();
}
BENCHMARK(BM_DeleteAllProgramsInOnePass)->Unit(benchmark::kMillisecond);

// All 4000 cut programs pasted back into the emptied table: each returns to
// the favourite lists it stood in.
void BM_PasteAllCutPrograms(benchmark::State& state) {
  LoadedFullDatabase full;
  show_table();
  std::vector<std::size_t> failed;
  if (full.database().CutPrograms(every_table_row(), failed) != 0) {
    state.SkipWithError("cut refused");
    return;
  }
  const db::program_list cut = g_clipboard;
  const db::all_tables_block& b = *full.database().ActiveBlock();
  const std::vector<std::uint8_t> emptied(b.data(), b.data() + b.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(emptied.begin(), emptied.end(), full.database().ActiveBlock()->data());
    g_clipboard = cut;
    state.ResumeTiming();
    std::uint32_t position = 0;
    g_pasteActive = 1;
    if (full.database().PastePrograms(position) != 0) state.SkipWithError("paste refused");
    g_pasteActive = 0;
  }
  reset_edit_state();
}
BENCHMARK(BM_PasteAllCutPrograms)->Unit(benchmark::kMillisecond);

// Arguments: which move. 0: the whole TV part (3000 rows) of the TV view to
// its start; 1: every other TV row (1500) to the end of the TV part; 2: the
// whole radio part (1000 rows) of the radio view.
void BM_MovePrograms(benchmark::State& state) {
  LoadedFullDatabase full;
  reset_edit_state();
  std::vector<std::uint32_t> rows;
  std::uint32_t target = 0;
  switch (state.range(0)) {
    case 0:
      g_viewFilter = VF_TV | VF_PROGRAMS;
      for (std::uint32_t r = 0; r < 3000; ++r) rows.push_back(r);
      break;
    case 1:
      g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
      for (std::uint32_t r = 0; r < 3000; r += 2) rows.push_back(r);
      target = 1500;
      break;
    default:
      g_viewFilter = VF_RADIO | VF_PROGRAMS;
      for (std::uint32_t r = 0; r < 1000; ++r) rows.push_back(r);
      break;
  }
  for (auto _ : state) {
    state.PauseTiming();
    full.restore();
    state.ResumeTiming();
    if (full.database().MovePrograms(rows, target) != 0) state.SkipWithError("move refused");
  }
  reset_edit_state();
}
BENCHMARK(BM_MovePrograms)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
