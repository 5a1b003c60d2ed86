/*
 * Gives the window logic tests a scratch folder under /tmp that removes itself, a reset of the
 * process-wide objects they touch, and the small fixture database. ScratchDir makes its folder in
 * the constructor and deletes the whole tree in the destructor. Tests call ResetGlobals between
 * cases that must start from start-up state. SmallDatabase builds on AddSmallSatellites, and the
 * file helpers move bytes between builders and files.
 */
#include "tests/ui_logic/logic_test_support.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

#include "database/edit_state.h"
#include "database/editor_config.h"
#include "database/stb_database.h"
#include "ui_logic/ui_state.h"

namespace ui_test {

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the six X's in place, so the template has to be a writable array and not a
  // string literal.
  char tmpl[] = "/tmp/kvx7300edit-ui-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

// Two walks: the first gives every folder mode 0700 so one a test made read-only or unreadable can
// still be emptied, then a depth-first walk removes files before their folders; FTW_PHYS keeps
// both from following symbolic links out of the tree.
ScratchDir::~ScratchDir() {
  // Make read-only folders removable again, then remove depth-first.
  ::nftw(path_.c_str(), [](const char* p, const struct stat*, int type, FTW*) {
    if (type == FTW_D || type == FTW_DNR) ::chmod(p, 0700);
    return 0;
  }, 16, FTW_PHYS);
  ::nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

void ResetGlobals() {
  reset_edit_state();
  reset_ui_state();
  g_config = editor_config{};
  // The global is destroyed and rebuilt in place, so it starts as a freshly constructed, empty
  // object without being assigned.
  g_database.~CStbDatabase();
  new (&g_database) CStbDatabase();
}

void AddSmallSatellites(fixture::BlockBuilder& b) {
  b.add_sat({1, 192, "Astra"});
  b.add_sat({2, 130, "Hot Bird"});
  b.add_sat({3, 50, "Lonely"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_transponder({1, 0, 1, 3, 2, 1, 1, 11836, 27500});
  b.add_transponder({2, 0, 2, 0, 3, 2, 2, 10992, 27500});
}

fixture::BlockBuilder SmallDatabase() {
  fixture::BlockBuilder b(0x2001100A);
  AddSmallSatellites(b);
  b.add_provider("Nord");
  b.add_provider("\x05Kanal");
  b.add_provider("Sued");
  b.add_tv({101, 0, 0, 0, 0, 0, 0, "Channel One"});
  b.add_tv({102, 1, 1, 0, 0, 0, 0x7, "\x05Zwei"});
  b.add_tv({103, 2, 2, 0, 0, 0, 0, "Drei"});
  b.add_radio({104, 0, 0, 0, 0, 0, 0x7, "Radio A"});
  b.add_radio({105, 2, 2, 0, 0, 0, 0, "Radio B"});
  b.set_fav(0, {0, 2}, {4});
  b.set_fav(1, {1}, {});
  b.set_fav(8, {2}, {3});
  return b;
}

std::string WriteDatabase(const std::string& path, const fixture::BlockBuilder& builder) {
  fixture::write_file(path, builder.file());
  return path;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives the same empty vector as an empty file.
  if (!in) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string& path) {
  // Any failing stat, not only a missing file, counts as absent.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace ui_test
