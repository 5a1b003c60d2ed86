/*
 * Builds a fixed sample database in a BlockBuilder from the static tables below, in this order:
 * satellites, transponders, providers, TV programs, radio programs, then three favourite lists.
 * Satellites are numbered from 1 by their place in kSats, and each transponder row names its
 * satellite by that array index, so ids are the index plus one. Every program field is computed
 * from the program's running index, so each call gives the same content. Favourite lists name
 * programs by name, and program_index turns each name into a table position.
 */
#include "tools/sample_database.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixture {
namespace {


// A satellite's onid becomes both the nid and the onid of every transponder that points at it.
struct SatRow {
  const char* name;
  uint16_t position;
  char east_west;
  int8_t diseqc;
  uint8_t positioner;
  uint16_t onid;
};

// A transponder's tsid is 1001 plus its row in kTransponders, so reordering rows renumbers them.
struct TsRow {
  size_t sat;  // index into kSats
  uint16_t frequency;
  uint8_t polarisation;  // 0 H, 1 V
  uint16_t symbol_rate;
  uint8_t fec;
};

const SatRow kSats[] = {
    {"North 19.2E", 192, 'E', 1, 0, 0x0001},   {"Central 13.0E", 130, 'E', 2, 0, 0x013E},
    {"Isle 28.2E", 282, 'E', 3, 0, 0x0002},    {"Mid 23.5E", 235, 'E', 4, 0, 0x0003},
    {"West 5.0W", 50, 'W', 0, 1, 0x0046},
};

// Grouped by satellite, rising frequency within each, as the receiver keeps them.
const TsRow kTransponders[] = {
    {0, 10744, 0, 22000, 5}, {0, 10832, 0, 22000, 5}, {0, 11494, 0, 22000, 5},
    {0, 11836, 0, 27500, 3}, {0, 12188, 0, 27500, 3}, {0, 12603, 0, 22000, 5},
    {1, 10992, 1, 27500, 2}, {1, 11034, 1, 27500, 3}, {1, 11747, 0, 27500, 3},
    {1, 12111, 1, 27500, 3}, {1, 12476, 0, 29900, 2},
    {2, 10773, 0, 23000, 2}, {2, 11222, 0, 27500, 2}, {2, 11426, 0, 27500, 2},
    {2, 11778, 1, 27500, 2}, {2, 12207, 1, 27500, 3},
    {3, 11739, 1, 27500, 3}, {3, 12525, 1, 27500, 3}, {3, 12565, 0, 22000, 7},
    {3, 12604, 0, 27500, 0},
    {4, 11096, 1, 29950, 3}, {4, 11408, 0, 27500, 1}, {4, 11591, 0, 20000, 2},
    {4, 12522, 1, 27500, 7},
};

// One provider per satellite, so every provider has programs.
const char* const kProviders[] = {"Nord Media", "Central Cast", "Isle Broadcast", "Meridian Net",
                                  "Open Air"};

const char* const kTv[] = {
    "Channel Nord",  "Cinema One",    "Cinema Two",   "News 24",      "Sport Plus",
    "Kids Zone",     "Docu World",    "Music Box",    "Travel HD",    "Weather Now",
    "Comedy Max",    "History Gold",  "Nature View",  "Science Hub",  "Auto Motor TV",
    "Cook & Taste",  "Retro TV",      "Shop Live",    "Family One",   "Drama Plus",
    "Arena Sport 1", "Arena Sport 2", "World News",   "Series Plus",  "Classic Film",
    "Quiz Channel",  "Garden TV",     "Art & Culture", "Teen Beat",   "Channel Sud",
};

const char* const kRadio[] = {
    "Radio Alpha", "Radio Beta",   "Radio Gamma", "Classic Wave", "Talk Radio 1",
    "Jazz Wave",   "Country Road", "Oldies 60s",  "Rock Arena",   "Dance Floor",
    "Folk Radio",  "Radio Delta",  "Kids Radio",  "News 24 Radio",
};

// The radio programs' positions in the program table start at this offset, both in program_index
// and in the radio loop of sample_database.
constexpr size_t kTvCount = sizeof kTv / sizeof *kTv;
constexpr size_t kTsTotal = sizeof kTransponders / sizeof *kTransponders;

// Position of a program in the program table (TV first, then radio).
uint16_t program_index(const std::string& name) {
  // Names are matched against the TV list first, and the first match wins.
  for (size_t i = 0; i < kTvCount; ++i)
    if (name == kTv[i]) return static_cast<uint16_t>(i);
  for (size_t i = 0; i < sizeof kRadio / sizeof *kRadio; ++i)
    if (name == kRadio[i]) return static_cast<uint16_t>(kTvCount + i);
  // A favourite that names no program stops the build here instead of storing a wrong position.
  throw std::logic_error("no program named " + name);
}

// Keeps the order given; for example {"News 24", "World News"} gives {3, 22}.
std::vector<uint16_t> indexes(std::initializer_list<const char*> names) {
  std::vector<uint16_t> out;
  for (const char* n : names) out.push_back(program_index(n));
  return out;
}

}  // namespace

