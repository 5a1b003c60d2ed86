// Row edits of every table through modify_table, and satellite writes. Each
// case runs on a small block laid over sentinel bytes and compares the whole
// block before and after: besides the expected content, no byte outside the
// tables and counters the edit is meant to change may differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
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
using testing_support::MessageRecorder;
using Bytes = std::vector<std::uint8_t>;
using Ids = std::vector<std::uint16_t>;

// One version per layout; the instantiation names each run by its layout's letter.
constexpr std::uint32_t kA = 0x20011005, kB = 0x20011007, kC = 0x20011008, kD = 0x2001100A;
const std::uint32_t kLayouts[] = {kA, kB, kC, kD};

// Layout B is the one whose transponder set re-sorts a satellite's records by frequency and which
// refuses a frequency the satellite already has. The tests choose their expectations by it.
bool is_layout_b(std::uint32_t version) {
  return db::layout_for_version(version)->id == db::layout_id::B;
}

// ---------------------------------------------------------------------------
// Where bytes may change

struct Span {
  // Half-open byte range [begin, end) in the block.
  std::size_t begin, end;
};

class Areas {
 public:
  // Offsets of each table in this version's layout, taken from the fixture.
  explicit Areas(std::uint32_t version) : o_(fixture::offsets_for(version)) {}

  Span counter(fixture::Counter c) const {
    // The counters are consecutive 16-bit words, indexed by fixture::Counter.
    const std::size_t at = o_.counters + 2 * static_cast<std::size_t>(c);
    return {at, at + 2};
  }
  // Spans rows first up to, but not including, last. Program records are 32 bytes; transponder and
  // provider records are 16.
  Span programs(std::size_t first, std::size_t last) const { return rows(o_.programs, 32, first, last); }
  Span transponders(std::size_t first, std::size_t last) const {
    return rows(o_.transponders, 16, first, last);
  }
  Span providers(std::size_t first, std::size_t last) const {
    return rows(o_.providers, 16, first, last);
  }
  // Satellite records are 36 bytes; from and length select bytes within record i.
  Span sat_bytes(std::size_t i, std::size_t from, std::size_t length) const {
    const std::size_t at = o_.sats + 36 * i + from;
    return {at, at + length};
  }
  // A satellite's transponder count is the 16-bit field at offset 0x14.
  Span sat_ts_count(std::size_t i) const { return sat_bytes(i, 0x14, 2); }
  // Each favourite list takes 404 bytes; all_favs allows this whole span for a list's entries and
  // counts.
  Span fav(std::size_t k) const { return {o_.favs + 404 * k, o_.favs + 404 * (k + 1)}; }
  // Only the first count entries of list k, two bytes each. An edit that renumbers entries but
  // keeps the counts may change nothing more.
  Span fav_entries(std::size_t k, std::size_t count) const {
    return {o_.favs + 404 * k, o_.favs + 404 * k + 2 * count};
  }

  // Readable name of the area a block offset lies in.
  std::string name_of(std::size_t at) const {
    std::ostringstream s;
    // The upper bounds are checked in order: settings, counters, satellites, programs, favourites,
    // transponders, providers. This assumes the areas lie in that order in every layout, and
    // anything past the transponders is named as providers.
    if (at < o_.counters) {
      s << "settings region";
    } else if (at < o_.sats) {
      s << "counter at +" << (at - o_.counters);
    } else if (at < o_.programs) {
      s << "sats[" << (at - o_.sats) / 36 << "]+" << (at - o_.sats) % 36;
    } else if (at < o_.favs) {
      s << "programs[" << (at - o_.programs) / 32 << "]+" << (at - o_.programs) % 32;
    } else if (at < o_.transponders) {
      s << "fav " << (at - o_.favs) / 404 << " byte " << (at - o_.favs) % 404;
    } else if (at < o_.providers) {
      s << "transponders[" << (at - o_.transponders) / 16 << "]";
    } else {
      s << "providers[" << (at - o_.providers) / 16 << "]";
    }
    return s.str();
  }

 private:
  // Span of rows first..last-1 of a table of fixed-size rows starting at area.
  static Span rows(std::size_t area, std::size_t size, std::size_t first, std::size_t last) {
    return {area + size * first, area + size * last};
  }
  fixture::Offsets o_;
};

// The changed bytes that lie in none of the allowed spans, described; empty when none.
std::string changes_outside(const Areas& areas, const Bytes& before, const Bytes& after,
                            const std::vector<Span>& allowed) {
  // A size change is reported once, with no byte listing.
  if (before.size() != after.size()) return "block size changed";
  std::ostringstream out;
  int shown = 0;
  // At most eight offending bytes are described, to keep a failure message readable.
  for (std::size_t i = 0; i < before.size() && shown < 8; ++i) {
    if (before[i] == after[i]) continue;
    bool ok = false;
    // A changed byte inside any allowed span is accepted.
    for (const Span& s : allowed) ok = ok || (i >= s.begin && i < s.end);
    if (ok) continue;
    out << "offset 0x" << std::hex << i << std::dec << " (" << areas.name_of(i) << ") ";
    ++shown;
  }
  return out.str();
}

// ---------------------------------------------------------------------------
// Views of a block

struct FavList {
  Ids tv, radio;
  // Lists compare part by part, so the same entries split at a different TV count are unequal.
  bool operator==(const FavList& o) const { return tv == o.tv && radio == o.radio; }
};

// Prints ids as {a,b,c} in failure messages.
std::ostream& operator<<(std::ostream& os, const Ids& ids) {
  os << "{";
  for (std::size_t i = 0; i < ids.size(); ++i) os << (i ? "," : "") << ids[i];
  return os << "}";
}

// gtest uses this PrintTo to show FavList values in failed expectations: the TV part first, then
// the radio part.
void PrintTo(const FavList& f, std::ostream* os) { *os << f.tv << f.radio; }

// Splits list k by position, not by program kind: the first fav_tv_count entries form the TV part
// and the rest the radio part.
FavList fav_list(const all_tables_block& b, std::size_t k) {
  FavList f;
  for (std::size_t j = 0; j < b.fav_count(k); ++j)
    (j < b.fav_tv_count(k) ? f.tv : f.radio).push_back(b.fav_entry(k, j));
  return f;
}

// Service ids of the used program rows in table order; they identify records across inserts,
// deletes and moves.
Ids service_ids(const all_tables_block& b) {
  Ids ids;
  for (std::size_t i = 0; i < b.program_count(); ++i)
    ids.push_back(db::st_program::service_id.get(b.program(i)));
  return ids;
}

// Each program's transponder index, in table order.
Ids ts_refs(const all_tables_block& b) {
  Ids ids;
  for (std::size_t i = 0; i < b.program_count(); ++i)
    ids.push_back(db::st_program::ts_index.get(b.program(i)));
  return ids;
}

// Transponder ids in table order; tsid 100 + original position identifies each standard record.
Ids tsids(const all_tables_block& b) {
  Ids ids;
  for (std::size_t i = 0; i < b.ts_count(); ++i) ids.push_back(db::st_ts::tsid.get(b.ts(i)));
  return ids;
}

// Each satellite's 16-bit transponder count.
Ids sat_ts_counts(const all_tables_block& b) {
  Ids ids;
  for (std::size_t i = 0; i < b.sat_count(); ++i) ids.push_back(db::st_sat::ts_count.get(b.sat(i)));
  return ids;
}

// The source indexes held by the clipboard, in order.
std::vector<int> clipboard_sources() {
  std::vector<int> s;
  for (const db::program_info& info : g_clipboard) s.push_back(info.source_index);
  return s;
}

// Replaces the clipboard with entries that set only these source indexes.
void seed_clipboard(std::initializer_list<int> sources) {
  g_clipboard.clear();
  for (int s : sources) {
    db::program_info info;
    info.source_index = s;
    g_clipboard.push_back(info);
  }
}

// The 16 bytes a name field holds after a full write: the text, zero-filled.
Bytes padded(const std::string& text) {
  // Bytes beyond 16 are dropped, and shorter texts end in zeros.
  Bytes b(16, 0);
  std::memcpy(b.data(), text.data(), std::min<std::size_t>(text.size(), 16));
  return b;
}

Bytes field_bytes(const std::uint8_t* at, std::size_t n) { return Bytes(at, at + n); }

// ---------------------------------------------------------------------------
// The small database every case starts from
//
// Satellites: 0 id 1 (2 transponders), 1 id 3 (3), 2 id 5 (3), 3 id 9 (none).
// Transponders by position, tsid 100 + position:
//   0 sat 1 11000, 1 sat 1 12000, 2 sat 3 10700, 3 sat 3 10800 H, 4 sat 3 10800 V,
//   5 sat 5 10700, 6 sat 5 11000, 7 sat 5 11500, 8 sat 7 11200 (no such satellite).
// Programs: TV 0..4 and radio 5..7, service id 1000 + position; transponders
//   4 and 8 are used by none.
// Favourite lists: 0 {0,2,4}{5,7}, 1 {4,1}{6}, 3 {2,2,1}{6,6} (adjacent
//   duplicates, as a paste can leave them), 8 {3}{5,6,7}; the others empty.
const fixture::Transponder kTs[] = {
    {1, 0, 0, 3, 100, 1, 1, 11000, 27500}, {1, 0, 1, 3, 101, 1, 1, 12000, 27500},
    {3, 2, 0, 2, 102, 2, 2, 10700, 22000}, {3, 2, 0, 2, 103, 2, 2, 10800, 22000},
    {3, 2, 1, 2, 104, 2, 2, 10800, 22000}, {5, 0, 0, 5, 105, 3, 3, 10700, 30000},
    {5, 0, 0, 5, 106, 3, 3, 11000, 30000}, {5, 0, 0, 5, 107, 3, 3, 11500, 30000},
    {7, 0, 0, 1, 108, 4, 4, 11200, 29900},
};
// Transponder index of each program 0..7. The radio programs use transponders 3, 5 and 1, which is
// why deleting transponder 3 is refused as in use.
const Ids kTsRefs = {0, 2, 5, 6, 7, 3, 5, 1};
// Service id 1000 + position identifies each program.
const Ids kServices = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007};

