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

bool WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& pieces,
                         std::string* error) {
  auto fail = [error](int err) {
    if (error != nullptr) *error = std::strerror(err);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  IgnoreFileSizeSignal();

  const std::string target = ResolveTarget(path);
  // The rename needs only the folder's permission, so it would replace a
  // file that the process may not write. Such a file is refused as an
  // in-place write would refuse it: by the effective ids, so that root may.
  struct stat earlier;
  const bool exists = ::stat(target.c_str(), &earlier) == 0;
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);

  std::string tmpl = target + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(errno);

  bool ok = true;
  for (const ByteRange& piece : pieces) {
    if (!WriteAll(fd, piece.data, piece.size)) {
      ok = false;
      break;
    }
  }
  // The owner first: a change of owner clears the set-id bits, which the
  // mode then puts back.
  if (ok && exists) KeepOwnership(fd, earlier);
  if (ok && ::fchmod(fd, NewFileMode(exists ? &earlier : nullptr)) != 0) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    return fail(err);
  }

  // Make the rename itself durable; a failure here no longer risks the data.
  int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
