#include "platform/port_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

constexpr const char* kLockFolderVariable = "KVX7300EDIT_LOCK_DIR";

// The lock files this process holds, so that a lock with this process's own
// id tells a port still open here from one left by a process of the same id
// long gone. Never destroyed: a port that a static destructor closes at the
// program's exit still releases its lock through it.
struct HeldFiles {
  std::mutex mutex;
  std::set<std::string> files;
};
HeldFiles& Held() {
  static HeldFiles* const held = new HeldFiles;
  return *held;
}

bool HeldHere(const std::string& file) {
  HeldFiles& held = Held();
  std::lock_guard<std::mutex> lock(held.mutex);
  return held.files.count(file) != 0;
}

void NoteHeld(const std::string& file, bool is_held) {
  HeldFiles& held = Held();
  std::lock_guard<std::mutex> lock(held.mutex);
  if (is_held)
    held.files.insert(file);
  else
    held.files.erase(file);
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

// The process id a lock file holds: ten ASCII characters (the digits
// right-aligned behind blanks) and a newline, as the neighbours write it;
// blanks and a newline are taken wherever they stand. 0 when the file holds
// anything else; -1 when there is no file.
long ReadLockPid(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? -1 : 0;
  char text[64];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof text)) return 0;
  long pid = 0;
  bool digits = false, after = false;
  for (ssize_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      after = after || digits;
      continue;
    }
    if (c < '0' || c > '9' || after) return 0;
    digits = true;
    pid = pid * 10 + (c - '0');
    if (pid > INT_MAX) return 0;
  }
  return digits ? pid : 0;
}

bool ProcessLives(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

std::string ProcessName(long pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "re");
  if (f == nullptr) return {};
  char name[64] = {};
  const bool read = std::fgets(name, sizeof name, f) != nullptr;
  std::fclose(f);
  if (!read) return {};
  std::string out(name);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// What a lock file found means for a new open of its device.
enum class Found {
  kStale,     // its process is gone, its content is no process id, or it
              // holds this process's id without this process holding it
  kHeldHere,  // another port of this process holds the device; the open
              // of the device itself tells (it is held exclusively)
  kHeld,      // another program holds the device
};

Found Judge(const std::string& file, long pid) {
  if (!ProcessLives(pid)) return Found::kStale;
  if (pid != static_cast<long>(::getpid())) return Found::kHeld;
  return HeldHere(file) ? Found::kHeldHere : Found::kStale;
}

void FillHolder(LockHolder& holder, const std::string& file, long pid) {
  holder.pid = static_cast<int>(pid);
  holder.name = ProcessName(pid);
  holder.lock_file = file;
}

enum class Take { kTaken, kHeld, kUnwritable };

// Creates file holding this process's id, whole and exclusively: written
// under a name of its own first, then linked into place (a link fails when
// the name exists, whoever else tries at the same moment).
Take TakeLock(const std::string& folder, const std::string& file, long& holder_pid) {
  static std::atomic<unsigned> counter{0};
  const long self = static_cast<long>(::getpid());
  const std::string scratch =
      folder + "/LTMP." + std::to_string(self) + "." + std::to_string(counter.fetch_add(1));
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Take::kUnwritable;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%10ld\n", self);
  // Others read the lock whatever this process's umask.
  const bool written = ::fchmod(fd, 0644) == 0 && ::write(fd, text, static_cast<std::size_t>(n)) == n;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(scratch.c_str());
    return Take::kUnwritable;
  }
  Take result = Take::kUnwritable;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::link(scratch.c_str(), file.c_str()) == 0) {
      result = Take::kTaken;
      break;
    }
    if (errno != EEXIST) break;
    // Taken meanwhile, or left stale since the look before.
    const long pid = ReadLockPid(file);
    const Found found = pid == -1 ? Found::kStale : Judge(file, pid);
    if (found == Found::kHeld) {
      holder_pid = pid;
      result = Take::kHeld;
      break;
    }
    if (found == Found::kHeldHere) break;
    ::unlink(file.c_str());
  }
  ::unlink(scratch.c_str());
  return result;
}

}  // namespace

std::vector<std::string> LockFolders() {
  std::vector<std::string> candidates;
  if (const char* folder = std::getenv(kLockFolderVariable); folder != nullptr && *folder != '\0')
    candidates.push_back(folder);
  else
    candidates = {"/run/lock", "/var/lock"};
  std::vector<std::string> out;
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (const std::string& folder : candidates) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    const std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
    bool again = false;
    for (const auto& s : seen) again = again || s == id;
    if (again) continue;
    seen.push_back(id);
    out.push_back(folder);
  }
  return out;
}

std::vector<std::string> LockNames(const std::string& device) {
  std::vector<std::string> names;
  const std::string own = FileName(device);
  if (!own.empty()) names.push_back(own);
  const std::string real = FileName(RealPath(device));
  if (!real.empty() && real != own) names.push_back(real);
  return names;
}

bool PortLock::Acquire(const std::string& device, LockHolder& holder) {
  Release();
  holder = LockHolder{};
  const std::string real = RealPath(device);
  if (!real.empty() && real != device) holder.real_device = real;
  const std::vector<std::string> folders = LockFolders();
  const std::vector<std::string> names = LockNames(device);
  for (const std::string& folder : folders) {
    for (const std::string& name : names) {
      const std::string file = folder + "/LCK.." + name;
      const long pid = ReadLockPid(file);
      if (pid == -1) continue;
      switch (Judge(file, pid)) {
        case Found::kHeld:
          FillHolder(holder, file, pid);
          return false;
        case Found::kHeldHere:
          break;
        case Found::kStale:
          ::unlink(file.c_str());
          break;
      }
    }
  }
  for (const std::string& folder : folders) {
    for (const std::string& name : names) {
      const std::string file = folder + "/LCK.." + name;
      long pid = 0;
      switch (TakeLock(folder, file, pid)) {
        case Take::kTaken:
          files_.push_back(file);
          NoteHeld(file, true);
          break;
        case Take::kHeld:
          Release();
          FillHolder(holder, file, pid);
          return false;
        case Take::kUnwritable:
          break;
      }
    }
  }
  return true;
}

void PortLock::Release() {
  const long self = static_cast<long>(::getpid());
  for (const std::string& file : files_) {
    // A lock that no longer holds this process's id is another's now.
    if (ReadLockPid(file) == self) ::unlink(file.c_str());
    NoteHeld(file, false);
  }
  files_.clear();
}

}  // namespace platform
