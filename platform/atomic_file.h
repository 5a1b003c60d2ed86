#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One piece of the file's content.
struct ByteRange {
  const std::uint8_t* data;
  std::size_t size;
};

// Writes the pieces, in order, to a new file in the folder of path and renames
// it over path once every write, the flush to disk and the close succeeded.
// On any failure the temporary file is removed and whatever stood at path
// before is left as it was. A path that is a symbolic link is written through
// to the file it points at. An existing file that the process may not write
// (as an in-place write would find it) is refused and left as it was; the new
// file takes over the earlier one's mode, and its owner and group where the
// process may set them. A write beyond the file size limit fails rather than
// ending the process (SIGXFSZ is set to be ignored while at its default).
// Returns false on failure, with errno's text in *error when error is given.
bool WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& pieces,
                         std::string* error = nullptr);

}  // namespace platform
