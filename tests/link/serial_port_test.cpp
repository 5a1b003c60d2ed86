// The serial port over a pseudo-terminal: line settings, exclusive open,
// purge, and the read time-outs. A wait is checked from below exactly: it
// never ends early, however busy the machine. From above a single wait is
// only guarded against hanging; where the test must tell one way of ending
// from a later one (the count from the gap, the gap from the total), the
// quickest of a few tries must end before the later way could: a busy
// machine delays some tries, but a read that waits for the later end can
// never be quick.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/serial_port.h"
#include "platform/timing.h"
#include "tools/receiver_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A guard against a wait that hangs: far beyond any delay of a busy machine.
constexpr double kHangMs = 5000.0;
// Tries of a wait whose quickest must end before a later way of ending.
constexpr int kTries = 5;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ThreadCpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Puts the terminal into a state far from the receiver's line: cooked,
// 7 bits with even parity and two stop bits, both kinds of flow control.
void Dirty(int fd) {
  termios t{};
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  t.c_iflag |= ICRNL | IXON | IXOFF | INPCK | ISTRIP;
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CLOCAL);
  t.c_cflag |= CS7 | PARENB | CSTOPB | CRTSCTS;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

struct LineCase {
  std::uint32_t baud;
  speed_t speed;
};

TEST(SerialPortTest, SetsTheReceiversLine) {
  const LineCase cases[] = {{115200, B115200}, {57600, B57600}, {12345, B9600}};
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.baud);
    sim::SimulatedReceiver receiver;
    Dirty(receiver.terminal_fd());
    platform::SerialPort port;
    ASSERT_TRUE(port.Open(receiver.device_path(), c.baud));
    termios t{};
    ASSERT_EQ(tcgetattr(port.fd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INPCK | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  }
}

TEST(SerialPortTest, RefusesWhatIsNoTerminal) {
  platform::SerialPort port;
  EXPECT_FALSE(port.Open("/dev/kvx7300edit-no-such-port", 115200));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(port.Open("/dev/null", 115200));
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPortTest, IsHeldExclusivelyUntilClosed) {
  sim::SimulatedReceiver receiver;
  platform::SerialPort first, second;
  ASSERT_TRUE(first.Open(receiver.device_path(), 115200));
  EXPECT_FALSE(second.Open(receiver.device_path(), 115200));
  EXPECT_EQ(errno, EBUSY);
  first.Close();
  EXPECT_TRUE(second.Open(receiver.device_path(), 115200));
}

TEST(SerialPortTest, CarriesBytesBothWaysAndPurgeDropsPendingOnes) {
  sim::SimulatedReceiver receiver;
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(receiver.device_path(), 115200));

  std::vector<std::uint8_t> out(1029);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(port.Write(out.data(), out.size()), out.size());
  EXPECT_EQ(receiver.Receive(out.size(), milliseconds(2000)), out);

  receiver.Send({0x0A, 0x0D, 0x11, 0x13, 0x03});  // line-discipline bytes pass raw
  std::uint8_t in[8] = {};
  ASSERT_EQ(port.Read(in, 5), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(in, in + 5), (std::vector<std::uint8_t>{0x0A, 0x0D, 0x11, 0x13, 0x03}));

  receiver.Send({1, 2, 3});
  std::this_thread::sleep_for(milliseconds(20));
  port.Purge();
  receiver.SendByte(9);
  ASSERT_EQ(port.Read(in, 1), 1u);
  EXPECT_EQ(in[0], 9);
}

struct ReadCase {
  const char* what;
  std::size_t ready;   // bytes waiting when the read starts
  int trickle_ms;      // a byte every trickle_ms throughout the read; 0 none
  std::size_t n;
  double min_ms;       // the read never ends earlier
  double before_ms;    // the quickest try ends before this (0: only the hang guard)
};

// One read of a case. For a trickle, whether its bytes truly never paused
// for a gap (a busy machine may hold the sending thread back that long; the
// read may then end on that gap, and the try says nothing about the total).
struct ReadTry {
  std::size_t got = 0;
  double ms = 0;
  bool gapless = true;
};