fixture::BlockBuilder standard_block(std::uint32_t version) {
  fixture::BlockBuilder b(version);
  // The sentinel seed differs per version, so each layout's spare bytes hold different values.
  b.sentinels(version ^ 0x5A5A);
  b.add_sat({1, 192, "Astra", 2});
  b.add_sat({3, 130, "Hot Bird", 3});
  b.add_sat({5, 8, "Thor", 3, 9750, 10600, 0, 0, 0, 0, 0, 'W'});
  // Satellite 9 has no transponders, so an insert for it goes to the table's end.
  b.add_sat({9, 70, "Empty", 0});
  for (const auto& t : kTs) b.add_transponder(t);
  b.add_provider("Alpha");
  b.add_provider("Beta");
  b.add_provider("Gamma");
  // Providers cycle 0, 1, 2 over the programs.
  const std::uint16_t providers[] = {0, 1, 2, 0, 1, 2, 0, 1};
  for (std::uint16_t i = 0; i < 8; ++i) {
    // The fourth value is the video pid: 0x100 + position for TV programs and 0 for radio
    // programs.
    fixture::Program p{static_cast<std::uint16_t>(1000 + i), providers[i], kTsRefs[i],
                       static_cast<std::uint16_t>(i < 5 ? 0x100 + i : 0), 0x200, 0x300, 0,
                       (i < 5 ? "TV " : "Radio ") + std::to_string(i)};
    if (i < 5) b.add_tv(p);
    else b.add_radio(p);
  }
  b.set_fav(0, {0, 2, 4}, {5, 7});
  b.set_fav(1, {4, 1}, {6});
  b.set_fav(3, {2, 2, 1}, {6, 6});
  b.set_fav(8, {3}, {5, 6, 7});
  return b;
}

// Slot order of a transponder row: sat id, aux, polarisation, fec, tsid, nid, onid, frequency,
// symbol rate.
table_record ts_row(const fixture::Transponder& t) {
  table_record r;
  r.slot = {t.sat_id, t.aux, t.polarisation, t.fec, t.tsid, t.nid, t.onid, t.frequency,
            t.symbol_rate};
  return r;
}

// Slot order of a program row: service id, provider, transponder, video, audio and pcr pid, then
// flags; the name travels in name.
table_record program_row(std::uint16_t service, std::uint16_t provider, std::uint16_t ts,
                         const std::string& name) {
  table_record r;
  r.slot = {service, provider, ts, 0x111, 0x222, 0x333, 0x25};
  r.name = name;
  return r;
}

// Favourite operations read two slots. For OP_FAV_REMOVE, slot 0 is the list and slot 1 selects
// counting from the TV count. For TBL_FAV, slot 1 is the program index.
table_record slot1_row(std::uint32_t slot0, std::uint32_t slot1) {
  table_record r;
  r.slot[0] = slot0;
  r.slot[1] = slot1;
  return r;
}

// A row that carries only a name, for provider edits and satellite writes.
table_record name_row(const std::string& name) {
  table_record r;
  r.name = name;
  return r;
}

// Runs edits on one block image, keeping the bytes it started with.
class EditsTest : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  void SetUp() override { reset_edit_state(); }

  // Keeps the builder's bytes in before_ and copies them into a block of the version's layout.
  // emplace replaces the block an earlier loop case used.
  void load(const fixture::BlockBuilder& builder) {
    before_ = builder.block();
    block_.emplace(*db::layout_for_version(builder.version()));
    ASSERT_EQ(before_.size(), block_->size());
    std::memcpy(block_->data(), before_.data(), before_.size());
  }
  // Every table edit goes through db::modify_table on the current block.
  int edit(int table, int op, std::uint32_t index, const table_record& rec) {
    return db::modify_table(*block_, table, op, index, rec);
  }
  Bytes after() const { return Bytes(block_->data(), block_->data() + block_->size()); }
  // Describes changed bytes outside the allowed spans, using this run's layout offsets.
  std::string outside(const std::vector<Span>& allowed) const {
    return changes_outside(Areas(GetParam()), before_, after(), allowed);
  }
  // Every favourite list, entries and counts.
  std::vector<Span> all_favs() const {
    std::vector<Span> s;
    // The full 404-byte area of each of the nine lists.
    for (std::size_t k = 0; k < 9; ++k) s.push_back(Areas(GetParam()).fav(k));
    return s;
  }

  all_tables_block& b() { return *block_; }
  Areas areas() const { return Areas(GetParam()); }

  Bytes before_;
  std::optional<all_tables_block> block_;
};

// Names each run by indexing "ABCD" with the numeric value of its layout id.
INSTANTIATE_TEST_SUITE_P(Layouts, EditsTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) {
                           return std::string(1, "ABCD"[static_cast<int>(
                                                     db::layout_for_version(info.param)->id)]);
                         });

// ---------------------------------------------------------------------------
// Refusals: the result, the engine's own message where it shows one, and not
// one byte of the block changed.

using Setup = void (*)(fixture::BlockBuilder&);

// Counts set to the tables' capacities: 4000 programs, 1500 transponders and 400 providers. These
// are the lowest indexes the cases refuse with -2.
void full_programs(fixture::BlockBuilder& b) { b.override_counter(fixture::Counter::Programs, 4000); }
void full_transponders(fixture::BlockBuilder& b) {
  b.override_counter(fixture::Counter::Transponders, 1500);
}
void full_providers(fixture::BlockBuilder& b) { b.override_counter(fixture::Counter::Providers, 400); }
// List 4 gets 199 radio entries naming program 7, the most a list takes.
void list4_with_199(fixture::BlockBuilder& b) { b.set_fav(4, {}, Ids(199, 7)); }
// Counts a valid block cannot hold: 4001 programs, a TV count of 9 against 8 programs, and list 2
// counts beyond a list's capacity.
void damaged_program_count(fixture::BlockBuilder& b) {
  b.override_counter(fixture::Counter::Programs, 4001);
}
void damaged_tv_count(fixture::BlockBuilder& b) { b.override_counter(fixture::Counter::Tv, 9); }
void damaged_fav_count(fixture::BlockBuilder& b) { b.override_fav_counts(2, 0, 201); }

// One refused edit: how to damage the standard block, the call to make, its result, and the box
// text if the engine shows one.
struct Refusal {
  const char* what;
  Setup setup;
  int table, op;
  std::uint32_t index;
  table_record rec;
  int result;
  const char* message;  // nullptr: none
};

// A TV program with service id 2000 on provider 0 and transponder 0.
const table_record kNewProgram = program_row(2000, 0, 0, "New");
// A transponder row for satellite 3 at 10750, a frequency that satellite does not yet have.
const fixture::Transponder kNewTs = {3, 0, 0, 2, 900, 2, 2, 10750, 22000};

