// Fuzz target: a sequence of edits on a small database with hostile tables.
// The input first describes the database (built with the fixture builder and
// opened as a file), then names the operations one by one, each as the
// editor's windows call the database object: table edits, list inserts, the
// channel list's one-pass Cut, Copy, Delete and drag-and-drop move over sets
// of its rows, Paste, sorting, tree selections and queries, and the open of
// another database, which rebases a clipboard whose records carry copies of
// their rows. After every operation the counters must stay within their
// tables, the one check beyond its own sums that a load makes of a saved
// file; after every one that succeeded, references that held must still
// hold. The row commands are held to their own promises besides: a refusal
// leaves the block and the clipboard exactly as they were, a delete of table
// rows equals deleting the programs one at a time, a move only reorders and
// keeps every reference on its program, a copy changes nothing but the
// clipboard, and a rebased record names the first rows of the new database
// that equal its copies, or none. A save that loads again ends every
// sequence, and the sequence may save and reopen its database at any step (a
// save after every step would cost most of the fuzzer's time in the sums over
// the whole block).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "database/edit_state.h"
#include "database/program_deletion.h"
#include "database/program_moves.h"
#include "database/program_search.h"
#include "database/records.h"
#include "database/stb_database.h"
#include "fuzz/fuzz_support.h"
#include "tests/memory_tree.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using db::listed_row;
using db::program_info;
using db::table_record;
using Bytes = std::vector<std::uint8_t>;
using fuzz::Fail;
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

// The checks below copy whole blocks: into buffers kept for the whole run, so
// that no step allocates a block's worth of memory.
void CopyInto(const all_tables_block& b, Bytes& into) { into.assign(b.data(), b.data() + b.size()); }

bool SameBytes(const all_tables_block& b, const Bytes& bytes) {
  return bytes.size() == b.size() && std::memcmp(bytes.data(), b.data(), b.size()) == 0;
}

// The block with the slots behind the program count and behind each list's
// count cleared: they are not data, and two ways to the same tables may leave
// different bytes there.
void DataOf(const all_tables_block& b, Bytes& bytes) {
  CopyInto(b, bytes);
  const std::size_t programs = static_cast<std::size_t>(b.program(0) - b.data());
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(programs + b.program_count() * db::st_program::size),
            bytes.begin() + static_cast<std::ptrdiff_t>(programs + db::kMaxPrograms * db::st_program::size), 0);
  for (std::size_t k = 0; k < db::kFavLists; ++k) {
    const std::size_t entries = static_cast<std::size_t>(b.fav(k) - b.data()) + db::st_fav::entries;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(entries + 2 * b.fav_count(k)),
              bytes.begin() + static_cast<std::ptrdiff_t>(entries + 2 * db::kMaxFavEntries), 0);
  }
}

Bytes g_before, g_expected, g_actual;

// What the paste reads of each clipboard record besides its copied fields.
using ClipKey = std::tuple<std::int32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint8_t>;
std::vector<ClipKey> ClipboardKeys() {
  std::vector<ClipKey> keys;
  for (const program_info& r : g_clipboard) {
    keys.emplace_back(r.source_index, r.provider_index, r.ts_index, r.service_id, r.rows_copied);
  }
  return keys;
}

Bytes RecordOf(const all_tables_block& b, std::size_t p) {
  return Bytes(b.program(p), b.program(p) + db::st_program::size);
}

bool SameTransponder(const std::uint8_t* t, const program_info& r) {
  namespace ts = db::st_ts;
  return ts::sat_id.get(t) == r.ts_sat_id && ts::aux.get(t) == r.ts_aux &&
         ts::polarisation.get(t) == r.ts_polarisation && ts::fec.get(t) == r.ts_fec &&
         ts::tsid.get(t) == r.ts_tsid && ts::nid.get(t) == r.ts_nid && ts::onid.get(t) == r.ts_onid &&
         ts::frequency.get(t) == r.ts_frequency && ts::symbol_rate.get(t) == r.ts_symbol_rate;
}

