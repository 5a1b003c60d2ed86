// write_association DATA_DIR EXECUTABLE
// Writes the files that associate database files (*.qcf) with the editor at
// EXECUTABLE into DATA_DIR (a share/ folder): the MIME type, the icons and the
// desktop entry, exactly as the editor writes them for its user at every
// start. The build runs it into a folder of the build tree for the configured
// prefix, and the install runs it there again for the prefix it installs to,
// then installs the desktop entry and the MIME type from there, so that the
// installed files and the per-user ones never differ but in the program they
// name. A file that already holds its content is left alone; one that holds
// other content is replaced, also when another user made it (a root install
// into a build tree that the builder owns). Every failure is reported and ends
// the program with status 1.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_association.h"

namespace {

bool HoldsContent(const std::string& path, const std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text == content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[1][0] == '\0' || argv[2][0] != '/') {
    std::fprintf(stderr, "usage: write_association DATA_DIR /ABSOLUTE/PATH/OF/THE/EDITOR\n");
    return 2;
  }
  for (const platform::AssociationFile& file : platform::AssociationFiles(argv[1], argv[2])) {
    if (HoldsContent(file.path, file.content)) continue;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(), error);
    if (error) {
      std::fprintf(stderr, "write_association: %s: %s\n", file.path.c_str(), error.message().c_str());
      return 1;
    }
    // A file the process may not write is refused by the atomic write; the
    // folder's owner may still replace it, so it goes first.
    std::filesystem::remove(file.path, error);
    if (error) {
      std::fprintf(stderr, "write_association: %s: %s\n", file.path.c_str(), error.message().c_str());
      return 1;
    }
    const platform::ByteRange bytes{reinterpret_cast<const std::uint8_t*>(file.content.data()),
                                    file.content.size()};
    std::string why;
    if (!platform::WriteFileAtomically(file.path, {bytes}, &why)) {
      std::fprintf(stderr, "write_association: %s: %s\n", file.path.c_str(), why.c_str());
      return 1;
    }
  }
  return 0;
}