BlockBuilder sample_database(uint32_t version) {
  BlockBuilder b(version);
  b.set_head_word(0x0309);

  for (size_t s = 0; s < sizeof kSats / sizeof *kSats; ++s) {
    Sat sat;
    sat.sat_id = static_cast<uint16_t>(s + 1);
    sat.position = kSats[s].position;
    sat.name = kSats[s].name;
    sat.east_west = kSats[s].east_west;
    sat.diseqc = kSats[s].diseqc;
    sat.positioner = kSats[s].positioner;
    // The bool adds 0 or 1, so this counts the rows of satellite s. Satellite 0 gets 6 and
    // satellite 3 gets 4.
    for (const TsRow& t : kTransponders) sat.ts_count += t.sat == s;
    b.add_sat(sat);
  }

  for (size_t i = 0; i < kTsTotal; ++i) {
    const TsRow& row = kTransponders[i];
    Transponder t;
    // Gives the same 1-based id that the satellite loop gave the row's satellite.
    t.sat_id = static_cast<uint8_t>(row.sat + 1);
    t.polarisation = row.polarisation;
    t.fec = row.fec;
    // The first row gets 1001 and the last (row 23) gets 1024.
    t.tsid = static_cast<uint16_t>(1001 + i);
    t.nid = t.onid = kSats[row.sat].onid;
    t.frequency = row.frequency;
    t.symbol_rate = row.symbol_rate;
    b.add_transponder(t);
  }

  // Providers are added in kSats order, so provider k belongs to satellite k, which the program
  // lambda relies on.
  for (const char* name : kProviders) b.add_provider(name);

  // Programs go round the transponders; each gets its satellite's provider.
  auto program = [](size_t i, const char* name, bool tv) {
    Program p;
    p.name = name;
    // The index wraps round the 24 transponders. The radio program "Radio Alpha" has i = 30, so it
    // gets transponder 6, which is on satellite 1 and so gets provider 1.
    p.ts_index = static_cast<uint16_t>(i % kTsTotal);
    p.provider_index = static_cast<uint16_t>(kTransponders[p.ts_index].sat);
    // For example, i = 2 gives 0x2000 + 34 = 0x2022.
    p.service_id = static_cast<uint16_t>(0x2000 + 17 * i);
    p.video_pid = tv ? static_cast<uint16_t>(0x100 + 0x10 * i) : 0;
    // TV program i = 1 gets video 0x110 and audio 0x111. Radio program i = 30 has no video and
    // gets audio 0x801 + 0x1E0 = 0x9E1, which is also its PCR PID.
    p.audio_pid = static_cast<uint16_t>((tv ? 0x101 : 0x801) + 0x10 * i);
    p.pcr_pid = tv ? p.video_pid : p.audio_pid;
    p.flags = tv && i % 4 == 1 ? 0x1 : 0;  // every fourth TV program is scrambled
    return p;
  };
  // TV programs take i = 0 to 29 and radio programs i = 30 to 43, the same positions that
  // program_index returns.
  for (size_t i = 0; i < kTvCount; ++i) b.add_tv(program(i, kTv[i], true));
  for (size_t i = 0; i < sizeof kRadio / sizeof *kRadio; ++i)
    b.add_radio(program(kTvCount + i, kRadio[i], false));

  // Radio favourites are also program-table positions: "News 24 Radio" is radio 13, so it gets 30
  // + 13 = 43.
  b.set_fav(0, indexes({"News 24", "World News", "Sport Plus", "Arena Sport 1", "Arena Sport 2"}),
            indexes({"News 24 Radio", "Talk Radio 1"}));
  b.set_fav(1, indexes({"Cinema One", "Cinema Two", "Classic Film", "Drama Plus", "Series Plus"}),
            {});
  b.set_fav(2, {}, indexes({"Radio Alpha", "Jazz Wave", "Classic Wave", "Rock Arena"}));
  return b;
}

}  // namespace fixture
