// Fuzz target: a database file as the editor opens it. Every file that loads
// must answer every query, and its save must load again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SilenceMessages();
  reset_edit_state();
  const std::string path = fuzz::ScratchDir() + "/input.qcf";
  fuzz::WriteBytes(path, data, size);

  // A fresh object for every input: a failed load leaves what an earlier
  // input loaded, and each input must behave the same whatever ran before.
  const auto database = std::make_unique<CStbDatabase>();
  const int result = database->Load(path);
  if (result > 0 || result < kLoadDamagedCounters) {
    fuzz::Fail("load gave the unknown result " + std::to_string(result));
  }
  if (result != 0) return 0;
  fuzz::CheckCounters(*database);
  fuzz::QueryEverything(*database);
  fuzz::CheckSaveLoadsAgain(*database);
  return 0;
}
