/*
 * Tests how the database fills a tree view, here a MemoryTree: providers, then satellites with
 * their transponders as leaves. It also tests adding the newest provider to a filled tree. Most
 * tests cover the selection test, which tells for each program whether it lies outside the tree
 * item picked by kind, item text and parent text. selection_filter takes that selection as an
 * argument, while program_not_in_selection reads it from g_selKind, g_selItemName and
 * g_selParentName. Those globals outlive a test, so each fixture resets the edit state before and
 * after. The last tests reach the same code through CStbDatabase after loading a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "database/table_queries.h"
#include "database/tree_lists.h"
#include "tests/memory_tree.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace {

using db::all_tables_block;
using db::tree_selection;
using platform::kNoTreeItem;
using testing_support::MemoryTree;

constexpr std::uint32_t kVersion = 0x20011005;  // layout A

// Copies b.size() bytes, the size of the layout for the builder's version. Any bytes beyond that
// are dropped.
all_tables_block block_of(const fixture::BlockBuilder& builder) {
  all_tables_block b(*db::layout_for_version(builder.version()));
  const std::vector<std::uint8_t> bytes = builder.block();
  std::memcpy(b.data(), bytes.data(), b.size());
  return b;
}

// Providers with names that differ only in case, a duplicate, a leading
// character-table byte and a 16-character name; satellites with a 16-character
// name, an id above 255, a duplicate name and none of their own transponders;
// transponders not in frequency order. Everything over sentinel bytes, so a
// read past a name or behind a count shows as garbage.
fixture::BlockBuilder small_database() {
  // Satellite ids are 1, 0x0107, 7, 9, 10, 11 and 12, in that order. A transponder belongs to the
  // satellite whose id equals its first field. For programs, the second field is the provider
  // index and the third the transponder index. Program 0 therefore uses provider 0 "Alpha" and
  // transponder 0 (satellite 1, 10700).
  fixture::BlockBuilder builder(kVersion);
  builder.sentinels(77);
  builder.add_provider("Alpha");             // 0
  builder.add_provider("alpha");             // 1
  builder.add_provider("\x05Kanal");         // 2
  builder.add_provider("0123456789ABCDEF");  // 3
  builder.add_provider("Alpha");             // 4
  builder.add_sat({1, 192, "Astra 19.2E"});
  builder.add_sat({0x0107, 100, "High Id"});
  builder.add_sat({7, 70, "ABCDEFGHIJKLMNOP"});
  builder.add_sat({9, 90, "Twin"});
  builder.add_sat({10, 95, "Twin"});
  builder.add_sat({11, 110, "Lonely"});
  builder.add_sat({12, 120, "Edges"});
  builder.add_transponder({1, 0, 0, 3, 0, 0, 0, 10700, 27500});   // 0
  builder.add_transponder({7, 0, 1, 2, 0, 0, 0, 11000, 27500});   // 1
  builder.add_transponder({1, 0, 1, 5, 0, 0, 0, 11836, 22000});   // 2
  builder.add_transponder({10, 0, 0, 3, 0, 0, 0, 12000, 27500});  // 3
  builder.add_transponder({7, 0, 0, 3, 0, 0, 0, 10950, 27500});   // 4
  builder.add_transponder({1, 0, 1, 3, 0, 0, 0, 10700, 27500});   // 5
  builder.add_transponder({9, 0, 0, 3, 0, 0, 0, 12500, 27500});   // 6
  builder.add_transponder({12, 0, 0, 3, 0, 0, 0, 65535, 27500});  // 7
  builder.add_transponder({12, 0, 0, 3, 0, 0, 0, 9, 27500});      // 8
  // Programs 0 to 6 use providers 0, 1, 2, 3, 4, 0, 3 and transponders 0, 2, 1, 3, 6, 5, 4. The
  // selection strings below are read against these.
  builder.add_tv({1, 0, 0, 0, 0, 0, 0, "P0"});
  builder.add_tv({2, 1, 2, 0, 0, 0, 0, "P1"});
  builder.add_tv({3, 2, 1, 0, 0, 0, 0, "P2"});
  builder.add_tv({4, 3, 3, 0, 0, 0, 0, "P3"});
  builder.add_tv({5, 4, 6, 0, 0, 0, 0, "P4"});
  builder.add_radio({6, 0, 5, 0, 0, 0, 0, "R5"});
  builder.add_radio({7, 3, 4, 0, 0, 0, 0, "R6"});
  // Favourite entries are program indexes: list 0 holds programs 0, 3 and 6, and list 8 holds
  // program 3.
  builder.set_fav(0, {0, 3}, {6});
  builder.set_fav(8, {3}, {});
  return builder;
}

class TreeLists : public ::testing::Test {
 protected:
  // Resets the selection globals so that kinds and names set by one test cannot leak into the
  // next.
  void SetUp() override { reset_edit_state(); }
  void TearDown() override { reset_edit_state(); }

  all_tables_block block_ = block_of(small_database());
};

// ---------------------------------------------------------------------------
// The tree lists

TEST_F(TreeLists, FillShowsProvidersSatellitesAndTransponders) {
  MemoryTree tree;
  const auto favs = tree.AddStandardRoots();
  EXPECT_EQ(db::fill_tree_lists(block_, tree), 0);

  EXPECT_EQ(tree.ChildTexts(tree.Root("Providers")),
            (std::vector<std::string>{"Alpha", "alpha", "\x05Kanal", "0123456789ABCDEF", "Alpha"}));
  const auto sats = tree.Children(tree.Root("Satellites"));
  const struct {
    std::string name;
    std::vector<std::string> children;
  } expected[] = {
      {"Astra 19.2E", {"10700", "11836", "10700"}},  // table order, not frequency order
      {"High Id", {"Empty"}},                       // id above 255 owns nothing
      {"ABCDEFGHIJKLMNOP", {"11000", "10950"}},
      {"Twin", {"12500"}},
      {"Twin", {"12000"}},
      {"Lonely", {"Empty"}},
      {"Edges", {"65535", "9"}},
  };
  ASSERT_EQ(sats.size(), std::size(expected));
  for (std::size_t i = 0; i < sats.size(); ++i) {
    EXPECT_EQ(tree.ItemText(sats[i]), expected[i].name) << i;
    EXPECT_EQ(tree.ChildTexts(sats[i]), expected[i].children) << i;
    for (auto t : tree.Children(sats[i])) EXPECT_EQ(tree.FirstChild(t), kNoTreeItem);
  }
  // The favourite lists are the tree view's own.
  EXPECT_EQ(tree.ChildTexts(favs).size(), 9u);
  // The 12 standard items (see FallbacksBeforeAnyLoad) come first. Then come 5 providers, 7
  // satellites, and 11 satellite children: 3 + 1 + 2 + 1 + 1 + 1 + 2, counting both "Empty" items.
  EXPECT_EQ(tree.ItemCount(), 10u + 2u + 5u + 7u + 11u);
}

TEST_F(TreeLists, FillFindsTheRootsByPlaceAndSkipsMissingOnes) {
  // Providers go below the second root and satellites below the third, whatever their text. A tree
  // with fewer roots just skips the missing lists, and the fill still returns 0.
  const struct {
    std::vector<std::string> roots;
    std::size_t providers_filled_in;  // root position, or 0 for none
    std::size_t satellites_filled_in;
  } cases[] = {
      {{}, 0, 0},
      {{"Favs"}, 0, 0},
      {{"Favs", "Providers"}, 2, 0},
      {{"Satellites", "Favs", "Providers"}, 2, 3},  // by place, not by text
  };
  for (const auto& c : cases) {
    MemoryTree tree;
    std::vector<platform::TreeItem> roots;
    for (const auto& r : c.roots) roots.push_back(tree.AddRoot(r));
    EXPECT_EQ(db::fill_tree_lists(block_, tree), 0);
    for (std::size_t i = 0; i < roots.size(); ++i) {
      std::size_t expected = 0;
      // Positions here count from 1, so i + 1 is compared and 0 never matches.
      if (i + 1 == c.providers_filled_in) expected = 5;
      if (i + 1 == c.satellites_filled_in) expected = 7;
      EXPECT_EQ(tree.ChildTexts(roots[i]).size(), expected) << c.roots.size() << "/" << i;
    }
  }
}

TEST_F(TreeLists, FillOfAFullDatabaseMatchesItsTables) {
  // A full database uses every slot, so all 400 providers, 100 satellites and 1500 transponders
  // lie within their counts and read with 0.
  const all_tables_block b = block_of(fixture::full_database(kVersion, 3).sentinels(9));
  MemoryTree tree;
  tree.AddStandardRoots();
  ASSERT_EQ(db::fill_tree_lists(b, tree), 0);
  const auto providers = tree.ChildTexts(tree.Root("Providers"));
  ASSERT_EQ(providers.size(), 400u);
  db::table_record rec;
  for (std::uint32_t i = 0; i < 400; ++i) {
    ASSERT_EQ(db::get_table_record(b, db::TBL_PROVIDER, i, rec), 0);
    EXPECT_EQ(providers[i], rec.name) << i;
  }
  const auto sats = tree.Children(tree.Root("Satellites"));
  ASSERT_EQ(sats.size(), 100u);
  for (std::uint32_t s = 0; s < 100; ++s) {
    ASSERT_EQ(db::get_table_record(b, db::TBL_SAT, s, rec), 0);
    EXPECT_EQ(tree.ItemText(sats[s]), rec.name);
    std::vector<std::string> frequencies;
    const std::uint32_t id = rec.slot[db::sat_slot::sat_id];
    // Scans the whole transponder table in index order. This gives the frequencies the tree should
    // show, in table order.
    for (std::uint32_t t = 0; t < 1500; ++t) {
      db::table_record ts;
      ASSERT_EQ(db::get_table_record(b, db::TBL_TS, t, ts), 0);
      if (ts.slot[db::ts_slot::sat_id] == id)
        frequencies.push_back(std::to_string(ts.slot[db::ts_slot::frequency]));
    }
    // The expected 15 per satellite follows from the full database's layout.
    ASSERT_EQ(frequencies.size(), 15u);
    EXPECT_EQ(tree.ChildTexts(sats[s]), frequencies) << s;
  }
}

// The newest provider is the last in the table. Its name is appended unless the last shown child
// already has exactly that text, with case, the leading byte and all 16 characters counting. With
// {"Alpha", "Beta"} shown as {"Beta", "Alpha"}, the last child "Alpha" differs from "Beta", so
// "Beta" is appended. An empty table adds nothing, even below a stale child.
TEST(TreeAddLastProvider, AppendsOnlyANewNewestProvider) {
  using names = std::vector<std::string>;
  const struct {
    names providers;
    names shown;  // children of "Providers" before
    names after;
  } cases[] = {
      {{}, {}, {}},
      {{}, {"Stale"}, {"Stale"}},
      {{"Alpha"}, {}, {"Alpha"}},
      {{"Alpha", "Beta"}, {"Alpha"}, {"Alpha", "Beta"}},
      {{"Alpha", "Beta"}, {"Beta", "Alpha"}, {"Beta", "Alpha", "Beta"}},
      // Only the newest is looked at: "Beta" stays missing.
      {{"Beta", "Alpha"}, {"Alpha"}, {"Alpha"}},
      // The last item shows another provider of the same name: nothing to add.
      {{"Alpha", "Gamma", "Alpha"}, {"Alpha"}, {"Alpha"}},
      {{"alpha", "Alpha"}, {"alpha"}, {"alpha", "Alpha"}},
      {{"Alpha", "0123456789ABCDEF"}, {"Alpha"}, {"Alpha", "0123456789ABCDEF"}},
      {{"Alpha", "0123456789ABCDEF"}, {"0123456789ABCDEF"}, {"0123456789ABCDEF"}},
      {{"Kanal", "\x05Kanal"}, {"Kanal"}, {"Kanal", "\x05Kanal"}},
  };
  for (const auto& c : cases) {
    fixture::BlockBuilder builder(kVersion);
    builder.sentinels(5);
    for (const auto& p : c.providers) builder.add_provider(p);
    const all_tables_block b = block_of(builder);
    MemoryTree tree;
    tree.AddStandardRoots();
    const auto root = tree.Root("Providers");
    for (const auto& s : c.shown) tree.AppendChild(root, s);
    const std::size_t items = tree.ItemCount();
    db::tree_add_last_provider(b, tree);
    EXPECT_EQ(tree.ChildTexts(root), c.after) << c.providers.size() << " " << c.shown.size();
    // The item count grows by exactly the number of appended children, so nothing else is added or
    // removed.
    EXPECT_EQ(tree.ItemCount(), items + c.after.size() - c.shown.size());
  }
}

TEST(TreeAddLastProvider, TreeWithoutAProvidersRootIsLeftAlone) {
  fixture::BlockBuilder builder(kVersion);
  builder.add_provider("Alpha");
  const all_tables_block b = block_of(builder);
  // Zero roots, or one root, give no second root to hold providers, so the tree keeps its size.
  for (std::size_t roots : {0u, 1u}) {
    MemoryTree tree;
    if (roots == 1) tree.AddRoot("Favs");
    db::tree_add_last_provider(b, tree);  // an append below no item would throw
    EXPECT_EQ(tree.ItemCount(), roots);
  }
}

// ---------------------------------------------------------------------------
// The selection test

// The seven programs' expected answers, '1' outside and '0' inside.
struct SelectionCase {
  // Kind bits as in g_selKind.
  std::uint8_t kind;
  std::string item, parent;
  // One character per program, in program order.
  std::string outside;
};

std::string answers(const all_tables_block& b, const tree_selection& sel) {
  const db::selection_filter filter(b, sel);
  std::string out;
  // filter.outside gives 0 or 1 per program. Only indexes below program_count are asked, which is
  // 7 here.
  for (std::uint32_t p = 0; p < b.program_count(); ++p) out += char('0' + filter.outside(p));
  return out;
}

TEST_F(TreeLists, SelectionOfEveryKind) {
  // "High Id" has id 0x0107, whose low byte is 7, yet the transponders with satellite 7 belong
  // only to "ABCDEFGHIJKLMNOP", so it selects nothing. In the mixed-kind cases, SEL_SATELLITE |
  // SEL_PROVIDER looks for a satellite named "Alpha" and finds none. SEL_SATELLITE |
  // SEL_TRANSPONDER ignores the parent "Twin" and gives Astra's answer.
  const SelectionCase cases[] = {
      {SEL_SATELLITE, "Astra 19.2E", "Satellites", "0011101"},
      {SEL_SATELLITE, "ABCDEFGHIJKLMNOP", "Satellites", "1101110"},
      {SEL_SATELLITE, "High Id", "Satellites", "1111111"},  // id above 255
      {SEL_SATELLITE, "Twin", "Satellites", "1111011"},     // the first of the two
      {SEL_SATELLITE, "twin", "Satellites", "1111111"},
      {SEL_SATELLITE, "Lonely", "Satellites", "1111111"},
      {SEL_SATELLITE, "Nowhere", "Satellites", "1111111"},
      {SEL_TRANSPONDER, "10700", "Astra 19.2E", "0111101"},
      {SEL_TRANSPONDER, "11836MHz", "Astra 19.2E", "1011111"},  // leading number only
      {SEL_TRANSPONDER, " 11836", "Astra 19.2E", "1011111"},
      {SEL_TRANSPONDER, "10950", "ABCDEFGHIJKLMNOP", "1111110"},
      {SEL_TRANSPONDER, "12000", "Twin", "1111111"},  // owned by the second "Twin"
      {SEL_TRANSPONDER, "Empty", "Lonely", "1111111"},
      {SEL_TRANSPONDER, "10700", "Nowhere", "1111111"},
      {SEL_PROVIDER, "Alpha", "Providers", "0111001"},  // both providers of the name
      {SEL_PROVIDER, "alpha", "Providers", "1011111"},
      {SEL_PROVIDER, "\x05Kanal", "Providers", "1101111"},
      {SEL_PROVIDER, "Kanal", "Providers", "1111111"},
      {SEL_PROVIDER, "0123456789ABCDEF", "Providers", "1110110"},
      {SEL_PROVIDER, "0123456789ABCDE", "Providers", "1111111"},
      {SEL_FAVS_ROOT, "Favs", "", "0110110"},  // program 3 in two lists counts once
      {SEL_ROOT_OR_LIST, "Alpha", "Providers", "0000000"},
      {0x10, "Alpha", "Providers", "0000000"},  // no kind bit
      // The first kind bit in the order satellite, transponder, provider, favs decides.
      {SEL_SATELLITE | SEL_PROVIDER, "Alpha", "", "1111111"},
      {SEL_TRANSPONDER | SEL_PROVIDER, "Alpha", "Astra 19.2E", "1111111"},
      {SEL_PROVIDER | SEL_FAVS_ROOT, "alpha", "", "1011111"},
      {SEL_SATELLITE | SEL_TRANSPONDER, "Astra 19.2E", "Twin", "0011101"},
  };
  for (const auto& c : cases) {
    const tree_selection sel{c.kind, c.item, c.parent};
    EXPECT_EQ(answers(block_, sel), c.outside) << int(c.kind) << " " << c.item << "/" << c.parent;
    // The engine operation reads the same selection from the tree's globals.
    g_selKind = c.kind;
    g_selItemName = c.item;
    g_selParentName = c.parent;
    for (std::uint32_t p = 0; p < 7; ++p) {
      EXPECT_EQ(db::program_not_in_selection(block_, p), c.outside[p] - '0') << c.item << " " << p;
    }
  }
}

// Slots behind the program count are not programs, even when one holds a copy
// of a program that belongs and a favourite list names it.
TEST_F(TreeLists, IndexesThatNameNoProgramBelongToNoKind) {
  // Slots 7 and 3999 lie past the program count of 7. They get byte copies of program 0, and list
  // 1 is made to name them with a count of 2.
  std::memcpy(block_.program(7), block_.program(0), db::st_program::size);
  std::memcpy(block_.program(3999), block_.program(0), db::st_program::size);
  block_.set_fav_entry(1, 0, 7);
  block_.set_fav_entry(1, 1, 3999);
  block_.set_fav_count(1, 2);
  const tree_selection selections[] = {
      {SEL_PROVIDER, "Alpha", ""},
      {SEL_SATELLITE, "Astra 19.2E", ""},
      {SEL_TRANSPONDER, "10700", "Astra 19.2E"},
      {SEL_FAVS_ROOT, "Favs", ""},
  };
  for (const auto& sel : selections) {
    const db::selection_filter filter(block_, sel);
    ASSERT_EQ(filter.outside(0), 0) << int(sel.kind);
    // Past the count (7, 3999) and past the table (4000 and up), every kind of selection puts the
    // index outside.
    for (std::uint32_t p : {7u, 3999u, 4000u, 0xFFFFu, 0x10000u, 0xFFFFFFFFu})
      EXPECT_EQ(filter.outside(p), 1) << int(sel.kind) << " " << p;
  }
  const db::selection_filter none(block_, {SEL_ROOT_OR_LIST, "Satellites", ""});
  // A root or list selection is 0 for any index, even 0xFFFFFFFF.
  EXPECT_EQ(none.outside(0xFFFFFFFFu), 0);
}

// A program whose provider or transponder index lies behind the table's count
// has none: the stale slot there is not part of the database, even when it
// happens to hold a matching record.
TEST_F(TreeLists, ReferencesBehindTheCountsMatchNothing) {
  // Provider slot 5 and transponder slot 9 lie just past their counts of 5 and 9. They are made to
  // look like provider 0 and transponder 0.
  db::write_name(block_.provider(5), "Alpha");
  std::uint8_t* stale_ts = block_.ts(9);
  db::st_ts::sat_id.set(stale_ts, 1);
  db::st_ts::frequency.set(stale_ts, 10700);
  std::uint8_t* p0 = block_.program(0);
  const struct {
    std::uint16_t provider_index, ts_index;
  } damaged[] = {{5, 9}, {399, 1499}, {400, 1500}, {0xFFFF, 0xFFFF}};
  for (const auto& d : damaged) {
    db::st_program::provider_index.set(p0, d.provider_index);
    db::st_program::ts_index.set(p0, d.ts_index);
    EXPECT_EQ(db::selection_filter(block_, {SEL_PROVIDER, "Alpha", ""}).outside(0), 1);
    EXPECT_EQ(db::selection_filter(block_, {SEL_SATELLITE, "Astra 19.2E", ""}).outside(0), 1);
    EXPECT_EQ(db::selection_filter(block_, {SEL_TRANSPONDER, "10700", "Astra 19.2E"}).outside(0), 1);
  }
}

TEST_F(TreeLists, FavouriteEntriesThatNameNoProgramAreIgnored) {
  fixture::BlockBuilder builder = small_database();
  // List 4 names program 1, then 4000 and 0xFFFF, which lie past the table.
  builder.set_fav(4, {1, 4000, 0xFFFF}, {});
  // A count beyond the list's 200 entries is read as 200.
  builder.override_fav_counts(5, 0, 250);
  const all_tables_block b = block_of(builder);
  const db::selection_filter filter(b, {SEL_FAVS_ROOT, "Favs", ""});
  EXPECT_EQ(filter.outside(1), 0);
  // Program 3 is still inside through list 0, so list 5's oversized count does not stop the lists
  // after it from being read.
  EXPECT_EQ(filter.outside(3), 0);
  EXPECT_EQ(filter.outside(4000), 1);
}

// Over a full database, the filter agrees with the tables read through the
// ordinary queries, for a selection of every kind.
TEST(SelectionFilter, AgreesWithTheTablesOfAFullDatabase) {
  // A full database built from seed 11. The selections are taken from program 100's transponder,
  // that transponder's satellite and provider 123.
  const all_tables_block b = block_of(fixture::full_database(kVersion, 11).sentinels(2));
  // A transponder that a program uses, its satellite, and a provider.
  db::table_record program, ts, sat, provider;
  ASSERT_EQ(db::get_table_record(b, db::TBL_PROGRAM, 100, program), 0);
  ASSERT_EQ(db::get_table_record(b, db::TBL_TS, program.slot[db::program_slot::ts_index], ts), 0);
  std::uint32_t sat_index = 0;
  // The loop stops at the first satellite whose id matches, or when index 100 is refused.
  // sat_index below 100 therefore means a match was found.
  while (db::get_table_record(b, db::TBL_SAT, sat_index, sat) == 0 &&
         sat.slot[db::sat_slot::sat_id] != ts.slot[db::ts_slot::sat_id]) {
    ++sat_index;
  }
  ASSERT_LT(sat_index, 100u);
  ASSERT_EQ(db::get_table_record(b, db::TBL_PROVIDER, 123, provider), 0);
  const std::uint32_t sat_id = sat.slot[db::sat_slot::sat_id];
  const std::uint32_t frequency = ts.slot[db::ts_slot::frequency];

  const struct {
    tree_selection sel;
    // Each predicate recomputes membership through get_table_record alone. Its return codes are
    // ignored because every slot of the full database lies within its count.
    bool (*inside)(const all_tables_block&, std::uint32_t, std::uint32_t, std::uint32_t,
                   const std::string&);
  } cases[] = {
      {{SEL_SATELLITE, sat.name, "Satellites"},
       [](const all_tables_block& b, std::uint32_t p, std::uint32_t id, std::uint32_t,
          const std::string&) {
         db::table_record prog, t;
         db::get_table_record(b, db::TBL_PROGRAM, p, prog);
         db::get_table_record(b, db::TBL_TS, prog.slot[db::program_slot::ts_index], t);
         return t.slot[db::ts_slot::sat_id] == id;
       }},
      {{SEL_TRANSPONDER, std::to_string(frequency), sat.name},
       [](const all_tables_block& b, std::uint32_t p, std::uint32_t id, std::uint32_t f,
          const std::string&) {
         db::table_record prog, t;
         db::get_table_record(b, db::TBL_PROGRAM, p, prog);
         db::get_table_record(b, db::TBL_TS, prog.slot[db::program_slot::ts_index], t);
         return t.slot[db::ts_slot::sat_id] == id && t.slot[db::ts_slot::frequency] == f;
       }},
      {{SEL_PROVIDER, provider.name, "Providers"},
       [](const all_tables_block& b, std::uint32_t p, std::uint32_t, std::uint32_t,
          const std::string& name) {
         db::table_record prog, pr;
         db::get_table_record(b, db::TBL_PROGRAM, p, prog);
         db::get_table_record(b, db::TBL_PROVIDER, prog.slot[db::program_slot::provider_index], pr);
         return pr.name == name;
       }},
      {{SEL_FAVS_ROOT, "Favs", ""},
       [](const all_tables_block& b, std::uint32_t p, std::uint32_t, std::uint32_t,
          const std::string&) {
         std::uint32_t mask = 0;
         db::get_program_fav_mask(b, p, mask);
         return mask != 0;
       }},
  };
  for (const auto& c : cases) {
    const db::selection_filter filter(b, c.sel);
    g_selKind = c.sel.kind;
    g_selItemName = c.sel.item;
    g_selParentName = c.sel.parent;
    std::size_t inside = 0;
    for (std::uint32_t p = 0; p < 4000; ++p) {
      // Programs 0 to 3999 cover the whole program table.
      const bool expected = c.inside(b, p, sat_id, frequency, provider.name);
      ASSERT_EQ(filter.outside(p), expected ? 0 : 1) << int(c.sel.kind) << " " << p;
      ASSERT_EQ(db::program_not_in_selection(b, p), expected ? 0 : 1) << int(c.sel.kind) << " " << p;
      inside += expected;
    }
    // The selection must split the table for the comparison to mean anything.
    EXPECT_GT(inside, 0u) << int(c.sel.kind);
    EXPECT_LT(inside, 4000u) << int(c.sel.kind);
  }
  // A plain TEST has no TearDown, so the globals set in the loop are reset here.
  reset_edit_state();
}

// ---------------------------------------------------------------------------
// Through the database object

class TreeThroughDatabase : public ::testing::Test {
 protected:
  void SetUp() override { reset_edit_state(); }
  void TearDown() override { reset_edit_state(); }

  // Each call writes the builder's file into a fresh TempDir and loads it into the same database_,
  // which replaces what was loaded before.
  void load(std::uint32_t version) {
    fixture::BlockBuilder builder(version);
    builder.add_provider("Alpha");
    builder.add_provider("Beta");
    builder.add_sat({3, 10, "Sat"});
    builder.add_transponder({3, 0, 0, 3, 0, 0, 0, 11000, 27500});
    builder.add_tv({1, 1, 0, 0, 0, 0, 0, "One"});
    // Program 0 uses provider 1 "Beta" and program 1 uses provider 0 "Alpha", so both providers
    // are in use.
    builder.add_tv({2, 0, 0, 0, 0, 0, 0, "Two"});  // a load drops unused providers
    testing_support::TempDir dir;
    testing_support::write_file(dir.file("db.qcf"), builder.file());
    ASSERT_EQ(database_.Load(dir.file("db.qcf")), 0);
  }

  CStbDatabase database_;
};

TEST_F(TreeThroughDatabase, FallbacksBeforeAnyLoad) {
  MemoryTree tree;
  tree.AddStandardRoots();
  // With nothing loaded, the calls with a result return -5 and SelectionFilter gives no value.
  // AddLastProviderToTree leaves only the 12 standard items.
  EXPECT_EQ(database_.FillTree(tree), -5);
  database_.AddLastProviderToTree(tree);
  EXPECT_EQ(tree.ItemCount(), 12u);
  g_selKind = SEL_FAVS_ROOT;
  EXPECT_EQ(database_.IsProgramOutsideSelection(0), -5);
  EXPECT_FALSE(database_.SelectionFilter().has_value());
}

TEST_F(TreeThroughDatabase, ForwardsToTheActiveLayout) {
  // The same tree queries must give the same answers for each of these file versions.
  for (std::uint32_t version : {0x20011006u, 0x20011009u, 0x20011008u, 0x2001100Au}) {
    load(version);
    MemoryTree tree;
    tree.AddStandardRoots();
    EXPECT_EQ(database_.FillTree(tree), 0);
    EXPECT_EQ(tree.ChildTexts(tree.Root("Providers")), (std::vector<std::string>{"Alpha", "Beta"}));
    const auto sats = tree.Children(tree.Root("Satellites"));
    ASSERT_EQ(sats.size(), 1u);
    EXPECT_EQ(tree.ChildTexts(sats[0]), std::vector<std::string>{"11000"});
    database_.AddLastProviderToTree(tree);
    // The newest provider "Beta" is already the last child, so nothing is added.
    EXPECT_EQ(tree.ChildTexts(tree.Root("Providers")).size(), 2u);

    g_selKind = SEL_PROVIDER;
    g_selItemName = "Beta";
    // Program 0's provider is "Beta", so it is inside a "Beta" selection and outside an "Alpha"
    // one.
    EXPECT_EQ(database_.IsProgramOutsideSelection(0), 0);
    g_selItemName = "Alpha";
    EXPECT_EQ(database_.IsProgramOutsideSelection(0), 1);
    // The filter is built from the globals as they stand now, with "Alpha" selected, so program 0
    // is outside.
    const auto filter = database_.SelectionFilter();
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(filter->outside(0), 1);
  }
}

}  // namespace
