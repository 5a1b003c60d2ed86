/*
 * Shared helpers for the fuzz targets: a message presenter that answers every box without a
 * window, a scratch folder for the files a run writes, and checks that abort the process when an
 * engine rule is broken. QueryEverything drives each read path of the database with the active
 * block's counts: parameters, records, listed programs, the tree fill and each kind of tree
 * selection. It samples rows inside, at and beyond each count. The checks rely on call order:
 * ReferencesHold is measured before an operation and passed to CheckAfterSuccess after it.
 * QueryEverything puts the tree-selection globals back as it found them.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "database/edit_state.h"
#include "database/program_search.h"
#include "platform/message_box.h"
#include "tests/memory_tree.h"

namespace fuzz {
namespace {

class Silent : public platform::MessagePresenter {
 public:
  int Show(const std::string&, unsigned type, unsigned) override {
    // The low four bits give the box's button set. Yes/no and yes/no/cancel boxes get IDYES, so
    // every confirmation goes ahead, and every other box gets IDOK.
    return (type & 0xF) == platform::MB_YESNO || (type & 0xF) == platform::MB_YESNOCANCEL
               ? platform::IDYES
               : platform::IDOK;
  }
};

// Empty until ScratchDir first makes the folder; RemoveScratch builds its paths from it.
std::string g_scratch;

void RemoveScratch() {
  // Only the three known file names are removed. rmdir succeeds only on an empty folder, so
  // anything else left in it keeps the folder.
  for (const char* name : {"/input.qcf", "/saved.qcf", "/reopened.qcf"})
    ::unlink((g_scratch + name).c_str());
  ::rmdir(g_scratch.c_str());
}

// Rows worth reading in a table of count rows: the first ones, the last one,
// the first beyond the count and the last slot of the table.
template <typename F>
void ForSampleRows(std::uint32_t count, std::uint32_t capacity, F f) {
  // Example: count 30 and capacity 4000 give rows 0..11, 29, 30, 3999 and 4000. With count 0,
  // count - 1 wraps to 0xFFFFFFFF and is dropped by the capacity test. With count equal to the
  // capacity, rows can be visited twice. Row "capacity" is one past the table and exercises the
  // range checks.
  const std::uint32_t head = count < 12 ? count : 12;
  for (std::uint32_t i = 0; i < head; ++i) f(i);
  for (std::uint32_t i : {count - 1, count, capacity - 1, capacity}) {
    if (i >= head && i <= capacity) f(i);
  }
}

}  // namespace

void SilenceMessages() {
  // Static, so the registered pointer stays valid for the whole run.
  static Silent silent;
  platform::SetMessagePresenter(&silent);
}

const std::string& ScratchDir() {
  if (g_scratch.empty()) {
    struct stat st;
    const char* tmp = std::getenv("TMPDIR");
    // Prefers /dev/shm when it is a folder. Otherwise TMPDIR is used when it is set and not empty,
    // and /tmp after that.
    std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                       : tmp != nullptr && *tmp != '\0'                    ? tmp
                                                                           : "/tmp";
    std::string tmpl = base + "/kvx-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why the writable buffer of tmpl is passed.
    if (::mkdtemp(tmpl.data()) == nullptr) Fail("cannot create a scratch folder in " + base);
    g_scratch = tmpl;
    // Registered once, since g_scratch is no longer empty afterwards. abort does not run atexit
    // handlers, so a run that fails leaves its folder behind.
    std::atexit(RemoveScratch);
  }
  return g_scratch;
}

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("cannot write " + path);
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. Zero or an
  // error aborts the run.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) Fail("cannot write " + path);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "engine rule broken: %s\n", what.c_str());
  std::fflush(stderr);
  // stderr is flushed before abort, so the message reaches the fuzzer's log with the crash.
  std::abort();
}

bool ReferencesHold(const db::all_tables_block& b) {
  // The counters are checked first, so the loops below stay inside their tables.
  if (!b.counters_within_capacity()) return false;
  const std::uint16_t programs = b.program_count();
  for (std::size_t i = 0; i < programs; ++i) {
    const std::uint8_t* p = b.program(i);
    if (db::st_program::provider_index.get(p) >= b.provider_count()) return false;
    if (db::st_program::ts_index.get(p) >= b.ts_count()) return false;
  }
  for (std::size_t k = 0; k < db::kFavLists; ++k) {
    for (std::size_t j = 0; j < b.fav_count(k); ++j) {
      if (b.fav_entry(k, j) >= programs) return false;
    }
  }
  for (const db::program_info& info : g_clipboard) {
    // -1 is accepted; any other value must name an existing program.
    if (info.source_index < -1 || info.source_index >= programs) return false;
  }
  return true;
}

void CheckCounters(CStbDatabase& database) {
  const db::all_tables_block* b = database.ActiveBlock();
  if (b == nullptr) Fail("the loaded database lost its layout");
  if (!b->counters_within_capacity()) Fail("a counter left its table");
}

void CheckAfterSuccess(CStbDatabase& database, bool references_held) {
  CheckCounters(database);
  // A reference counts as lost only if it held before the operation, because a fuzzed input may
  // start with broken ones.
  if (references_held && !ReferencesHold(*database.ActiveBlock())) {
    Fail("a reference that held no longer does");
  }
}

void CheckSaveLoadsAgain(CStbDatabase& database) {
  const std::string path = ScratchDir() + "/saved.qcf";
  if (database.Save(path) != 0) Fail("the save failed");
  // A load purges the providers that no program uses and renumbers the
  // clipboard with them; the clipboard belongs to the database under test.
  static CStbDatabase reloaded;
  const db::program_list clipboard = g_clipboard;
  const int result = reloaded.Load(path);
  g_clipboard = clipboard;
  if (result != 0) Fail("the saved file does not load: " + std::to_string(result));
}

bool TreeIsSmall(const db::all_tables_block& b) {
  // The tree is filled only when satellites times transponders is at most 4000, for example 50 and
  // 80.
  return static_cast<std::uint32_t>(b.sat_count()) * b.ts_count() <= 4000;
}

void QueryEverything(CStbDatabase& database) {
  std::uint32_t value = 0;
  // Runs from one id below the first parameter to one past the last, so both rejection edges are
  // reached.
  for (int id = db::PAR_SAT_COUNT - 1; id <= db::PAR_LAST + 1; ++id) database.GetParam(id, value);
  const db::all_tables_block* b = database.ActiveBlock();
  if (b == nullptr) return;

  db::table_record rec;
  const struct {
    int table;
    std::uint32_t count, capacity;
  } tables[] = {
      {db::TBL_SAT, b->sat_count(), db::kMaxSats},
      {db::TBL_PROGRAM, b->program_count(), db::kMaxPrograms},
      {db::TBL_TS, b->ts_count(), db::kMaxTransponders},
      {db::TBL_PROVIDER, b->provider_count(), db::kMaxProviders},
  };
  for (const auto& t : tables) {
    ForSampleRows(t.count, t.capacity,
                  [&](std::uint32_t i) { database.GetRecord(t.table, i, rec); });
  }
  // k goes one past the last list, with count 0, so a list number beyond the end is queried too.
  for (std::uint32_t k = 0; k <= db::kFavLists; ++k) {
    const std::uint32_t count = k < db::kFavLists ? b->fav_count(k) : 0;
    ForSampleRows(count, db::kMaxFavEntries, [&](std::uint32_t j) {
      rec.slot[db::fav_slot::position] = j;
      database.GetRecord(db::TBL_FAV, k, rec);
    });
  }

  db::program_info info;
  const std::uint32_t kinds[] = {VF_TV_RADIO, VF_TV, VF_RADIO};
  for (std::uint32_t shown = 0; shown <= db::kFavLists; ++shown) {
    // Entry 0 is the program list; entry n is favourite list n, the flag VF_FAV1 moved up by n -
    // 1.
    const std::uint32_t list = shown == 0 ? VF_PROGRAMS : VF_FAV1 << (shown - 1);
    for (std::uint32_t kind : kinds) {
      ForSampleRows(b->program_count(), db::kMaxPrograms,
                    [&](std::uint32_t r) { database.GetListedProgram(list | kind, r, info); });
    }
  }
  ForSampleRows(b->program_count(), db::kMaxPrograms, [&](std::uint32_t i) {
    database.GetProgram(i, info);
    database.GetFavouriteMask(i, value);
  });

  testing_support::MemoryTree tree;
  tree.AddStandardRoots();
  if (TreeIsSmall(*b)) {
    database.FillTree(tree);
    database.AddLastProviderToTree(tree);
  }

  // Every kind of tree selection, each tested against the sampled programs.
  const std::uint8_t kind_before = g_selKind;
  const std::string item_before = g_selItemName, parent_before = g_selParentName;
  auto select = [&](std::uint8_t kind, const std::string& item, const std::string& parent) {
    g_selKind = kind;
    g_selItemName = item;
    g_selParentName = parent;
    // Built after the globals are set, because the filter takes its selection from them; it may be
    // empty.
    const auto filter = database.SelectionFilter();
    ForSampleRows(b->program_count(), db::kMaxPrograms, [&](std::uint32_t i) {
      database.IsProgramOutsideSelection(i);
      if (filter) filter->outside(i);
    });
    database.FindPastePosition();
  };
  const platform::TreeItem providers = tree.Root("Providers");
  const platform::TreeItem satellites = tree.Root("Satellites");
  select(SEL_FAVS_ROOT, "Favs", "");
  if (const platform::TreeItem p = tree.FirstChild(providers)) {
    select(SEL_PROVIDER, tree.ItemText(p), "Providers");
  }
  if (const platform::TreeItem s = tree.FirstChild(satellites)) {
    select(SEL_SATELLITE, tree.ItemText(s), "Satellites");
    if (const platform::TreeItem t = tree.FirstChild(s)) {
      select(SEL_TRANSPONDER, tree.ItemText(t), tree.ItemText(s));
    }
  }
  // The globals are restored so that later checks see the selection the input left.
  g_selKind = kind_before;
  g_selItemName = item_before;
  g_selParentName = parent_before;

  if (b->sat_count() > 0) {
    const std::uint16_t sat_id = db::st_sat::sat_id.get(b->sat(0));
    database.FindSatelliteIndex(sat_id);
    database.FindSatelliteByName(db::read_name(b->sat(0) + db::st_sat::name));
    database.FindTransponder(sat_id, 11000);
  }
  if (b->provider_count() > 0) {
    database.FindProviderByName(db::TBL_PROVIDER, 0, db::read_name(b->provider(0)));
  }
  // Each field number from -1 to 8 is searched with the same text.
  for (int field = -1; field <= 8; ++field) database.FindProgram("A", field, 0);
}

}  // namespace fuzz
