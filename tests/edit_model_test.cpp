// Random sequences of edits against a model that knows each program by its
// service id, each transponder by an identity of its own (two rows may hold
// identical values) and each provider by its row (two providers may share a
// name). The edits are the table edits of modify_table, list inserts of
// program descriptions, cut, copy and paste through the clipboard, and the
// drag-and-drop move of programs in the program table. After every edit the
// block must hold what the model holds: the same programs in the same order,
// each on the same transponder row and provider row, the same favourite lists
// and clipboard records by program, TV before radio, every reference below
// its count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/clipboard_paste.h"
#include "database/edit_state.h"
#include "database/list_insert.h"
#include "database/program_deletion.h"
#include "database/program_descriptions.h"
#include "database/program_moves.h"
#include "database/table_edits.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using db::program_info;
using db::program_list;
using db::table_record;

struct ModelProgram {
  std::uint16_t service;
  std::uint32_t ts;        // identity of its transponder (ModelTs::id)
  std::uint16_t provider;  // its provider row; providers are only ever appended
  bool tv;
};

// One transponder row, in table order: an identity and the nine values.
struct ModelTs {
  std::uint32_t id;
  std::uint8_t sat, aux, polarisation, fec;
  std::uint16_t tsid, nid, onid, frequency, symbol_rate;

  bool same_values(const ModelTs& o) const {
    return sat == o.sat && aux == o.aux && polarisation == o.polarisation && fec == o.fec &&
           tsid == o.tsid && nid == o.nid && onid == o.onid && frequency == o.frequency &&
           symbol_rate == o.symbol_rate;
  }
};

// A transponder row as the table edits take it.
ModelTs ts_from_slots(std::uint32_t id, const table_record& rec) {
  const auto& v = rec.slot;
  using namespace db::ts_slot;
  return {id,
          static_cast<std::uint8_t>(v[sat_id]),
          static_cast<std::uint8_t>(v[aux]),
          static_cast<std::uint8_t>(v[polarisation]),
          static_cast<std::uint8_t>(v[fec]),
          static_cast<std::uint16_t>(v[tsid]),
          static_cast<std::uint16_t>(v[nid]),
          static_cast<std::uint16_t>(v[onid]),
          static_cast<std::uint16_t>(v[frequency]),
          static_cast<std::uint16_t>(v[symbol_rate])};
}

struct ModelList {
  std::vector<std::uint16_t> tv, radio;  // service ids
  std::size_t size() const { return tv.size() + radio.size(); }
  std::uint16_t at(std::size_t j) const { return j < tv.size() ? tv[j] : radio[j - tv.size()]; }
  bool holds(std::uint16_t service) const {
    return std::find(tv.begin(), tv.end(), service) != tv.end() ||
           std::find(radio.begin(), radio.end(), service) != radio.end();
  }
  // An entry at position j of the whole list; false when j lies outside the
  // part of the entry's kind.
  bool insert(std::size_t j, std::uint16_t service, bool tv_entry) {
    if (tv_entry) {
      if (j > tv.size()) return false;
      tv.insert(tv.begin() + static_cast<std::ptrdiff_t>(j), service);
    } else {
      if (j < tv.size() || j > size()) return false;
      radio.insert(radio.begin() + static_cast<std::ptrdiff_t>(j - tv.size()), service);
    }
    return true;
  }
  void erase_at(std::size_t j) {
    if (j < tv.size()) tv.erase(tv.begin() + static_cast<std::ptrdiff_t>(j));
    else radio.erase(radio.begin() + static_cast<std::ptrdiff_t>(j - tv.size()));
  }
  void erase_all(std::uint16_t service) {
    for (auto* part : {&tv, &radio}) part->erase(std::remove(part->begin(), part->end(), service), part->end());
  }
};

// One clipboard record.
struct ModelClip {
  std::optional<std::uint16_t> service;  // the program its source index names; nullopt for -1
  bool gone = false;                     // that program left the table: what it names is open
  // Known for the records that the run's cut and copy made: what the record
  // itself carries, as the paste writes it back.
  bool described = false;
  std::uint16_t record_service = 0;
  bool tv = false;
  std::uint16_t provider_index = 0;
  std::uint32_t ts = 0;  // identity of its transponder (ModelTs::id); it may be deleted
  std::array<std::size_t, 9> entries{};       // how many entries of each list named it
  std::array<std::uint32_t, 9> last_entry{};  // the position of the last of them
};

constexpr std::uint16_t kSatIds[] = {1, 3, 5};  // satellite rows 0..2
constexpr std::uint8_t kRowlessSat = 7;         // transponders without a satellite row

// The expected content of the block, by identity.
struct Model {
  std::vector<ModelProgram> programs;   // table order
  std::vector<ModelTs> transponders;    // table order
  std::vector<std::string> providers;
  std::array<ModelList, 9> favs;
  std::vector<ModelClip> clipboard;
  std::array<std::uint16_t, 3> sat_ts_counts{};

  std::size_t tv_count() const {
    std::size_t n = 0;
    for (const auto& p : programs) n += p.tv ? 1 : 0;
    return n;
  }
  bool ts_used(std::uint32_t id) const {
    for (const auto& p : programs)
      if (p.ts == id) return true;
    return false;
  }
  const ModelTs& ts_of(const ModelProgram& p) const {
    for (const auto& t : transponders)
      if (t.id == p.ts) return t;
    return transponders.front();  // every program's transponder is in the table
  }
  std::size_t ts_row_of(std::uint32_t id) const {
    std::size_t i = 0;
    while (i < transponders.size() && transponders[i].id != id) ++i;
    return i;
  }
  std::optional<std::size_t> index_of(std::uint16_t service) const {
    for (std::size_t i = 0; i < programs.size(); ++i)
      if (programs[i].service == service) return i;
    return std::nullopt;
  }
  void add_to_sat(std::uint8_t sat, int delta) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (kSatIds[i] != sat) continue;
      if (delta > 0 || sat_ts_counts[i] > 0) sat_ts_counts[i] = static_cast<std::uint16_t>(sat_ts_counts[i] + delta);
      return;
    }
  }
};

bool same_ts(const std::uint8_t* row, const ModelTs& t) {
  return db::st_ts::sat_id.get(row) == t.sat && db::st_ts::aux.get(row) == t.aux &&
         db::st_ts::polarisation.get(row) == t.polarisation && db::st_ts::fec.get(row) == t.fec &&
         db::st_ts::tsid.get(row) == t.tsid && db::st_ts::nid.get(row) == t.nid &&
         db::st_ts::onid.get(row) == t.onid && db::st_ts::frequency.get(row) == t.frequency &&
         db::st_ts::symbol_rate.get(row) == t.symbol_rate;
}

// ---------------------------------------------------------------------------
// Comparing the block with the model

class Checker {
 public:
  Checker(const all_tables_block& b, const Model& m) : b_(b), m_(m) {}

  std::string run() {
    counts();
    if (!err_.str().empty()) return err_.str();
    programs();
    transponders();
    favourites();
    clipboard();
    return err_.str();
  }

 private:
  void fail(const std::string& what) { err_ << what << "; "; }

  void counts() {
    if (std::size_t{b_.program_count()} != m_.programs.size()) fail("program count");
    if (std::size_t{b_.tv_count()} != m_.tv_count()) fail("TV count");
    if (std::size_t{b_.ts_count()} != m_.transponders.size()) fail("transponder count");
    if (std::size_t{b_.provider_count()} != m_.providers.size()) fail("provider count");
    if (b_.sat_count() != 3) fail("satellite count");
    for (std::size_t i = 0; i < 3; ++i)
      if (db::st_sat::ts_count.get(b_.sat(i)) != m_.sat_ts_counts[i]) fail("satellite ts_count");
  }

  void programs() {
    for (std::size_t i = 0; i < b_.program_count(); ++i) {
      const std::uint8_t* p = b_.program(i);
      const ModelProgram& e = m_.programs[i];
      // Formatted only for a failure: the check runs for every program after every step.
      auto at = [&] { return "program " + std::to_string(i) + " (" + std::to_string(e.service) + "): "; };
      if (db::st_program::service_id.get(p) != e.service) fail(at() + "other program");
      if (e.tv != (i < b_.tv_count())) fail(at() + "TV and radio out of order");
      const std::uint16_t ts = db::st_program::ts_index.get(p);
      const std::uint16_t prov = db::st_program::provider_index.get(p);
      if (ts >= b_.ts_count()) {
        fail(at() + "transponder reference beyond the count");
      } else if (m_.transponders[ts].id != e.ts) {
        fail(at() + "other transponder row " + std::to_string(ts));
      }
      if (prov >= b_.provider_count()) {
        fail(at() + "provider reference beyond the count");
      } else if (prov != e.provider || !db::name_equals(b_.provider(prov), m_.providers[prov])) {
        fail(at() + "other provider row " + std::to_string(prov));
      }
    }
  }

