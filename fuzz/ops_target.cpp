// Fuzz target: a sequence of edits on a small database with hostile tables.
// The input first describes the database (built with the fixture builder and
// opened as a file), then names the operations one by one: table edits, list
// inserts, cut, copy and paste, deletions, drag-and-drop moves, sorting, tree
// fills and queries, each as the editor's windows call it. After every
// operation the counters must stay within their tables, the one check beyond
// its own sums that a load makes of a saved file; after every one that
// succeeded, references that held must still hold. A save that loads again
// ends every sequence, and the sequence may save and reopen its database at
// any step (a save after every step would cost most of the fuzzer's time in
// the sums over the whole block).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/program_search.h"
#include "database/stb_database.h"
#include "fuzz/fuzz_support.h"
#include "tests/memory_tree.h"
#include "tools/block_builder.h"

namespace {

using db::program_info;
using db::table_record;
using fuzz::Reader;

const std::uint32_t kVersions[] = {0x20011005, 0x20011006, 0x20011007,
                                   0x20011008, 0x20011009, 0x2001100A};
// Names that collide on purpose, one of exactly 16 bytes and one with a
// leading character-table byte.
const char* const kNames[] = {"",
                              "A",
                              "Alpha",
                              "Beta",
                              ("\x05"
                               "Radio"),
                              "Sixteen chars!!!",
                              "Astra"};

std::string PickName(Reader& in) { return kNames[in.u8() % std::size(kNames)]; }

// The database the input describes: small tables whose references may name
// rows beyond their counts, repeated ids and names, favourite lists with
// entries of either kind in either part and counters set apart from the rows.
bool BuildDatabase(Reader& in, CStbDatabase& database) {
  fixture::BlockBuilder b(kVersions[in.u8() % std::size(kVersions)]);
  if (in.chance(30)) b.sentinels(in.u16());
  const unsigned sats = in.u8() % 9, transponders = in.u8() % 25, providers = in.u8() % 9;
  const unsigned tv = in.u8() % 25, radio = in.u8() % 25;
  for (unsigned i = 0; i < sats; ++i) {
    fixture::Sat s;
    s.sat_id = in.u8() % 12;
    s.position = in.u16();
    s.name = PickName(in);
    s.ts_count = in.u8() % 8;
    b.add_sat(s);
  }
  for (unsigned i = 0; i < transponders; ++i) {
    fixture::Transponder t;
    t.sat_id = in.u8() % 12;
    t.polarisation = in.u8() % 4;
    t.fec = in.u8() % 8;
    t.tsid = in.u8();
    t.frequency = static_cast<std::uint16_t>(10700 + 10 * (in.u8() % 16));
    t.symbol_rate = in.chance(50) ? 27500 : 22000;
    b.add_transponder(t);
  }
  for (unsigned i = 0; i < providers; ++i) b.add_provider(PickName(in));
  for (unsigned i = 0; i < tv + radio; ++i) {
    fixture::Program p;
    p.service_id = in.u16();
    p.provider_index = static_cast<std::uint16_t>(in.u8() % (providers + 2));
    p.ts_index = static_cast<std::uint16_t>(in.u8() % (transponders + 2));
    p.flags = in.u8();
    p.name = PickName(in);
    if (i < tv)
      b.add_tv(p);
    else
      b.add_radio(p);
  }
  const std::uint16_t lists = in.u16();
  for (int k = 0; k < 9; ++k) {
    if ((lists & (1u << k)) == 0) continue;
    std::vector<std::uint16_t> parts[2];
    for (auto& part : parts) {
      const unsigned n = in.u8() % 12;
      for (unsigned j = 0; j < n; ++j)
        part.push_back(static_cast<std::uint16_t>(in.u8() % (tv + radio + 2)));
    }
    b.set_fav(k, parts[0], parts[1]);
  }
  // Counters apart from the rows, each within its table.
  const std::uint8_t hostile = in.u8();
  if (hostile & 0x01) {
    const std::uint16_t count = static_cast<std::uint16_t>(in.below(db::kMaxPrograms + 1));
    b.override_counter(fixture::Counter::Programs, count);
    b.override_counter(fixture::Counter::Tv, static_cast<std::uint16_t>(in.below(count + 1u)));
  }
  if (hostile & 0x02)
    b.override_counter(fixture::Counter::Sats,
                       static_cast<std::uint16_t>(in.below(db::kMaxSats + 1)));
  if (hostile & 0x04) {
    b.override_counter(fixture::Counter::Transponders,
                       static_cast<std::uint16_t>(in.below(db::kMaxTransponders + 1)));
  }
  if (hostile & 0x08) {
    b.override_counter(fixture::Counter::Providers,
                       static_cast<std::uint16_t>(in.below(db::kMaxProviders + 1)));
  }
  if (hostile & 0x10) {
    const int k = in.u8() % 9;
    const std::uint16_t count = static_cast<std::uint16_t>(in.below(db::kMaxFavEntries + 1));
    b.override_fav_counts(k, static_cast<std::uint16_t>(in.below(count + 1u)), count);
  }

  const std::vector<std::uint8_t> file = b.file();
  const std::string path = fuzz::ScratchDir() + "/input.qcf";
  fuzz::WriteBytes(path, file.data(), file.size());
  return database.Load(path) == 0;
}

// The operations, each as the windows call the database object.
class Session {
 public:
  Session(Reader& in, CStbDatabase& database) : in_(in), d_(database) {}

