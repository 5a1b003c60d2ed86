// Random sequences of table edits against a model that knows each program by
// its service id and each transponder by its tsid. After every edit the block
// must hold what the model holds: the same programs in the same order, each on
// the same transponder and provider, the same favourite lists and clipboard
// records by program, TV before radio, every reference below its count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/table_edits.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using db::table_record;

struct ModelProgram {
  std::uint16_t service;
  std::uint16_t tsid;
  std::string provider;
  bool tv;
};

struct ModelTs {
  std::uint8_t sat;
  std::uint16_t frequency;
};

struct ModelList {
  std::vector<std::uint16_t> tv, radio;  // service ids
  std::size_t size() const { return tv.size() + radio.size(); }
};

constexpr std::uint16_t kSatIds[] = {1, 3, 5};  // satellite rows 0..2
constexpr std::uint8_t kRowlessSat = 7;         // transponders without a satellite row

// The expected content of the block, by identity.
struct Model {
  std::vector<ModelProgram> programs;  // table order
  std::map<std::uint16_t, ModelTs> transponders;  // by tsid
  std::vector<std::string> providers;
  std::array<ModelList, 9> favs;
  std::vector<std::optional<std::uint16_t>> clipboard;  // service id; nullopt for -1
  std::vector<bool> clipboard_gone;                     // its program left the table
  std::array<std::uint16_t, 3> sat_ts_counts{};