ReadTry ReadOnce(const ReadCase& c) {
  sim::SimulatedReceiver receiver;
  platform::SerialPort port;
  ReadTry out;
  if (!port.Open(receiver.device_path(), 115200)) {
    ADD_FAILURE() << "the port does not open";
    return out;
  }
  std::vector<std::uint8_t> ready(c.ready, 0x42);
  receiver.Send(ready);
  std::atomic<bool> stop{false};
  // The trickle notes the time before and after each byte's write: the byte
  // reached the line between them.
  std::vector<std::pair<Clock::time_point, Clock::time_point>> sends;
  if (c.trickle_ms > 0)
    receiver.Start([&stop, &sends, pace = milliseconds(c.trickle_ms)](sim::SimulatedReceiver& r) {
      while (!stop) {
        const Clock::time_point before = Clock::now();
        r.SendByte(0x43);
        sends.emplace_back(before, Clock::now());
        std::this_thread::sleep_for(pace);
      }
    });

  std::vector<std::uint8_t> buffer(c.n);
  const Clock::time_point start = Clock::now();
  out.got = port.Read(buffer.data(), c.n);
  const Clock::time_point end = Clock::now();
  out.ms = std::chrono::duration<double, std::milli>(end - start).count();
  stop = true;
  receiver.Join();
  // Two bytes were at most (the next's end - this one's start) apart.
  const auto gap = milliseconds(platform::SerialPort::kReadGapMs);
  for (std::size_t k = 1; k < sends.size(); ++k)
    if (sends[k].second > start && sends[k - 1].first < end && sends[k].second - sends[k - 1].first >= gap)
      out.gapless = false;
  // Nor a pause from the last byte to the end of the read.
  for (auto it = sends.rbegin(); it != sends.rend(); ++it)
    if (it->first < end) {
      if (end - it->first >= gap) out.gapless = false;
      break;
    }
  return out;
}

TEST(SerialPortTest, ReadsReturnOnCountGapOrTotal) {
  const ReadCase cases[] = {
      {"all N bytes there", 10, 0, 10, 0, 50},           // not the gap
      {"gap after 3 bytes", 3, 0, 100, 50, 150},        // not the total
      // A packet's count puts the total far away: a gap of twice the length
      // asked for would show.
      {"gap after 3 bytes of a packet", 3, 0, 1029, 50, 100},
      {"silence, 1 byte", 0, 0, 1, 51, 0},
      {"silence, a packet", 0, 0, 1029, 1079, 0},
      {"bytes never stop: total", 0, 2, 400, 450, 0},
      // Each byte well inside the gap, but far too slow to fill the count:
      // only the total ends the read (a gap shorter than asked would end it
      // after the first byte).
      {"bytes trickle slowly: total", 0, 30, 400, 450, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    double quickest = kHangMs;
    bool total_seen = c.trickle_ms == 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const ReadTry r = ReadOnce(c);
      if (c.trickle_ms > 0) {
        EXPECT_GT(r.got, 0u);
        EXPECT_LT(r.got, c.n);
        // Bytes that never pause: the total ends the read. A pause of a
        // gap's length lets the gap end it, never earlier.
        EXPECT_GE(r.ms, r.gapless ? c.min_ms : 50.0);
        total_seen = total_seen || r.gapless;
      } else {
        EXPECT_EQ(r.got, std::min(c.n, c.ready));
        EXPECT_GE(r.ms, c.min_ms);
      }
      EXPECT_LE(r.ms, c.min_ms + kHangMs);
      quickest = std::min(quickest, r.ms);
      if (total_seen && (c.before_ms == 0 || quickest < c.before_ms)) break;
    }
    EXPECT_TRUE(total_seen) << "the trickle paused in every try";
    if (c.before_ms > 0) {
      EXPECT_LT(quickest, c.before_ms);
    }
  }
}

// The reading thread held up in a signal handler, from a moment after the
// first bytes until well past the gap, while more bytes come: they are
// waiting when the read looks again, and it takes them instead of ending as
// though the line had gone silent.
// Set by another thread, read in the handler: a lock-free atomic.
std::atomic<int> g_moreSent{0};
static_assert(std::atomic<int>::is_always_lock_free);
void HoldUpReader(int) {
  timespec ms{0, 1000000};
  while (g_moreSent.load() == 0) nanosleep(&ms, nullptr);
  timespec hold{0, 150000000};  // 150 ms, three gaps
  nanosleep(&hold, nullptr);
}

TEST(SerialPortTest, BytesThatCameWhileTheReaderWasHeldUpAreTaken) {
  struct sigaction hold {}, saved {};
  hold.sa_handler = HoldUpReader;
  sigemptyset(&hold.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &hold, &saved), 0);
  g_moreSent.store(0);
  sim::SimulatedReceiver receiver;
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(receiver.device_path(), 115200));
  receiver.Send(std::vector<std::uint8_t>(10, 0x31));
  const pthread_t reader = pthread_self();
  std::thread user([&] {
    std::this_thread::sleep_for(milliseconds(10));
    pthread_kill(reader, SIGUSR1);
    std::this_thread::sleep_for(milliseconds(20));
    receiver.Send(std::vector<std::uint8_t>(10, 0x32));
    g_moreSent.store(1);
  });
  std::vector<std::uint8_t> buffer(100);
  const std::size_t got = port.Read(buffer.data(), buffer.size());
  user.join();
  sigaction(SIGUSR1, &saved, nullptr);
  EXPECT_EQ(got, 20u);
}