  void Run() {
    for (int step = 0; step < 64 && !in_.empty(); ++step) {
      const db::all_tables_block& b = *d_.ActiveBlock();
      const bool held = fuzz::ReferencesHold(b);
      contract_ = true;
      const int result = Step();
      if (result >= 0) {
        fuzz::CheckAfterSuccess(d_, held && contract_);
      } else {
        fuzz::CheckCounters(d_);
      }
    }
    fuzz::CheckSaveLoadsAgain(d_);
  }

 private:
  const db::all_tables_block& block() const { return *d_.ActiveBlock(); }
  std::uint32_t programs() const { return block().program_count(); }
  std::uint32_t tv_count() const { return block().tv_count(); }

  int Step() {
    switch (in_.u8() % 18) {
      case 0: return SetProgram();
      case 1: return InsertProgram();
      case 2: return d_.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, in_.below(programs() + 2), {});
      case 3: return RemoveEntryAt();
      case 4: return EditTransponder();
      case 5: return EditProvider();
      case 6: return EditListByProgram();
      case 7: return RawEdit();
      case 8: return WriteSatellite();
      case 9: return InsertList();
      case 10: return CutOrCopy();
      case 11: return Paste();
      case 12: return DeleteShown();
      case 13: return Move();
      case 14: return Select();
      case 15: fuzz::QueryEverything(d_); return 0;
      case 16: return SaveAndReopen();
      default: return SortTv();
    }
  }

  // The sort compares every pair of TV programs: on a long TV part it would
  // take the fuzzer's time for itself.
  int SortTv() {
    if (tv_count() > 64) return -1;
    return d_.SortTvPrograms(in_.chance(80) ? db::kSortByName : in_.u32());
  }

  // The document's save followed by an open of the saved file: the
  // clipboard stays and follows the providers that the load purges.
  int SaveAndReopen() {
    const std::string path = fuzz::ScratchDir() + "/reopened.qcf";
    if (d_.Save(path) != 0) fuzz::Fail("the save failed");
    const int result = d_.Load(path);
    if (result != 0) fuzz::Fail("the saved file does not load: " + std::to_string(result));
    return 0;
  }

  // A program row as the channel dialog writes it: a provider and a
  // transponder of the tables (a reference beyond them is the caller's fault,
  // so the reference check is off when there is none to choose).
  table_record ProgramRow() {
    table_record r;
    const std::uint32_t providers = block().provider_count(), transponders = block().ts_count();
    if (providers == 0 || transponders == 0) contract_ = false;
    r.slot = {
        in_.u16(), in_.below(providers), in_.below(transponders), in_.u16(), in_.u16(), in_.u16(),
        in_.u8()};
    r.name = PickName(in_);
    return r;
  }