  void transponders() {
    for (std::size_t i = 0; i < b_.ts_count(); ++i)
      if (!same_ts(b_.ts(i), m_.transponders[i])) fail("transponder row " + std::to_string(i));
    for (std::size_t i = 0; i < b_.provider_count(); ++i)
      if (!db::name_equals(b_.provider(i), m_.providers[i])) fail("provider row " + std::to_string(i));
  }

  void favourites() {
    for (std::size_t k = 0; k < 9; ++k) {
      const ModelList& e = m_.favs[k];
      const std::string list = "list " + std::to_string(k) + ": ";
      if (std::size_t{b_.fav_count(k)} != e.size() ||
          std::size_t{b_.fav_tv_count(k)} != e.tv.size()) {
        fail(list + "counts");
        continue;
      }
      for (std::size_t j = 0; j < e.size(); ++j) {
        const std::uint16_t entry = b_.fav_entry(k, j);
        const bool tv_part = j < e.tv.size();
        if (entry >= b_.program_count()) {
          fail(list + "entry beyond the program count");
          continue;
        }
        if (service(entry) != e.at(j)) fail(list + "entry " + std::to_string(j) + " names another program");
        if (tv_part != (entry < b_.tv_count())) fail(list + "TV and radio entries mixed");
      }
    }
  }

  void clipboard() {
    if (g_clipboard.size() != m_.clipboard.size()) return fail("clipboard length");
    for (std::size_t r = 0; r < g_clipboard.size(); ++r) {
      const std::int32_t s = g_clipboard[r].source_index;
      const ModelClip& e = m_.clipboard[r];
      if (e.gone) continue;  // what it names after its program left is open
      const std::string rec = "clipboard record " + std::to_string(r) + ": ";
      // A cut or copied program keeps naming its transponder row as the table
      // changes, and names none once that transponder was deleted.
      if (e.described) {
        const std::size_t row = m_.ts_row_of(e.ts);
        const std::uint16_t got = g_clipboard[r].ts_index;
        if (row < m_.transponders.size() ? got != row : got < b_.ts_count())
          fail(rec + "names another transponder");
      }
      if (!e.service) {
        if (s != -1) fail(rec + "record without program changed");
        continue;
      }
      if (s < 0 || s >= b_.program_count()) {
        fail(rec + "reference beyond the count");
      } else if (service(static_cast<std::size_t>(s)) != *e.service) {
        fail(rec + "names another program");
      }
    }
  }

  std::uint16_t service(std::size_t index) const {
    return db::st_program::service_id.get(b_.program(index));
  }

  const all_tables_block& b_;
  const Model& m_;
  std::ostringstream err_;
};

// ---------------------------------------------------------------------------
// The run

// How often each kind of edit is drawn, in percent.
struct Mix {
  int insert_program, delete_program, insert_ts, delete_ts, change_ts, insert_provider,
      add_to_list, remove_from_list, list_into_table, list_into_fav, cut_or_copy, paste, move;
  // The channel list's commands on many rows at once.
  int delete_rows = 0, cut_or_copy_rows = 0, move_rows = 0;
};

// Every kind of edit, table edits most often.
constexpr Mix kAllEdits{18, 14, 9, 6, 8, 4, 10, 5, 5, 6, 4, 5, 6};
// Mostly list inserts, clipboard and moves, with enough table edits between
// them that descriptions and clipboard records meet changed tables.
constexpr Mix kListEdits{8, 7, 6, 4, 6, 4, 7, 3, 11, 12, 9, 11, 12};
// Mostly the list's commands on many rows: delete, cut and copy, paste and
// moves, programs without a satellite included.
constexpr Mix kRowCommands{6, 3, 4, 3, 4, 2, 8, 2, 3, 3, 0, 16, 0, 14, 16, 16};

constexpr std::uint32_t kViewModes[] = {VF_TV_RADIO, VF_TV, VF_RADIO};

std::string mode_name(std::uint32_t mode) {
  return mode == VF_TV_RADIO ? "tv+radio" : mode == VF_TV ? "tv" : "radio";
}

class EditRun {
 public:
  EditRun(std::uint32_t version, std::uint32_t seed, const Mix& mix)
      : rng_(seed), mix_(mix), block_(*db::layout_for_version(version)),
        layout_(db::layout_for_version(version)->id),
        by_frequency_(layout_ == db::layout_id::B) {
    build(version, seed);
  }

  // Empty when every step kept block and model in step, else what went wrong
  // and the steps so far.
  std::string steps(int n) {
    for (int i = 0; i < n; ++i) {
      testing_support::MessageRecorder boxes;
      const int expected_boxes = step();
      // Every edit leaves the edit state as the editor does between commands.
      g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
      g_selItemName.clear();
      g_moveActive = 0;
      g_pasteActive = 0;
      if (!error_.empty()) return report();
      if (static_cast<int>(boxes.boxes.size()) != expected_boxes) {
        error_ = "message boxes: " + std::to_string(boxes.boxes.size()) + ", expected " +
                 std::to_string(expected_boxes);
      }
      if (error_.empty()) error_ = Checker(block_, model_).run();
      if (!error_.empty()) return report();
    }
    return "";
  }

  // How many of the run's list inserts, pastes and moves did their work (not
  // refused), so that a run that never gets that far is noticed.
  int completed_list_edits() const { return completed_; }

 private:
  std::uint32_t pick(std::size_t n) {
    return static_cast<std::uint32_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
  }
  bool chance(int percent) { return pick(100) < static_cast<std::uint32_t>(percent); }

  // Up to max distinct values of [0, n), ascending; at least one when n > 0.
  std::vector<std::size_t> pick_some(std::size_t n, std::size_t max) {
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    std::shuffle(all.begin(), all.end(), rng_);
    all.resize(std::min(n, 1 + static_cast<std::size_t>(pick(max))));
    std::sort(all.begin(), all.end());
    return all;
  }

  std::string report() const {
    std::ostringstream s;
    s << error_ << "\nsteps:\n";
    for (const auto& l : log_) s << "  " << l << "\n";
    // The block after the failing step: programs as service/transponder
    // row/provider row, transponders as satellite/tsid/frequency, and the
    // clipboard's source, transponder and provider indexes.
    s << "programs (" << block_.tv_count() << " TV):";
    for (std::size_t i = 0; i < block_.program_count(); ++i) {
      const std::uint8_t* p = block_.program(i);
      s << " " << db::st_program::service_id.get(p) << "/" << db::st_program::ts_index.get(p) << "/"
        << db::st_program::provider_index.get(p);
    }
    s << "\ntransponders:";
    for (std::size_t i = 0; i < block_.ts_count(); ++i) {
      const std::uint8_t* t = block_.ts(i);
      s << " " << int{db::st_ts::sat_id.get(t)} << "/" << db::st_ts::tsid.get(t) << "/"
        << db::st_ts::frequency.get(t);
    }
    s << "\nclipboard:";
    for (const program_info& r : g_clipboard)
      s << " " << r.source_index << "/" << r.ts_index << "/" << r.provider_index;
    s << "\n";
    return s.str();
  }