// Result codes as the cases show them. -1: a table outside 500..504 or an unknown operation. -2:
// an index at or beyond capacity. -3: an index beyond the count, a damaged count, or an added
// program that does not exist. -4: a full table with its message, or a list number above 8. -6: a
// list at 199 entries. -7: a program placed in the other kind's part, or a favourite set. -8: a
// transponder still in use.
const Refusal kRefusals[] = {
    {"table below the range", nullptr, 499, db::OP_SET, 0, kNewProgram, -1, nullptr},
    {"table above the range", nullptr, 505, db::OP_INSERT, 0, kNewProgram, -1, nullptr},
    {"unknown program operation", nullptr, 501, 554, 0, kNewProgram, -1, nullptr},
    {"program set beyond capacity", nullptr, 501, db::OP_SET, 4000, kNewProgram, -2, nullptr},
    {"program set beyond count", nullptr, 501, db::OP_SET, 8, kNewProgram, -3, nullptr},
    {"program insert beyond capacity", nullptr, 501, db::OP_INSERT, 4000, kNewProgram, -2, nullptr},
    {"program insert beyond count", nullptr, 501, db::OP_INSERT, 9, kNewProgram, -3, nullptr},
    {"program insert, table full", full_programs, 501, db::OP_INSERT, 0, kNewProgram, -4,
     "Database is full."},
    {"program insert at 4000, table full", full_programs, 501, db::OP_INSERT, 4000, kNewProgram,
     -2, nullptr},
    {"TV program placed among the radio programs", nullptr, 501, db::OP_INSERT, 6, kNewProgram, -7,
     nullptr},
    {"program delete beyond capacity", nullptr, 501, db::OP_DELETE, 4000, {}, -2, nullptr},
    {"program delete beyond count", nullptr, 501, db::OP_DELETE, 8, {}, -3, nullptr},
    {"entry removal, list 9", nullptr, 501, db::OP_FAV_REMOVE, 0, slot1_row(9, 0), -4, nullptr},
    {"entry removal, list -1", nullptr, 501, db::OP_FAV_REMOVE, 0, slot1_row(0xFFFFFFFF, 0), -4,
     nullptr},
    {"entry removal at count", nullptr, 501, db::OP_FAV_REMOVE, 5, slot1_row(0, 0), -3, nullptr},
    {"radio entry removal at count", nullptr, 501, db::OP_FAV_REMOVE, 2, slot1_row(0, 1), -3,
     nullptr},
    {"radio entry removal, huge index", nullptr, 501, db::OP_FAV_REMOVE, 0xFFFFFFFF,
     slot1_row(0, 1), -3, nullptr},
    {"entry removal from an empty list", nullptr, 501, db::OP_FAV_REMOVE, 0, slot1_row(2, 0), -3,
     nullptr},
    {"transponder set beyond capacity", nullptr, 502, db::OP_SET, 1500, ts_row(kNewTs), -2, nullptr},
    {"transponder set beyond count", nullptr, 502, db::OP_SET, 9, ts_row(kNewTs), -3, nullptr},
    {"transponder delete beyond capacity", nullptr, 502, db::OP_DELETE, 1500, {}, -2, nullptr},
    {"transponder delete beyond count", nullptr, 502, db::OP_DELETE, 9, {}, -3, nullptr},
    {"transponder in use", nullptr, 502, db::OP_DELETE, 0, {}, -8, nullptr},
    {"transponder in use by a radio program", nullptr, 502, db::OP_DELETE, 3, {}, -8, nullptr},
    {"transponder insert, table full", full_transponders, 502, db::OP_INSERT, 1500, ts_row(kNewTs),
     -1, "Not enought free space in transponder table."},
    {"transponder entry removal", nullptr, 502, db::OP_FAV_REMOVE, 0, {}, -1, nullptr},
    {"provider set beyond capacity", nullptr, 503, db::OP_SET, 400, name_row("x"), -2, nullptr},
    {"provider set beyond count", nullptr, 503, db::OP_SET, 3, name_row("x"), -3, nullptr},
    {"provider insert beyond capacity", nullptr, 503, db::OP_INSERT, 400, name_row("x"), -2, nullptr},
    {"provider insert beyond count", nullptr, 503, db::OP_INSERT, 4, name_row("x"), -3, nullptr},
    {"provider insert, table full", full_providers, 503, db::OP_INSERT, 400, name_row("x"), -2,
     nullptr},
    {"provider insert at the end, table full", full_providers, 503, db::OP_INSERT, 0,
     name_row("x"), -4, "Provider table is full."},
    {"provider delete", nullptr, 503, db::OP_DELETE, 0, {}, -1, nullptr},
    {"favourite set", nullptr, 504, db::OP_SET, 0, slot1_row(0, 1), -7, nullptr},
    {"favourite add to list 9", nullptr, 504, db::OP_INSERT, 9, slot1_row(0, 1), -4, nullptr},
    {"favourite remove from list 9", nullptr, 504, db::OP_DELETE, 9, slot1_row(0, 0), -4, nullptr},
    {"favourite add to 199 entries", list4_with_199, 504, db::OP_INSERT, 4, slot1_row(0, 1), -6,
     nullptr},
    {"favourite entry removal op", nullptr, 504, db::OP_FAV_REMOVE, 0, slot1_row(0, 0), -1, nullptr},
    {"favourite add of no program", nullptr, 504, db::OP_INSERT, 0, slot1_row(0, 8), -3, nullptr},
    {"favourite add of a 32-bit index", nullptr, 504, db::OP_INSERT, 0, slot1_row(0, 0x10002), -3,
     nullptr},
    {"program count beyond capacity", damaged_program_count, 501, db::OP_DELETE, 0, {}, -3,
     nullptr},
    {"TV count above program count", damaged_tv_count, 501, db::OP_INSERT, 0, kNewProgram, -3,
     nullptr},
    {"favourite count beyond capacity", damaged_fav_count, 504, db::OP_DELETE, 2, slot1_row(0, 0),
     -3, nullptr},
    {"move renumbering, damaged list", damaged_fav_count, 500, db::OP_SET, 0, {}, -3, nullptr},
};

TEST_P(EditsTest, RefusalsChangeNothing) {
  // Capacity is checked before fullness: a full program table refuses index 4000 with -2 and no
  // box. A transponder insert ignores its index, so a full table answers -1 with its message even
  // at 1500. A full provider table answers -2 at 400 and -4 with a box at 0.
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.what);
    fixture::BlockBuilder builder = standard_block(GetParam());
    // Each case starts from a fresh standard block, damaged by its setup.
    if (c.setup != nullptr) c.setup(builder);
    load(builder);
    // The clipboard and the new-program kind are seeded to show that a refusal leaves both as they
    // were.
    seed_clipboard({3, 7});
    g_newProgramKind = 0;
    MessageRecorder boxes;
    EXPECT_EQ(edit(c.table, c.op, c.index, c.rec), c.result);
    // Not one byte of the block may differ; outside({}) names the first changed offsets.
    EXPECT_EQ(after(), before_) << outside({});
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.message);
      EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK);
      // The engine's messages carry no help id.
      EXPECT_EQ(boxes.boxes[0].help_id, 0u);
    }
    // A refused insert keeps the chosen kind for the next attempt.
    EXPECT_EQ(g_newProgramKind, 0);
    EXPECT_EQ(clipboard_sources(), (std::vector<int>{3, 7}));
  }
}

// A radio program chosen for a place among the TV programs is refused too.
TEST_P(EditsTest, RadioProgramPlacedAmongTvIsRefused) {
  load(standard_block(GetParam()));
  // Kind 1 asks for a radio program, but index 4 lies inside the TV part (TV count 5).
  g_newProgramKind = 1;
  EXPECT_EQ(edit(db::TBL_PROGRAM, db::OP_INSERT, 4, kNewProgram), -7);
  EXPECT_EQ(after(), before_) << outside({});
  EXPECT_EQ(g_newProgramKind, 1);
  // At the TV count it starts the radio part.
  ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_INSERT, 5, kNewProgram), 0);
  // The TV count stays 5, so the new program is the first radio program.
  EXPECT_EQ(b().tv_count(), 5);
}

// A full program table refuses whatever kind the new program has.
TEST_P(EditsTest, FullProgramTableRefusesEveryKind) {
  fixture::BlockBuilder builder = standard_block(GetParam());
  full_programs(builder);
  load(builder);
  // Kinds -1, 0 and 1 all get -4 and the full-table box, and each kind is left for the next
  // attempt.
  for (int kind : {-1, 0, 1}) {
    g_newProgramKind = kind;
    MessageRecorder boxes;
    EXPECT_EQ(edit(db::TBL_PROGRAM, db::OP_INSERT, 5, kNewProgram), -4) << kind;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Database is full.");
    EXPECT_EQ(g_newProgramKind, kind);
  }
  EXPECT_EQ(after(), before_);
}

// ---------------------------------------------------------------------------
// Programs

struct ProgramInsert {
  std::uint32_t index;
  // 0 makes the new program TV and 1 radio. With -1 the position decides: below the TV count it is
  // TV, at or above it radio, so index 5 with TV count 5 is radio.
  int kind;
  std::string name;
  std::uint16_t tv_after;
  Ids services;
  FavList fav0, fav1, fav3, fav8;
  std::vector<int> clipboard;  // seeded with 4, 5, -1
};

// Every list entry and clipboard source at or above the insert index rises by one. For example, an
// insert at 3 turns list 0's {0,2,4} into {0,2,5} and the clipboard {4,5,-1} into {5,6,-1}; -1
// stays.
const ProgramInsert kProgramInserts[] = {
    {5, -1, "Radio new", 5, {1000, 1001, 1002, 1003, 1004, 2000, 1005, 1006, 1007},
     {{0, 2, 4}, {6, 8}}, {{4, 1}, {7}}, {{2, 2, 1}, {7, 7}}, {{3}, {6, 7, 8}}, {4, 6, -1}},
    {5, 0, "TV new", 6, {1000, 1001, 1002, 1003, 1004, 2000, 1005, 1006, 1007},
     {{0, 2, 4}, {6, 8}}, {{4, 1}, {7}}, {{2, 2, 1}, {7, 7}}, {{3}, {6, 7, 8}}, {4, 6, -1}},
    {0, -1, "Sixteen chars!!!", 6, {2000, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007},
     {{1, 3, 5}, {6, 8}}, {{5, 2}, {7}}, {{3, 3, 2}, {7, 7}}, {{4}, {6, 7, 8}}, {5, 6, -1}},
    {3, 0, "A name longer than sixteen", 6, {1000, 1001, 1002, 2000, 1003, 1004, 1005, 1006, 1007},
     {{0, 2, 5}, {6, 8}}, {{5, 1}, {7}}, {{2, 2, 1}, {7, 7}}, {{4}, {6, 7, 8}}, {5, 6, -1}},
    {6, 1, "", 5, {1000, 1001, 1002, 1003, 1004, 1005, 2000, 1006, 1007},
     {{0, 2, 4}, {5, 8}}, {{4, 1}, {7}}, {{2, 2, 1}, {7, 7}}, {{3}, {5, 7, 8}}, {4, 5, -1}},
    {8, 1, "Last", 5, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 2000},
     {{0, 2, 4}, {5, 7}}, {{4, 1}, {6}}, {{2, 2, 1}, {6, 6}}, {{3}, {5, 6, 7}}, {4, 5, -1}},
    {8, -1, "Last", 5, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 2000},
     {{0, 2, 4}, {5, 7}}, {{4, 1}, {6}}, {{2, 2, 1}, {6, 6}}, {{3}, {5, 6, 7}}, {4, 5, -1}},
};