  int SetProgram() {
    return d_.EditRecord(db::TBL_PROGRAM, db::OP_SET, in_.below(programs() + 2), ProgramRow());
  }

  int InsertProgram() {
    g_newProgramKind = static_cast<int>(in_.u8() % 3) - 1;
    const std::uint32_t index = in_.below(programs() + 2);
    return d_.EditRecord(db::TBL_PROGRAM, db::OP_INSERT, index, ProgramRow());
  }

  int RemoveEntryAt() {
    table_record r;
    r.slot[0] = in_.u8() % 10;
    r.slot[1] = in_.u8() % 2;
    return d_.EditRecord(db::TBL_PROGRAM, db::OP_FAV_REMOVE, in_.below(202), r);
  }

  int EditTransponder() {
    table_record r;
    const std::uint32_t sats = block().sat_count();
    const std::uint32_t sat = sats > 0 && in_.chance(80)
                                  ? db::st_sat::sat_id.get(block().sat(in_.below(sats)))
                                  : in_.u8() % 12;
    r.slot = {sat,
              in_.u8(),
              in_.u8() % 4u,
              in_.u8() % 8u,
              in_.u8(),
              in_.u8(),
              in_.u8(),
              10700u + 10u * (in_.u8() % 16),
              in_.chance(50) ? 27500u : 22000u};
    const int ops[] = {db::OP_SET, db::OP_INSERT, db::OP_DELETE};
    const std::uint32_t index = in_.below(block().ts_count() + 2);
    return d_.EditRecord(db::TBL_TS, ops[in_.u8() % 3], index, r);
  }

  int EditProvider() {
    table_record r;
    r.name = PickName(in_);
    if (in_.chance(50))
      return d_.EditRecord(db::TBL_PROVIDER, db::OP_SET, in_.below(block().provider_count() + 2),
                           r);
    // The editor appends providers; one put in among the others would leave
    // the programs' indexes naming their neighbours.
    std::uint32_t index = block().provider_count();
    if (in_.chance(10)) {
      index = in_.below(index + 2);
      contract_ = index == block().provider_count();
    }
    return d_.EditRecord(db::TBL_PROVIDER, db::OP_INSERT, index, r);
  }

  int EditListByProgram() {
    table_record r;
    r.slot[1] = in_.chance(95) ? in_.below(programs() + 2) : in_.u32();
    return d_.EditRecord(db::TBL_FAV, in_.chance(50) ? db::OP_INSERT : db::OP_DELETE, in_.u8() % 10,
                         r);
  }

  // Any table, operation, index and row: the engine must keep its counters
  // whatever it is asked, though such a row may name rows that do not exist.
  int RawEdit() {
    contract_ = false;
    table_record r;
    for (int i = 0; i < 12; ++i) r.slot[i] = in_.chance(50) ? in_.u8() : in_.u32();
    r.name = PickName(in_);
    const int table = db::TBL_SAT - 1 + in_.u8() % 7;
    const int op = db::OP_SET - 1 + in_.u8() % 6;
    const std::uint32_t index = in_.chance(70) ? in_.u8() : in_.u32();
    return d_.EditRecord(table, op, index, r);
  }

  int WriteSatellite() {
    const std::uint32_t sats = block().sat_count();
    if (sats == 0) return -1;
    table_record r;
    for (int i = 0; i < 12; ++i) r.slot[i] = in_.u16();
    r.name = PickName(in_);
    d_.SetSatellite(in_.below(sats), r);
    return 0;
  }

  // Up to four programs described as a copy or a move carries them.
  bool Describe(std::vector<std::uint32_t> indexes, db::program_list& list) {
    list.clear();
    for (std::uint32_t i : indexes) {
      program_info info;
      if (d_.GetProgram(i, info) != 0) return false;
      info.source_index = static_cast<std::int32_t>(i);
      info.pasted = 1;
      list.push_back(info);
    }
    return true;
  }

  // Distinct values below limit, ascending, at most max of them.
  std::vector<std::uint32_t> PickSome(std::uint32_t first, std::uint32_t end, unsigned max) {
    std::vector<std::uint32_t> picked;
    if (end <= first) return picked;
    const unsigned n = 1 + in_.u8() % max;
    for (unsigned i = 0; i < n; ++i) picked.push_back(first + in_.below(end - first));
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
  }