  void build(std::uint32_t version, std::uint32_t seed) {
    fixture::BlockBuilder builder(version);
    builder.sentinels(seed);
    // Row 2 repeats row 1 on the same satellite and row 4 repeats row 0 on
    // another satellite: a program on a repeated row must stay on it.
    const fixture::Transponder ts[] = {
        {1, 0, 0, 3, 1, 1, 1, 10700, 27500}, {1, 0, 0, 3, 2, 1, 1, 11000, 27500},
        {1, 0, 0, 3, 2, 1, 1, 11000, 27500}, {3, 0, 1, 2, 3, 2, 2, 10800, 22000},
        {3, 0, 0, 3, 1, 1, 1, 10700, 27500}, {5, 0, 0, 5, 4, 3, 3, 11200, 30000},
        {5, 0, 1, 5, 5, 3, 3, 11200, 30000}, {kRowlessSat, 0, 0, 1, 6, 4, 4, 12000, 29900},
    };
    for (const auto& t : ts) {
      builder.add_transponder(t);
      model_.transponders.push_back({next_ts_id_++, t.sat_id, t.aux, t.polarisation, t.fec, t.tsid,
                                     t.nid, t.onid, t.frequency, t.symbol_rate});
      model_.add_to_sat(t.sat_id, +1);
    }
    const char* sat_names[] = {"Astra", "Hot Bird", "Thor"};
    for (std::size_t i = 0; i < 3; ++i)
      builder.add_sat({kSatIds[i], 100, sat_names[i], model_.sat_ts_counts[i]});
    // Rows 1 and 3 share a name.
    for (const char* name : {"Alpha", "Beta", "Gamma", "Beta"}) {
      builder.add_provider(name);
      model_.providers.push_back(name);
    }
    constexpr std::uint16_t kPrograms = 12, kTv = 7;
    for (std::uint16_t i = 0; i < kPrograms; ++i) {
      const auto ts_row = static_cast<std::uint16_t>(i % 8);
      const auto provider = static_cast<std::uint16_t>(i % 4);
      const ModelProgram p{next_service_++, model_.transponders[ts_row].id, provider, i < kTv};
      const fixture::Program fp{p.service, provider, ts_row, 0, 0, 0, 0, "p"};
      if (p.tv) builder.add_tv(fp);
      else builder.add_radio(fp);
      model_.programs.push_back(p);
    }
    // List 4 holds adjacent duplicates, as a paste can leave them.
    builder.set_fav(0, {0, 2, 4}, {7, 9});
    builder.set_fav(4, {1, 1, 3}, {8, 8});
    builder.set_fav(8, {6}, {10, 11});
    model_.favs[0] = {{1000, 1002, 1004}, {1007, 1009}};
    model_.favs[4] = {{1001, 1001, 1003}, {1008, 1008}};
    model_.favs[8] = {{1006}, {1010, 1011}};
    const std::vector<std::uint8_t> bytes = builder.block();
    std::memcpy(block_.data(), bytes.data(), bytes.size());

    // Records that only name programs, until the first cut or copy.
    for (int s : {1, 6, -1, 3, 7}) {
      program_info info;
      info.source_index = s;
      g_clipboard.push_back(info);
      ModelClip c;
      if (s >= 0) c.service = model_.programs[static_cast<std::size_t>(s)].service;
      model_.clipboard.push_back(c);
    }
  }

  int edit(int table, int op, std::uint32_t index, const table_record& rec) {
    return db::modify_table(block_, table, op, index, rec);
  }

  void expect_result(int got, int expected, const char* what = "result") {
    if (got != expected && error_.empty())
      error_ = std::string(what) + " " + std::to_string(got) + ", expected " + std::to_string(expected);
  }

  // One random edit, applied to block and model; returns the number of
  // message boxes the edit should show.
  int step() {
    int r = static_cast<int>(pick(100));
    const std::pair<int, int (EditRun::*)()> ops[] = {
        {mix_.insert_program, &EditRun::insert_program},
        {mix_.delete_program, &EditRun::delete_program},
        {mix_.insert_ts, &EditRun::insert_ts},
        {mix_.delete_ts, &EditRun::delete_ts},
        {mix_.change_ts, &EditRun::change_ts},
        {mix_.insert_provider, &EditRun::insert_provider},
        {mix_.add_to_list, &EditRun::add_to_list},
        {mix_.remove_from_list, &EditRun::remove_from_list},
        {mix_.list_into_table, &EditRun::insert_list_into_table},
        {mix_.list_into_fav, &EditRun::insert_list_into_fav},
        {mix_.cut_or_copy, &EditRun::cut_or_copy},
        {mix_.paste, &EditRun::paste},
        {mix_.move, &EditRun::move_programs},
        {mix_.delete_rows, &EditRun::delete_rows},
        {mix_.cut_or_copy_rows, &EditRun::cut_or_copy_rows},
        {mix_.move_rows, &EditRun::move_rows},
    };
    for (const auto& [weight, op] : ops) {
      if (r < weight) return (this->*op)();
      r -= weight;
    }
    return insert_program();
  }

  // -------------------------------------------------------------------------
  // Table edits

  int insert_program() {
    const std::size_t count = model_.programs.size(), tv = model_.tv_count();
    const int kind = static_cast<int>(pick(3)) - 1;
    // The channel dialog places a TV program within the TV part, a radio one behind it.
    const std::size_t index = kind == -1 ? pick(count + 1)
                              : kind == 0 ? pick(tv + 1)
                                          : tv + pick(count - tv + 1);
    const std::size_t ts = pick(model_.transponders.size());
    const std::size_t prov = pick(model_.providers.size());
    const ModelProgram p{next_service_++, model_.transponders[ts].id, static_cast<std::uint16_t>(prov),
                         kind == -1 ? index < tv : kind == 0};
    log("insert program " + std::to_string(p.service) + " at " + std::to_string(index) +
        " kind " + std::to_string(kind) + " ts row " + std::to_string(ts) + " provider " +
        std::to_string(prov));
    table_record rec;
    rec.slot = {p.service, static_cast<std::uint32_t>(prov), static_cast<std::uint32_t>(ts)};
    rec.name = "n";
    g_newProgramKind = kind;
    expect_result(edit(db::TBL_PROGRAM, db::OP_INSERT, static_cast<std::uint32_t>(index), rec), 0);
    if (g_newProgramKind != -1) error_ = "kind not reset";
    model_.programs.insert(model_.programs.begin() + static_cast<std::ptrdiff_t>(index), p);
    return 0;
  }

  // The program at index leaves the table: its entries go, clipboard records
  // that named it name no program the model follows.
  void remove_from_model(std::size_t index) {
    const std::uint16_t gone = model_.programs[index].service;
    model_.programs.erase(model_.programs.begin() + static_cast<std::ptrdiff_t>(index));
    for (ModelList& l : model_.favs) l.erase_all(gone);
    for (ModelClip& c : model_.clipboard)
      if (c.service == gone) c.gone = true;
  }

  int delete_program() {
    if (model_.programs.empty()) return 0;
    const std::size_t index = pick(model_.programs.size());
    log("delete program " + std::to_string(model_.programs[index].service) + " at " +
        std::to_string(index));
    expect_result(edit(db::TBL_PROGRAM, db::OP_DELETE, static_cast<std::uint32_t>(index), {}), 0);
    remove_from_model(index);
    return 0;
  }

  bool has_frequency(std::uint8_t sat, std::uint16_t frequency) const {
    for (const ModelTs& t : model_.transponders)
      if (t.sat == sat && t.frequency == frequency) return true;
    return false;
  }

  std::uint8_t random_sat() {
    const std::size_t i = pick(4);
    return i < 3 ? static_cast<std::uint8_t>(kSatIds[i]) : kRowlessSat;
  }
  std::uint16_t random_frequency() { return static_cast<std::uint16_t>(10700 + 100 * pick(14)); }

  // The row at which the engine placed a transponder into the table that the
  // model holds without it: the first row that differs from the model's.
  std::size_t placed_ts_row() const {
    std::size_t p = 0;
    while (p < model_.transponders.size() && same_ts(block_.ts(p), model_.transponders[p])) ++p;
    return p;
  }

