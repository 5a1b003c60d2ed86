#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/stb_database.h"

// Shared by the fuzz targets: a scratch folder for database files, the checks
// that end the run with abort() when the engine breaks a rule, and a reader
// that turns the fuzzer's bytes into choices.
namespace fuzz {

// Installs a message presenter that shows nothing and answers OK, so that the
// engine's refusal boxes neither print nor wait. Idempotent.
void SilenceMessages();

// A folder of this process's own for the files a target writes (in
// /dev/shm when there is one, so that the saves' flushes cost nothing); it is
// removed when the process ends.
const std::string& ScratchDir();

// Writes the bytes to path, replacing what was there; aborts on failure.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);

// Reports the broken rule and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

// Whether every counter is within its table and every reference below its
// count: the favourite entries and the programs' provider and transponder
// indexes, and the clipboard's source indexes (-1 names no program).
bool ReferencesHold(const db::all_tables_block& b);

// The checks after an operation that succeeded: the counters stay within
// their tables (so that a save is not refused) and references that held
// before still hold.
void CheckAfterSuccess(CStbDatabase& database, bool references_held);

// Saves the database and loads the saved file into a second database object:
// both must succeed.
void CheckSaveLoadsAgain(CStbDatabase& database);

// Counters only, after a refused operation.
void CheckCounters(CStbDatabase& database);

// Whether filling the tree stays cheap: every satellite lists the
// transponders of its id, so a block of zeroed rows gives satellites times
// transponders items, too many to build for every input.
bool TreeIsSmall(const db::all_tables_block& b);

// Every read-only query on a bounded set of rows and views; none may fail
// with anything but a result code.
void QueryEverything(CStbDatabase& database);

// Takes the fuzzer's bytes front to back; once they run out every read gives 0.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::uint8_t u8() { return empty() ? 0 : data_[pos_++]; }
  std::uint16_t u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
  }
  // A value below limit (0 when limit is 0).
  std::uint32_t below(std::uint32_t limit) { return limit == 0 ? 0 : u16() % limit; }
  bool chance(unsigned percent) { return u8() % 100 < percent; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz
