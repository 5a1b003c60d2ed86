// Writes the fuzz targets' seed corpus:
//   make_fuzz_corpus OUT_FOLDER
// OUT_FOLDER/load gets database files, OUT_FOLDER/ops operation sequences.
// The files are built by the fixture builder, never taken from elsewhere.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tools/block_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A database with references the editor must live with: providers and
// transponders beyond their counts, a list whose TV part holds a radio
// program and whose radio part a TV program, repeated entries.
fixture::BlockBuilder hostile_small(std::uint32_t version) {
  fixture::BlockBuilder b(version);
  b.sentinels(version);
  b.add_sat({1, 192, "Astra", 2});
  b.add_sat({3, 130, "Sixteen chars!!!", 1});
  b.add_transponder({1, 0, 0, 3, 1, 1, 1, 11362, 22000});
  b.add_transponder({1, 0, 1, 5, 2, 1, 1, 12188, 27500});
  b.add_transponder({3, 0, 2, 7, 3, 86, 86, 11727, 27500});
  b.add_provider("First");
  b.add_provider("\x15Second");
  b.add_tv({101, 0, 0, 160, 80, 160, 0, "One"});
  b.add_tv({102, 1, 2, 161, 81, 161, 0x25, "Two"});
  b.add_tv({103, 5, 1, 162, 82, 162, 0x1, "No provider"});
  b.add_radio({201, 0, 9, 0, 90, 90, 0, "Dangling ts"});
  b.add_radio({202, 1, 2, 0, 91, 91, 0, "Radio"});
  b.set_fav(0, {3, 0}, {1, 4});
  b.set_fav(1, {2, 2}, {4, 4});
  b.set_fav(8, {}, {7});
  return b;
}

// An operation sequence: the database description the ops target reads
// first, then one operation code after another, each followed by bytes for
// its choices.
Bytes ops_input(std::uint32_t seed, std::uint8_t layout, std::uint8_t hostile, int operations) {
  std::mt19937 rng(seed);
  auto byte = [&rng] { return static_cast<std::uint8_t>(rng()); };
  Bytes in = {layout, 99 /* no sentinels */, 4, 8, 4, 6, 4};
  for (int i = 0; i < 4 * 4; ++i) in.push_back(byte());       // satellites
  for (int i = 0; i < 8 * 6; ++i) in.push_back(byte());       // transponders
  for (int i = 0; i < 4; ++i) in.push_back(byte());           // providers
  for (int i = 0; i < 10 * 8; ++i) in.push_back(byte() % 6);  // programs, mostly sound
  in.push_back(0xFF);                                         // every list
  in.push_back(0x01);
  for (int i = 0; i < 9 * 8; ++i) in.push_back(byte());
  in.push_back(hostile);
  for (int i = 0; i < 8; ++i) in.push_back(byte());
  for (int op = 0; op < operations; ++op) {
    in.push_back(static_cast<std::uint8_t>(op % 24));
    for (int i = 0; i < 10; ++i) in.push_back(byte());
  }
  return in;
}

void write(const std::string& path, const Bytes& bytes) { fixture::write_file(path, bytes); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  for (const std::string& dir : {out, out + "/load", out + "/ops"}) ::mkdir(dir.c_str(), 0755);

  write(out + "/load/hostile_small_a", hostile_small(0x20011005).file());
  write(out + "/load/full_c", fixture::full_database(0x20011008, 7).file());

  write(out + "/ops/every_operation_a", ops_input(1, 0, 0, 36));
  write(out + "/ops/every_operation_b", ops_input(2, 4, 0, 36));
  write(out + "/ops/hostile_counters_c", ops_input(3, 3, 0x1F, 36));
  write(out + "/ops/long_run_d", ops_input(4, 5, 0, 64));
  write(out + "/ops/lists_first_a", ops_input(5, 1, 0x10, 20));
  return 0;
}
