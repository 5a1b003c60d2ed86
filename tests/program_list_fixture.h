#pragma once

// A small scene of tables for the insert and paste tests, the descriptions
// that moves and the clipboard carry for its programs, and a byte comparison
// that tells which parts of a block an operation changed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/block_layout.h"
#include "database/program_info.h"
#include "database/tables_block.h"
#include "tools/block_builder.h"

namespace paste_fixture {

inline constexpr std::uint32_t kVersionA = 0x20011005;
inline constexpr std::uint32_t kVersionB = 0x20011007;
inline constexpr std::uint32_t kVersionC = 0x20011008;
inline constexpr std::uint32_t kVersionD = 0x2001100A;
inline constexpr std::uint32_t kAllVersions[] = {kVersionA, kVersionB, kVersionC, kVersionD};

using Bytes = std::vector<std::uint8_t>;
using FavList = std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>>;  // TV, radio

// What a block is built from, kept so that tests can describe its rows.
struct Tables {
  std::vector<fixture::Sat> sats;
  std::vector<fixture::Transponder> transponders;
  std::vector<std::string> providers;
  std::vector<fixture::Program> tv, radio;
  std::array<FavList, fixture::kFavLists> favs;

  const fixture::Program& program(std::size_t i) const {
    return i < tv.size() ? tv[i] : radio[i - tv.size()];
  }
};

// Satellites 1 "Astra" and 2 "Hot Bird". Transponders 0 (Astra) and 1 (Hot
// Bird) carry the same eight tuning values; 2 and 3 are the same transponder
// twice on Astra. Providers "Alpha", "Beta" and a second "Alpha". Programs 0
// to 5 are TV, 6 and 7 radio. Fav 1 holds TV 0, 4, 5 and radio 6, 7; Fav 2
// radio 7 only; Fav 3 TV 5, 3; Fav 4 TV 0 to 3 and radio 6, 7.
inline Tables standard_tables() {
  Tables t;
  t.sats = {{1, 192, "Astra", 3}, {2, 130, "Hot Bird", 1}};
  t.transponders = {{1, 0, 0, 3, 1001, 1, 1, 11836, 27500},
                    {2, 0, 0, 3, 1001, 1, 1, 11836, 27500},
                    {1, 0, 1, 2, 1002, 1, 1, 12000, 22000},
                    {1, 0, 1, 2, 1002, 1, 1, 12000, 22000}};
  t.providers = {"Alpha", "Beta", "Alpha"};
  t.tv = {{100, 0, 0, 160, 80, 160, 0, "One"},   {101, 1, 1, 161, 81, 161, 1, "Two"},
          {102, 0, 2, 162, 82, 162, 0, "Three"}, {103, 2, 3, 163, 83, 163, 0, "Four"},
          {104, 1, 0, 164, 84, 164, 4, "Five"},  {105, 0, 1, 165, 85, 165, 0, "Six"}};
  t.radio = {{200, 1, 2, 0, 90, 90, 0, "Radio A"}, {201, 0, 0, 0, 91, 91, 0, "Radio B"}};
  t.favs[0] = {{0, 4, 5}, {6, 7}};
  t.favs[1] = {{}, {7}};
  t.favs[2] = {{5, 3}, {}};
  t.favs[3] = {{0, 1, 2, 3}, {6, 7}};
  return t;
}

// The block of the tables over sentinel bytes; tweak may add hostile counts.
inline Bytes build(std::uint32_t version, const Tables& t,
                   const std::function<void(fixture::BlockBuilder&)>& tweak = {}) {
  fixture::BlockBuilder b(version);
  b.sentinels(version ^ 0x5A5A);
  for (const auto& s : t.sats) b.add_sat(s);
  for (const auto& x : t.transponders) b.add_transponder(x);
  for (const auto& p : t.providers) b.add_provider(p);
  for (const auto& p : t.tv) b.add_tv(p);
  for (const auto& p : t.radio) b.add_radio(p);
  for (int k = 0; k < static_cast<int>(fixture::kFavLists); ++k) {
    b.set_fav(k, t.favs[k].first, t.favs[k].second);
  }
  if (tweak) tweak(b);
  return b.block();
}

// An engine block holding the bytes.
struct Image {
  Image(std::uint32_t version, const Bytes& bytes) : block(*db::layout_for_version(version)) {
    std::memcpy(block.data(), bytes.data(), block.size());
  }
  Bytes bytes() const { return Bytes(block.data(), block.data() + block.size()); }
  db::all_tables_block block;
};

inline std::array<char, 16> name16(const std::string& text) {
  std::array<char, 16> a{};
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 16), a.begin());
  return a;
}