std::string ProviderNameOf(const program_info& r) {
  return std::string(r.provider_name.data(), ::strnlen(r.provider_name.data(), db::kNameSize));
}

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
    for (int step = 0; step < 400 && !in_.empty(); ++step) {
      const db::all_tables_block& b = *d_.ActiveBlock();
      const bool held = fuzz::ReferencesHold(b);
      contract_ = true;
      const int result = Step();
      if (Tracing()) {
        std::fprintf(stderr, "step %d: operation %d -> %d (programs %u, clipboard %zu)\n", step,
                     operation_, result, programs(), g_clipboard.size());
      }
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

  // KVX_FUZZ_TRACE set: each step is printed, to follow a kept input.
  static bool Tracing() {
    static const bool on = std::getenv("KVX_FUZZ_TRACE") != nullptr;
    return on;
  }

  int Step() {
    operation_ = in_.u8() % 24;
    switch (operation_) {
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
      case 10: case 18: return CopyRows();
      case 11: case 19: return Paste();
      case 12: case 20: return DeleteRows();
      case 13: case 21: return MoveRows();
      case 14: return Select();
      case 15: fuzz::QueryEverything(d_); return 0;
      case 16: return SaveAndReopen();
      case 17: return SortTv();
      case 22: return CutRows();
      default: return OpenAnother();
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

  // The list's shown part for g_viewFilter with a root selected, of the
  // program table or of the lowest favourite list the filter names: the item
  // at its row 0 and its number of rows.
  struct Part {
    bool table = false;
    int list = -1;
    std::uint32_t first = 0, rows = 0;
  };
  Part ShownPart() const {
    Part part;
    part.table = (g_viewFilter & VF_PROGRAMS) != 0;
    part.list = lowest_fav_list(g_viewFilter);
    if (!part.table && part.list < 0) return part;
    const std::uint32_t count =
        part.table ? programs() : block().fav_count(static_cast<std::size_t>(part.list));
    const std::uint32_t tv =
        part.table ? tv_count() : block().fav_tv_count(static_cast<std::size_t>(part.list));
    if (radio_only_view(g_viewFilter)) {
      part.first = tv;
      part.rows = count - tv;
    } else if ((g_viewFilter & VF_TV) != 0 && (g_viewFilter & VF_TV_RADIO) == 0) {
      part.rows = tv;
    } else {
      part.rows = count;
    }
    return part;
  }

  // The program that row r of the shown part stands for.
  std::uint32_t ProgramAt(const Part& part, std::uint32_t r) const {
    const std::uint32_t at = part.first + r;
    return part.table ? at : block().fav_entry(static_cast<std::size_t>(part.list), at);
  }

  // A view as the tree and the frame set it: the program table or a list,
  // with either kind or both; sometimes under the "Favs" root.
  void ChooseView() {
    g_viewFilter = ViewFilter();
    g_selItemName = in_.chance(25) ? "Favs" : "Providers";
    g_selKind = g_selItemName == "Favs" ? SEL_FAVS_ROOT : SEL_ROOT_OR_LIST;
  }

  // Selected rows of the shown list with their item data, in row order, as
  // the window hands them over; now and then one names a program the row
  // does not show, or none of the table, as a stale list would.
  std::vector<listed_row> SelectedRows() {
    const Part part = ShownPart();
    std::vector<listed_row> rows;
    if (part.rows == 0 && !in_.chance(10)) return rows;
    for (std::uint32_t r : PickSome(0, part.rows + (in_.chance(10) ? 2 : 0), 8)) {
      rows.push_back({r, r < part.rows ? ProgramAt(part, r) : in_.below(programs() + 3)});
    }
    if (!rows.empty() && in_.chance(10)) {
      rows[in_.below(static_cast<std::uint32_t>(rows.size()))].program = in_.below(programs() + 3);
    }
    return rows;
  }

  // A refused command leaves the block and the clipboard as they were.
  void CheckUnchanged(int result, const Bytes& before, const std::vector<ClipKey>& clip,
                      const char* what) {
    if (!SameBytes(block(), before)) {
      Fail(std::string(what) + " refused (" + std::to_string(result) + ") but changed the block");
    }
    if (ClipboardKeys() != clip) Fail(std::string(what) + " refused but changed the clipboard");
  }

  // Copy: the clipboard becomes one record per readable program, in row
  // order, each naming its program; the block does not change.
  int CopyRows() {
    if (in_.chance(60)) ChooseView();
    const std::vector<listed_row> rows = SelectedRows();
    CopyInto(block(), g_before);
    std::vector<std::size_t> failed;
    const int taken = d_.CopyPrograms(rows, failed);
    if (!SameBytes(block(), g_before)) Fail("a copy changed the block");
    if (taken < 0) return taken;
    if (static_cast<std::size_t>(taken) != g_clipboard.size() ||
        g_clipboard.size() + failed.size() != rows.size()) {
      Fail("a copy lost or invented records");
    }
    for (std::size_t i = 0, f = 0, c = 0; i < rows.size(); ++i) {
      if (f < failed.size() && failed[f] == i) {
        if (rows[i].program < programs()) Fail("a copy failed on a program of the table");
        ++f;
        continue;
      }
      if (g_clipboard[c].source_index != static_cast<std::int32_t>(rows[i].program)) {
        Fail("a copied record names another program");
      }
      ++c;
    }
    return 0;
  }

  // The one-at-a-time outcome of deleting table rows, on a copy of the block
  // and of the clipboard.
  void DeletedOneByOne(std::vector<std::uint32_t> indexes, std::vector<ClipKey>& clip) {
    static all_tables_block copy(db::layout(db::layout_id::A));
    copy = block();
    const db::program_list saved = g_clipboard;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
      if (db::delete_program(copy, *it, 0) != 0) Fail("a one-at-a-time delete was refused");
    }
    clip = ClipboardKeys();
    g_clipboard = saved;
    DataOf(copy, g_expected);
  }

  // Delete: a refusal changes nothing; table rows go as if deleted one at a
  // time; under the "Favs" root the table keeps its programs; in a list the
  // rows' entries go and nothing else.
  int DeleteRows() {
    if (in_.chance(60)) ChooseView();
    const std::vector<listed_row> rows = SelectedRows();
    const Part part = ShownPart();
    const bool whole_table = part.table && g_selItemName != "Favs";
    CopyInto(block(), g_before);
    const std::vector<ClipKey> clip = ClipboardKeys();
    const std::uint32_t count = programs();
    std::vector<std::uint32_t> indexes;
    for (const listed_row& r : rows) indexes.push_back(r.program);
    const bool all_in_table = std::all_of(indexes.begin(), indexes.end(),
                                          [count](std::uint32_t i) { return i < count; });
    std::vector<ClipKey> expected_clip;
    if (whole_table && all_in_table) DeletedOneByOne(indexes, expected_clip);
    const std::uint32_t entries = part.list >= 0 ? block().fav_count(static_cast<std::size_t>(part.list)) : 0;

    const int result = d_.DeletePrograms(rows);
    if (result != 0) {
      CheckUnchanged(result, g_before, clip, "a delete");
      if (whole_table && all_in_table) Fail("a delete of rows of the table was refused");
      return -1;
    }
    if (whole_table) {
      if (!all_in_table) Fail("a delete of a program beyond the table was done");
      DataOf(block(), g_actual);
      if (g_actual != g_expected) Fail("a one-pass delete differs from deleting one at a time");
      if (ClipboardKeys() != expected_clip) Fail("a one-pass delete renumbered the clipboard otherwise");
    } else if (part.table) {
      if (!all_in_table) Fail("a delete under the Favs root took a program beyond the table");
      if (programs() != count) Fail("a delete under the Favs root changed the table");
    } else if (part.list >= 0) {
      if (block().fav_count(static_cast<std::size_t>(part.list)) != entries - rows.size()) {
        Fail("a delete in a list removed another number of entries");
      }
      if (programs() != count) Fail("a delete in a list changed the table");
    }
    return 0;
  }

  // Cut: Copy's records, then Delete of the rows whose programs were read;
  // a refusal changes nothing, the clipboard included.
  int CutRows() {
    if (in_.chance(60)) ChooseView();
    const std::vector<listed_row> rows = SelectedRows();
    const Part part = ShownPart();
    CopyInto(block(), g_before);
    const std::vector<ClipKey> clip = ClipboardKeys();
    const std::uint32_t count = programs();
    std::vector<std::size_t> failed;
    const int result = d_.CutPrograms(rows, failed);
    if (result != 0) {
      CheckUnchanged(result, g_before, clip, "a cut");
      return -1;
    }
    if (g_clipboard.size() + failed.size() != rows.size()) {
      Fail("a cut lost or invented records");
    }
    if (part.table && g_selItemName != "Favs") {
      std::vector<std::uint32_t> gone;
      for (std::size_t i = 0, f = 0; i < rows.size(); ++i) {
        if (f < failed.size() && failed[f] == i) {
          ++f;
        } else {
          gone.push_back(rows[i].program);
        }
      }
      std::sort(gone.begin(), gone.end());
      gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
      if (programs() != count - gone.size()) Fail("a cut removed another number of programs");
      for (const program_info& r : g_clipboard) {
        if (r.source_index != -1) Fail("a cut record names a program that left the table");
      }
    }
    return 0;
  }

  // The paste as the window makes it: in front of the first selected row's
  // program, or of its place in the shown list.
  int Paste() {
    if (in_.chance(60)) ChooseView();
    const Part part = ShownPart();
    if (g_clipboard.empty() || (!part.table && part.list < 0)) return -1;
    const std::uint32_t first = in_.below(part.rows + 1);
    std::uint32_t position = part.first + first;
    if (part.table && part.list < 0) {
      if (first >= part.rows) return -1;
      position = ProgramAt(part, first);
    }
    if (in_.chance(5)) position = in_.chance(50) ? 0xFFFFFFFFu : in_.below(programs() + 2);
    if (d_.CheckPastePosition(position) != 1) return -1;
    g_pasteActive = 1;
    const int result = d_.PastePrograms(position);
    g_pasteActive = 0;
    return result;
  }

  // The drag-and-drop move of rows of the shown part to the drop's place:
  // the row under the pointer, kept in the part of the moved kind, minus the
  // moved rows above it. A success only reorders: every program record
  // stays, the moved ones stand at the place in row order, and each favourite
  // entry and clipboard record names the same program (in a list, the list
  // changes its order only); a refusal changes nothing.
  int MoveRows() {
    if (in_.chance(60)) ChooseView();
    const Part part = ShownPart();
    std::vector<std::uint32_t> moved = PickSome(0, part.rows + (in_.chance(5) ? 1 : 0), 6);
    if (moved.empty() && !in_.chance(5)) return -1;
    std::uint32_t target = in_.below(part.rows + 1);
    if (in_.chance(70)) {
      const auto above = static_cast<std::uint32_t>(
          std::count_if(moved.begin(), moved.end(), [target](std::uint32_t r) { return r < target; }));
      target -= above;
    }
    // The window hands the rows over in the order they were selected.
    if (moved.size() > 1 && in_.chance(30)) std::swap(moved.front(), moved.back());
    if (!moved.empty() && in_.chance(3)) moved.push_back(moved.front());

    const all_tables_block& b = block();
    CopyInto(b, g_before);
    const std::vector<ClipKey> clip = ClipboardKeys();
    const std::uint32_t count = programs();
    std::vector<Bytes> records;
    for (std::uint32_t p = 0; p < count; ++p) records.push_back(RecordOf(b, p));
    std::vector<std::vector<std::uint16_t>> lists(db::kFavLists);
    for (std::size_t k = 0; k < db::kFavLists; ++k) {
      for (std::size_t j = 0; j < b.fav_count(k); ++j) lists[k].push_back(b.fav_entry(k, j));
    }
    std::vector<std::uint32_t> moved_items;
    for (std::uint32_t r : moved) moved_items.push_back(r < part.rows ? part.first + r : 0);
    std::sort(moved_items.begin(), moved_items.end());

    const int result = d_.MovePrograms(moved, target);
    if (result != 0) {
      CheckUnchanged(result, g_before, clip, "a move");
      return -1;
    }
    if (programs() != count) Fail("a move changed the program count");
    if (part.table) {
      for (std::size_t i = 0; i < moved_items.size(); ++i) {
        if (RecordOf(b, part.first + target + i) != records[moved_items[i]]) {
          Fail("a moved program is not at the drop's place");
        }
      }
      std::vector<Bytes> after;
      for (std::uint32_t p = 0; p < count; ++p) after.push_back(RecordOf(b, p));
      std::vector<Bytes> sorted_before = records;
      std::sort(sorted_before.begin(), sorted_before.end());
      std::sort(after.begin(), after.end());
      if (after != sorted_before) Fail("a move lost or changed a program record");
      for (std::size_t k = 0; k < db::kFavLists; ++k) {
        if (b.fav_count(k) != lists[k].size()) Fail("a move changed a list's count");
        for (std::size_t j = 0; j < lists[k].size(); ++j) {
          const std::uint16_t e = b.fav_entry(k, j);
          if (lists[k][j] >= count ? e != lists[k][j]
                                   : e >= count || RecordOf(b, e) != records[lists[k][j]]) {
            Fail("a favourite entry lost its program in a move");
          }
        }
      }
      for (std::size_t i = 0; i < g_clipboard.size(); ++i) {
        const std::int32_t was = std::get<0>(clip[i]), now = g_clipboard[i].source_index;
        const bool kept = was < 0 || static_cast<std::uint32_t>(was) >= count
                              ? now == was
                              : now >= 0 && static_cast<std::uint32_t>(now) < count &&
                                    RecordOf(b, static_cast<std::size_t>(now)) ==
                                        records[static_cast<std::size_t>(was)];
        if (!kept) {
          Fail("a clipboard record lost its program in a move");
        }
      }
    } else {
      const auto k = static_cast<std::size_t>(part.list);
      std::vector<std::uint16_t> now;
      for (std::size_t j = 0; j < b.fav_count(k); ++j) now.push_back(b.fav_entry(k, j));
      for (std::size_t i = 0; i < moved_items.size(); ++i) {
        if (now[part.first + target + i] != lists[k][moved_items[i]]) Fail("a moved entry is not at the drop's place");
      }
      std::vector<std::uint16_t> was = lists[k];
      std::sort(was.begin(), was.end());
      std::sort(now.begin(), now.end());
      if (now != was) Fail("a move in a list lost or changed an entry");
      const auto offset = static_cast<std::size_t>(b.fav(k) - b.data());
      std::memcpy(g_before.data() + offset, b.fav(k), db::st_fav::size);
      if (!SameBytes(b, g_before)) Fail("a move in a list changed more than that list");
    }
    return 0;
  }

  // The open of another database: the one the next bytes describe. The
  // clipboard stays; each record names no program and, when it carries its
  // rows, the first provider and transponder of the new tables that equal
  // its copies (none when there is no such row).
  int OpenAnother() {
    // The new tables hold whatever references their file holds.
    contract_ = false;
    const std::vector<ClipKey> clip = ClipboardKeys();
    if (!BuildDatabase(in_, d_)) {
      if (ClipboardKeys() != clip) Fail("a refused load changed the clipboard");
      return -1;
    }
    const all_tables_block& b = block();
    for (const program_info& r : g_clipboard) {
      if (r.source_index != -1) Fail("a rebased record names a program");
      const bool rows = r.rows_copied != 0;
      std::uint16_t provider = 0xFFFF, ts = 0xFFFF;
      for (std::size_t p = 0; rows && p < b.provider_count() && provider == 0xFFFF; ++p) {
        if (db::read_name(b.provider(p)) == ProviderNameOf(r)) provider = static_cast<std::uint16_t>(p);
      }
      for (std::size_t t = 0; rows && t < b.ts_count() && ts == 0xFFFF; ++t) {
        if (SameTransponder(b.ts(t), r)) ts = static_cast<std::uint16_t>(t);
      }
      if (r.provider_index != provider) Fail("a rebased record names another provider");
      if (r.ts_index != ts) Fail("a rebased record names another transponder");
    }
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
  int operation_ = 0;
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