  std::uint32_t ViewFilter() {
    const std::uint32_t kinds[] = {VF_TV_RADIO, VF_TV, VF_RADIO};
    const std::uint32_t k = in_.u8() % 10;
    return (k == 9 ? VF_PROGRAMS : VF_FAV1 << k) | kinds[in_.u8() % 3];
  }

  int InsertList() {
    db::program_list list;
    if (!Describe(PickSome(0, programs(), 4), list)) return -1;
    for (program_info& info : list) {
      if (in_.chance(20)) info.is_tv ^= 1;
      if (in_.chance(20)) info.provider_name[0] = static_cast<char>(in_.u8());
      if (in_.chance(20)) info.ts_frequency = in_.u16();
      if (in_.chance(20)) info.source_index = -1;
    }
    const int tables[] = {db::TBL_PROGRAM, db::TBL_FAV, db::TBL_SAT, db::TBL_TS, db::TBL_PROVIDER};
    const int table = tables[in_.u8() % 5];
    const int favourite = in_.u8() % 10;
    const std::uint32_t position = in_.chance(20) ? 0xFFFFFFFFu : in_.below(programs() + 2);
    return d_.InsertPrograms(table, favourite, position, list, ViewFilter());
  }

  // The list view's cut and copy: records of the table's or a list's rows;
  // a cut then deletes the programs from the table, or the entries from the
  // list, from the highest row down.
  int CutOrCopy() {
    const bool cut = in_.chance(50);
    const std::uint32_t k = in_.u8() % 9;
    const bool table_view = block().fav_count(k) == 0 || in_.chance(60);
    std::vector<std::uint32_t> rows =
        PickSome(0, table_view ? programs() : block().fav_count(k), 4);
    std::vector<std::uint32_t> indexes;
    for (std::uint32_t r : rows) indexes.push_back(table_view ? r : block().fav_entry(k, r));
    db::program_list list;
    if (!Describe(indexes, list)) return -1;
    g_clipboard = list;
    if (!cut) return 0;
    if (table_view) {
      for (program_info& info : g_clipboard) info.source_index = -1;
      g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
      g_selItemName = "Providers";
    } else {
      g_viewFilter = (VF_FAV1 << k) | VF_TV_RADIO;
    }
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
      if (d_.DeleteProgram(*it, 0) != 0) return -1;
    }
    return 0;
  }

  int Paste() {
    g_viewFilter = ViewFilter();
    std::uint32_t position = in_.chance(10) ? 0xFFFFFFFFu : in_.below(programs() + 2);
    if (d_.CheckPastePosition(position) != 1) return -1;
    g_pasteActive = 1;
    const int result = d_.PastePrograms(position);
    g_pasteActive = 0;
    return result;
  }

  int DeleteShown() {
    g_viewFilter = ViewFilter();
    if (in_.chance(30)) g_selItemName = "Favs";
    return d_.DeleteProgram(in_.below(programs() + 2), in_.u16() << 5);
  }

  // A drag-and-drop move of rows of the program table within one part of the
  // shown list: the rows are taken out with the move flag set, the lists are
  // renumbered for the drop and the carried programs go back in at the drop.
  int Move() {
    const std::uint32_t modes[] = {VF_TV_RADIO, VF_TV, VF_RADIO};
    const std::uint32_t mode = modes[in_.u8() % 3];
    const std::uint32_t tv = tv_count(), n = programs();
    const std::uint32_t first = mode == VF_RADIO ? tv : 0;
    const std::uint32_t rows = mode == VF_TV ? tv : mode == VF_RADIO ? n - tv : n;
    if (rows == 0) return -1;
    const std::uint32_t shown_tv = mode == VF_RADIO ? 0 : tv;
    const bool radio_part = mode == VF_RADIO || (mode == VF_TV_RADIO && n > tv && in_.chance(50));
    const std::vector<std::uint32_t> moved =
        PickSome(radio_part ? shown_tv : 0, radio_part ? rows : shown_tv, 4);
    if (moved.empty()) return -1;
    std::uint32_t row = in_.below(rows);
    if (!radio_part && row > shown_tv) row = shown_tv;
    if (radio_part && row <= shown_tv) row = shown_tv;
    const auto above = static_cast<std::uint32_t>(
        std::count_if(moved.begin(), moved.end(), [row](std::uint32_t r) { return r < row; }));
    const std::uint32_t target = row - above;

    std::vector<std::uint32_t> indexes;
    for (std::uint32_t r : moved) indexes.push_back(first + r);
    db::program_list carried;
    if (!Describe(indexes, carried)) return -1;
    for (std::size_t i = 0; i < carried.size(); ++i) {
      carried[i].source_index = static_cast<std::int32_t>(moved[i]);
    }
    g_viewFilter = VF_PROGRAMS | mode;
    g_selItemName = "Providers";
    g_moveActive = 1;
    g_moveList = carried;
    int result = 0;
    for (auto it = indexes.rbegin(); it != indexes.rend() && result == 0; ++it) {
      result = d_.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, *it, {});
    }
    if (result == 0) {
      const int ops[] = {db::OP_SET, db::OP_DELETE, db::OP_INSERT, db::OP_FAV_REMOVE, 0};
      result = d_.EditRecord(db::TBL_SAT, ops[in_.u8() % 5], target, {});
    }
    if (result == 0) {
      const std::uint32_t index = mode == VF_RADIO ? tv_count() + target : target;
      result = d_.InsertPrograms(db::TBL_PROGRAM, -1, index, g_moveList, g_viewFilter);
    }
    g_moveActive = 0;
    g_moveList.clear();
    // A move broken off half-way has taken programs out: only a whole one
    // keeps the references.
    if (result != 0) contract_ = false;
    return 0;
  }

  // A tree selection as the tree view makes it, read from a freshly filled tree.
  int Select() {
    testing_support::MemoryTree tree;
    const platform::TreeItem favs = tree.AddStandardRoots();
    if (!fuzz::TreeIsSmall(block()) || d_.FillTree(tree) != 0) return -1;
    const platform::TreeItem roots[] = {favs, tree.Root("Providers"), tree.Root("Satellites")};
    const platform::TreeItem root = roots[in_.u8() % 3];
    std::vector<platform::TreeItem> children = tree.Children(root);
    g_selParentName = tree.ItemText(root);
    if (children.empty() || in_.chance(20)) {
      g_selKind = root == favs ? SEL_FAVS_ROOT : SEL_ROOT_OR_LIST;
      g_selItemName = tree.ItemText(root);
      g_viewFilter = (g_viewFilter & 0x7) | VF_PROGRAMS;
      return 0;
    }
    const platform::TreeItem child =
        children[in_.below(static_cast<std::uint32_t>(children.size()))];
    if (root == favs) {
      g_selKind = SEL_ROOT_OR_LIST;
      g_viewFilter = (g_viewFilter & 0x7) | (VF_FAV1 << in_.u8() % 9);
      return 0;
    }
    g_viewFilter = (g_viewFilter & 0x7) | VF_PROGRAMS;
    g_selItemName = tree.ItemText(child);
    g_selKind = root == roots[1] ? SEL_PROVIDER : SEL_SATELLITE;
    const std::vector<platform::TreeItem> grandchildren = tree.Children(child);
    if (g_selKind == SEL_SATELLITE && !grandchildren.empty() && in_.chance(50)) {
      g_selKind = SEL_TRANSPONDER;
      g_selParentName = tree.ItemText(child);
      g_selItemName =
          tree.ItemText(grandchildren[in_.below(static_cast<std::uint32_t>(grandchildren.size()))]);
    }
    return 0;
  }

  Reader& in_;
  CStbDatabase& d_;
  bool contract_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SilenceMessages();
  reset_edit_state();
  Reader in(data, size);
  // One object for every input: a load replaces all that the session uses.
  static CStbDatabase database;
  if (!BuildDatabase(in, database)) return 0;
  Session(in, database).Run();
  reset_edit_state();
  return 0;
}