  int insert_ts() {
    if (model_.transponders.size() >= 1500) return 0;
    table_record rec;
    bool duplicate = false;
    if (!model_.transponders.empty() && chance(15)) {
      // An exact copy of a stored record.
      const std::uint8_t* t = block_.ts(pick(model_.transponders.size()));
      rec.slot = {db::st_ts::sat_id.get(t),  db::st_ts::aux.get(t),  db::st_ts::polarisation.get(t),
                  db::st_ts::fec.get(t),     db::st_ts::tsid.get(t), db::st_ts::nid.get(t),
                  db::st_ts::onid.get(t),    db::st_ts::frequency.get(t),
                  db::st_ts::symbol_rate.get(t)};
      duplicate = true;
    } else {
      rec.slot = {random_sat(), pick(4), pick(2), pick(8), next_tsid_++, 1, 1, random_frequency(),
                  27500};
    }
    const auto sat = static_cast<std::uint8_t>(rec.slot[db::ts_slot::sat_id]);
    const auto freq = static_cast<std::uint16_t>(rec.slot[db::ts_slot::frequency]);
    const auto tsid = static_cast<std::uint16_t>(rec.slot[db::ts_slot::tsid]);
    duplicate = duplicate || (by_frequency_ && has_frequency(sat, freq));
    log("insert transponder " + std::to_string(tsid) + " sat " + std::to_string(sat) + " " +
        std::to_string(freq));
    expect_result(edit(db::TBL_TS, db::OP_INSERT, 0, rec), duplicate ? -10 : 0);
    if (duplicate) return 1;
    const std::size_t p = placed_ts_row();
    model_.transponders.insert(model_.transponders.begin() + static_cast<std::ptrdiff_t>(p),
                               ts_from_slots(next_ts_id_++, rec));
    model_.add_to_sat(sat, +1);
    return 0;
  }

  int delete_ts() {
    if (model_.transponders.empty()) return 0;
    const std::size_t index = pick(model_.transponders.size());
    const ModelTs t = model_.transponders[index];
    const bool used = model_.ts_used(t.id);
    log("delete transponder " + std::to_string(t.tsid) + " at " + std::to_string(index));
    expect_result(edit(db::TBL_TS, db::OP_DELETE, static_cast<std::uint32_t>(index), {}),
                  used ? -8 : 0);
    if (used) return 0;
    model_.add_to_sat(t.sat, -1);
    model_.transponders.erase(model_.transponders.begin() + static_cast<std::ptrdiff_t>(index));
    return 0;
  }

  int change_ts() {
    if (model_.transponders.empty()) return 0;
    const std::size_t index = pick(model_.transponders.size());
    const ModelTs old = model_.transponders[index];
    const std::uint16_t freq = chance(20) ? old.frequency : random_frequency();
    table_record rec;
    rec.slot = {old.sat, old.aux, old.polarisation, old.fec, old.tsid, 9, 9, freq, 22000};
    ModelTs m = ts_from_slots(old.id, rec);
    const bool refused = by_frequency_ && freq != old.frequency && has_frequency(m.sat, freq);
    log("change transponder " + std::to_string(m.tsid) + " at " + std::to_string(index) + " to " +
        std::to_string(freq));
    expect_result(edit(db::TBL_TS, db::OP_SET, static_cast<std::uint32_t>(index), rec),
                  refused ? -10 : 0);
    if (refused) return 1;
    const bool moves = by_frequency_ && freq != old.frequency;
    if (!moves) {
      model_.transponders[index] = m;
      return 0;
    }
    // Layout B keeps frequency order: the row goes to its sorted place.
    model_.transponders.erase(model_.transponders.begin() + static_cast<std::ptrdiff_t>(index));
    const std::size_t p = placed_ts_row();
    model_.transponders.insert(model_.transponders.begin() + static_cast<std::ptrdiff_t>(p), m);
    return 0;
  }

  int insert_provider() {
    if (model_.providers.size() >= 400) return 0;
    table_record rec;
    // Now and then a name that another provider has already.
    rec.name = chance(25) ? model_.providers[pick(model_.providers.size())]
                          : "Prov " + std::to_string(model_.providers.size());
    log("insert provider " + rec.name);
    // The editor adds providers at the end, which leaves every reference valid.
    expect_result(edit(db::TBL_PROVIDER, db::OP_INSERT,
                       static_cast<std::uint32_t>(model_.providers.size()), rec),
                  0);
    model_.providers.push_back(rec.name);
    return 0;
  }

  int add_to_list() {
    if (model_.programs.empty()) return 0;
    const std::size_t k = pick(9), index = pick(model_.programs.size());
    const ModelProgram& p = model_.programs[index];
    ModelList& l = model_.favs[k];
    log("add program " + std::to_string(p.service) + " to list " + std::to_string(k));
    table_record rec;
    rec.slot[1] = static_cast<std::uint32_t>(index);
    const bool full = l.size() + 1 >= 200;
    expect_result(edit(db::TBL_FAV, db::OP_INSERT, static_cast<std::uint32_t>(k), rec),
                  full ? -6 : 0);
    if (!full && !l.holds(p.service)) (p.tv ? l.tv : l.radio).push_back(p.service);
    return 0;
  }

  int remove_from_list() {
    if (model_.programs.empty()) return 0;
    const std::size_t k = pick(9);
    const ModelList& l = model_.favs[k];
    // Half the time a program the list holds, so that duplicates meet a removal.
    std::size_t index = pick(model_.programs.size());
    if (l.size() > 0 && chance(50)) index = *model_.index_of(l.at(pick(l.size())));
    const std::uint16_t service = model_.programs[index].service;
    log("remove program " + std::to_string(service) + " from list " + std::to_string(k));
    table_record rec;
    rec.slot[1] = static_cast<std::uint32_t>(index);
    expect_result(edit(db::TBL_FAV, db::OP_DELETE, static_cast<std::uint32_t>(k), rec), 0);
    model_.favs[k].erase_all(service);
    return 0;
  }

  // -------------------------------------------------------------------------
  // Program descriptions

  // A transponder without a satellite row leaves the description without its
  // satellite and transponder copies; such programs are not carried.
  bool describable(std::size_t index) const {
    return model_.ts_of(model_.programs[index]).sat != kRowlessSat;
  }

  // The self-contained description of program index as the move's take-out
  // makes it (the program-table form); false after an unexpected result.
  bool describe(std::size_t index, program_info& info) {
    const int rc = db::get_program_info(block_, 0, static_cast<std::uint32_t>(index), info);
    expect_result(rc, describable(index) ? 0 : -2, "description");
    if (error_.empty() && rc == 0 && info.service_id != model_.programs[index].service)
      error_ = "description of another program";
    return error_.empty() && rc == 0;
  }

  // Indexes of the describable programs of a kind.
  std::vector<std::size_t> describable_programs(bool tv) const {
    std::vector<std::size_t> v;
    for (std::size_t i = 0; i < model_.programs.size(); ++i)
      if (model_.programs[i].tv == tv && describable(i)) v.push_back(i);
    return v;
  }

  // The program a record of a list insert stands for: the one it was taken
  // from, or a new one with the same rows when its service id is new.
  struct Carried {
    ModelProgram program;
    std::optional<std::uint16_t> source;  // the program its source index named before
  };