TEST_P(EditsTest, ProgramInsert) {
  for (const ProgramInsert& c : kProgramInserts) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " kind " << c.kind);
    reset_edit_state();
    load(standard_block(GetParam()));
    seed_clipboard({4, 5, -1});
    g_newProgramKind = c.kind;
    MessageRecorder boxes;
    // Provider 2 and transponder 4, which no standard program uses, so the written fields stand
    // out.
    ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_INSERT, c.index,
                   program_row(2000, 2, 4, c.name)), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(b().program_count(), 9);
    EXPECT_EQ(b().tv_count(), c.tv_after);
    EXPECT_EQ(service_ids(b()), c.services);
    EXPECT_EQ(fav_list(b(), 0), c.fav0);
    EXPECT_EQ(fav_list(b(), 1), c.fav1);
    EXPECT_EQ(fav_list(b(), 3), c.fav3);
    EXPECT_EQ(fav_list(b(), 8), c.fav8);
    EXPECT_EQ(clipboard_sources(), c.clipboard);
    // A successful insert resets the kind to -1.
    EXPECT_EQ(g_newProgramKind, -1);

    const std::uint8_t* p = b().program(c.index);
    EXPECT_EQ(db::st_program::provider_index.get(p), 2);
    EXPECT_EQ(db::st_program::ts_index.get(p), 4);
    EXPECT_EQ(db::st_program::video_pid.get(p), 0x111);
    EXPECT_EQ(db::st_program::audio_pid.get(p), 0x222);
    EXPECT_EQ(db::st_program::pcr_pid.get(p), 0x333);
    EXPECT_EQ(db::st_program::flags.get(p), 0x25);
    // The name field is zero-filled to 16 bytes: a 16-character name keeps no terminator, and
    // longer names are cut.
    EXPECT_EQ(field_bytes(p + db::st_program::name, 16), padded(c.name));

    const Areas a = areas();
    // Allowed changes: the shifted rows from the insert index up to row 9, the program and TV
    // counters, and the used entries of each list. List counts stay.
    std::vector<Span> allowed = {a.programs(c.index, 9), a.counter(fixture::Counter::Programs),
                                 a.counter(fixture::Counter::Tv)};
    for (std::size_t k = 0; k < 9; ++k) allowed.push_back(a.fav_entries(k, b().fav_count(k)));
    EXPECT_EQ(outside(allowed), "");
  }
}

struct ProgramDelete {
  std::uint32_t index;
  // A set move flag means the delete takes a program out for a move, so lists and clipboard stay
  // untouched.
  int move_active;
  std::uint16_t tv_after;
  Ids services;
  FavList fav0, fav1, fav3, fav8;
  std::vector<int> clipboard;  // seeded with 7, 2, 1, -1; a record of the deleted program becomes -1
};

// Deleting program i drops every list entry naming it, lowers entries above i by one, and turns
// clipboard records of i into -1. For example, deleting program 2 takes list 3's {2,2,1}{6,6} to
// {1}{5,5} and the clipboard {7,2,1,-1} to {6,-1,1,-1}.
const ProgramDelete kProgramDeletes[] = {
    // The last TV program: it stands at the end of the TV part of lists 0 and 1.
    {4, 0, 4, {1000, 1001, 1002, 1003, 1005, 1006, 1007},
     {{0, 2}, {4, 6}}, {{1}, {5}}, {{2, 2, 1}, {5, 5}}, {{3}, {4, 5, 6}}, {6, 2, 1, -1}},
    // The first radio program: position 3 of list 0 is its TV count, which stays.
    {5, 0, 5, {1000, 1001, 1002, 1003, 1004, 1006, 1007},
     {{0, 2, 4}, {6}}, {{4, 1}, {5}}, {{2, 2, 1}, {5, 5}}, {{3}, {5, 6}}, {6, 2, 1, -1}},
    // Adjacent duplicates in the TV part of list 3 go together.
    {2, 0, 4, {1000, 1001, 1003, 1004, 1005, 1006, 1007},
     {{0, 3}, {4, 6}}, {{3, 1}, {5}}, {{1}, {5, 5}}, {{2}, {4, 5, 6}}, {6, -1, 1, -1}},
    // ... and in its radio part.
    {6, 0, 5, {1000, 1001, 1002, 1003, 1004, 1005, 1007},
     {{0, 2, 4}, {5, 6}}, {{4, 1}, {}}, {{2, 2, 1}, {}}, {{3}, {5, 6}}, {6, 2, 1, -1}},
    {0, 0, 4, {1001, 1002, 1003, 1004, 1005, 1006, 1007},
     {{1, 3}, {4, 6}}, {{3, 0}, {5}}, {{1, 1, 0}, {5, 5}}, {{2}, {4, 5, 6}}, {6, 1, 0, -1}},
    {7, 0, 5, {1000, 1001, 1002, 1003, 1004, 1005, 1006},
     {{0, 2, 4}, {5}}, {{4, 1}, {6}}, {{2, 2, 1}, {6, 6}}, {{3}, {5, 6}}, {-1, 2, 1, -1}},
    // During a move the lists and the clipboard keep their old indexes.
    {2, 1, 4, {1000, 1001, 1003, 1004, 1005, 1006, 1007},
     {{0, 2, 4}, {5, 7}}, {{4, 1}, {6}}, {{2, 2, 1}, {6, 6}}, {{3}, {5, 6, 7}}, {7, 2, 1, -1}},
};

TEST_P(EditsTest, ProgramDelete) {
  for (const ProgramDelete& c : kProgramDeletes) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " move " << c.move_active);
    reset_edit_state();
    load(standard_block(GetParam()));
    seed_clipboard({7, 2, 1, -1});
    g_moveActive = c.move_active;
    ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_DELETE, c.index, {}), 0);
    EXPECT_EQ(b().program_count(), 7);
    EXPECT_EQ(b().tv_count(), c.tv_after);
    EXPECT_EQ(service_ids(b()), c.services);
    EXPECT_EQ(fav_list(b(), 0), c.fav0);
    EXPECT_EQ(fav_list(b(), 1), c.fav1);
    EXPECT_EQ(fav_list(b(), 3), c.fav3);
    EXPECT_EQ(fav_list(b(), 8), c.fav8);
    EXPECT_EQ(clipboard_sources(), c.clipboard);

    const Areas a = areas();
    std::vector<Span> allowed = {a.programs(c.index, 8), a.counter(fixture::Counter::Programs),
                                 a.counter(fixture::Counter::Tv)};
    // List areas may change only when no move is active.
    if (c.move_active == 0) {
      for (const Span& s : all_favs()) allowed.push_back(s);
    }
    EXPECT_EQ(outside(allowed), "");
  }
}

TEST_P(EditsTest, ProgramSetKeepsPositionKindAndLists) {
  load(standard_block(GetParam()));
  // Program 5, the first radio program, gets new fields, including transponder 8, which no program
  // used.
  ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_SET, 5, program_row(3000, 1, 8, "Renamed radio")), 0);
  const std::uint8_t* p = b().program(5);
  EXPECT_EQ(db::st_program::service_id.get(p), 3000);
  EXPECT_EQ(db::st_program::provider_index.get(p), 1);
  EXPECT_EQ(db::st_program::ts_index.get(p), 8);
  EXPECT_EQ(db::st_program::flags.get(p), 0x25);
  EXPECT_EQ(field_bytes(p + db::st_program::name, 16), padded("Renamed radio"));
  // A set never changes a program's kind: the TV count stays 5.
  EXPECT_EQ(b().tv_count(), 5);
  // Only the fields the row names: the record's two spare bytes stay.
  const Areas a = areas();
  // Only the record's first 0x1E (30) bytes, the fields and the name, may change; bytes 30 and 31
  // keep their sentinels.
  const Span fields = {a.programs(5, 6).begin, a.programs(5, 6).begin + 0x1E};
  EXPECT_EQ(outside({fields}), "");
}

struct EntryRemoval {
  // counts_from_tv 1 makes index count from the list's TV count; any other value counts from the
  // start of the list.
  std::uint32_t list, counts_from_tv, index;
  FavList after;
};

// In list 0, {0,2,4}{5,7}, slot 1 = 1 with index 0 removes entry 3 (program 5), and so does slot 1
// = 0 with index 3. The TV count drops only when the removed entry lay in the TV part.
const EntryRemoval kEntryRemovals[] = {
    {0, 1, 0, {{0, 2, 4}, {7}}},   // first radio entry; the TV count stays 3
    {0, 1, 1, {{0, 2, 4}, {5}}},
    {0, 0, 2, {{0, 2}, {5, 7}}},   // last TV entry
    {0, 0, 3, {{0, 2, 4}, {7}}},   // counted from the start, in the radio part
    {0, 2, 0, {{2, 4}, {5, 7}}},   // any slot 1 other than 1 counts from the start
    {3, 0, 1, {{2, 1}, {6, 6}}},
    {8, 1, 2, {{3}, {5, 6}}},
};

TEST_P(EditsTest, FavouriteEntryRemovalByPosition) {
  for (const EntryRemoval& c : kEntryRemovals) {
    SCOPED_TRACE(testing::Message() << "list " << c.list << " slot1 " << c.counts_from_tv
                                    << " index " << c.index);
    load(standard_block(GetParam()));
    // OP_FAV_REMOVE goes through the program table: slot 0 names the list and index the entry.
    ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_FAV_REMOVE, c.index,
                   slot1_row(c.list, c.counts_from_tv)), 0);
    EXPECT_EQ(fav_list(b(), c.list), c.after);
    EXPECT_EQ(outside({areas().fav(c.list)}), "");
  }
}

// ---------------------------------------------------------------------------
// Transponders

struct TsOutcome {
  int result;
  // The text of the one expected box, or nullptr when none is expected.
  const char* message;
  Ids tsids;  // identity of the records in table order
  Ids refs;   // ts_index of every program
};

