#include "platform/serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Clock = Timing::Clock;

bool SpeedFor(std::uint32_t baud, speed_t& speed) {
  switch (baud) {
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    case 230400: speed = B230400; return true;
    default: return false;
  }
}

// Waits for events on fd until the deadline. Returns the events seen, 0 when
// the deadline passed, -1 on a failure other than an interruption.
int WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
    timespec ts;
    ts.tv_sec = static_cast<time_t>(left.count() / 1000000000);
    ts.tv_nsec = static_cast<long>(left.count() % 1000000000);
    pollfd p{fd, events, 0};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r > 0) return p.revents;
    if (r < 0 && errno != EINTR) return -1;
  }
}

// True when bytes are waiting to be read on fd.
bool BytesWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

void SleepUntil(Clock::time_point deadline) {
  while (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

}  // namespace

bool SerialPort::Open(const std::string& path, std::uint32_t baud) {
  Close();
  holder_ = LockHolder{};
  // The lock files come first: opening a serial device already changes its
  // lines (DTR), which a program holding it would feel. Only a device is
  // locked; anything else fails its open below.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && !lock_.Acquire(path, holder_)) {
    errno = EBUSY;
    return false;
  }
  auto fail = [this](int fd, int error) {
    if (fd >= 0) ::close(fd);
    lock_.Release();
    errno = error;
    return false;
  };
  // O_NONBLOCK: the open of a line without carrier never waits for it. The
  // descriptor stays non-blocking; reads and writes wait in poll within
  // their limits, so a line that takes no bytes cannot hold a write past
  // them (and Cancel with it).
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(-1, errno);
  if (!::isatty(fd)) return fail(fd, ENOTTY);
  // TIOCEXCL keeps other users from opening the device at all, but the
  // superuser passes it; the lock also stops another instance of ours.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(fd, EBUSY);
  ::ioctl(fd, TIOCEXCL);
  ::tcflush(fd, TCIOFLUSH);

  termios tio{};
  if (::tcgetattr(fd, &tio) == 0) {
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    tio.c_iflag |= IGNBRK;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    speed_t speed;
    if (SpeedFor(baud, speed)) {
      ::cfsetispeed(&tio, speed);
      ::cfsetospeed(&tio, speed);
    }
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  // Setting the rate may raise DTR and RTS again, so they are dropped last.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIC, &lines);
  fd_ = fd;
  return true;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  // The exclusive mark stays on the device while anyone holds it open.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  lock_.Release();
}

namespace {
std::atomic<std::uint32_t> g_emulatedLineRate{0};
}  // namespace

void SerialPort::SetEmulatedLineRate(std::uint32_t baud) { g_emulatedLineRate.store(baud); }

std::size_t SerialPort::Write(const void* data, std::size_t n) {
  if (fd_ < 0) return 0;
  const Clock::time_point begin = Clock::now();
  const auto* p = static_cast<const std::uint8_t*>(data);
  const Clock::time_point deadline =
      Clock::now() + timing_->Span(kWriteTotalConstantMs + static_cast<std::uint32_t>(n));
  std::size_t written = 0;
  while (written < n) {
    const ssize_t k = ::write(fd_, p + written, n - written);
    if (k > 0) {
      written += static_cast<std::size_t>(k);
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && errno == EAGAIN) {
      const int events = WaitFor(fd_, POLLOUT, deadline);
      if (events > 0 && (events & POLLOUT) != 0 && (events & (POLLHUP | POLLERR)) == 0) continue;
    }
    break;  // time-out, hang-up or failure
  }
  if (written > 0) ::tcdrain(fd_);
  if (const std::uint32_t rate = g_emulatedLineRate.load(); rate != 0 && written > 0)
    SleepUntil(begin + std::chrono::nanoseconds(10'000'000'000LL * static_cast<long long>(written) / rate));
  return written;
}

std::size_t SerialPort::Read(void* data, std::size_t n) {
  if (fd_ < 0 || n == 0) return 0;
  auto* p = static_cast<std::uint8_t*>(data);
  const Clock::time_point start = Clock::now();
  const Clock::time_point total =
      start + timing_->Span(kReadTotalConstantMs + static_cast<std::uint32_t>(n));
  const Clock::duration gap = timing_->Span(kReadGapMs);
  std::size_t got = 0;
  Clock::time_point last{};
  bool silent = false;  // the line hung up or failed: nothing more will come
  while (got < n) {
    const Clock::time_point deadline = got > 0 ? std::min(total, last + gap) : total;
    if (Clock::now() >= deadline) {
      // The gap has run out. Bytes already waiting came while this thread
      // was held up (a busy machine), not after a silent line: they are taken
      // and the gap starts again. The total limit stays.
      if (silent || deadline >= total || !BytesWaiting(fd_)) break;
      const ssize_t k = ::read(fd_, p + got, n - got);
      if (k <= 0) break;
      got += static_cast<std::size_t>(k);
      last = Clock::now();
      continue;
    }
    if (silent) {
      SleepUntil(deadline);
      break;
    }
    const int events = WaitFor(fd_, POLLIN, deadline);
    if (events == 0) continue;
    if (events < 0) {
      silent = true;
      continue;
    }
    if ((events & POLLIN) != 0) {
      const ssize_t k = ::read(fd_, p + got, n - got);
      if (k > 0) {
        got += static_cast<std::size_t>(k);
        last = Clock::now();
        continue;
      }
      if (k < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      silent = true;  // end of file or EIO: the other side has gone
      continue;
    }
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) silent = true;
  }
  return got;
}

void SerialPort::Purge() {
  if (fd_ >= 0) ::tcflush(fd_, TCIOFLUSH);
}

void SerialPort::Drain() {
  if (fd_ >= 0) ::tcdrain(fd_);
}

std::string DeviceGroupName(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  return found->gr_name;
}

}  // namespace platform