  std::optional<std::uint16_t> service_at(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(model_.programs.size())) return std::nullopt;
    return model_.programs[static_cast<std::size_t>(index)].service;
  }

  // The rows a list insert gives a new program whose record describes the
  // program `from`, after now and then giving the record a provider or
  // transponder index that names no row holding what its copies hold (beyond
  // the table, or any row), as a record taken before the tables changed would
  // carry. A record keeps the rows its indexes name while they match its
  // copies (its own rows, as the description gives them); otherwise it gets
  // the first transponder of the same satellite with the same values and the
  // first provider of the same name.
  ModelProgram rows_for_new_program(std::size_t from, program_info& info) {
    ModelProgram p = model_.programs[from];
    const std::size_t ts_count = model_.transponders.size(), providers = model_.providers.size();
    if (chance(25)) {
      info.ts_index = chance(50) ? 0xFFFF : static_cast<std::uint16_t>(pick(ts_count));
      const ModelTs own = model_.ts_of(p);
      std::size_t t = info.ts_index;
      if (t >= ts_count || !model_.transponders[t].same_values(own)) {
        t = 0;
        while (!model_.transponders[t].same_values(own)) ++t;
      }
      p.ts = model_.transponders[t].id;
    }
    if (chance(25)) {
      info.provider_index = chance(50) ? 0xFFFF : static_cast<std::uint16_t>(pick(providers));
      const std::string name = model_.providers[p.provider];
      std::size_t r = info.provider_index;
      if (r >= providers || model_.providers[r] != name) {
        r = 0;
        while (model_.providers[r] != name) ++r;
      }
      p.provider = static_cast<std::uint16_t>(r);
    }
    return p;
  }

  // Source index of a carried record: the program's own index, none, or any
  // program, so that the insert meets every kind of source.
  std::int32_t random_source(std::size_t own) {
    const std::uint32_t r = pick(4);
    if (r < 2) return static_cast<std::int32_t>(own);
    if (r == 2) return -1;
    return static_cast<std::int32_t>(pick(model_.programs.size()));
  }

  // -------------------------------------------------------------------------
  // List inserts into the program table

  int insert_list_into_table() {
    const bool tv = chance(50);
    const std::vector<std::size_t> candidates = describable_programs(tv);
    if (candidates.empty()) return 0;
    const std::size_t n = 1 + pick(3);
    program_list list;
    std::vector<Carried> carried;
    std::ostringstream line;
    line << "list into table:";
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t from = candidates[pick(candidates.size())];
      program_info info;
      if (!describe(from, info)) return 0;
      // A new program with the rows of the one described.
      ModelProgram p = rows_for_new_program(from, info);
      p.service = info.service_id = next_service_++;
      info.source_index = random_source(from);
      carried.push_back({p, service_at(info.source_index)});
      line << " " << p.service << " (from " << model_.programs[from].service << ", source "
           << info.source_index << ", rows " << info.ts_index << "/" << info.provider_index << ")";
      list.push_back(info);
    }
    const std::size_t count = model_.programs.size(), tv_count = model_.tv_count();
    // Mostly a place of the records' kind, now and then one among the other kind.
    std::size_t position = tv ? pick(tv_count + 1) : tv_count + pick(count - tv_count + 1);
    if (chance(10)) position = pick(count + 1);
    line << " at " << position;
    log(line.str());

    int expected = 0;
    if (!tv && position < tv_count) expected = db::INS_RADIO_AMONG_TV;
    if (tv && position > tv_count) expected = db::INS_TV_AMONG_RADIO;
    const int rc = db::paste_program_list(block_, db::TBL_PROGRAM, -1,
                                          static_cast<int>(position), list,
                                          VF_TV_RADIO | VF_PROGRAMS);
    expect_result(rc, expected);
    if (expected != 0) return 1;
    for (std::size_t i = 0; i < n; ++i) {
      model_.programs.insert(model_.programs.begin() + static_cast<std::ptrdiff_t>(position + i),
                             carried[i].program);
    }
    // Source indexes of the list follow the programs they named.
    for (std::size_t i = 0; i < n && error_.empty(); ++i) {
      if (carried[i].source ? service_at(list[i].source_index) != carried[i].source
                            : list[i].source_index != -1) {
        error_ = "list record " + std::to_string(i) + " source index names another program";
      }
    }
    ++completed_;
    return 0;
  }

  // -------------------------------------------------------------------------
  // List inserts into a favourite list

  // The program a favourite insert finds for a record: through its source
  // index, else the first equal program of its kind; equal means the same
  // service id here, as every program has its own.
  struct Found {
    std::optional<std::size_t> index;
    bool via_source = false;
  };

  Found find_program(const program_info& r) const {
    const std::size_t tv = model_.tv_count();
    const std::size_t first = r.is_tv ? 0 : tv, end = r.is_tv ? tv : model_.programs.size();
    const std::int64_t s = r.source_index;
    if (s >= static_cast<std::int64_t>(first) && s < static_cast<std::int64_t>(end) &&
        model_.programs[static_cast<std::size_t>(s)].service == r.service_id) {
      return {static_cast<std::size_t>(s), true};
    }
    for (std::size_t i = first; i < end; ++i)
      if (model_.programs[i].service == r.service_id) return {i, false};
    return {};
  }

  // A program created for a record: TV at the end of the TV part, radio at
  // the end of the table.
  std::size_t create_program(const ModelProgram& p) {
    const std::size_t at = p.tv ? model_.tv_count() : model_.programs.size();
    model_.programs.insert(model_.programs.begin() + static_cast<std::ptrdiff_t>(at), p);
    return at;
  }

  // Whether a positional favourite insert skips a found program that the list
  // holds: layout A always, layout B when found through the source index,
  // layouts C and D never.
  bool skips_held(bool held, bool via_source) const {
    if (!held) return false;
    if (layout_ == db::layout_id::A) return true;
    return layout_ == db::layout_id::B && via_source;
  }

  int insert_list_into_fav() {
    const std::size_t k = pick(9);
    const std::uint32_t mode = kViewModes[pick(3)];
    const std::uint32_t flags = (VF_FAV1 << k) | mode;
    ModelList& l = model_.favs[k];
    // Mostly records of the kind the view shows.
    const bool tv = mode == VF_TV ? chance(90) : mode == VF_RADIO ? chance(10) : chance(50);
    const std::vector<std::size_t> candidates = describable_programs(tv);
    if (candidates.empty()) return 0;
    // Rows of the shown part that name describable programs of the kind.
    const std::size_t shown_first = mode == VF_RADIO ? l.tv.size() : 0;
    const std::size_t shown_end = mode == VF_TV ? l.tv.size() : l.size();
    std::vector<std::size_t> rows;
    for (std::size_t j = shown_first; j < shown_end; ++j) {
      const std::size_t p = *model_.index_of(l.at(j));
      if (model_.programs[p].tv == tv && describable(p)) rows.push_back(j - shown_first);
    }

    const std::size_t n = 1 + pick(3);
    program_list list;
    std::vector<ModelProgram> carried;
    std::ostringstream line;
    line << "list into list " << k << " view " << mode_name(mode) << ":";
    for (std::size_t i = 0; i < n; ++i) {
      program_info info;
      std::size_t from = 0;
      if (!rows.empty() && chance(40)) {
        // The favourite form, as a move inside the list describes its rows.
        const std::size_t row = rows[pick(rows.size())];
        from = *model_.index_of(l.at(shown_first + row));
        const int rc = db::get_program_info(block_, flags, static_cast<std::uint32_t>(row), info);
        expect_result(rc, 0, "description of a list row");
        if (error_.empty() && info.service_id != model_.programs[from].service)
          error_ = "description of a list row names another program";
        if (!error_.empty()) return 0;
        line << " row " << row;
      } else {
        from = candidates[pick(candidates.size())];
        if (!describe(from, info)) return 0;
      }
      // Now and then a program that the table does not hold, to be created.
      ModelProgram p = model_.programs[from];
      if (chance(30)) {
        p = rows_for_new_program(from, info);
        p.service = info.service_id = next_service_++;
      }
      info.source_index = random_source(from);
      line << " " << p.service << " (from " << model_.programs[from].service << ", source "
           << info.source_index << ", rows " << info.ts_index << "/" << info.provider_index << ")";
      carried.push_back(p);
      list.push_back(info);
    }
    const bool append = chance(30);
    const std::size_t shown = shown_end - shown_first;
    std::size_t row = pick(shown + 1);
    if (chance(5)) row = shown + 1 + pick(2);  // beyond the shown part
    if (append) line << " appended";
    else line << " at " << row;
    log(line.str());

    const int rc = db::paste_program_list(block_, db::TBL_FAV, static_cast<int>(k),
                                          append ? -1 : static_cast<int>(row), list, flags);
    const std::size_t count = l.size(), fav_tv = l.tv.size();
    auto refused = [&](int code, int boxes) {
      expect_result(rc, code);
      return boxes;
    };
    if (count + n > 200) return refused(db::INS_NO_ROOM, 1);
    std::size_t position = 0;
    if (append) {
      if (count >= 200) return refused(db::INS_FAV_FULL, 1);
      const bool shown_empty = (mode == VF_TV && fav_tv == 0) ||
                               (mode == VF_RADIO && count == fav_tv) ||
                               (mode == VF_TV_RADIO && count == 0);
      if (!shown_empty) return refused(db::INS_NEED_POSITION, 1);
    } else {
      position = row + (mode == VF_RADIO ? fav_tv : 0);
      if (!tv && position < fav_tv) return refused(db::INS_RADIO_AMONG_TV, 1);
      if (tv && position > fav_tv && position <= count) return refused(db::INS_TV_AMONG_RADIO, 1);
      if (count >= 200) return refused(db::INS_FAV_FULL, 1);
      if (position > count) return refused(db::INS_NEED_POSITION, 0);
    }
    expect_result(rc, 0);
    std::size_t inserted = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Found found = find_program(list[i]);
      const std::uint16_t service = carried[i].service;
      if (!append && found.index && skips_held(l.holds(service), found.via_source)) continue;
      if (!found.index) create_program(carried[i]);
      const bool ok = append ? l.insert(tv ? l.tv.size() : l.size(), service, tv)
                             : l.insert(position + inserted, service, tv);
      if (!ok) error_ = "model: entry among the other kind";
      ++inserted;
    }
    ++completed_;
    return 0;
  }

  // -------------------------------------------------------------------------
  // Cut, copy and paste

  // The clipboard record that a cut or copy of the program makes, with the
  // favourite places it has now.
  ModelClip clip_of(const ModelProgram& mp) const {
    ModelClip c;
    c.service = mp.service;
    c.described = true;
    c.record_service = mp.service;
    c.tv = mp.tv;
    c.provider_index = mp.provider;
    c.ts = mp.ts;
    for (std::size_t list = 0; list < 9; ++list) {
      const ModelList& l = model_.favs[list];
      for (std::size_t j = 0; j < l.size(); ++j) {
        if (l.at(j) != mp.service) continue;
        ++c.entries[list];
        c.last_entry[list] = static_cast<std::uint32_t>(j);
      }
    }
    return c;
  }

  // Cut or copy of some rows of the program table or of a favourite list, as
  // the list view does them: one record per row from get_program_edit_info,
  // source index the program index and pasted 1; a cut from the table marks
  // its records -1 and deletes the programs, one from a list deletes the
  // entries; both go from the highest row down.
  int cut_or_copy() {
    if (model_.programs.empty()) return 0;
    const bool cut = chance(50);
    std::size_t k = pick(9);
    const bool table_view = model_.favs[k].size() == 0 || chance(60);
    std::vector<std::size_t> rows, programs;
    if (table_view) {
      rows = pick_some(model_.programs.size(), 4);
      programs = rows;
    } else {
      rows = pick_some(model_.favs[k].size(), 3);
      for (std::size_t j : rows) programs.push_back(*model_.index_of(model_.favs[k].at(j)));
    }
    std::ostringstream line;
    line << (cut ? "cut" : "copy") << " from " << (table_view ? "table" : "list " + std::to_string(k))
         << ":";
    g_clipboard.clear();
    model_.clipboard.clear();
    for (std::size_t p : programs) {
      program_info info;
      expect_result(db::get_program_edit_info(block_, static_cast<std::uint32_t>(p), info), 0,
                    "edit description");
      info.source_index = static_cast<std::int32_t>(p);
      info.pasted = 1;
      g_clipboard.push_back(info);
      model_.clipboard.push_back(clip_of(model_.programs[p]));
      line << " " << model_.programs[p].service;
    }
    log(line.str());
    clipboard_filled_ = true;
    if (!cut) return 0;
    if (table_view) {
      // The programs leave the table.
      for (std::size_t r = 0; r < g_clipboard.size(); ++r) {
        g_clipboard[r].source_index = -1;
        model_.clipboard[r].service.reset();
      }
      g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
      g_selItemName = "Providers";
      for (auto it = programs.rbegin(); it != programs.rend(); ++it) {
        expect_result(db::delete_program(block_, static_cast<std::uint32_t>(*it), 0), 0, "delete");
        remove_from_model(*it);
      }
    } else {
      // The entries leave the list: each delete takes the list's first entry
      // of the row's program.
      g_viewFilter = (VF_FAV1 << k) | VF_TV_RADIO;
      for (auto it = programs.rbegin(); it != programs.rend(); ++it) {
        const std::uint16_t service = model_.programs[*it].service;
        expect_result(db::delete_program(block_, static_cast<std::uint32_t>(*it), 0), 0, "delete");
        ModelList& l = model_.favs[k];
        std::size_t j = 0;
        while (l.at(j) != service) ++j;
        l.erase_at(j);
      }
    }
    return 0;
  }

  // The source index a clipboard record holds now: known from the model,
  // read from the record when its program left the table (then it names
  // whatever program its lowered index reaches, or -1).
  std::int64_t clip_source(std::size_t r) const {
    const ModelClip& c = model_.clipboard[r];
    if (c.gone) return g_clipboard[r].source_index;
    return c.service ? static_cast<std::int64_t>(*model_.index_of(*c.service)) : -1;
  }

  // The program a clipboard record writes into the table.
  ModelProgram pasted_program(const ModelClip& c) const {
    return {c.record_service, c.ts, c.provider_index, c.tv};
  }

  int paste() {
    if (!clipboard_filled_) return 0;
    const std::size_t k = pick(9);
    const bool table_view = chance(55);
    ModelList& l = model_.favs[k];
    const std::size_t count = table_view ? model_.programs.size() : l.size();
    const std::size_t limit = table_view ? model_.tv_count() : l.tv.size();
    bool has_tv = false, has_radio = false, tv_after_radio = false;
    for (const ModelClip& c : model_.clipboard) {
      tv_after_radio = tv_after_radio || (c.tv && has_radio);
      (c.tv ? has_tv : has_radio) = true;
    }
    // Mostly a place that the clipboard's kinds allow.
    std::uint32_t position = static_cast<std::uint32_t>(
        has_tv && has_radio ? limit : has_tv ? pick(limit + 1) : limit + pick(count - limit + 1));
    if (chance(20)) position = pick(count + 1);
    if (!table_view && count == 0 && chance(50)) position = 0xFFFFFFFFu;  // no row selected
    log(std::string("paste into ") + (table_view ? "table" : "list " + std::to_string(k)) +
        " at " + std::to_string(static_cast<std::int32_t>(position)));
    g_viewFilter = table_view ? VF_TV_RADIO | VF_PROGRAMS : (VF_FAV1 << k) | VF_TV_RADIO;

    const bool allowed = !((has_tv && position > limit) || tv_after_radio ||
                           (has_radio && position < limit));
    expect_result(db::check_paste_position(block_, position), allowed ? 1 : 0, "position check");
    if (!allowed) return 1;

    // A record whose service id the table already holds would make a second
    // program of that id; it gets a new one (the paste writes the id without
    // looking at it), so that every program keeps an identity of its own.
    for (std::size_t r = 0; r < model_.clipboard.size(); ++r) {
      ModelClip& c = model_.clipboard[r];
      if (!model_.index_of(c.record_service)) continue;
      c.record_service = g_clipboard[r].service_id = next_service_++;
    }
    std::vector<std::int64_t> sources;
    for (std::size_t r = 0; r < model_.clipboard.size(); ++r) sources.push_back(clip_source(r));
    // An empty list pasted into with no row selected starts at its beginning.
    const std::uint32_t start = l.size() == 0 && position == 0xFFFFFFFFu ? 0 : position;

    g_pasteActive = 1;
    std::uint32_t written = position;
    const int rc = db::paste_clipboard(block_, written);
    g_pasteActive = 0;
    const int expected = table_view ? expect_table_paste(position, sources)
                                    : expect_list_paste(k, position, sources);
    expect_result(rc, expected, "paste");
    if (expected == 0 && !table_view && error_.empty() && written != start)
      error_ = "paste position not written back";
    return 0;
  }

  bool rows_exist(const ModelClip& c) const {
    return c.provider_index < model_.providers.size() &&
           model_.ts_row_of(c.ts) < model_.transponders.size();
  }

  // Applies a table paste at position to the model; its expected result.
  int expect_table_paste(std::size_t position, const std::vector<std::int64_t>& sources) {
    for (const ModelClip& c : model_.clipboard)
      if (!rows_exist(c)) return db::PASTE_STALE_RECORD;
    for (std::size_t r = 0; r < model_.clipboard.size(); ++r) {
      ModelClip& c = model_.clipboard[r];
      const ModelProgram p = pasted_program(c);
      model_.programs.insert(model_.programs.begin() + static_cast<std::ptrdiff_t>(position + r), p);
      if (sources[r] != -1) continue;
      // A cut program returns to the lists it stood in, at its recorded
      // place brought into the part of its kind, once per entry it had.
      for (std::size_t k = 0; k < 9; ++k) {
        ModelList& l = model_.favs[k];
        for (std::size_t e = 0; e < c.entries[k]; ++e) {
          if (l.size() >= 200) continue;
          const std::size_t recorded = c.last_entry[k];
          const std::size_t at = p.tv ? std::min(recorded, l.tv.size())
                                      : std::clamp(recorded, l.tv.size(), l.size());
          l.insert(at, p.service, p.tv);
        }
      }
      c.service = p.service;
      c.gone = false;
    }
    ++completed_;
    return 0;
  }

  // Applies a paste into favourite list k to the model; its expected result.
  int expect_list_paste(std::size_t k, std::uint32_t position,
                        const std::vector<std::int64_t>& sources) {
    ModelList& l = model_.favs[k];
    const std::size_t length = model_.clipboard.size();
    if (l.size() + length > 200) return db::PASTE_NO_ROOM;
    std::size_t at = position;
    if (l.size() == 0 && position == 0xFFFFFFFFu) at = 0;
    if (at > l.size()) return db::PASTE_BAD_POSITION;
    const std::size_t tv = model_.tv_count(), count = model_.programs.size();
    // The programs the records name, by service; none for one to create.
    std::vector<std::optional<std::uint16_t>> named;
    for (std::size_t r = 0; r < length; ++r) {
      const ModelClip& c = model_.clipboard[r];
      const std::int64_t s = sources[r];
      if (s == -1) {
        if (!rows_exist(c)) return db::PASTE_STALE_RECORD;
        named.push_back(std::nullopt);
      } else if (s < 0 || s >= static_cast<std::int64_t>(count) ||
                 (s < static_cast<std::int64_t>(tv)) != c.tv) {
        return db::PASTE_STALE_RECORD;
      } else {
        named.push_back(model_.programs[static_cast<std::size_t>(s)].service);
      }
    }
    std::size_t inserted = 0;
    for (std::size_t r = 0; r < length; ++r) {
      ModelClip& c = model_.clipboard[r];
      if (named[r] && l.size() > 0 && l.holds(*named[r])) continue;
      if (!named[r]) {
        const ModelProgram p = pasted_program(c);
        create_program(p);
        named[r] = p.service;
        c.service = p.service;
        c.gone = false;
      }
      if (!l.insert(at + inserted, *named[r], c.tv)) error_ = "model: entry among the other kind";
      ++inserted;
    }
    ++completed_;
    return 0;
  }

  // -------------------------------------------------------------------------
  // Drag-and-drop move in the program table

  // The list view's move of selected rows of the program table: take-out
  // (description, then delete with the move flag set, highest first), the
  // drop row kept within the moved kind's part, the favourite renumbering,
  // then the moved programs inserted at the drop place.
  int move_programs() {
    const std::uint32_t mode = kViewModes[pick(3)];
    const std::size_t count = model_.programs.size(), tv = model_.tv_count();
    // What the list shows: the program index of row 0 and the number of rows.
    const std::size_t first = mode == VF_RADIO ? tv : 0;
    const std::size_t rows = mode == VF_TV ? tv : mode == VF_RADIO ? count - tv : count;
    // Where the rows of the first part end (all rows in a single-kind view).
    const std::size_t shown_tv = mode == VF_TV_RADIO ? tv : rows;
    // The selection lies in one part: the TV part, or in the full view the radio part.
    const bool radio_part = mode == VF_TV_RADIO && tv < count && (tv == 0 || chance(50));
    const std::size_t part_first = radio_part ? shown_tv : 0;
    const std::size_t part_end = radio_part ? rows : shown_tv;
    std::vector<std::size_t> movable;
    for (std::size_t r = part_first; r < part_end; ++r)
      if (describable(first + r)) movable.push_back(r);
    if (movable.empty()) return 0;
    std::vector<std::size_t> moved;
    for (std::size_t i : pick_some(movable.size(), 4)) moved.push_back(movable[i]);

    // The row under the cursor at the drop, or the last row when there is none.
    std::size_t row = chance(10) ? rows - 1 : pick(rows);
    const std::size_t hovered = row;
    if (!radio_part && row > shown_tv) row = shown_tv;
    if (radio_part && row <= shown_tv) row = shown_tv;
    const auto above = static_cast<std::size_t>(
        std::count_if(moved.begin(), moved.end(), [row](std::size_t r) { return r < row; }));
    const std::size_t target = row - above;

    std::ostringstream line;
    line << "move in view " << mode_name(mode) << " rows";
    for (std::size_t r : moved) line << " " << r << " (" << model_.programs[first + r].service << ")";
    line << " dropped on row " << hovered << ", target " << target;
    log(line.str());

    g_viewFilter = VF_PROGRAMS | mode;
    g_selItemName = "Providers";
    g_moveActive = 1;
    g_moveList.clear();
    std::vector<ModelProgram> carried;
    for (std::size_t r : moved) {
      program_info info;
      if (!describe(first + r, info)) return 0;
      // The row the program had when the drag started; in the radio-only
      // view rows count within the radio part.
      info.source_index = static_cast<std::int32_t>(r);
      g_moveList.push_back(info);
      carried.push_back(model_.programs[first + r]);
    }
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      expect_result(edit(db::TBL_PROGRAM, db::OP_DELETE, static_cast<std::uint32_t>(first + *it), {}),
                    0, "take-out");
      model_.programs.erase(model_.programs.begin() + static_cast<std::ptrdiff_t>(first + *it));
    }
    const int ops[] = {db::OP_SET, db::OP_DELETE, db::OP_INSERT, db::OP_FAV_REMOVE, 0};
    expect_result(edit(db::TBL_SAT, ops[pick(5)], static_cast<std::uint32_t>(target), {}), 0,
                  "renumbering");
    // In the radio-only view the drop row names the program at the TV count
    // plus the row, or the end of the table past the last row.
    const std::size_t index = mode == VF_RADIO ? model_.tv_count() + target : target;
    expect_result(db::paste_program_list(block_, db::TBL_PROGRAM, -1, static_cast<int>(index),
                                         g_moveList, g_viewFilter),
                  0, "drop");
    g_moveActive = 0;
    g_moveList.clear();
    model_.programs.insert(model_.programs.begin() + static_cast<std::ptrdiff_t>(index),
                           carried.begin(), carried.end());
    ++completed_;
    return 0;
  }

  // -------------------------------------------------------------------------
  // The list's commands on many rows at once (program_moves)

  // What a view of favourite list k shows: the position of row 0 and the
  // number of rows.
  struct ListView {
    std::size_t first, rows;
  };
  ListView list_view(const ModelList& l, std::uint32_t mode) const {
    if (mode == VF_TV) return {0, l.tv.size()};
    if (mode == VF_RADIO) return {l.tv.size(), l.radio.size()};
    return {0, l.size()};
  }

  // Rows of the table (in the full view, row = program index) or of list k in
  // a random view; the rows and the positions in the list they stand for.
  bool pick_rows(bool table_view, std::size_t k, std::uint32_t mode, std::size_t max,
                 std::vector<db::listed_row>& rows, std::vector<std::size_t>& positions) {
    rows.clear();
    positions.clear();
    if (table_view) {
      if (model_.programs.empty()) return false;
      for (std::size_t p : pick_some(model_.programs.size(), max)) {
        rows.push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(p)});
        positions.push_back(p);
      }
      return true;
    }
    const ModelList& l = model_.favs[k];
    const ListView v = list_view(l, mode);
    if (v.rows == 0) return false;
    for (std::size_t r : pick_some(v.rows, max)) {
      rows.push_back({static_cast<std::uint32_t>(r),
                      static_cast<std::uint32_t>(*model_.index_of(l.at(v.first + r)))});
      positions.push_back(v.first + r);
    }
    return true;
  }

  std::string rows_text(const std::vector<db::listed_row>& rows) const {
    std::string t;
    for (const db::listed_row& r : rows) t += " " + std::to_string(r.row) + "/" + std::to_string(r.program);
    return t;
  }

  // Removes what the rows showed from the model: programs from the table, or
  // the entries at the positions of list k (highest first).
  void remove_rows(bool table_view, std::size_t k, const std::vector<std::size_t>& positions) {
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      if (table_view) remove_from_model(*it);
      else model_.favs[k].erase_at(*it);
    }
  }

  int delete_rows() {
    const bool table_view = chance(50);
    const std::size_t k = pick(9);
    const std::uint32_t mode = kViewModes[pick(3)];
    std::vector<db::listed_row> rows;
    std::vector<std::size_t> positions;
    const std::size_t max = chance(10) ? db::kMaxPrograms : 6;
    if (!pick_rows(table_view, k, mode, max, rows, positions)) return 0;
    log(std::string("delete rows of ") + (table_view ? "table" : "list " + std::to_string(k) + " " + mode_name(mode)) +
        ":" + rows_text(rows));
    g_viewFilter = table_view ? VF_TV_RADIO | VF_PROGRAMS : (VF_FAV1 << k) | mode;
    g_selItemName = table_view ? "Providers" : "Fav";
    expect_result(db::delete_listed_rows(block_, rows), 0, "delete rows");
    remove_rows(table_view, k, positions);
    return 0;
  }

  // Cut or copy of rows, the record of each program as the model knows it;
  // now and then a table row left from before (a program beyond the table),
  // which gets no record and is not deleted.
  int cut_or_copy_rows() {
    const bool cut = chance(50), table_view = chance(55);
    const std::size_t k = pick(9);
    const std::uint32_t mode = kViewModes[pick(3)];
    std::vector<db::listed_row> rows;
    std::vector<std::size_t> positions;
    if (!pick_rows(table_view, k, mode, 5, rows, positions)) return 0;
    const bool stale = table_view && chance(20);
    const std::size_t stale_at = pick(rows.size() + 1);
    if (stale) {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(stale_at),
                  {9999, static_cast<std::uint32_t>(model_.programs.size() + pick(5))});
    }
    log(std::string(cut ? "cut" : "copy") + " rows of " +
        (table_view ? "table" : "list " + std::to_string(k) + " " + mode_name(mode)) + ":" + rows_text(rows));
    g_viewFilter = table_view ? VF_TV_RADIO | VF_PROGRAMS : (VF_FAV1 << k) | mode;
    g_selItemName = table_view ? "Satellites" : "Fav";
    std::vector<std::size_t> failed;
    const int rc = cut ? db::cut_listed_rows(block_, rows, failed) : db::copy_listed_rows(block_, rows, failed);
    expect_result(rc, cut ? 0 : static_cast<int>(positions.size()), cut ? "cut rows" : "copy rows");
    expect_result(static_cast<int>(failed.size()), stale ? 1 : 0, "unread rows");
    if (stale && !failed.empty()) expect_result(static_cast<int>(failed[0]), static_cast<int>(stale_at), "unread row");

    model_.clipboard.clear();
    for (std::size_t p : positions) {
      const std::size_t index = table_view ? p : *model_.index_of(model_.favs[k].at(p));
      ModelClip c = clip_of(model_.programs[index]);
      if (cut && table_view) c.service.reset();  // the program leaves the table
      model_.clipboard.push_back(c);
    }
    clipboard_filled_ = true;
    if (cut) remove_rows(table_view, k, positions);
    return 0;
  }

  // A move of rows of the program table (in any view, programs without a
  // satellite included) or of a favourite list, through the engine's move;
  // now and then to a place it must refuse.
  int move_rows() {
    const bool table_view = chance(60);
    const std::size_t k = pick(9);
    const std::uint32_t mode = kViewModes[pick(3)];
    std::vector<std::uint16_t> items;  // services in table or list order
    std::size_t tv = 0;
    if (table_view) {
      for (const ModelProgram& p : model_.programs) items.push_back(p.service);
      tv = model_.tv_count();
    } else {
      const ModelList& l = model_.favs[k];
      for (std::size_t j = 0; j < l.size(); ++j) items.push_back(l.at(j));
      tv = l.tv.size();
    }
    const std::size_t count = items.size();
    const std::size_t first = mode == VF_RADIO ? tv : 0;
    const std::size_t shown = mode == VF_TV ? tv : mode == VF_RADIO ? count - tv : count;
    if (shown == 0) return 0;
    // Rows of one part, now and then of both.
    const bool radio = mode == VF_RADIO || (mode == VF_TV_RADIO && tv < count && (tv == 0 || chance(50)));
    const std::size_t part_first = mode == VF_TV_RADIO && radio ? tv : 0;
    const std::size_t part_rows = mode == VF_TV_RADIO ? (radio ? count - tv : tv) : shown;
    if (part_rows == 0) return 0;
    std::vector<std::uint32_t> rows;
    for (std::size_t r : pick_some(part_rows, chance(10) ? part_rows : 5))
      rows.push_back(static_cast<std::uint32_t>(part_first + r));
    const bool mixed = mode == VF_TV_RADIO && tv > 0 && tv < count && chance(8);
    if (mixed) rows.push_back(static_cast<std::uint32_t>(radio ? pick(tv) : tv + pick(count - tv)));
    const std::size_t n = rows.size();
    // A place within the moved kind's part among the rows left, or any place.
    std::size_t low = 0, high = shown - std::min(n, shown);
    if (mode == VF_TV_RADIO && !mixed) {
      if (radio) low = tv;
      else high = tv - n;
    }
    std::uint32_t target = static_cast<std::uint32_t>(low + pick(high - low + 1));
    if (chance(10)) target = pick(shown + 1);
    const std::size_t at = first + target;
    const bool allowed = !mixed && target + n <= shown && (radio ? at >= tv : at + n <= tv);

    std::ostringstream line;
    line << "move rows of " << (table_view ? "table" : "list " + std::to_string(k)) << " in view "
         << mode_name(mode) << ":";
    for (std::uint32_t r : rows) line << " " << r;
    line << " to " << target << (allowed ? "" : " (refused)");
    log(line.str());
    g_viewFilter = (table_view ? VF_PROGRAMS : VF_FAV1 << k) | mode;
    const int rc = db::move_listed_rows(block_, g_viewFilter, rows, target);
    if (!allowed) {
      if (rc == 0 && error_.empty()) error_ = "move not refused";
      return 0;
    }
    expect_result(rc, 0, "move rows");
    std::vector<std::size_t> moved;
    for (std::uint32_t r : rows) moved.push_back(first + r);
    std::sort(moved.begin(), moved.end());
    std::vector<std::uint16_t> left, block;
    for (std::size_t i = 0; i < count; ++i) {
      if (std::binary_search(moved.begin(), moved.end(), i)) block.push_back(items[i]);
      else left.push_back(items[i]);
    }
    left.insert(left.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
    if (table_view) {
      std::vector<ModelProgram> programs;
      for (std::uint16_t service : left) programs.push_back(model_.programs[*model_.index_of(service)]);
      model_.programs = programs;
    } else {
      ModelList& l = model_.favs[k];
      l.tv.assign(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(tv));
      l.radio.assign(left.begin() + static_cast<std::ptrdiff_t>(tv), left.end());
    }
    ++completed_;
    return 0;
  }

  void log(const std::string& line) { log_.push_back(line); }

  std::mt19937 rng_;
  Mix mix_;
  all_tables_block block_;
  db::layout_id layout_;
  bool by_frequency_;
  Model model_;
  std::uint16_t next_service_ = 1000;
  std::uint32_t next_tsid_ = 100;
  std::uint32_t next_ts_id_ = 0;
  bool clipboard_filled_ = false;  // the clipboard holds records of the run's cut or copy
  int completed_ = 0;
  std::vector<std::string> log_;
  std::string error_;
};

