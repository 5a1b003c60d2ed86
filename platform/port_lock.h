#pragma once

#include <string>
#include <vector>

// The UUCP lock files by which Linux serial programs (minicom, cu, picocom
// and others) keep a serial device to themselves: "LCK..NAME" in the lock
// folder, NAME the device's file name (ttyUSB0 for /dev/ttyUSB0), holding
// the holder's process id as ten ASCII characters and a newline. Nothing in
// the kernel enforces them; every program checks them before it opens a
// device and holds one of its own while the device is open.
namespace platform {

// The folders looked in: the one the environment variable
// KVX7300EDIT_LOCK_DIR names when it is set (tests), else /run/lock and
// /var/lock, the second only where it is another folder. Folders that do not
// exist are left out.
std::vector<std::string> LockFolders();

// The lock file names of device: its own file name and, where device is a
// link (/dev/serial/by-id/...), the real device's, each once.
std::vector<std::string> LockNames(const std::string& device);

// Who holds a device by a lock file.
struct LockHolder {
  int pid = 0;             // 0 when nobody does
  std::string name;        // the holder's program name (/proc/PID/comm); empty when unknown
  std::string lock_file;   // the lock file that says so
  std::string real_device; // the device the configured name leads to, when it is a link; else empty
};

class PortLock {
 public:
  PortLock() = default;
  ~PortLock() { Release(); }
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // Looks for the locks of device under each of its names in every lock
  // folder. A lock whose process lives (another program, or another port of
  // this one) is a refusal: false, with the holder. A stale one (its process
  // gone, or content that is no process id) is removed. Then takes a lock
  // of every name in every folder that can be written, each created whole
  // and exclusively, so that of two programs taking it at once only one
  // succeeds; a folder that cannot be written is passed over in silence.
  // Held locks are released first.
  bool Acquire(const std::string& device, LockHolder& holder);
  // Removes the lock files taken, those that still hold this process's id.
  void Release();
  // The lock files held.
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::vector<std::string> files_;
};

}  // namespace platform