TEST(SerialPortTest, ReadTimeOutsFollowTheTimingScale) {
  platform::ScopedTimingScale fast(0.1);
  sim::SimulatedReceiver receiver;
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(receiver.device_path(), 115200));
  std::vector<std::uint8_t> buffer(1029);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(port.Read(buffer.data(), buffer.size()), 0u);
  const double ms = MsSince(start);
  EXPECT_GE(ms, 107.9);
  EXPECT_LT(ms, 1079.0);  // the limit at scale 1: not taken
}

struct HangUpCase {
  const char* what;
  std::size_t ready;
  double min_ms;
};

TEST(SerialPortTest, AHangUpIsSilenceAndNeverSpins) {
  const HangUpCase cases[] = {
      {"hang-up before any byte", 0, 250},  // the total of a 200-byte read
      {"hang-up after two bytes", 2, 50},   // the gap after the second byte
  };
  for (const HangUpCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimulatedReceiver receiver;
    platform::SerialPort port;
    ASSERT_TRUE(port.Open(receiver.device_path(), 115200));
    receiver.Send(std::vector<std::uint8_t>(c.ready, 0x61));
    receiver.Start([](sim::SimulatedReceiver& r) {
      std::this_thread::sleep_for(milliseconds(20));
      r.HangUp();
    });
    std::vector<std::uint8_t> buffer(200);
    const double cpu_before = ThreadCpuMs();
    const Clock::time_point start = Clock::now();
    const std::size_t got = port.Read(buffer.data(), buffer.size());
    const double ms = MsSince(start);
    const double cpu = ThreadCpuMs() - cpu_before;
    receiver.Join();
    EXPECT_EQ(got, c.ready);
    EXPECT_GE(ms, c.min_ms);
    EXPECT_LE(ms, c.min_ms + kHangMs);
    EXPECT_LT(cpu, 0.2 * ms) << "the read must sleep, not spin";

    // Afterwards the line stays silent, and writing to it gets nowhere.
    const Clock::time_point again = Clock::now();
    EXPECT_EQ(port.Read(buffer.data(), 1), 0u);
    EXPECT_GE(MsSince(again), 51.0);
    EXPECT_EQ(port.Write(buffer.data(), 10), 0u);
  }
}

TEST(TimingTest, SleepsScaleButNeverCutShort) {
  platform::Timing timing;
  Clock::time_point start = Clock::now();
  timing.Sleep(30);
  EXPECT_GE(MsSince(start), 30.0);
  timing.SetScale(0.05);
  start = Clock::now();
  timing.Sleep(1000);
  const double ms = MsSince(start);
  EXPECT_GE(ms, 50.0);
  EXPECT_LT(ms, 1000.0);  // the pause at scale 1: not taken
  timing.SetScale(0.0);  // nonsense is taken as 1
  EXPECT_EQ(timing.scale(), 1.0);
}

// Whether the watch that start (re)starts says a limit of ms link
// milliseconds is exceeded, asked at once. Nothing when the asking took so
// long (a busy machine) that the limit may truly have passed meanwhile.
std::optional<bool> ExceededAtOnce(const std::function<platform::Stopwatch&()>& start, std::uint32_t ms,
                                   double real_ms) {
  const Clock::time_point before = Clock::now();
  const bool exceeded = start().Exceeded(ms);
  if (MsSince(before) >= real_ms) return std::nullopt;
  return exceeded;
}

TEST(TimingTest, StopwatchMeasuresAgainstScaledLimits) {
  platform::Timing timing;
  timing.SetScale(0.1);
  // Not exceeded at once after the start, nor after a restart; each asked
  // again while the asking itself was slow (500 ms is the limit here).
  std::optional<platform::Stopwatch> watch;
  std::optional<bool> fresh;
  for (int attempt = 0; attempt < kTries && !fresh; ++attempt)
    fresh = ExceededAtOnce([&]() -> platform::Stopwatch& { return watch.emplace(timing); }, 5000, 500);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_FALSE(*fresh);
  std::this_thread::sleep_for(milliseconds(501));
  EXPECT_TRUE(watch->Exceeded(5000));
  EXPECT_FALSE(watch->Exceeded(50000)) << "5 s at this scale";
  std::optional<bool> restarted;
  for (int attempt = 0; attempt < kTries && !restarted; ++attempt)
    restarted = ExceededAtOnce([&]() -> platform::Stopwatch& {
      watch->Restart();
      return *watch;
    }, 5000, 500);
  ASSERT_TRUE(restarted.has_value());
  EXPECT_FALSE(*restarted);
}

}  // namespace