struct TsSet {
  const char* what;
  std::uint32_t index;
  std::uint16_t frequency;
  std::uint16_t symbol_rate;
  // Expected outcomes for layout B and for the other layouts.
  TsOutcome layout_b, others;
};

const Ids kTsids = {100, 101, 102, 103, 104, 105, 106, 107, 108};

// Layout B moves a changed record to its frequency place among its satellite's records and
// renumbers program references. Setting transponder 5 (satellite 5, 10700) to 12000 puts it behind
// 11000 and 11500: tsids 105, 106, 107 become 106, 107, 105, and program refs 5, 6, 7 become 7, 5,
// 6. Other layouts leave records and refs in place.
const TsSet kTsSets[] = {
    {"lowest of three to above the highest", 5, 12000, 30000,
     {0, nullptr, {100, 101, 102, 103, 104, 106, 107, 105, 108}, {0, 2, 7, 5, 6, 3, 7, 1}},
     {0, nullptr, kTsids, kTsRefs}},
    {"highest of three to below the lowest", 7, 10000, 30000,
     {0, nullptr, {100, 101, 102, 103, 104, 107, 105, 106, 108}, {0, 2, 6, 7, 5, 3, 6, 1}},
     {0, nullptr, kTsids, kTsRefs}},
    {"into the middle of its satellite", 4, 10750, 22000,
     {0, nullptr, {100, 101, 102, 104, 103, 105, 106, 107, 108}, {0, 2, 5, 6, 7, 4, 5, 1}},
     {0, nullptr, kTsids, kTsRefs}},
    {"first of a satellite behind its neighbour", 0, 12500, 27500,
     {0, nullptr, {101, 100, 102, 103, 104, 105, 106, 107, 108}, {1, 2, 5, 6, 7, 3, 5, 0}},
     {0, nullptr, kTsids, kTsRefs}},
    {"same frequency, other symbol rate", 3, 10800, 27500,
     {0, nullptr, kTsids, kTsRefs}, {0, nullptr, kTsids, kTsRefs}},
    {"frequency its satellite already has", 2, 10800, 22000,
     {-10, "Transponder with entered frequency exist", kTsids, kTsRefs},
     {0, nullptr, kTsids, kTsRefs}},
};

TEST_P(EditsTest, TransponderSet) {
  const bool layout_b = is_layout_b(GetParam());
  // Layout B refuses, with -10 and a box, a frequency another transponder of the same satellite
  // already has: transponder 2 set to 10800, as 103 and 104 use. A record that keeps its own
  // frequency is accepted.
  for (const TsSet& c : kTsSets) {
    SCOPED_TRACE(c.what);
    load(standard_block(GetParam()));
    fixture::Transponder t = kTs[c.index];
    t.frequency = c.frequency;
    t.symbol_rate = c.symbol_rate;
    t.nid = 77;
    MessageRecorder boxes;
    const TsOutcome& e = layout_b ? c.layout_b : c.others;
    ASSERT_EQ(edit(db::TBL_TS, db::OP_SET, c.index, ts_row(t)), e.result);
    EXPECT_EQ(tsids(b()), e.tsids);
    EXPECT_EQ(ts_refs(b()), e.refs);
    EXPECT_EQ(b().ts_count(), 9);
    if (e.message != nullptr) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, e.message);
      EXPECT_EQ(after(), before_);
      continue;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // The record stands where its tsid now is, with every field from the row.
    std::size_t at = 0;
    while (db::st_ts::tsid.get(b().ts(at)) != t.tsid) ++at;
    EXPECT_EQ(db::st_ts::frequency.get(b().ts(at)), c.frequency);
    EXPECT_EQ(db::st_ts::symbol_rate.get(b().ts(at)), c.symbol_rate);
    // nid 77 comes from the row, showing the write covers every field.
    EXPECT_EQ(db::st_ts::nid.get(b().ts(at)), 77);
    EXPECT_EQ(db::st_ts::sat_id.get(b().ts(at)), t.sat_id);
    // No satellite's count changes, nothing beyond the used rows either.
    EXPECT_EQ(outside({areas().transponders(0, 9), areas().programs(0, 8)}), "");
  }
}

// Layout A keeps the changed record in place even when the satellite's
// transponders leave frequency order; layout B restores the order.
TEST_P(EditsTest, TransponderSetFrequencyOrderOfItsSatellite) {
  load(standard_block(GetParam()));
  fixture::Transponder t = kTs[5];
  t.frequency = 12000;
  ASSERT_EQ(edit(db::TBL_TS, db::OP_SET, 5, ts_row(t)), 0);
  Ids freqs;
  for (std::size_t i = 5; i < 8; ++i) freqs.push_back(db::st_ts::frequency.get(b().ts(i)));
  // The frequencies in satellite 5's three slots after transponder 5 moves from 10700 to 12000.
  EXPECT_EQ(freqs, is_layout_b(GetParam()) ? Ids({11000, 11500, 12000}) : Ids({12000, 11000, 11500}));
}

struct TsInsert {
  const char* what;
  fixture::Transponder row;
  std::size_t position;  // where the new record lands when accepted
  TsOutcome layout_b, others;
  Ids sat_counts;              // when accepted
  std::uint32_t sat_slot = 0;  // slot 0 when it is not the row's byte
};

const Ids kSatCounts = {2, 3, 3, 0};

// Both layouts insert by frequency within the satellite, behind any equal frequency, and raise
// program refs at or above the new position: an insert at 3 turns {0,2,5,6,7,3,5,1} into
// {0,2,6,7,8,4,6,1}. A satellite with no transponders, or a satellite id with no row, sends the
// record to the end. Layout B refuses a frequency its satellite has; the others refuse only a row
// equal in all nine fields.
const TsInsert kTsInserts[] = {
    {"same satellite and frequency, other fields", {3, 2, 0, 2, 900, 2, 2, 10800, 22000}, 5,
     {-10, "Transponder with entered frequency exist", kTsids, kTsRefs},
     {0, nullptr, {100, 101, 102, 103, 104, 900, 105, 106, 107, 108}, {0, 2, 6, 7, 8, 3, 6, 1}},
     {2, 4, 3, 0}},
    {"equal in all nine fields", kTs[3], 5,
     {-10, "Transponder with entered frequency exist", kTsids, kTsRefs},
     {-10, "Transponder with entered values exist", kTsids, kTsRefs}, kSatCounts},
    {"between two of its satellite", {3, 0, 0, 2, 901, 2, 2, 10750, 22000}, 3,
     {0, nullptr, {100, 101, 102, 901, 103, 104, 105, 106, 107, 108}, {0, 2, 6, 7, 8, 4, 6, 1}},
     {0, nullptr, {100, 101, 102, 901, 103, 104, 105, 106, 107, 108}, {0, 2, 6, 7, 8, 4, 6, 1}},
     {2, 4, 3, 0}},
    {"satellite id beyond a byte names its low byte", {3, 0, 0, 2, 901, 2, 2, 10750, 22000}, 3,
     {0, nullptr, {100, 101, 102, 901, 103, 104, 105, 106, 107, 108}, {0, 2, 6, 7, 8, 4, 6, 1}},
     {0, nullptr, {100, 101, 102, 901, 103, 104, 105, 106, 107, 108}, {0, 2, 6, 7, 8, 4, 6, 1}},
     {2, 4, 3, 0}, 0x103},
    {"below every one of its satellite", {1, 0, 0, 3, 902, 1, 1, 10000, 27500}, 0,
     {0, nullptr, {902, 100, 101, 102, 103, 104, 105, 106, 107, 108}, {1, 3, 6, 7, 8, 4, 6, 2}},
     {0, nullptr, {902, 100, 101, 102, 103, 104, 105, 106, 107, 108}, {1, 3, 6, 7, 8, 4, 6, 2}},
     {3, 3, 3, 0}},
    {"first of its satellite goes to the end", {9, 0, 0, 3, 903, 1, 1, 11000, 27500}, 9,
     {0, nullptr, {100, 101, 102, 103, 104, 105, 106, 107, 108, 903}, kTsRefs},
     {0, nullptr, {100, 101, 102, 103, 104, 105, 106, 107, 108, 903}, kTsRefs}, {2, 3, 3, 1}},
    {"satellite without a row", {11, 0, 0, 3, 904, 1, 1, 11000, 27500}, 9,
     {0, nullptr, {100, 101, 102, 103, 104, 105, 106, 107, 108, 904}, kTsRefs},
     {0, nullptr, {100, 101, 102, 103, 104, 105, 106, 107, 108, 904}, kTsRefs}, kSatCounts},
    {"behind the only one of a satellite without a row", {7, 0, 0, 3, 905, 1, 1, 11300, 27500}, 9,
     {0, nullptr, {100, 101, 102, 103, 104, 105, 106, 107, 108, 905}, kTsRefs},
     {0, nullptr, {100, 101, 102, 103, 104, 105, 106, 107, 108, 905}, kTsRefs}, kSatCounts},
};

