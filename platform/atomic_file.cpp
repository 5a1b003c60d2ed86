#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WritePieces(int fd, const std::vector<ByteRange>& pieces) {
  for (const ByteRange& piece : pieces) {
    if (!WriteAll(fd, piece.data, piece.size)) return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that a save to path really replaces: a symbolic link is followed so
// that the rename replaces the linked file and not the link.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

std::string NameOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder's refusal of a new entry, as opposed to a failure of the disk.
bool FolderRefused(int err) { return err == EACCES || err == EPERM; }

// Writes the pieces into the existing file at target: from its start, then
// cut to the new length, then flushed. A pipe is opened without waiting for
// a reader (none: ENXIO), then written as usual.
bool WriteInPlace(const std::string& target, const std::vector<ByteRange>& pieces, bool regular,
                  int* err) {
  int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK));
  if (fd < 0) {
    *err = errno;
    return false;
  }
  bool ok = true;
  if (!regular) {
    const int flags = ::fcntl(fd, F_GETFL);
    ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  ok = ok && WritePieces(fd, pieces);
  if (ok && regular) {
    off_t length = 0;
    for (const ByteRange& piece : pieces) length += static_cast<off_t>(piece.size);
    ok = ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0;
  }
  *err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    *err = errno;
  }
  return ok;
}

// The mode of a new file: the earlier file's, or what the umask leaves of 0666.
mode_t NewFileMode(const struct stat* earlier) {
  if (earlier != nullptr) return earlier->st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the earlier file's owner and group where the process may:
// an ordinary user cannot give a file away, but may keep a group it belongs
// to. Whatever cannot be set stays the process's own.
void KeepOwnership(int fd, const struct stat& earlier) {
  if (::fchown(fd, earlier.st_uid, earlier.st_gid) == 0) return;
  if (::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0) {
    // Not a member of that group: the new file keeps the process's group.
  }
}

// A write beyond the file size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose
// default ends the process with the temporary file left behind; ignored, the
// write fails with EFBIG and the save fails like any other. Checked at every
// save, so that a disposition set back to the default is caught too; a
// handler of the program's own is left in place.
void IgnoreFileSizeSignal() {
  struct sigaction current;
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

std::string TemporaryNamePattern(const std::string& name) {
  // NAME_MAX on the usual Linux file systems; the suffix takes 7 bytes.
  constexpr std::size_t kNameMax = 255;
  constexpr char kSuffix[] = ".XXXXXX";
  constexpr std::size_t kKeep = kNameMax - (sizeof kSuffix - 1);
  std::string kept = name;
  if (kept.size() > kKeep) {
    std::size_t cut = kKeep;
    // Never split a UTF-8 sequence: back up over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  return kept + kSuffix;
}

FileWrite WriteFile(const std::string& path, const std::vector<ByteRange>& pieces,
                    WhenFolderRefuses when_refused, std::string* error) {
  auto fail = [error](int err, FileWrite result = FileWrite::kFailed) {
    if (error != nullptr) *error = std::strerror(err);
    return result;
  };
  if (path.empty()) return fail(ENOENT);
  IgnoreFileSizeSignal();
  const bool in_place_allowed = when_refused == WhenFolderRefuses::kWriteInPlace;

  const std::string target = ResolveTarget(path);
  // The rename needs only the folder's permission, so it would replace a
  // file that the process may not write. Such a file is refused as an
  // in-place write would refuse it: by the effective ids, so that root may.
  struct stat earlier;
  const bool exists = ::stat(target.c_str(), &earlier) == 0;
  if (exists && S_ISDIR(earlier.st_mode)) return fail(EISDIR);
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);

  int err = 0;
  // A pipe or a device is written into, never replaced by a regular file.
  if (exists && !S_ISREG(earlier.st_mode)) {
    if (!in_place_allowed) return fail(EINVAL);
    if (!WriteInPlace(target, pieces, false, &err)) return fail(err);
    return FileWrite::kWrittenInPlace;
  }

  // The folder refused a new entry for a file that may itself be written.
  auto folder_refused = [&](int why) {
    if (!in_place_allowed) return fail(why, FileWrite::kFolderRefused);
    int in_place_err = 0;
    if (!WriteInPlace(target, pieces, true, &in_place_err)) return fail(in_place_err);
    return FileWrite::kWrittenInPlace;
  };

  const std::string folder = FolderOf(target);
  std::string tmpl = (folder == "/" ? folder : folder + "/") + TemporaryNamePattern(NameOf(target));
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    err = errno;
    if (exists && FolderRefused(err)) return folder_refused(err);
    return fail(err);
  }

  bool ok = WritePieces(fd, pieces);
  // The owner first: a change of owner clears the set-id bits, which the
  // mode then puts back.
  if (ok && exists) KeepOwnership(fd, earlier);
  if (ok && ::fchmod(fd, NewFileMode(exists ? &earlier : nullptr)) != 0) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  bool rename_refused = false;
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
    // A sticky folder lets only a file's owner replace it.
    rename_refused = exists && FolderRefused(err);
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    if (rename_refused) return folder_refused(err);
    return fail(err);
  }

  // Make the rename itself durable; a failure here no longer risks the data.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return FileWrite::kReplaced;
}

bool WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& pieces,
                         std::string* error) {
  return WriteFile(path, pieces, WhenFolderRefuses::kRefuse, error) == FileWrite::kReplaced;
}

}  // namespace platform