// A description as a move or the clipboard carries it: the program's own
// fields and indexes, and copies of its provider, satellite and transponder.
inline db::program_info describe(const Tables& t, const fixture::Program& p, bool tv,
                                 std::int32_t source_index) {
  db::program_info r;
  r.service_id = p.service_id;
  r.provider_index = p.provider_index;
  r.ts_index = p.ts_index;
  r.provider_name = name16(t.providers.at(p.provider_index));
  const fixture::Transponder& x = t.transponders.at(p.ts_index);
  for (const fixture::Sat& s : t.sats) {
    if (s.sat_id != x.sat_id) continue;
    r.sat_id = s.sat_id;
    r.sat_position = s.position;
    r.sat_name = name16(s.name);
    r.sat_ts_count = s.ts_count;
    r.sat_lo_low = s.lo_low;
    r.sat_lo_high = s.lo_high;
    r.sat_east_west = static_cast<std::int8_t>(s.east_west);
    break;
  }
  r.ts_sat_id = x.sat_id;
  r.ts_aux = x.aux;
  r.ts_polarisation = x.polarisation;
  r.ts_fec = x.fec;
  r.ts_tsid = x.tsid;
  r.ts_nid = x.nid;
  r.ts_onid = x.onid;
  r.ts_frequency = x.frequency;
  r.ts_symbol_rate = x.symbol_rate;
  r.video_pid = p.video_pid;
  r.audio_pid = p.audio_pid;
  r.pcr_pid = p.pcr_pid;
  r.flags = p.flags;
  r.name = name16(p.name);
  r.is_tv = tv ? 1 : 0;
  r.source_index = source_index;
  return r;
}

// The description of program i of the tables, naming it as its source.
inline db::program_info describe(const Tables& t, std::size_t i) {
  return describe(t, t.program(i), i < t.tv.size(), static_cast<std::int32_t>(i));
}

// A program that the tables do not hold, on existing rows.
inline db::program_info fresh(const Tables& t, const std::string& name, bool tv,
                              std::uint16_t provider = 1, std::uint16_t ts = 2) {
  const fixture::Program p{900, provider, ts, static_cast<std::uint16_t>(tv ? 300 : 0), 301, 302, 0,
                           name};
  return describe(t, p, tv, -1);
}

// ---------------------------------------------------------------------------
// Which bytes changed

struct Region {
  std::size_t begin, end;
};

// Counters, as offsets from the layout's counters offset.
enum class Count : std::size_t { sats = 0, programs = 2, tv = 4, transponders = 6, providers = 8 };

inline Region counter(std::uint32_t v, Count c) {
  const std::size_t at = fixture::offsets_for(v).counters + static_cast<std::size_t>(c);
  return {at, at + 2};
}
inline Region program_slots(std::uint32_t v, std::size_t from, std::size_t to) {
  const std::size_t base = fixture::offsets_for(v).programs;
  return {base + from * fixture::kProgramSize, base + to * fixture::kProgramSize};
}
inline Region sat_slots(std::uint32_t v, std::size_t from, std::size_t to) {
  const std::size_t base = fixture::offsets_for(v).sats;
  return {base + from * fixture::kSatSize, base + to * fixture::kSatSize};
}
inline Region ts_slots(std::uint32_t v, std::size_t from, std::size_t to) {
  const std::size_t base = fixture::offsets_for(v).transponders;
  return {base + from * fixture::kTsSize, base + to * fixture::kTsSize};
}
inline Region provider_slots(std::uint32_t v, std::size_t from, std::size_t to) {
  const std::size_t base = fixture::offsets_for(v).providers;
  return {base + from * fixture::kProviderSize, base + to * fixture::kProviderSize};
}
inline Region fav_lists(std::uint32_t v) {
  const std::size_t base = fixture::offsets_for(v).favs;
  return {base, base + fixture::kFavLists * fixture::kFavSize};
}

// The first offset at which the images differ outside the regions; -1 when
// they are equal there.
inline long first_change_outside(const Bytes& before, const Bytes& after,
                                 const std::vector<Region>& allowed) {
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const bool inside = std::any_of(allowed.begin(), allowed.end(),
                                    [i](const Region& r) { return i >= r.begin && i < r.end; });
    if (!inside) return static_cast<long>(i);
  }
  return -1;
}

// Entries in use of favourite list k.
inline std::vector<std::uint16_t> entries(const db::all_tables_block& b, std::size_t k) {
  std::vector<std::uint16_t> e;
  for (std::size_t j = 0; j < b.fav_count(k); ++j) e.push_back(b.fav_entry(k, j));
  return e;
}

// Service id of program i, which tells the scene's programs apart.
inline std::uint16_t service_at(const db::all_tables_block& b, std::size_t i) {
  return static_cast<std::uint16_t>(b.program(i)[0] | b.program(i)[1] << 8);
}

}  // namespace paste_fixture