  std::size_t tv_count() const {
    std::size_t n = 0;
    for (const auto& p : programs) n += p.tv ? 1 : 0;
    return n;
  }
  bool ts_used(std::uint16_t tsid) const {
    for (const auto& p : programs)
      if (p.tsid == tsid) return true;
    return false;
  }
  void add_to_sat(std::uint8_t sat, int delta) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (kSatIds[i] != sat) continue;
      if (delta > 0 || sat_ts_counts[i] > 0) sat_ts_counts[i] = static_cast<std::uint16_t>(sat_ts_counts[i] + delta);
      return;
    }
  }
};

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
    for (std::size_t i = 0; i < 3; ++i)
      if (db::st_sat::ts_count.get(b_.sat(i)) != m_.sat_ts_counts[i]) fail("satellite ts_count");
  }

  void programs() {
    for (std::size_t i = 0; i < b_.program_count(); ++i) {
      const std::uint8_t* p = b_.program(i);
      const ModelProgram& e = m_.programs[i];
      std::ostringstream at;
      at << "program " << i << ": ";
      if (db::st_program::service_id.get(p) != e.service) fail(at.str() + "other program");
      if (e.tv != (i < b_.tv_count())) fail(at.str() + "TV and radio out of order");
      const std::uint16_t ts = db::st_program::ts_index.get(p);
      const std::uint16_t prov = db::st_program::provider_index.get(p);
      if (ts >= b_.ts_count()) {
        fail(at.str() + "transponder reference beyond the count");
      } else if (db::st_ts::tsid.get(b_.ts(ts)) != e.tsid) {
        fail(at.str() + "other transponder");
      }
      if (prov >= b_.provider_count()) {
        fail(at.str() + "provider reference beyond the count");
      } else if (db::read_name(b_.provider(prov)) != e.provider) {
        fail(at.str() + "other provider");
      }
    }
  }

  void transponders() {
    std::map<std::uint16_t, ModelTs> seen;
    for (std::size_t i = 0; i < b_.ts_count(); ++i) {
      const std::uint8_t* t = b_.ts(i);
      seen[db::st_ts::tsid.get(t)] = {db::st_ts::sat_id.get(t), db::st_ts::frequency.get(t)};
    }
    if (seen.size() != m_.transponders.size()) fail("transponder lost or doubled");
    for (const auto& [tsid, e] : m_.transponders) {
      auto it = seen.find(tsid);
      if (it == seen.end() || it->second.sat != e.sat || it->second.frequency != e.frequency)
        fail("transponder " + std::to_string(tsid));
    }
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
        if (service(entry) != (tv_part ? e.tv[j] : e.radio[j - e.tv.size()]))
          fail(list + "entry names another program");
        if (tv_part != (entry < b_.tv_count())) fail(list + "TV and radio entries mixed");
      }
    }
  }

  void clipboard() {
    if (g_clipboard.size() != m_.clipboard.size()) return fail("clipboard length");
    for (std::size_t r = 0; r < g_clipboard.size(); ++r) {
      const std::int32_t s = g_clipboard[r].source_index;
      if (!m_.clipboard[r]) {
        if (s != -1) fail("clipboard record without program changed");
        continue;
      }
      if (m_.clipboard_gone[r]) continue;  // what it names after its program left is open
      if (s < 0 || s >= b_.program_count()) {
        fail("clipboard reference beyond the count");
      } else if (service(static_cast<std::size_t>(s)) != *m_.clipboard[r]) {
        fail("clipboard record names another program");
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

class EditRun {
 public:
  EditRun(std::uint32_t version, std::uint32_t seed)
      : rng_(seed), block_(*db::layout_for_version(version)),
        by_frequency_(db::layout_for_version(version)->id == db::layout_id::B) {
    build(version, seed);
  }

  // Empty when every step kept block and model in step, else what went wrong
  // and the steps so far.
  std::string steps(int n) {
    for (int i = 0; i < n; ++i) {
      testing_support::MessageRecorder boxes;
      const int expected_boxes = step();
      if (!error_.empty()) return report();
      if (static_cast<int>(boxes.boxes.size()) != expected_boxes) error_ = "message boxes";
      if (error_.empty()) error_ = Checker(block_, model_).run();
      if (!error_.empty()) return report();
    }
    return "";
  }

 private:
  std::uint32_t pick(std::size_t n) {
    return static_cast<std::uint32_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
  }
  bool chance(int percent) { return pick(100) < static_cast<std::uint32_t>(percent); }

  std::string report() const {
    std::ostringstream s;
    s << error_ << "\nsteps:\n";
    for (const auto& l : log_) s << "  " << l << "\n";
    return s.str();
  }

  void build(std::uint32_t version, std::uint32_t seed) {
    fixture::BlockBuilder builder(version);
    builder.sentinels(seed);
    const fixture::Transponder ts[] = {
        {1, 0, 0, 3, 1, 1, 1, 10700, 27500}, {1, 0, 0, 3, 2, 1, 1, 11000, 27500},
        {3, 0, 1, 2, 3, 2, 2, 10800, 22000}, {5, 0, 0, 5, 4, 3, 3, 11200, 30000},
        {5, 0, 1, 5, 5, 3, 3, 11200, 30000}, {kRowlessSat, 0, 0, 1, 6, 4, 4, 12000, 29900},
    };
    for (const auto& t : ts) {
      builder.add_transponder(t);
      model_.transponders[t.tsid] = {t.sat_id, t.frequency};
      model_.add_to_sat(t.sat_id, +1);
    }
    const char* sat_names[] = {"Astra", "Hot Bird", "Thor"};
    for (std::size_t i = 0; i < 3; ++i)
      builder.add_sat({kSatIds[i], 100, sat_names[i], model_.sat_ts_counts[i]});
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      builder.add_provider(name);
      model_.providers.push_back(name);
    }
    for (std::uint16_t i = 0; i < 8; ++i) {
      const ModelProgram p{next_service_++, ts[i % 6].tsid, model_.providers[i % 3], i < 5};
      const fixture::Program fp{p.service, static_cast<std::uint16_t>(i % 3),
                                static_cast<std::uint16_t>(i % 6), 0, 0, 0, 0, "p"};
      if (p.tv) builder.add_tv(fp);
      else builder.add_radio(fp);
      model_.programs.push_back(p);
    }
    // List 4 holds adjacent duplicates, as a paste can leave them.
    builder.set_fav(0, {0, 2, 4}, {5, 7});
    builder.set_fav(4, {1, 1, 3}, {6, 6});
    model_.favs[0] = {{1000, 1002, 1004}, {1005, 1007}};
    model_.favs[4] = {{1001, 1001, 1003}, {1006, 1006}};
    const std::vector<std::uint8_t> bytes = builder.block();
    std::memcpy(block_.data(), bytes.data(), bytes.size());

    for (int s : {1, 6, -1, 3, 7}) {
      db::program_info info;
      info.source_index = s;
      g_clipboard.push_back(info);
      model_.clipboard.push_back(s < 0 ? std::nullopt
                                       : std::optional<std::uint16_t>(model_.programs[s].service));
      model_.clipboard_gone.push_back(false);
    }
  }

  int edit(int table, int op, std::uint32_t index, const table_record& rec) {
    return db::modify_table(block_, table, op, index, rec);
  }

  void expect_result(int got, int expected) {
    if (got != expected)
      error_ = "result " + std::to_string(got) + ", expected " + std::to_string(expected);
  }

  // One random edit, applied to block and model; returns the number of
  // message boxes the edit should show.
  int step() {
    const std::uint32_t r = pick(100);
    if (r < 25) return insert_program();
    if (r < 45) return delete_program();
    if (r < 57) return insert_ts();
    if (r < 66) return delete_ts();
    if (r < 76) return change_ts();
    if (r < 80) return insert_provider();
    if (r < 93) return add_to_list();
    return remove_from_list();
  }

  int insert_program() {
    const std::size_t count = model_.programs.size(), tv = model_.tv_count();
    const int kind = static_cast<int>(pick(3)) - 1;
    // The channel dialog places a TV program within the TV part, a radio one behind it.
    const std::size_t index = kind == -1 ? pick(count + 1)
                              : kind == 0 ? pick(tv + 1)
                                          : tv + pick(count - tv + 1);
    const std::size_t ts = pick(model_.transponders.size());
    const std::size_t prov = pick(model_.providers.size());
    const ModelProgram p{next_service_++, tsid_at(ts), model_.providers[prov],
                         kind == -1 ? index < tv : kind == 0};
    log("insert program " + std::to_string(p.service) + " at " + std::to_string(index) +
        " kind " + std::to_string(kind));
    table_record rec;
    rec.slot = {p.service, static_cast<std::uint32_t>(prov), static_cast<std::uint32_t>(ts)};
    rec.name = "n";
    g_newProgramKind = kind;
    expect_result(edit(db::TBL_PROGRAM, db::OP_INSERT, static_cast<std::uint32_t>(index), rec), 0);
    if (g_newProgramKind != -1) error_ = "kind not reset";
    model_.programs.insert(model_.programs.begin() + static_cast<std::ptrdiff_t>(index), p);
    return 0;
  }

  int delete_program() {
    if (model_.programs.empty()) return 0;
    const std::size_t index = pick(model_.programs.size());
    const std::uint16_t gone = model_.programs[index].service;
    log("delete program " + std::to_string(gone) + " at " + std::to_string(index));
    expect_result(edit(db::TBL_PROGRAM, db::OP_DELETE, static_cast<std::uint32_t>(index), {}), 0);
    model_.programs.erase(model_.programs.begin() + static_cast<std::ptrdiff_t>(index));
    for (ModelList& l : model_.favs)
      for (auto* part : {&l.tv, &l.radio}) part->erase(std::remove(part->begin(), part->end(), gone), part->end());
    for (std::size_t r = 0; r < model_.clipboard.size(); ++r)
      if (model_.clipboard[r] == gone) model_.clipboard_gone[r] = true;
    return 0;
  }

  std::uint16_t tsid_at(std::size_t index) const {
    return db::st_ts::tsid.get(block_.ts(index));
  }

  bool has_frequency(std::uint8_t sat, std::uint16_t frequency) const {
    for (const auto& [tsid, t] : model_.transponders)
      if (t.sat == sat && t.frequency == frequency) return true;
    return false;
  }

  std::uint8_t random_sat() {
    const std::size_t i = pick(4);
    return i < 3 ? static_cast<std::uint8_t>(kSatIds[i]) : kRowlessSat;
  }
  std::uint16_t random_frequency() { return static_cast<std::uint16_t>(10700 + 100 * pick(14)); }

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
    duplicate = duplicate || (by_frequency_ && has_frequency(sat, freq));
    log("insert transponder " + std::to_string(rec.slot[db::ts_slot::tsid]) + " sat " +
        std::to_string(sat) + " " + std::to_string(freq));
    expect_result(edit(db::TBL_TS, db::OP_INSERT, 0, rec), duplicate ? -10 : 0);
    if (duplicate) return 1;
    model_.transponders[static_cast<std::uint16_t>(rec.slot[db::ts_slot::tsid])] = {sat, freq};
    model_.add_to_sat(sat, +1);
    return 0;
  }

  int delete_ts() {
    if (model_.transponders.empty()) return 0;
    const std::size_t index = pick(model_.transponders.size());
    const std::uint16_t tsid = tsid_at(index);
    const bool used = model_.ts_used(tsid);
    log("delete transponder " + std::to_string(tsid) + " at " + std::to_string(index));
    expect_result(edit(db::TBL_TS, db::OP_DELETE, static_cast<std::uint32_t>(index), {}),
                  used ? -8 : 0);
    if (used) return 0;
    model_.add_to_sat(model_.transponders[tsid].sat, -1);
    model_.transponders.erase(tsid);
    return 0;
  }

  int change_ts() {
    if (model_.transponders.empty()) return 0;
    const std::size_t index = pick(model_.transponders.size());
    const std::uint8_t* t = block_.ts(index);
    const std::uint16_t tsid = db::st_ts::tsid.get(t);
    ModelTs& m = model_.transponders[tsid];
    const std::uint16_t freq = chance(20) ? m.frequency : random_frequency();
    table_record rec;
    rec.slot = {m.sat, db::st_ts::aux.get(t), db::st_ts::polarisation.get(t), db::st_ts::fec.get(t),
                tsid, 9, 9, freq, 22000};
    const bool refused = by_frequency_ && freq != m.frequency && has_frequency(m.sat, freq);
    log("change transponder " + std::to_string(tsid) + " at " + std::to_string(index) + " to " +
        std::to_string(freq));
    expect_result(edit(db::TBL_TS, db::OP_SET, static_cast<std::uint32_t>(index), rec),
                  refused ? -10 : 0);
    if (refused) return 1;
    m.frequency = freq;
    return 0;
  }

  int insert_provider() {
    if (model_.providers.size() >= 400) return 0;
    table_record rec;
    rec.name = "Prov " + std::to_string(model_.providers.size());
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
    auto& part = p.tv ? l.tv : l.radio;
    if (!full && std::find(l.tv.begin(), l.tv.end(), p.service) == l.tv.end() &&
        std::find(l.radio.begin(), l.radio.end(), p.service) == l.radio.end()) {
      part.push_back(p.service);
    }
    return 0;
  }

  std::size_t index_of(std::uint16_t service) const {
    std::size_t i = 0;
    while (model_.programs[i].service != service) ++i;
    return i;
  }

  int remove_from_list() {
    if (model_.programs.empty()) return 0;
    const std::size_t k = pick(9);
    const ModelList& l = model_.favs[k];
    // Half the time a program the list holds, so that duplicates meet a removal.
    std::size_t index = pick(model_.programs.size());
    if (l.size() > 0 && chance(50)) {
      const std::size_t j = pick(l.size());
      index = index_of(j < l.tv.size() ? l.tv[j] : l.radio[j - l.tv.size()]);
    }
    const std::uint16_t service = model_.programs[index].service;
    log("remove program " + std::to_string(service) + " from list " + std::to_string(k));
    table_record rec;
    rec.slot[1] = static_cast<std::uint32_t>(index);
    expect_result(edit(db::TBL_FAV, db::OP_DELETE, static_cast<std::uint32_t>(k), rec), 0);
    for (auto* part : {&model_.favs[k].tv, &model_.favs[k].radio})
      part->erase(std::remove(part->begin(), part->end(), service), part->end());
    return 0;
  }

  void log(const std::string& line) { log_.push_back(line); }

  std::mt19937 rng_;
  all_tables_block block_;
  bool by_frequency_;
  Model model_;
  std::uint16_t next_service_ = 1000;
  std::uint32_t next_tsid_ = 100;
  std::vector<std::string> log_;
  std::string error_;
};

class EditModel : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  void SetUp() override { reset_edit_state(); }
  void TearDown() override { reset_edit_state(); }
};

TEST_P(EditModel, RandomEditsKeepEveryReference) {
  for (std::uint32_t seed : {1u, 2u, 3u, 17u, 4242u, 90001u}) {
    reset_edit_state();
    EditRun run(GetParam(), seed);
    const std::string failure = run.steps(300);
    if (!failure.empty()) {
      ADD_FAILURE() << "version 0x" << std::hex << GetParam() << std::dec << " seed " << seed
                    << ": " << failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditModel,
                         ::testing::Values(0x20011005u, 0x20011007u, 0x20011008u, 0x2001100Au),
                         [](const auto& info) {
                           return std::string(1, "ABCD"[static_cast<int>(
                                                     db::layout_for_version(info.param)->id)]);
                         });

}  // namespace
