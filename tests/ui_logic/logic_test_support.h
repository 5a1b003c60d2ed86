#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/block_builder.h"

// What the window's logic tests and the window tests share: scratch folders,
// the process-wide state reset and the small fixture database.
namespace ui_test {

// A fresh folder under /tmp, removed with everything below it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Puts every process-wide object back to its start-up state: the edit and
// window state, the settings record and an empty database object.
void ResetGlobals();

// The small database of the window tests (layout 0x2001100A):
//   satellites "Astra" (id 1: 10744 H, 11836 V), "Hot Bird" (id 2: 10992 L),
//   "Lonely" (no transponder);
//   providers "Nord", "\x05Kanal", "Sued";
//   TV 0 "Channel One" (Nord, 10744), 1 "\x05Zwei" (Kanal, 11836, locked,
//   SCPC, scrambled), 2 "Drei" (Sued, 10992); radio 3 "Radio A" (Nord,
//   10744, all flags), 4 "Radio B" (Sued, 10992);
//   Fav 1: 0, 2 | 4; Fav 2: 1; Fav 9: 2 | 3; the other lists empty.
fixture::BlockBuilder SmallDatabase();
// The satellites and transponders of the small database alone.
void AddSmallSatellites(fixture::BlockBuilder& builder);
// Writes a database file and returns its path.
std::string WriteDatabase(const std::string& path, const fixture::BlockBuilder& builder);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace ui_test