TEST_P(EditsTest, TransponderInsert) {
  const bool layout_b = is_layout_b(GetParam());
  for (const TsInsert& c : kTsInserts) {
    SCOPED_TRACE(c.what);
    load(standard_block(GetParam()));
    MessageRecorder boxes;
    const TsOutcome& e = layout_b ? c.layout_b : c.others;
    table_record row = ts_row(c.row);
    // Slot value 0x103 is stored as satellite 3: only its low byte counts.
    if (c.sat_slot != 0) row.slot[db::ts_slot::sat_id] = c.sat_slot;
    // Callers pass the count as index; it is not used.
    ASSERT_EQ(edit(db::TBL_TS, db::OP_INSERT, 1234, row), e.result);
    EXPECT_EQ(tsids(b()), e.tsids);
    EXPECT_EQ(ts_refs(b()), e.refs);
    if (e.message != nullptr) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, e.message);
      EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK);
      EXPECT_EQ(after(), before_) << outside({});
      continue;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(b().ts_count(), 10);
    // Only a satellite that has a row gains a count: satellite 3 goes from 3 to 4 and satellite 9
    // from 0 to 1. Inserts for satellites 7 and 11 leave every count as it was.
    EXPECT_EQ(sat_ts_counts(b()), c.sat_counts);
    const std::uint8_t* t = b().ts(c.position);
    EXPECT_EQ(db::st_ts::sat_id.get(t), c.row.sat_id);
    EXPECT_EQ(db::st_ts::frequency.get(t), c.row.frequency);
    EXPECT_EQ(db::st_ts::polarisation.get(t), c.row.polarisation);
    const Areas a = areas();
    // Allowed: the rows from the new position to the end, the transponder counter, the program
    // refs and each satellite's count.
    std::vector<Span> allowed = {a.transponders(c.position, 10),
                                 a.counter(fixture::Counter::Transponders), a.programs(0, 8)};
    for (std::size_t s = 0; s < 4; ++s) allowed.push_back(a.sat_ts_count(s));
    EXPECT_EQ(outside(allowed), "");
  }
}

struct TsDelete {
  std::uint32_t index;
  Ids tsids, refs, sat_counts;
};

// Deleting unused transponder 4 lowers refs 5, 6, 7 to 4, 5, 6 and satellite 3's count from 3 to
// 2. Transponder 8 names satellite 7, which has no row, so no count changes.
const TsDelete kTsDeletes[] = {
    {4, {100, 101, 102, 103, 105, 106, 107, 108}, {0, 2, 4, 5, 6, 3, 4, 1}, {2, 2, 3, 0}},
    {8, {100, 101, 102, 103, 104, 105, 106, 107}, kTsRefs, kSatCounts},  // no satellite row
};

TEST_P(EditsTest, TransponderDelete) {
  for (const TsDelete& c : kTsDeletes) {
    SCOPED_TRACE(c.index);
    load(standard_block(GetParam()));
    ASSERT_EQ(edit(db::TBL_TS, db::OP_DELETE, c.index, {}), 0);
    EXPECT_EQ(b().ts_count(), 8);
    EXPECT_EQ(tsids(b()), c.tsids);
    EXPECT_EQ(ts_refs(b()), c.refs);
    EXPECT_EQ(sat_ts_counts(b()), c.sat_counts);
    const Areas a = areas();
    std::vector<Span> allowed = {a.transponders(c.index, 9),
                                 a.counter(fixture::Counter::Transponders), a.programs(0, 8)};
    for (std::size_t s = 0; s < 4; ++s) allowed.push_back(a.sat_ts_count(s));
    EXPECT_EQ(outside(allowed), "");
  }
}

// Cut and copied programs keep naming their transponders while the table
// changes under them; one whose transponder is deleted names none, so that a
// paste refuses it instead of putting it on another transponder.
TEST_P(EditsTest, ClipboardTransponderReferencesFollowTheTable) {
  constexpr std::uint16_t kNone = 0xFFFF;
  // Transponder indexes held by the clipboard; 1500 lies beyond the table and must stay as it is.
  const Ids seeds = {2, 4, 5, 6, 7, 1500};
  fixture::Transponder moved = kTs[5];
  moved.frequency = 12000;
  const struct {
    const char* what;
    int op;
    std::uint32_t index;
    table_record row;
    Ids layout_b, others;
  } cases[] = {
      {"insert at 3", db::OP_INSERT, 9, ts_row({3, 0, 0, 2, 901, 2, 2, 10750, 22000}),
       {2, 5, 6, 7, 8, 1500}, {2, 5, 6, 7, 8, 1500}},
      {"delete 4", db::OP_DELETE, 4, {}, {2, kNone, 4, 5, 6, 1500}, {2, kNone, 4, 5, 6, 1500}},
      {"frequency change of 5", db::OP_SET, 5, ts_row(moved), {2, 4, 7, 5, 6, 1500}, seeds},
  };
  // An insert at 3 raises 4..7 by one. Deleting 4 turns 4 into kNone and lowers 5..7. Layout B's
  // frequency change moves 5 to 7 and 6, 7 down to 5, 6, while the other layouts keep every index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(standard_block(GetParam()));
    g_clipboard.clear();
    for (std::uint16_t ts : seeds) {
      db::program_info info;
      info.ts_index = ts;
      g_clipboard.push_back(info);
    }
    ASSERT_EQ(edit(db::TBL_TS, c.op, c.index, c.row), 0);
    Ids got;
    for (const db::program_info& info : g_clipboard) got.push_back(info.ts_index);
    EXPECT_EQ(got, is_layout_b(GetParam()) ? c.layout_b : c.others);
  }
}

// A satellite that already claims no transponders is not wrapped round to 65535.
TEST_P(EditsTest, TransponderDeleteKeepsAZeroSatelliteCount) {
  fixture::BlockBuilder builder = standard_block(GetParam());
  // Transponder 9 names satellite 9, whose count is 0; deleting it must leave that count at 0.
  builder.add_transponder({9, 0, 0, 0, 109, 0, 0, 12000, 27500});  // sat 9 claims 0
  load(builder);
  ASSERT_EQ(edit(db::TBL_TS, db::OP_DELETE, 9, {}), 0);
  EXPECT_EQ(sat_ts_counts(b()), kSatCounts);
}

TEST_P(EditsTest, TransponderInsertIntoAnEmptyTable) {
  fixture::BlockBuilder builder(GetParam());
  builder.sentinels(77);
  // A satellite with count 0, and an empty transponder table.
  builder.add_sat({4, 192, "Astra", 0});
  load(builder);
  fixture::Transponder t = {4, 0, 1, 3, 1, 1, 1, 11836, 27500};
  ASSERT_EQ(edit(db::TBL_TS, db::OP_INSERT, 0, ts_row(t)), 0);
  EXPECT_EQ(b().ts_count(), 1);
  EXPECT_EQ(db::st_ts::frequency.get(b().ts(0)), 11836);
  EXPECT_EQ(sat_ts_counts(b()), Ids({1}));
  const Areas a = areas();
  EXPECT_EQ(outside({a.transponders(0, 1), a.counter(fixture::Counter::Transponders),
                     a.sat_ts_count(0)}),
            "");
}

// The last free slot is used, and the move up of 1497 records ends at the
// table's end.
TEST_P(EditsTest, TransponderInsertFillsTheLastSlot) {
  fixture::BlockBuilder builder = standard_block(GetParam());
  // Filler transponders for satellite 7, which has no row, bring the table to 1499 records, with
  // tsids 2000 + i and frequencies rising from 11300.
  for (std::uint16_t i = 0; builder.transponder_count() < 1499; ++i)
    builder.add_transponder({7, 0, 0, 0, static_cast<std::uint16_t>(2000 + i), 0, 0,
                             static_cast<std::uint16_t>(11300 + i), 27500});
  load(builder);
  MessageRecorder boxes;
  // Satellite 1's 12500 lands at position 2, behind 11000 and 12000, and records 2..1498 move up
  // one.
  ASSERT_EQ(edit(db::TBL_TS, db::OP_INSERT, 1499, ts_row({1, 0, 0, 3, 999, 1, 1, 12500, 27500})),
            0);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(b().ts_count(), 1500);
  EXPECT_EQ(db::st_ts::tsid.get(b().ts(2)), 999);
  // The last filler, i = 1489, stood at 1498 and now fills slot 1499: tsid 2000 + 1489.
  EXPECT_EQ(db::st_ts::tsid.get(b().ts(1499)), 2000 + 1499 - 10);
  // Program refs at or above 2 rose by one.
  EXPECT_EQ(ts_refs(b()), Ids({0, 3, 6, 7, 8, 4, 6, 1}));
  const Areas a = areas();
  // Only satellite 0's count may change.
  EXPECT_EQ(outside({a.transponders(2, 1500), a.counter(fixture::Counter::Transponders),
                     a.programs(0, 8), a.sat_ts_count(0)}),
            "");
}

// ---------------------------------------------------------------------------
// Providers

struct ProviderEdit {
  int op;
  std::uint32_t index;
  std::string name;
  std::vector<std::string> names_after;
};

// A set overwrites one name, cut at 16 bytes. An insert moves the providers from the index on one
// row down. A leading 0x05 byte is kept as written.
const ProviderEdit kProviderEdits[] = {
    {db::OP_SET, 1, "X", {"Alpha", "X", "Gamma"}},
    {db::OP_SET, 2, "ABCDEFGHIJKLMNOPQR", {"Alpha", "Beta", "ABCDEFGHIJKLMNOP"}},
    {db::OP_INSERT, 3, "Delta", {"Alpha", "Beta", "Gamma", "Delta"}},
    {db::OP_INSERT, 1, "\x05Mid", {"Alpha", "\x05Mid", "Beta", "Gamma"}},
    {db::OP_INSERT, 0, "0123456789ABCDEF", {"0123456789ABCDEF", "Alpha", "Beta", "Gamma"}},
};

TEST_P(EditsTest, ProviderEdits) {
  for (const ProviderEdit& c : kProviderEdits) {
    SCOPED_TRACE(c.name);
    load(standard_block(GetParam()));
    ASSERT_EQ(edit(db::TBL_PROVIDER, c.op, c.index, name_row(c.name)), 0);
    // The count grows by one for inserts only.
    ASSERT_EQ(std::size_t{b().provider_count()}, c.names_after.size());
    for (std::size_t i = 0; i < c.names_after.size(); ++i)
      EXPECT_EQ(db::read_name(b().provider(i)), c.names_after[i]) << i;
    EXPECT_EQ(field_bytes(b().provider(c.index), 16), padded(c.name));
    // Program provider indexes stay: the editor adds providers at the end.
    const Areas a = areas();
    // A set may change only its own row; an insert may change every row from the index to the new
    // end.
    const std::size_t last = c.op == db::OP_SET ? c.index + 1 : c.names_after.size();
    EXPECT_EQ(outside({a.providers(c.index, last), a.counter(fixture::Counter::Providers)}), "");
  }
}

// ---------------------------------------------------------------------------
// Favourite lists by program (table TBL_FAV)

struct FavEdit {
  int op;
  // list is the favourite list; program is the program index passed in slot 1.
  std::uint32_t list, program;
  FavList after;
};

// An insert appends a TV program to the TV part and a radio program to the radio part, and leaves
// alone a list that already names the program. A delete removes every entry naming the program in
// both parts, and changes nothing when the list lacks it.
const FavEdit kFavEdits[] = {
    {db::OP_INSERT, 0, 3, {{0, 2, 4, 3}, {5, 7}}},  // behind the TV part
    {db::OP_INSERT, 0, 6, {{0, 2, 4}, {5, 7, 6}}},  // at the end
    {db::OP_INSERT, 0, 2, {{0, 2, 4}, {5, 7}}},     // already there
    {db::OP_INSERT, 0, 7, {{0, 2, 4}, {5, 7}}},
    {db::OP_INSERT, 2, 1, {{1}, {}}},
    {db::OP_INSERT, 2, 6, {{}, {6}}},
    {db::OP_DELETE, 3, 2, {{1}, {6, 6}}},  // both adjacent duplicates
    {db::OP_DELETE, 3, 6, {{2, 2, 1}, {}}},
    {db::OP_DELETE, 1, 7, {{4, 1}, {6}}},  // not in the list
    {db::OP_DELETE, 0, 4, {{0, 2}, {5, 7}}},
    {db::OP_DELETE, 8, 5, {{3}, {6, 7}}},
};

TEST_P(EditsTest, FavouriteEditsByProgram) {
  for (const FavEdit& c : kFavEdits) {
    SCOPED_TRACE(testing::Message() << c.op << " list " << c.list << " program " << c.program);
    load(standard_block(GetParam()));
    // For TBL_FAV the index is the list number.
    ASSERT_EQ(edit(db::TBL_FAV, c.op, c.list, slot1_row(0, c.program)), 0);
    EXPECT_EQ(fav_list(b(), c.list), c.after);
    EXPECT_EQ(outside({areas().fav(c.list)}), "");
  }
}

// A list whose TV part holds a radio program and whose radio part a TV
// program (a paste into a list, or a file from elsewhere, leaves them so): the
// entry's place, not the program's kind, decides which part shrinks, so that
// the list's TV count never exceeds its count and later edits still work.
struct PlacedRemoval {
  FavList before;
  std::uint32_t program;
  FavList after;
};

// Programs 1 and 3 are TV and 6 and 7 radio (TV count 5), so list 5 holds a program of the other
// kind in each part.
const PlacedRemoval kPlacedRemovals[] = {
    {{{6, 1}, {3, 7}}, 6, {{1}, {3, 7}}},  // radio program in the TV part
    {{{6, 1}, {3, 7}}, 3, {{6, 1}, {7}}},  // TV program in the radio part
    {{{6, 1}, {3, 7}}, 1, {{6}, {3, 7}}},
    {{{6, 1}, {3, 7}}, 7, {{6, 1}, {3}}},
    {{{6}, {}}, 6, {{}, {}}},  // the list's only entry
    {{{6, 6}, {6}}, 6, {{}, {}}},
};

TEST_P(EditsTest, FavouriteRemovalByProgramFollowsTheEntrysPlace) {
  for (const PlacedRemoval& c : kPlacedRemovals) {
    SCOPED_TRACE(testing::Message() << "program " << c.program << " from "
                                    << testing::PrintToString(c.before));
    fixture::BlockBuilder builder = standard_block(GetParam());
    builder.set_fav(5, c.before.tv, c.before.radio);
    load(builder);
    ASSERT_EQ(edit(db::TBL_FAV, db::OP_DELETE, 5, slot1_row(0, c.program)), 0);
    EXPECT_EQ(fav_list(b(), 5), c.after);
    EXPECT_EQ(b().fav_tv_count(5), c.after.tv.size());
    EXPECT_EQ(b().fav_count(5), c.after.tv.size() + c.after.radio.size());
    EXPECT_EQ(outside({areas().fav(5)}), "");
    // The block stays editable.
    EXPECT_EQ(edit(db::TBL_FAV, db::OP_INSERT, 5, slot1_row(0, 0)), 0);
  }
}

TEST_P(EditsTest, FavouriteAddTakesAListUpTo199Entries) {
  fixture::BlockBuilder builder = standard_block(GetParam());
  // 197 radio entries of program 7 leave room for two more.
  builder.set_fav(4, {}, Ids(197, 7));
  load(builder);
  EXPECT_EQ(edit(db::TBL_FAV, db::OP_INSERT, 4, slot1_row(0, 0)), 0);
  EXPECT_EQ(edit(db::TBL_FAV, db::OP_INSERT, 4, slot1_row(0, 1)), 0);
  EXPECT_EQ(b().fav_count(4), 199);
  EXPECT_EQ(b().fav_tv_count(4), 2);
  // A 200th entry is refused with -6, and the list keeps 199.
  EXPECT_EQ(edit(db::TBL_FAV, db::OP_INSERT, 4, slot1_row(0, 2)), -6);
  EXPECT_EQ(b().fav_count(4), 199);
  EXPECT_EQ(outside({areas().fav(4)}), "");
}

// ---------------------------------------------------------------------------
// Favourite renumbering after a move (table TBL_SAT)

struct Renumbering {
  const char* what;
  // The operation does not matter: the cases use four operations and 999, and each one renumbers.
  int op;
  std::vector<int> moved;  // source indexes in g_moveList
  // The index at which the moved programs go back, counted within the radio part in a radio view.
  std::uint32_t drop;
  bool radio_view;
  FavList before, after;
};

// The remaining programs keep their order, and the moved ones go back at drop in move-list order.
// Moving 0 and 4 to 0 gives 0, 4, 1, 2, 3, 5..., so old 4 becomes 1 and old 1 becomes 2, turning
// {4,1,0} into {1,2,0}.
const Renumbering kRenumberings[] = {
    // Programs 1 and 2 dropped at 2: the remaining 0 3 4 5 ... become 0 1 (1 2) 4 5.
    {"moved down the table", db::OP_SET, {1, 2}, 2, false, {{1, 3}, {5}}, {{2, 1}, {5}}},
    {"nothing moved", db::OP_DELETE, {}, 3, false, {{0, 2, 4}, {5, 7}}, {{0, 2, 4}, {5, 7}}},
    {"two moved to the top", db::OP_INSERT, {0, 4}, 0, false, {{4, 1, 0}, {5}}, {{1, 2, 0}, {5}}},
    {"one moved behind others", 999, {1}, 3, false, {{1, 3}, {7}}, {{3, 2}, {7}}},
    {"duplicate entries of a moved program", db::OP_SET, {2}, 0, false, {{2, 2, 0}, {}},
     {{0, 0, 1}, {}}},
    // Radio rows 0 and 1 are programs 5 and 6 (TV count 5), dropped at radio row 1.
    {"radio view counts from the TV count", db::OP_FAV_REMOVE, {0, 1}, 1, true, {{2}, {5, 7, 6}},
     {{2}, {6, 5, 7}}},
};

TEST_P(EditsTest, FavouriteRenumberingAfterMove) {
  for (const Renumbering& c : kRenumberings) {
    SCOPED_TRACE(c.what);
    reset_edit_state();
    fixture::BlockBuilder builder = standard_block(GetParam());
    builder.set_fav(5, c.before.tv, c.before.radio);
    load(builder);
    for (int s : c.moved) {
      db::program_info info;
      info.source_index = s;
      g_moveList.push_back(info);
    }
    // In a radio view the move list holds radio rows, and renumbering adds the TV count, 5, to
    // each source.
    if (c.radio_view) g_viewFilter = VF_RADIO | VF_PROGRAMS;
    ASSERT_EQ(edit(db::TBL_SAT, c.op, c.drop, {}), 0);
    EXPECT_EQ(fav_list(b(), 5), c.after);
    std::vector<Span> allowed;
    // Only the used entries may change; the counts stay.
    for (std::size_t k = 0; k < 9; ++k) allowed.push_back(areas().fav_entries(k, b().fav_count(k)));
    EXPECT_EQ(outside(allowed), "");
    // The insert that follows sees the raised source indexes of a radio view.
    for (std::size_t r = 0; r < c.moved.size(); ++r)
      EXPECT_EQ(g_moveList[r].source_index, c.moved[r] + (c.radio_view ? 5 : 0));
  }
}

