// The UUCP lock files of the serial port, as minicom, cu and picocom keep
// them: a living holder refuses the port with its name and not a byte on
// the line, a stale lock is passed over, the editor's own lock lives exactly
// as long as the port is open, a second editor is refused, and a lock folder
// that cannot be written costs nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/editor_config.h"
#include "database/stb_database.h"
#include "link/port_failure.h"
#include "link/serial_link.h"
#include "link/transfer_status.h"
#include "link/transfer_threads.h"
#include "platform/port_lock.h"
#include "platform/timing.h"
#include "tests/link/transfer_fixture.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"
#include "tools/receiver_sim.h"

namespace transfer_testing {
namespace {

using sim::Fault;
using std::chrono::milliseconds;

constexpr const char* kLockFolderVariable = "KVX7300EDIT_LOCK_DIR";

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What a lock of process pid holds: ten characters and a newline.
std::string LockText(long pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10ld\n", pid);
  return text;
}

// The file's content; nothing when it does not exist.
std::optional<std::string> Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A program holding the port as minicom does: a process of its own ("sleep")
// whose id is in the lock file.
class SleepingHolder {
 public:
  SleepingHolder() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("sleep", "sleep", "120", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~SleepingHolder() { End(); }
  pid_t pid() const { return pid_; }
  // Waits until the child runs sleep (its name in /proc is sleep's).
  bool Started() const {
    for (int i = 0; i < 1000; ++i) {
      const std::optional<std::string> comm = Content("/proc/" + std::to_string(pid_) + "/comm");
      if (comm && *comm == "sleep\n") return true;
      ::usleep(5000);
    }
    return false;
  }
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A process id that no process has: a child that has ended and been reaped.
pid_t GonePid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// The name this process runs under, as /proc gives it to others.
std::string OwnName() {
  std::string comm = Content("/proc/self/comm").value_or("");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

// A lock folder of the test's own, COM1 on the simulated receiver.
class PortLockTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    const char* previous = std::getenv(kLockFolderVariable);
    previous_folder_ = previous != nullptr ? previous : "";
    ::setenv(kLockFolderVariable, folder_.path().c_str(), 1);
  }
  void TearDown() override {
    CloseComPort();
    ::setenv(kLockFolderVariable, previous_folder_.c_str(), 1);
    TransferTest::TearDown();
  }
  // The lock file of the device's own name in the test's folder.
  std::string LockOf(const std::string& device) const { return folder_.file("LCK.." + FileName(device)); }
  std::string OwnLock() const { return LockOf(receiver_.device_path()); }
  void PointCom1At(const std::string& device) { ::setenv("KVX7300EDIT_COM1", device.c_str(), 1); }

  testing_support::TempDir folder_;
  // Links named like a USB adapter's, in a folder like /dev/serial/by-id.
  testing_support::TempDir by_id_;

 private:
  std::string previous_folder_;
};

TEST_F(PortLockTest, TheFoldersAreRunLockAndVarLockEachOnce) {
  ::unsetenv(kLockFolderVariable);
  // Where /var/lock is a link to /run/lock (Debian), it is looked in once.
  std::vector<std::string> expected;
  struct stat run {}, var {};
  const bool has_run = ::stat("/run/lock", &run) == 0;
  if (has_run) expected.push_back("/run/lock");
  if (::stat("/var/lock", &var) == 0 && !(has_run && run.st_dev == var.st_dev && run.st_ino == var.st_ino))
    expected.push_back("/var/lock");
  EXPECT_EQ(platform::LockFolders(), expected);
  ::setenv(kLockFolderVariable, folder_.path().c_str(), 1);
  EXPECT_EQ(platform::LockFolders(), std::vector<std::string>{folder_.path()});
}

struct HolderCase {
  const char* what;
  bool by_link;      // COM1 names a link to the terminal
  bool lock_link;    // the lock is under the link's name, not the terminal's
  bool padded;       // the id as ten characters, or bare digits
};

TEST_F(PortLockTest, ALivingHolderRefusesThePortWithItsNameAndNotAByteGoesOut) {
  const HolderCase cases[] = {
      {"the terminal's lock", false, false, true},
      {"the terminal's lock, its id not padded", false, false, false},
      {"COM1 a link, the real device's lock", true, false, true},
      {"COM1 a link, the link's lock", true, true, true},
  };
  const std::string link = by_id_.file("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
  ASSERT_EQ(::symlink(receiver_.device_path().c_str(), link.c_str()), 0);
  for (const HolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    SleepingHolder holder;
    ASSERT_TRUE(holder.Started());
    const std::string device = c.by_link ? link : receiver_.device_path();
    const std::string lock = c.lock_link ? LockOf(link) : OwnLock();
    const std::string text = c.padded ? LockText(holder.pid()) : std::to_string(holder.pid()) + "\n";
    Write(lock, text);
    PointCom1At(device);
    receiver_.DiscardInput();

    const std::string named = c.by_link ? link + " (" + receiver_.device_path() + ")" : device;
    EXPECT_EQ(DownloadBoxes(), std::vector<std::string>{"Can not open port COM1\n" + named +
                                                       " is in use by another program (sleep, process " +
                                                       std::to_string(holder.pid()) + "). Close it and try again."});
    EXPECT_FALSE(g_commPort.IsOpen());
    EXPECT_EQ(receiver_.Receive(1, milliseconds(300)), std::vector<std::uint8_t>{});
    // The holder's lock is left as it was, and no lock of the editor's beside it.
    EXPECT_EQ(Content(lock), text);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{FileName(lock)});

    // Once the holder has gone its lock is stale: the port opens.
    holder.End();
    EXPECT_TRUE(OpenComPort());
    CloseComPort();
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{});
  }
}

TEST_F(PortLockTest, AStaleLockIsPassedOverAndTheEditorsOwnTakesItsPlace) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"its process gone", LockText(GonePid())},
      {"no process id", "minicom\n"},
      {"empty", ""},
      {"an id beside other text", LockText(::getppid()) + "x"},
      {"this process's own id, left behind", LockText(::getpid())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(OwnLock(), c.text);
    ASSERT_TRUE(OpenComPort());
    EXPECT_EQ(Content(OwnLock()), LockText(::getpid()));
    CloseComPort();
    EXPECT_EQ(Content(OwnLock()), std::nullopt);
  }
}

