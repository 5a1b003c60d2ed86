#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<ssize_t (*)(int, const void*, std::size_t)> g_write{nullptr};
std::atomic<int (*)(int)> g_fsync{nullptr};
std::atomic<int (*)(const char*, int, mode_t)> g_open_unnamed{nullptr};

ssize_t CallWrite(int fd, const void* data, std::size_t size) {
  auto* call = g_write.load(std::memory_order_acquire);
  return call != nullptr ? call(fd, data, size) : ::write(fd, data, size);
}

int CallFsync(int fd) {
  auto* call = g_fsync.load(std::memory_order_acquire);
  return call != nullptr ? call(fd) : ::fsync(fd);
}

int CallOpenUnnamed(const char* folder, int flags, mode_t mode) {
  auto* call = g_open_unnamed.load(std::memory_order_acquire);
  return call != nullptr ? call(folder, flags, mode) : ::open(folder, flags, mode);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = CallWrite(fd, data, size);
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

// The path of name in folder (as FolderOf gives it).
std::string InFolder(const std::string& folder, const std::string& name) {
  return (folder == "/" ? folder : folder + "/") + name;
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
// *touched is set once the file is open for writing: from then on a failure
// may leave part of the new content in it.
bool WriteInPlace(const std::string& target, const std::vector<ByteRange>& pieces, bool regular,
                  int* err, bool* touched) {
  int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK));
  if (fd < 0) {
    *err = errno;
    return false;
  }
  *touched = true;
  bool ok = true;
  if (!regular) {
    const int flags = ::fcntl(fd, F_GETFL);
    ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  ok = ok && WritePieces(fd, pieces);
  if (ok && regular) {
    off_t length = 0;
    for (const ByteRange& piece : pieces) length += static_cast<off_t>(piece.size);
    ok = ::ftruncate(fd, length) == 0 && CallFsync(fd) == 0;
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

namespace {

// NAME_MAX on the usual Linux file systems.
constexpr std::size_t kNameMax = 255;
constexpr char kUnfinishedMark[] = ".kvx7300edit-unfinished-";

// The name cut to at most keep bytes, never inside a UTF-8 sequence.
std::string CutName(const std::string& name, std::size_t keep) {
  std::string kept = name;
  if (kept.size() > keep) {
    std::size_t cut = keep;
    // Never split a UTF-8 sequence: back up over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  return kept;
}

}  // namespace

std::string TemporaryNamePattern(const std::string& name) {
  constexpr char kSuffix[] = ".XXXXXX";
  return CutName(name, kNameMax - (sizeof kSuffix - 1)) + kSuffix;
}

std::string UnfinishedNamePattern(const std::string& name) {
  constexpr std::size_t kAround = 1 + (sizeof kUnfinishedMark - 1) + 6;  // ".", the mark, "XXXXXX"
  return "." + CutName(name, kNameMax - kAround) + kUnfinishedMark + "XXXXXX";
}

namespace {

// The file systems that have no unnamed files refuse O_TMPFILE with one of
// these (EISDIR: a kernel that does not know the flag).
bool UnnamedUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// The new file that becomes the target: unnamed until it is whole where the
// file system allows it, else a named temporary file.
struct NewFile {
  int fd = -1;
  bool unnamed = false;
  std::string name;  // the named temporary file's path, or the unnamed one's link once made
};

// An unnamed file is given its name through /proc/self/fd unless the process
// may link it by its descriptor alone; without either it cannot be named, so
// it is not made.
bool CanLinkUnnamed() { return ::access("/proc/self/fd", X_OK) == 0; }

bool OpenNewFile(const std::string& folder, const std::string& pattern, NewFile* file, int* err) {
  if (CanLinkUnnamed()) {
    const int fd = CallOpenUnnamed(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Held until the process closes the file or ends: a name that the
      // file gets is known to be in use while it is held (see
      // RemoveUnfinishedSaves). A file system without locks only loses that.
      ::flock(fd, LOCK_EX | LOCK_NB);
      file->fd = fd;
      file->unnamed = true;
      return true;
    }
    if (!UnnamedUnsupported(errno)) {
      *err = errno;
      return false;
    }
  }
  std::string name = pattern;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  file->fd = fd;
  file->name = name;
  return true;
}

// Gives the unnamed file fd the name path; false with errno (EEXIST when the
// name is taken).
bool LinkUnnamed(int fd, const std::string& path) {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The pattern's trailing "XXXXXX" replaced by random letters and digits.
std::string RandomName(const std::string& pattern) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    static std::atomic<unsigned> counter{0};
    struct timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(::getpid()) << 20) ^ (counter++ * 2654435761u);
    for (unsigned char& r : random) {
      r = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      r ^= static_cast<unsigned char>(mix >> 33);
    }
  }
  std::string name = pattern.substr(0, pattern.size() - 6);
  for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

// Links the unnamed file under a free temporary name from the pattern.
bool LinkUnderTemporaryName(int fd, const std::string& pattern, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = RandomName(pattern);
    if (LinkUnnamed(fd, *name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;  // errno is EEXIST
}

// Makes the new name durable (a failure here no longer risks the data) and
// gives the result of a replacement.
FileWriteResult Published(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  FileWriteResult result;
  result.outcome = FileWrite::kReplaced;
  return result;
}

// Removes what saves of the file named name in folder left when they were
// killed between naming their new file and renaming it over the target: a
// regular file of the unfinished-save name whose lock no process holds.
void RemoveUnfinishedSaves(const std::string& folder, const std::string& name) {
  const std::string pattern = UnfinishedNamePattern(name);
  const std::string prefix = pattern.substr(0, pattern.size() - 6);
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.size() != pattern.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = InFolder(folder, entry);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened, named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace

FileWriteResult WriteFile(const std::string& path, const std::vector<ByteRange>& pieces,
                          WhenFolderRefuses when_refused, std::string* error) {
  auto fail = [error](int err, FileWrite outcome = FileWrite::kFailed, bool touched = false) {
    if (error != nullptr) *error = std::strerror(err);
    FileWriteResult result;
    result.outcome = outcome;
    result.error = err;
    result.target_touched = touched;
    return result;
  };
  auto done = [](FileWrite outcome) {
    FileWriteResult result;
    result.outcome = outcome;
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
  bool touched = false;
  // A pipe or a device is written into, never replaced by a regular file.
  if (exists && !S_ISREG(earlier.st_mode)) {
    if (!in_place_allowed) return fail(EINVAL);
    if (!WriteInPlace(target, pieces, false, &err, &touched)) return fail(err, FileWrite::kFailed, touched);
    return done(FileWrite::kWrittenInPlace);
  }

  // The folder refused a new entry for a file that may itself be written.
  auto folder_refused = [&](int why) {
    if (!in_place_allowed) return fail(why, FileWrite::kFolderRefused);
    int in_place_err = 0;
    bool in_place_touched = false;
    if (!WriteInPlace(target, pieces, true, &in_place_err, &in_place_touched)) {
      return fail(in_place_err, FileWrite::kFailed, in_place_touched);
    }
    return done(FileWrite::kWrittenInPlace);
  };

  const std::string folder = FolderOf(target);
  const std::string pattern = InFolder(folder, TemporaryNamePattern(NameOf(target)));
  RemoveUnfinishedSaves(folder, NameOf(target));
  NewFile file;
  if (!OpenNewFile(folder, pattern, &file, &err)) {
    if (exists && FolderRefused(err)) return folder_refused(err);
    return fail(err);
  }

  bool ok = WritePieces(file.fd, pieces);
  // The owner first: a change of owner clears the set-id bits, which the
  // mode then puts back.
  if (ok && exists) KeepOwnership(file.fd, earlier);
  if (ok && ::fchmod(file.fd, NewFileMode(exists ? &earlier : nullptr)) != 0) ok = false;
  if (ok && CallFsync(file.fd) != 0) ok = false;
  if (!ok) err = errno;

  // The whole unnamed file is named now: a new target gets its own name at
  // once; an existing one is replaced by the rename below, from a temporary
  // name that stands only between these two calls, so nothing else may come
  // between them.
  bool rename_failed = false;
  if (ok && file.unnamed) {
    if (!exists && LinkUnnamed(file.fd, target)) {
      ::close(file.fd);  // flushed already: what the close might report is on disk
      return Published(folder);
    }
    if (!exists && errno != EEXIST) {
      ok = false;
      err = errno;
    } else if (LinkUnderTemporaryName(file.fd, InFolder(folder, UnfinishedNamePattern(NameOf(target))),
                                      &file.name)) {
      // (A target that appeared since is replaced like any existing one.)
      if (::rename(file.name.c_str(), target.c_str()) == 0) {
        ::close(file.fd);
        return Published(folder);
      }
      ok = false;
      err = errno;
      rename_failed = true;
    } else {
      ok = false;
      err = errno;
      file.name.clear();
    }
  }
  if (::close(file.fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(file.name.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
    rename_failed = true;
  }
  if (!ok) {
    if (!file.name.empty()) ::unlink(file.name.c_str());
    // A sticky folder lets only a file's owner replace it.
    if (rename_failed && exists && FolderRefused(err)) return folder_refused(err);
    return fail(err);
  }
  return Published(folder);
}

bool WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& pieces,
                         std::string* error) {
  return WriteFile(path, pieces, WhenFolderRefuses::kRefuse, error).outcome == FileWrite::kReplaced;
}

void SetFileCalls(const FileCalls& calls) {
  g_write.store(calls.write, std::memory_order_release);
  g_fsync.store(calls.fsync, std::memory_order_release);
  g_open_unnamed.store(calls.open_unnamed, std::memory_order_release);
}

void ResetFileCalls() { SetFileCalls(FileCalls{}); }

}  // namespace platform
