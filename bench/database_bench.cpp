// Load and save of a full database (4000 programs, 1500 transponders, nine
// favourite lists of 200 entries, 400 providers, 100 satellites).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "database/stb_database.h"
#include "platform/message_box.h"
#include "tools/block_builder.h"

namespace {

constexpr std::uint32_t kVersion = 0x2001100A;

// A full database file in a fresh temporary folder, removed at exit.
class FullDatabaseFile {
 public:
  FullDatabaseFile() {
    char tmpl[] = "/tmp/kvx7300edit-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    fixture::BlockBuilder builder = fixture::full_database(kVersion, 1);
    fixture::write_file(path(), builder.file());
  }
  ~FullDatabaseFile() {
    ::unlink(path().c_str());
    ::unlink(saved().c_str());
    ::rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/full.qcf"; }
  std::string saved() const { return dir_ + "/saved.qcf"; }

 private:
  std::string dir_;
};

const FullDatabaseFile& full_file() {
  static const FullDatabaseFile file;
  return file;
}

void BM_LoadFullDatabase(benchmark::State& state) {
  const std::string path = full_file().path();
  CStbDatabase database;
  for (auto _ : state) {
    if (database.Load(path) != 0) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadFullDatabase)->Unit(benchmark::kMicrosecond);

void BM_SaveFullDatabase(benchmark::State& state) {
  CStbDatabase database;
  if (database.Load(full_file().path()) != 0) {
    state.SkipWithError("load failed");
    return;
  }
  const std::string path = full_file().saved();
  for (auto _ : state) {
    if (database.Save(path) != 0) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveFullDatabase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