// The roads by which a download closes the port.
struct RoadCase {
  const char* what;
  std::vector<Fault> faults;
  bool cancel;     // Cancel is pressed once packet 3 is due
  int final_code;
};

TEST_F(PortLockTest, TheEditorsOwnLockHoldsItsIdWhileThePortIsOpenAndGoesWithIt) {
  const RoadCase cases[] = {
      {"the transfer's end", {}, false, kStatusDownloadComplete},
      {"Cancel", {}, true, kStatusAborted},
      {"eleven bad packets", {Fault::kNone, Fault::kBadCrc, Fault::kBadCrc, Fault::kBadCrc, Fault::kBadCrc,
                              Fault::kBadCrc, Fault::kBadCrc, Fault::kBadCrc, Fault::kBadCrc, Fault::kBadCrc,
                              Fault::kBadCrc, Fault::kBadCrc},
       false, kStatusTooManyErrors},
      // Last: the receiver's line stays hung up.
      {"an unplugged cable", {Fault::kNone, Fault::kHangUp}, false, kStatusTooManyErrors},
  };
  const std::string expected = LockText(::getpid());
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The wait for a quiet line before each refusal, and the silence after
    // a hang-up, at a tenth of the link's time.
    platform::ScopedTimingScale scale(c.faults.empty() ? 0.5 : 0.1);
    stop_ = false;
    transcript_ = {};
    receiver_.DiscardInput();
    receiver_.ClearFaults();
    for (Fault f : c.faults) receiver_.QueueFaults({f});
    LoadDatabase(0x20011005, 3);
    sim::DownloadSide side;
    side.database = fixture::full_database(0x20011005, 8).file();
    // What the lock holds while the receiver hears the editor's first ACK.
    auto seen = std::make_shared<std::optional<std::string>>();
    const std::string lock = OwnLock();
    const bool cancel = c.cancel;
    side.on_token = [seen, lock, cancel, acks = std::make_shared<int>(0)](const std::string& token) {
      if (token != "ACK") return;
      if (++*acks == 1) *seen = Content(lock);
      if (cancel && *acks == 2) WaitForCancel();
    };
    Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
      sim::ServeDownload(r, side, t, stop);
    });
    if (c.cancel)
      CancelAtPacket(3);
    else
      OnEvent(nullptr);
    g_database.Download();
    Finish();
    ASSERT_FALSE(codes_.empty());
    EXPECT_EQ(codes_.back().code, c.final_code);
    EXPECT_EQ(*seen, expected);
    EXPECT_EQ(Content(lock), std::nullopt);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{});
  }
}

