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

// What a file write may do when the file's folder refuses the temporary file
// (or the rename) that an atomic replacement needs.
enum class WhenFolderRefuses {
  kRefuse,        // fail with FileWrite::kFolderRefused; the file stays as it was
  kWriteInPlace,  // write into the existing file itself, as a plain open for writing would
};

enum class FileWrite {
  kReplaced,       // written to a temporary file and renamed over the target
  kWrittenInPlace, // written into the target itself (a folder that refuses, a pipe, a device)
  kFolderRefused,  // the target may be written, but its folder takes no temporary file
  kFailed,         // not written; errno's text tells why
};

// Writes the pieces, in order, as the whole content of path.
//
// A regular file (or a new one) is written to a temporary file in the folder
// of path and renamed over path once every write, the flush to disk and the
// close succeeded; on any failure the temporary file is removed and whatever
// stood at path before is left as it was. The temporary name always fits the
// file system's 255-byte limit, whatever the length of the target's name.
// A path that is a symbolic link is written through to the file it points at.
// An existing file that the process may not write (as an in-place write would
// find it) is refused and left as it was; the new file takes over the earlier
// one's mode, and its owner and group where the process may set them.
//
// Where the folder refuses the temporary file or the rename but the existing
// file may be written, `when_refused` decides: kRefuse gives kFolderRefused,
// kWriteInPlace writes into the file from its start and cuts it to the new
// length (a failure part-way leaves it damaged, as any plain write would).
// A target that is not a regular file (a named pipe, a device) is written
// into with kWriteInPlace and refused (kFailed) with kRefuse; a pipe that no
// process reads from fails at once instead of blocking.
//
// A write beyond the file size limit fails rather than ending the process
// (SIGXFSZ is set to be ignored while at its default). On anything but
// kReplaced and kWrittenInPlace, errno's text is in *error when error is given.
FileWrite WriteFile(const std::string& path, const std::vector<ByteRange>& pieces,
                    WhenFolderRefuses when_refused, std::string* error = nullptr);

// WriteFile with kRefuse: true only when the file was replaced.
bool WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& pieces,
                         std::string* error = nullptr);

// The temporary file's name pattern for a target named name (no folder): the
// name, cut at a character boundary where needed, then ".XXXXXX"; never more
// than 255 bytes.
std::string TemporaryNamePattern(const std::string& name);

}  // namespace platform