// The whole move on the table: take-out with the move flag set, renumbering,
// then the moved programs put back at the drop index in list order. Every
// list names the same programs by service id.
TEST_P(EditsTest, MoveKeepsEveryListOnItsPrograms) {
  load(standard_block(GetParam()));
  // List k with each entry replaced by its program's service id.
  auto names = [this](std::size_t k) {
    FavList f = fav_list(b(), k);
    for (auto* part : {&f.tv, &f.radio})
      for (auto& e : *part) e = db::st_program::service_id.get(b().program(e));
    return f;
  };
  std::vector<FavList> before;
  for (std::size_t k = 0; k < 9; ++k) before.push_back(names(k));

  const std::vector<int> moved = {1, 3};  // TV programs 1001 and 1003
  Ids services;
  for (int s : moved) {
    services.push_back(db::st_program::service_id.get(b().program(s)));
    db::program_info info;
    info.source_index = s;
    g_moveList.push_back(info);
  }
  g_moveActive = 1;
  // Programs are taken out from the highest index down, so program 1's index is still valid after
  // program 3 leaves.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_DELETE, *it, {}), 0);
  const std::uint32_t drop = 2;
  // Lists are renumbered for drop 2 before the programs go back, as in the move itself.
  ASSERT_EQ(edit(db::TBL_SAT, db::OP_SET, drop, {}), 0);
  // The moved programs go back as the program-list insert puts them during a
  // move: at drop + r, TV, the lists left alone.
  for (std::size_t r = 0; r < services.size(); ++r) {
    // Opens row drop + r by moving the rows from there up to the count one place up.
    b().open_slot(all_tables_block::table::programs, drop + r, b().program_count());
    db::st_program::service_id.set(b().program(drop + r), services[r]);
    b().set_program_count(static_cast<std::uint16_t>(b().program_count() + 1));
    // Both moved programs are TV, so the TV count rises with the program count.
    b().set_tv_count(static_cast<std::uint16_t>(b().tv_count() + 1));
  }
  g_moveActive = 0;

  // 1001 and 1003 now sit at 2 and 3, behind 1000 and 1002.
  EXPECT_EQ(service_ids(b()), Ids({1000, 1002, 1001, 1003, 1004, 1005, 1006, 1007}));
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(names(k), before[k]) << "list " << k;
}

// ---------------------------------------------------------------------------
// Satellites

struct SatName {
  std::string name;
  std::size_t written;  // bytes of the field the write replaces
};

const SatName kSatNames[] = {
    {"Ab", 3},                     // text and terminator; the rest keeps its bytes
    {"", 1},
    {"0123456789ABCDE", 16},       // 15 characters and the terminator
    {"0123456789ABCDEF", 16},      // no terminator
    {"0123456789ABCDEFGHIJ", 16},  // cut at the field's end
};

TEST_P(EditsTest, SatelliteWrite) {
  for (const SatName& c : kSatNames) {
    SCOPED_TRACE(c.name);
    fixture::BlockBuilder builder = standard_block(GetParam());
    load(builder);
    table_record r;
    // Slots are wider than their fields: 0x12345 keeps its low 16 bits (0x2345), 0x10007 becomes
    // count 7, 0xFFFFFFFF reads back as -1 in diseqc, and 0x1AA keeps 0xAA.
    r.slot = {0x12345, 0xABCD, 0x10007, 5150, 10750, 0xFFFFFFFF, 2, 1, 0x1AA, 0xBB, 'W', 0xCC};
    r.name = c.name;
    ASSERT_EQ(db::set_satellite_record(b(), 1, r), 0);
    const std::uint8_t* s = b().sat(1);
    EXPECT_EQ(db::st_sat::sat_id.get(s), 0x2345);
    EXPECT_EQ(db::st_sat::position.get(s), 0xABCD);
    // The count comes from the row's third slot, so the write replaces it.
    EXPECT_EQ(db::st_sat::ts_count.get(s), 7);
    EXPECT_EQ(db::st_sat::lo_low.get(s), 5150);
    EXPECT_EQ(db::st_sat::lo_high.get(s), 10750);
    EXPECT_EQ(db::st_sat::diseqc.get(s), -1);
    EXPECT_EQ(db::st_sat::tone.get(s), 2);
    EXPECT_EQ(db::st_sat::positioner.get(s), 1);
    EXPECT_EQ(db::st_sat::aux1.get(s), 0xAA);
    EXPECT_EQ(db::st_sat::aux2.get(s), 0xBB);
    EXPECT_EQ(db::st_sat::east_west.get(s), 'W');
    EXPECT_EQ(db::st_sat::aux3.get(s), 0xCC);

    const Areas a = areas();
    const Span name = a.sat_bytes(1, 4, 16);
    // The expected name field: the old bytes, with the first written bytes taken from the text and
    // its terminator.
    Bytes expected(before_.begin() + name.begin, before_.begin() + name.end);
    std::memcpy(expected.data(), c.name.c_str(), c.written);
    EXPECT_EQ(field_bytes(s + 4, 16), expected);
    // The fields before and behind the name, not the name's tail nor the spare bytes.
    EXPECT_EQ(outside({a.sat_bytes(1, 0, 4), a.sat_bytes(1, 4, c.written),
                       a.sat_bytes(1, 0x14, 0x21 - 0x14)}),
              "");
  }
}

TEST_P(EditsTest, SatelliteWriteRefusesPositionsWithoutASatellite) {
  load(standard_block(GetParam()));
  table_record r;
  r.name = "x";
  // Positions 4 to 99 lie behind the four satellites but within the table, giving -3; positions
  // 100 and above give -2.
  EXPECT_EQ(db::set_satellite_record(b(), 4, r), -3);
  EXPECT_EQ(db::set_satellite_record(b(), 99, r), -3);
  EXPECT_EQ(db::set_satellite_record(b(), 100, r), -2);
  EXPECT_EQ(db::set_satellite_record(b(), 0xFFFFFFFF, r), -2);
  EXPECT_EQ(after(), before_);
}

// ---------------------------------------------------------------------------
// References beyond the counts are numbers only: no edit follows them into a
// table, and every edit still completes.

// A damaged reference at the top of the 16-bit range must not wrap round to
// 0 when the rows below it move up: it would then name a real row.
TEST_P(EditsTest, DamagedReferencesNeverWrapOntoRealRows) {
  fixture::BlockBuilder builder = standard_block(GetParam());
  // A radio program and a list-6 entry at 0xFFFF, the top of the 16-bit range.
  builder.add_radio({1008, 0, 0xFFFF, 0, 0, 0, 0, "Dangling"});
  builder.set_fav(6, {}, {0xFFFF, 5});
  load(builder);
  // A program insert at 0 raises program references; 0xFFFF must stay as it is, while entry 5
  // becomes 6.
  ASSERT_EQ(edit(db::TBL_PROGRAM, db::OP_INSERT, 0, program_row(7, 0, 0, "new")), 0);
  // A transponder insert on satellite 1 at 10000 lands at 0 and raises transponder references. The
  // dangling program, now at 9, keeps 0xFFFF.
  ASSERT_EQ(edit(db::TBL_TS, db::OP_INSERT, 9, ts_row({1, 0, 0, 3, 909, 1, 1, 10000, 27500})), 0);
  EXPECT_EQ(b().fav_entry(6, 0), 0xFFFF);
  EXPECT_EQ(b().fav_entry(6, 1), 6);  // the real entry followed its program
  EXPECT_EQ(db::st_program::ts_index.get(b().program(9)), 0xFFFF);
}

TEST_P(EditsTest, DanglingReferencesAreNeverFollowed) {
  fixture::BlockBuilder builder = standard_block(GetParam());
  // The dangling program names provider 0xFFFF and transponder 60000. List 6 and the clipboard
  // name programs 3999, 4000 and 0xFFFE, all beyond the count.
  builder.add_radio({1008, 0xFFFF, 60000, 0, 0, 0, 0, "Dangling"});
  builder.set_fav(6, {3999}, {4000, 0xFFFE});
  load(builder);
  seed_clipboard({3999, 9});

  struct Step {
    int table, op;
    std::uint32_t index;
    table_record rec;
  };
  fixture::Transponder changed = kTs[2];
  changed.frequency = 12600;
  const Step steps[] = {
      {db::TBL_PROGRAM, db::OP_DELETE, 0, {}},
      {db::TBL_PROGRAM, db::OP_INSERT, 0, program_row(7, 0xFFFF, 0xFFFF, "n")},
      {db::TBL_TS, db::OP_DELETE, 4, {}},
      {db::TBL_TS, db::OP_INSERT, 0, ts_row({3, 0, 0, 0, 1, 1, 1, 10650, 27500})},
      {db::TBL_TS, db::OP_SET, 2, ts_row(changed)},
      {db::TBL_FAV, db::OP_INSERT, 6, slot1_row(0, 3)},
      {db::TBL_FAV, db::OP_DELETE, 6, slot1_row(0, 4000)},
      {db::TBL_PROGRAM, db::OP_FAV_REMOVE, 0, slot1_row(6, 1)},
      {db::TBL_SAT, db::OP_SET, 1, {}},
      {db::TBL_PROGRAM, db::OP_DELETE, 8, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.table << "/" << s.op);
    // Each step must return 0 without throwing, despite the dangling references.
    EXPECT_NO_THROW(EXPECT_EQ(edit(s.table, s.op, s.index, s.rec), 0));
  }
  // Nine programs, less two deletes plus one insert, leave eight.
  EXPECT_EQ(b().program_count(), 8);
  // Nothing in front of the counters or behind the used rows was touched.
  const Areas a = areas();
  // Allowed: the program and transponder rows up to the highest counts reached, their counters,
  // the satellite counts and the list areas.
  std::vector<Span> allowed = {a.programs(0, 9),
                               a.transponders(0, 10),
                               a.counter(fixture::Counter::Programs),
                               a.counter(fixture::Counter::Tv),
                               a.counter(fixture::Counter::Transponders)};
  for (std::size_t s = 0; s < 4; ++s) allowed.push_back(a.sat_ts_count(s));
  for (const Span& s : all_favs()) allowed.push_back(s);
  EXPECT_EQ(outside(allowed), "");
}

}  // namespace