class EditModel : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  void SetUp() override { reset_edit_state(); }
  void TearDown() override { reset_edit_state(); }

  void run(const Mix& mix, std::initializer_list<std::uint32_t> seeds, int steps) {
    int completed = 0;
    for (std::uint32_t seed : seeds) {
      reset_edit_state();
      EditRun run(GetParam(), seed, mix);
      const std::string failure = run.steps(steps);
      completed += run.completed_list_edits();
      if (!failure.empty()) {
        ADD_FAILURE() << "version 0x" << std::hex << GetParam() << std::dec << " seed " << seed
                      << ": " << failure;
      }
    }
    // The runs reach the list inserts, pastes and moves, not only their refusals.
    EXPECT_GT(completed, static_cast<int>(seeds.size()) * steps / 20);
  }
};

TEST_P(EditModel, RandomEditsKeepEveryReference) {
  run(kAllEdits, {1u, 2u, 3u, 17u, 4242u, 90001u}, 300);
}

TEST_P(EditModel, RandomMovesPastesAndListInsertsKeepEveryReference) {
  run(kListEdits, {5u, 8u, 13u, 21u, 34u, 55u, 89u, 144u}, 300);
}

TEST_P(EditModel, RandomRowCommandsKeepEveryReference) {
  run(kRowCommands, {7u, 11u, 19u, 23u, 31u, 2718u, 31415u, 65537u}, 300);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditModel,
                         ::testing::Values(0x20011005u, 0x20011007u, 0x20011008u, 0x2001100Au),
                         [](const auto& info) {
                           return std::string(1, "ABCD"[static_cast<int>(
                                                     db::layout_for_version(info.param)->id)]);
                         });

}  // namespace