TEST_F(PortLockTest, ThePortsLockGoesWhenTheProgramExits) {
  // A child opens the port and ends by exit() with the port still open.
  const std::string lock = OwnLock();
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    const bool open = OpenComPort() && Content(lock) == LockText(::getpid());
    const char answer = open ? 'y' : 'n';
    if (::write(out[1], &answer, 1) != 1) ::_exit(2);
    std::exit(0);
  }
  ::close(out[1]);
  char answer = 0;
  EXPECT_EQ(::read(out[0], &answer, 1), 1);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(answer, 'y') << "the child's port did not open with its lock";
  EXPECT_EQ(Content(lock), std::nullopt);
}

TEST_F(PortLockTest, ASecondEditorIsRefused) {
  ASSERT_TRUE(OpenComPort());
  ASSERT_EQ(Content(OwnLock()), LockText(::getpid()));
  // The second editor is another process; its refusal names the first.
  const std::optional<std::string> refused = InChildProcess([] {
    if (OpenComPort()) {
      CloseComPort();
      return std::string("opened");
    }
    return PortFailureText(LastPortFailure());
  });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, receiver_.device_path() + " is in use by another program (" + OwnName() + ", process " +
                          std::to_string(::getpid()) + "). Close it and try again.");
  EXPECT_EQ(Content(OwnLock()), LockText(::getpid()));
  CloseComPort();
  EXPECT_EQ(Content(OwnLock()), std::nullopt);
}

TEST_F(PortLockTest, ALockFolderThatCannotBeWrittenStillOpensThePort) {
  struct Case {
    const char* what;
    bool exists;
  };
  const Case cases[] = {{"a folder the user may not write", true}, {"no such folder", false}};
  const std::string read_only = folder_.file("read-only");
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(read_only.c_str(), 0555), 0);
  // An ordinary user's download on the terminal; root writes any folder.
  ASSERT_EQ(::chmod(receiver_.device_path().c_str(), 0666), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScopedTimingScale scale(0.5);
    stop_ = false;
    transcript_ = {};
    receiver_.DiscardInput();
    ::setenv(kLockFolderVariable, c.exists ? read_only.c_str() : folder_.file("none").c_str(), 1);
    sim::DownloadSide side;
    side.database = fixture::full_database(0x20011005, 8).file();
    auto serve = [this, side] {
      Serve([side](sim::SimulatedReceiver& r, sim::Transcript& t, const std::atomic<bool>& stop) {
        sim::ServeDownload(r, side, t, stop);
      });
    };
    auto download = [this] {
      boxes_.clear();
      std::string out = g_database.Download() == 0 ? "complete" : "incomplete";
      for (const std::string& b : BoxTexts()) out += "; box " + b;
      return out;
    };
    std::optional<std::string> result;
    if (::geteuid() == 0) {
      result = InChildAsOrdinaryUser(download, serve);
    } else {
      serve();
      result = download();
    }
    const sim::Transcript& t = Finish();
    ASSERT_TRUE(result.has_value()) << "the ordinary user's download did not end";
    EXPECT_EQ(*result, "complete");
    EXPECT_EQ(t.violations, std::vector<std::string>{});
    EXPECT_EQ(t.Count("EOT"), 0u);  // the receiver's EOT was acknowledged, nothing given up
  }
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{"read-only"});
}

}  // namespace
}  // namespace transfer_testing
