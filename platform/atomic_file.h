#pragma once

#include <sys/types.h>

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
  kFailed,         // not written; `error` tells why
};

// What WriteFile did. It converts to its FileWrite, so a caller that only
// asks which way the write went compares it as before.
struct FileWriteResult {
  FileWrite outcome = FileWrite::kFailed;
  // The errno of the failure (kFailed, kFolderRefused); 0 when written.
  int error = 0;
  // The failure came while writing into the target itself (kWriteInPlace):
  // the target may hold part of the new content. Never set for a replacement,
  // which leaves the target as it was.
  bool target_touched = false;

  operator FileWrite() const { return outcome; }  // NOLINT: converts on purpose
  bool written() const { return outcome == FileWrite::kReplaced || outcome == FileWrite::kWrittenInPlace; }
};

// Writes the pieces, in order, as the whole content of path.
//
// A regular file (or a new one) is written to a new file in the folder of
// path and renamed over path once every write, the flush to disk and the
// close succeeded; whatever stood at path before is left as it was on any
// failure. Where the file system allows it the new file has no name until
// it is whole (O_TMPFILE), so that a process killed part-way leaves nothing
// behind (but for the moment between the file's link and its rename: see
// UnfinishedNamePattern); elsewhere it is a named temporary file, removed on
// every failure.
// The temporary name always fits the file system's 255-byte limit, whatever
// the length of the target's name.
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
FileWriteResult WriteFile(const std::string& path, const std::vector<ByteRange>& pieces,
                          WhenFolderRefuses when_refused, std::string* error = nullptr);

// The calls through which WriteFile writes and flushes a file and opens an
// unnamed one in a folder; a test puts its own in to make the disk fail as a
// full or failing one would, or to refuse unnamed files as some file systems
// do. Null members (and ResetFileCalls) stand for the system's write(2),
// fsync(2) and open(2) with O_TMPFILE.
struct FileCalls {
  ssize_t (*write)(int fd, const void* data, std::size_t size) = nullptr;
  int (*fsync)(int fd) = nullptr;
  int (*open_unnamed)(const char* folder, int flags, mode_t mode) = nullptr;
};
void SetFileCalls(const FileCalls& calls);
void ResetFileCalls();

// WriteFile with kRefuse: true only when the file was replaced.
bool WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& pieces,
                         std::string* error = nullptr);

// The temporary file's name pattern for a target named name (no folder): the
// name, cut at a character boundary where needed, then ".XXXXXX"; never more
// than 255 bytes.
std::string TemporaryNamePattern(const std::string& name);

// The name under which a whole unnamed file stands for the moment between
// its link and its rename over the target named name: "." and the name (cut
// at a character boundary where needed), ".kvx7300edit-unfinished-" and
// "XXXXXX"; never more than 255 bytes. A save killed in that moment leaves
// the new file under this name; the next save into the same folder of a
// file of that name removes it, unless a save still holds it.
std::string UnfinishedNamePattern(const std::string& name);

}  // namespace platform
