// Checks the fixture builder against the receiver's block format, so that
// engine tests built on it compare the engine with known-good bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/block_builder.h"

namespace {

using fixture::BlockBuilder;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kA = 0x20011005, kB = 0x20011009, kC = 0x20011008;

// Versions 0x20011005 and 0x20011006 share one layout, as do 0x20011007, 0x20011009 and
// 0x2001100A, and 0x20011008 has its own; only the start moves, since every layout keeps the same
// table sizes.
TEST(FixtureLayout, AbsoluteOffsetsOfEveryVersion) {
  struct Row {
    uint32_t version;
    fixture::Offsets off;
  };
  const Row rows[] = {
      {0x20011005, {0x10E4, 0x10F0, 0x1F00, 0x21300, 0x22134, 0x27EF4, 0x297F4}},
      {0x20011006, {0x10E4, 0x10F0, 0x1F00, 0x21300, 0x22134, 0x27EF4, 0x297F4}},
      {0x20011007, {0x78F0, 0x78FC, 0x870C, 0x27B0C, 0x28940, 0x2E700, 0x30000}},
      {0x20011008, {0x30E8, 0x30F4, 0x3F04, 0x23304, 0x24138, 0x29EF8, 0x2B7F8}},
      {0x20011009, {0x78F0, 0x78FC, 0x870C, 0x27B0C, 0x28940, 0x2E700, 0x30000}},
      {0x2001100A, {0x78F0, 0x78FC, 0x870C, 0x27B0C, 0x28940, 0x2E700, 0x30000}},
  };
  for (const Row& r : rows) {
    // The version is printed in hex so a failing row names its version.
    SCOPED_TRACE(testing::Message() << std::hex << r.version);
    const fixture::Offsets o = fixture::offsets_for(r.version);
    EXPECT_EQ(o.counters, r.off.counters);
    EXPECT_EQ(o.sats, r.off.sats);
    EXPECT_EQ(o.programs, r.off.programs);
    EXPECT_EQ(o.favs, r.off.favs);
    EXPECT_EQ(o.transponders, r.off.transponders);
    EXPECT_EQ(o.providers, r.off.providers);
    EXPECT_EQ(o.end, r.off.end);
    // The block is exactly as long as the last table's end, both from block_size_for and from a
    // freshly built block.
    EXPECT_EQ(fixture::block_size_for(r.version), r.off.end);
    EXPECT_EQ(BlockBuilder(r.version).block().size(), r.off.end);
    // Each table is exactly its capacity of records, and the last ends the block.
    EXPECT_EQ(o.sats, o.counters + 12);
    // The satellite table holds 100 records of 36 bytes; for kB, 0x870C - 0x78FC = 0xE10 = 3600.
    EXPECT_EQ(o.programs - o.sats, 100u * 36);
    EXPECT_EQ(o.favs - o.programs, 4000u * 32);
    // There are nine favourite lists of 404 bytes each, and the provider table below is the last
    // one, ending at o.end.
    EXPECT_EQ(o.transponders - o.favs, 9u * 404);
    EXPECT_EQ(o.providers - o.transponders, 1500u * 16);
    EXPECT_EQ(o.end - o.providers, 400u * 16);
  }
  // These are one version below and one above the known range, zero, and kA with its bytes
  // reversed. Each must be refused, both by offsets_for and by the builder.
  for (uint32_t unknown : {0x20011004u, 0x2001100Bu, 0u, 0x05100120u}) {
    EXPECT_THROW(fixture::offsets_for(unknown), std::invalid_argument);
    EXPECT_THROW(BlockBuilder{unknown}, std::invalid_argument);
  }
}

// Every field lands at its offset in little-endian order, and no
// other byte of the sentinel image changes.
TEST(FixtureRecords, FieldsLandAtTheirOffsetsAndNothingElseMoves) {
  BlockBuilder b(kB);
  // Seed 7 fills the image with a repeatable pattern, so any byte the records do not write keeps a
  // value that can be compared with a plain image of the same seed.
  b.sentinels(7);
  fixture::Sat s;
  s.sat_id = 0x0102;
  s.position = 0x00C0;
  s.name = "Abc";
  s.ts_count = 0x0A0B;
  s.lo_low = 0x2616;
  s.lo_high = 0x2968;
  s.diseqc = 6;
  s.tone = 2;
  s.positioner = 1;
  s.aux1 = 0xA1;
  s.aux2 = 0xA2;
  s.east_west = 'W';
  s.aux3 = 0xA3;
  // A default record goes first, so s lands at index 1 and add_sat returns that index.
  b.add_sat(fixture::Sat{});
  EXPECT_EQ(b.add_sat(s), 1u);
  b.add_transponder(fixture::Transponder{});
  EXPECT_EQ(b.add_transponder({0x11, 0x22, 3, 7, 0x4455, 0x6677, 0x8899, 0x2E3C, 0x6B6C}), 1u);
  b.add_tv(fixture::Program{});
  // The name's first byte, 5, is written as given, followed by 'T', 'V' and one terminator.
  EXPECT_EQ(b.add_tv({0x0102, 0x1234, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x8021, "\x05TV"}), 1u);
  // Radio programs share the program table with TV and follow it, so the radio record is index 2
  // after the two TV records; the TV counter stays 2 while the program counter reaches 3.
  EXPECT_EQ(b.add_radio({0xC1C2, 0, 0, 0, 0, 0, 0, "R"}), 2u);
  b.add_provider("Pq");
  // List 1 gets TV entry 1 and radio entry 2. Its count words at +400 become 1 TV and 2 in total,
  // written as {1,0,2,0}.
  b.set_fav(1, {1}, {2});

  // These are the record-1 starts in kB's satellite (36-byte), transponder (16-byte) and program
  // (32-byte) tables.
  const size_t sat1 = 0x78FC + 36, ts1 = 0x28940 + 16, prog1 = 0x870C + 32, prog2 = 0x870C + 64;
  const size_t fav1 = 0x27B0C + 404;
  // A default Sat is not all zero: the expected bytes show it gets LO values 0x2616 and 0x2968 and
  // east_west 'E'.
  std::vector<std::pair<size_t, Bytes>> expected = {
      // counters: sats, programs, TV, transponders, providers
      {0x78F0, {2, 0, 3, 0, 2, 0, 2, 0, 1, 0}},
      // the all-default records at position 0
      {0x78FC, Bytes(5, 0)},  // id, position and the empty name's terminator
      {0x78FC + 0x14, Bytes(2, 0)},
      {0x78FC + 0x16, {0x16, 0x26, 0x68, 0x29, 0, 0, 0, 0, 0, 'E', 0}},
      {0x28940, Bytes(14, 0)},
      {0x870C, Bytes(15, 0)},
      // a name is followed by one zero byte; the rest of its field is left alone
      {sat1, {0x02, 0x01, 0xC0, 0x00, 'A', 'b', 'c', 0}},
      {sat1 + 0x14, {0x0B, 0x0A, 0x16, 0x26, 0x68, 0x29, 6, 2, 1, 0xA1, 0xA2, 'W', 0xA3}},
      {ts1, {0x11, 0x22, 3, 7, 0x55, 0x44, 0x77, 0x66, 0x99, 0x88, 0x3C, 0x2E, 0x6C, 0x6B}},
      {prog1, {0x02, 0x01, 0x34, 0x12, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B, 0x21, 0x80}},
      {prog1 + 0xE, {5, 'T', 'V', 0}},
      {prog2, {0xC2, 0xC1}},
      {prog2 + 2, Bytes(12, 0)},
      {prog2 + 0xE, {'R', 0}},
      {0x2E700, {'P', 'q', 0}},
      {fav1, {1, 0, 2, 0}},
  };
  // Each of the nine lists has its count words at +400; only list 1, set above, is non-zero.
  for (size_t k = 0; k < 9; ++k)  // favourite counts of every list
    expected.push_back({0x27B0C + 404 * k + 400, k == 1 ? Bytes{1, 0, 2, 0} : Bytes(4, 0)});

  const Bytes got = b.block();
  // This image comes from the same seed with no records, so every unwritten byte should match it.
  const Bytes plain = BlockBuilder(kB).sentinels(7).block();
  // named marks each byte covered by an expected field, so everything else can be checked against
  // plain.
  std::vector<bool> named(got.size(), false);
  for (const auto& [off, bytes] : expected) {
    SCOPED_TRACE(testing::Message() << "offset 0x" << std::hex << off);
    EXPECT_EQ(Bytes(got.begin() + off, got.begin() + off + bytes.size()), bytes);
    std::fill(named.begin() + off, named.begin() + off + bytes.size(), true);
  }
  // The checksum word at bytes 8..11 changes with any edit, so it is excluded from the stray
  // count.
  std::fill(named.begin() + 8, named.begin() + 12, true);  // the checksum word
  size_t stray = 0;
  for (size_t i = 0; i < got.size(); ++i) stray += !named[i] && got[i] != plain[i];
  EXPECT_EQ(stray, 0u) << "bytes outside the named fields changed";

  // The sentinel image must really be random-looking and repeatable, or the
  // comparison above would prove nothing.
  EXPECT_LT(std::count(plain.begin(), plain.end(), 0), static_cast<long>(plain.size() / 64));
  EXPECT_NE(plain, BlockBuilder(kB).sentinels(8).block());
  // Calling block() again returns the same bytes, so building the block does not change the
  // builder.
  EXPECT_EQ(got, b.block());
}

// A name of exactly 16 bytes fills its field with no terminator; a 17-byte name is refused.
TEST(FixtureRecords, SixteenByteNamesHaveNoTerminator) {
  BlockBuilder b(kA);
  b.sentinels(3);
  b.add_provider("ABCDEFGHIJKLMNOP");
  b.add_provider("xy");
  b.add_tv({0, 0, 0, 0, 0, 0, 0, "0123456789abcdef"});
  const Bytes got = b.block();
  const Bytes plain = BlockBuilder(kA).sentinels(3).block();
  const auto text = [&](size_t off, size_t n) {
    return std::string(got.begin() + off, got.begin() + off + n);
  };
  // Provider records are 16 bytes back to back, so the full first name runs straight into "xy" and
  // its terminator: 16 + 2 + 1 = 19 bytes.
  EXPECT_EQ(text(0x27EF4, 19), std::string("ABCDEFGHIJKLMNOPxy\0", 19));
  // The program name field starts at +0xE. A 16-byte name ends at +0x1D, leaving +0x1E and +0x1F
  // of the 32-byte record unwritten.
  EXPECT_EQ(text(0x1F00 + 0xE, 16), "0123456789abcdef");
  // The two spare bytes after a full program name keep their sentinel values.
  EXPECT_EQ(got[0x1F00 + 0x1E], plain[0x1F00 + 0x1E]);
  EXPECT_EQ(got[0x1F00 + 0x1F], plain[0x1F00 + 0x1F]);
  EXPECT_THROW(b.add_provider("ABCDEFGHIJKLMNOPQ"), std::invalid_argument);
  EXPECT_THROW(b.add_sat({0, 0, "ABCDEFGHIJKLMNOPQ"}), std::invalid_argument);
}

// The checksum is the complement of the 32-bit wrapping sum of little-endian words from offset 12
// to the end. The cases run on a kA block built with no sentinels; the table assumes every summed
// word in it is zero, so that block sums to 0 and gives 0xFFFFFFFF.
TEST(FixtureChecksum, SumOfWordsFromTwelveOnward) {
  const size_t end = fixture::block_size_for(kA);
  struct Case {
    std::vector<std::pair<size_t, uint8_t>> pokes;
    uint32_t checksum;
  };
  // In the wrap case, word 12 is 0xFFFFFFFF and word 16 is 2. Their sum 0x100000001 wraps to 1,
  // and its complement is 0xFFFFFFFE.
  const Case cases[] = {
      {{}, 0xFFFFFFFF},
      {{{0x1053, 1}}, 0xFEFFFFFF},                  // the edited mark is the top byte of 0x1050
      {{{0, 0xFF}, {7, 0xFF}, {8, 0x12}}, 0xFFFFFFFF},  // leading words and checksum not summed
      {{{12, 1}}, 0xFFFFFFFE},
      {{{13, 1}}, 0xFFFFFEFF},                      // little-endian within the word
      {{{end - 1, 0x80}}, 0x7FFFFFFF},              // the last word counts
      {{{12, 0xFF}, {13, 0xFF}, {14, 0xFF}, {15, 0xFF}, {16, 2}}, 0xFFFFFFFE},  // sum wraps
  };
  const Bytes zero = BlockBuilder(kA).block();
  for (const Case& c : cases) {
    Bytes b = zero;
    for (const auto& [off, v] : c.pokes) b[off] = v;
    EXPECT_EQ(fixture::checksum_of(b), c.checksum) << std::hex << c.checksum;
  }
  // block() renews the checksum word but leaves the edited mark alone.
  EXPECT_EQ(Bytes(zero.begin() + 8, zero.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(zero[0x1053], 0);
  Bytes marked = zero;
  marked[0x1053] = 1;
  fixture::store_checksum(marked);
  // store_checksum writes the word little-endian: 0xFEFFFFFF appears as FF FF FF FE.
  EXPECT_EQ(Bytes(marked.begin() + 8, marked.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_THROW(fixture::checksum_of(Bytes(14)), std::invalid_argument);

  EXPECT_EQ(fixture::byte_sum_of({}), 0);
  EXPECT_EQ(fixture::byte_sum_of({1, 2, 3}), 6);
  // byte_sum_of is a 16-bit wrapping sum. 257 * 255 = 65535 = 0xFFFF, and 258 * 255 = 65790, which
  // wraps to 0x00FE.
  EXPECT_EQ(fixture::byte_sum_of(Bytes(257, 0xFF)), 0xFFFF);
  EXPECT_EQ(fixture::byte_sum_of(Bytes(258, 0xFF)), 0x00FE);  // wraps modulo 65536
}

// The file is a 16-byte big-endian header followed by the block unchanged.
TEST(FixtureFile, BigEndianHeaderThenBlock) {
  BlockBuilder b(kC);
  b.sentinels(11).set_head_word(0x0309).set_aux_word(0xA1B2C3D4);
  b.add_provider("Header");
  const Bytes f = b.file();
  const Bytes block = b.block();
  ASSERT_EQ(f.size(), 16u + 0x2B7F8);
  EXPECT_EQ(Bytes(f.begin() + 16, f.end()), block);

  unsigned sum = 0;
  for (size_t i = 16; i < f.size(); ++i) sum += f[i];
  // The header holds the head word, the block length (0x0002B7F8 for kC), the aux word, the 16-bit
  // byte sum of the block and then the version.
  const Bytes header = {0x03, 0x09, 0x00, 0x02, 0xB7, 0xF8, 0xA1, 0xB2,
                        0xC3, 0xD4, static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum),
                        0x20, 0x01, 0x10, 0x08};
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 16), header);
  EXPECT_EQ(fixture::byte_sum_of(block), static_cast<uint16_t>(sum));

  // These overrides replace the computed length and byte sum, so a header that disagrees with its
  // block can be built.
  b.set_header_length(0x01020304).set_header_byte_sum(0xBEEF);
  const Bytes g = b.file();
  EXPECT_EQ(Bytes(g.begin() + 2, g.begin() + 6), (Bytes{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(Bytes(g.begin() + 10, g.begin() + 12), (Bytes{0xBE, 0xEF}));

  const std::string path = testing::TempDir() + "fixture_test.qcf";
  fixture::write_file(path, f);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), f);
  std::remove(path.c_str());
  // Writing into a folder that does not exist must throw instead of failing quietly.
  EXPECT_THROW(fixture::write_file(path + ".missing/x.qcf", f), std::runtime_error);
}

TEST(FixtureBuilder, HostileCountsAndRefusals) {
  BlockBuilder b(kA);
  b.add_tv({});
  b.add_sat({});
  const fixture::Counter counters[] = {fixture::Counter::Sats, fixture::Counter::Programs,
                                       fixture::Counter::Tv, fixture::Counter::Transponders,
                                       fixture::Counter::Providers};
  // The counters take the given values, 0xF100 to 0xF104, whatever the tables hold, and are
  // written little-endian from the start of the counters area.
  for (size_t i = 0; i < 5; ++i) b.override_counter(counters[i], static_cast<uint16_t>(0xF100 + i));
  // List 8's count words are forced to 201 and 300. set_fav afterwards writes its two entries but
  // leaves the forced counts (0xC9 and 0x012C) in place.
  b.override_fav_counts(8, 201, 300);
  b.set_fav(8, {1, 2}, {});
  const Bytes got = b.block();
  EXPECT_EQ(Bytes(got.begin() + 0x10E4, got.begin() + 0x10EE),
            (Bytes{0x00, 0xF1, 0x01, 0xF1, 0x02, 0xF1, 0x03, 0xF1, 0x04, 0xF1}));
  const size_t fav8 = 0x21300 + 404 * 8;
  EXPECT_EQ(Bytes(got.begin() + fav8, got.begin() + fav8 + 4), (Bytes{1, 0, 2, 0}));
  EXPECT_EQ(Bytes(got.begin() + fav8 + 400, got.begin() + fav8 + 404),
            (Bytes{0xC9, 0x00, 0x2C, 0x01}));
  // Even with forced values, block() still stores a checksum that matches the block.
  EXPECT_EQ(fixture::le32_at(got, 8), fixture::checksum_of(got));

  b.add_radio({});
  // Once a radio program has been added, adding another TV program is a logic_error, because TV
  // records must come first.
  EXPECT_THROW(b.add_tv({}), std::logic_error);
  // Only lists 0 to 8 exist.
  EXPECT_THROW(b.set_fav(9, {}, {}), std::out_of_range);
  EXPECT_THROW(b.set_fav(-1, {}, {}), std::out_of_range);
  // 150 + 51 = 201 entries will not fit in a list of 200 16-bit slots (400 bytes).
  EXPECT_THROW(b.set_fav(0, std::vector<uint16_t>(150), std::vector<uint16_t>(51)),
               std::length_error);
  while (b.sat_count() < 100) b.add_sat({});
  EXPECT_THROW(b.add_sat({}), std::length_error);
}

// The full database keeps every reference and ordering rule the engine relies on.
TEST(FixtureFullDatabase, FullTablesWithConsistentReferences) {
  for (uint32_t version : {kA, 0x2001100Au}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    const Bytes b = fixture::full_database(version, 1).block();
    const fixture::Offsets o = fixture::offsets_for(version);
    const auto u16 = [&](size_t off) { return fixture::le16_at(b, off); };
    const auto name = [&](size_t off) {
      const char* p = reinterpret_cast<const char*>(&b[off]);
      // strnlen caps the scan at 16 because full-length names have no terminator.
      return std::string(p, strnlen(p, 16));
    };
    EXPECT_EQ(fixture::le32_at(b, 8), fixture::checksum_of(b));
    // Every table is full, with 3000 of the 4000 programs being TV.
    ASSERT_EQ(u16(o.counters + 0), 100);
    ASSERT_EQ(u16(o.counters + 2), 4000);
    ASSERT_EQ(u16(o.counters + 4), 3000);
    ASSERT_EQ(u16(o.counters + 6), 1500);
    ASSERT_EQ(u16(o.counters + 8), 400);

    std::set<uint8_t> sat_ids;
    std::set<std::string> sat_names, provider_names;
    for (size_t s = 0; s < 100; ++s) {
      const size_t r = o.sats + 36 * s;
      // A satellite's first byte is its id; a transponder refers to its satellite by the same
      // value in its own first byte.
      sat_ids.insert(b[r]);
      sat_names.insert(name(r + 4));
      size_t own = 0;
      uint16_t last_frequency = 0;
      for (size_t t = 0; t < 1500; ++t) {
        const size_t tr = o.transponders + 16 * t;
        if (b[tr] != b[r]) continue;
        ++own;
        // Within one satellite, transponder frequencies at +0xA never decrease in table order.
        EXPECT_GE(u16(tr + 0xA), last_frequency) << "transponder " << t;
        last_frequency = u16(tr + 0xA);
      }
      // The count at +0x14 of each satellite must equal the number of transponders that refer to
      // it.
      EXPECT_EQ(own, u16(r + 0x14)) << "satellite " << s;
    }
    EXPECT_EQ(sat_ids.size(), 100u);
    EXPECT_EQ(sat_names.size(), 100u);
    for (size_t p = 0; p < 400; ++p) provider_names.insert(name(o.providers + 16 * p));
    EXPECT_EQ(provider_names.size(), 400u);

    std::set<uint16_t> used_providers;
    std::set<size_t> name_lengths;
    size_t selector_names = 0;
    for (size_t i = 0; i < 4000; ++i) {
      const size_t r = o.programs + 32 * i;
      // A program's provider index at +2 and transponder index at +4 must both fall inside their
      // full tables.
      ASSERT_LT(u16(r + 2), 400);
      ASSERT_LT(u16(r + 4), 1500);
      used_providers.insert(u16(r + 2));
      const std::string n = name(r + 0xE);
      name_lengths.insert(n.size());
      // This counts names whose first byte is in 1..31; at least one must occur.
      selector_names += !n.empty() && n[0] >= 1 && n[0] <= 31;
    }
    EXPECT_EQ(used_providers.size(), 400u);
    // Name lengths cover every value from 1 to 16, so both the short and the full-field cases
    // appear.
    EXPECT_EQ(name_lengths, (std::set<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_GT(selector_names, 0u);

    for (size_t k = 0; k < 9; ++k) {
      const size_t r = o.favs + 404 * k;
      const uint16_t tv = u16(r + 400), count = u16(r + 402);
      EXPECT_EQ(count, 200);
      EXPECT_LE(tv, count);
      std::set<uint16_t> seen;
      for (size_t j = 0; j < count; ++j) {
        const uint16_t e = u16(r + 2 * j);
        // Program indices below 3000 are TV. A list's first tv entries must be TV and the rest
        // radio.
        EXPECT_EQ(e < 3000, j < tv) << "list " << k << " entry " << j;  // TV entries first
        EXPECT_LT(e, 4000);
        seen.insert(e);
      }
      EXPECT_EQ(seen.size(), count) << "list " << k;
    }
  }
  // The database depends only on version and seed: the same seed gives the same bytes, and a
  // different seed changes them.
  EXPECT_EQ(fixture::full_database(kB, 5).block(), fixture::full_database(kB, 5).block());
  EXPECT_NE(fixture::full_database(kB, 5).block(), fixture::full_database(kB, 6).block());
}

}  // namespace
