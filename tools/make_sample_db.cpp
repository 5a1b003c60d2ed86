// make_sample_db [--full] OUTPUT.qcf [VERSION_HEX]
// Writes a small, realistic receiver database for trying out the editor; with
// --full a full one (4000 programs, 1500 transponders, 9 x 200 favourites),
// the one the benchmarks and tools/measure_startup.sh use.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "tools/block_builder.h"
#include "tools/sample_database.h"

namespace {

uint32_t parse_version(const std::string& text) {
  size_t used = 0;
  unsigned long v = 0;
  try {
    v = std::stoul(text, &used, 16);
  } catch (const std::exception&) {
    // Both of stoul's exceptions (no digits, out of range) end up in the one invalid_argument
    // below, with its message naming the text.
    used = 0;
  }
  // The whole text must be read as hex, so "12G" stops after 2 of 3 characters and fails. The
  // upper bound matters where unsigned long has 64 bits.
  if (used == 0 || used != text.size() || v > 0xFFFFFFFFul)
    throw std::invalid_argument("not a 32-bit hexadecimal version: " + text);
  return static_cast<uint32_t>(v);
}

}  // namespace

int main(int argc, char** argv) {
  const bool full = argc > 1 && std::string(argv[1]) == "--full";
  // With --full the output path moves from argv[1] to argv[2].
  const int first = full ? 2 : 1;
  // After the optional flag, only the path or the path plus a version is allowed.
  if (argc < first + 1 || argc > first + 2) {
    std::fprintf(stderr, "usage: %s [--full] OUTPUT.qcf [VERSION_HEX]\n", argv[0]);
    return 2;
  }
  try {
    const std::string path = argv[first];
    const uint32_t version = argc == first + 2 ? parse_version(argv[first + 1]) : 0x2001100A;
    // Seed 1 makes every --full run write the same database.
    const fixture::BlockBuilder b = full ? fixture::full_database(version, 1) : fixture::sample_database(version);
    fixture::write_file(path, b.file());
    // The favourite list count printed is fixed by mode, not read from the builder.
    std::printf("%s: version 0x%08X, %zu satellites, %zu transponders, %zu TV + %zu radio "
                "programs, %zu providers, %d favourite lists\n",
                path.c_str(), static_cast<unsigned>(version), b.sat_count(), b.transponder_count(),
                b.tv_count(), b.radio_count(), b.provider_count(), full ? 9 : 3);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_db: %s\n", e.what());
    return 1;
  }
}
