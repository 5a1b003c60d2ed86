/*
 * Implements the shared transfer-test fixture: recording the codes a progress dialog posts,
 * snapshotting the in-memory database, and running test code in a forked child. SetUp points the
 * editor's first port at the simulated receiver through an environment variable, makes the fixture
 * the message presenter, and installs a dialog runner that copies each run's codes, fields and
 * result into the fixture. TearDown stops the receiver script before undoing these steps. The
 * Cancel helpers install an event hook that acts on the dialog's fields from the dialog's thread.
 */
#include "tests/link/transfer_fixture.h"

#include <grp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <ostream>

#include "database/block_layout.h"
#include "database/transfer_hook.h"
#include "link/transfer_threads.h"
#include "tests/test_support.h"
#include "tools/block_builder.h"

namespace transfer_testing {

std::ostream& operator<<(std::ostream& out, const Code& c) {
  out << c.code;
  // The low 16 bits hold the packet number and the high 16 bits the total, so value 0x00060005
  // prints as the code followed by "(5/6)".
  if (c.code == kStatusPacketProgress)
    out << "(" << (c.value & 0xFFFF) << "/" << (c.value >> 16) << ")";
  else if (c.value != 0)
    out << "(" << c.value << ")";
  return out;
}

void RecordingDialog::PostStatus(int code, long value) {
  {
    // The lock covers only the push, so the base class's handling runs without holding it.
    std::lock_guard<std::mutex> lock(mutex_);
    codes_.push_back({code, value});
  }
  ProgressModel::PostStatus(code, value);
}

std::vector<Code> RecordingDialog::codes() const {
  // The list is returned as a copy taken under the lock, because the worker may still be posting
  // codes.
  std::lock_guard<std::mutex> lock(mutex_);
  return codes_;
}

DatabaseSnapshot TakeSnapshot() {
  DatabaseSnapshot s;
  s.header = *g_database.GetHeader();
  s.version = g_database.GetVersion();
  s.loaded = g_database.IsLoaded();
  // One block image is taken for each layout version, using that version's block size.
  for (std::uint32_t v : kLayoutVersions) {
    const std::uint8_t* p = g_database.GetBlockPtr(v);
    s.images.emplace_back(p, p + g_database.GetBlockSize(v));
  }
  return s;
}

std::vector<std::uint8_t> WithTimersReset(std::vector<std::uint8_t> block, std::uint32_t version) {
  const std::size_t size = db::layout_for_version(version)->timer_size;
  for (int k = 0; k < db::kTimerCount; ++k) {
    // The timer records sit back to back from kTimersOffset, each as long as the version's layout
    // says.
    std::uint8_t* record = block.data() + db::kTimersOffset + k * size;
    for (std::size_t i = 0; i < size; ++i) record[i] = 0xFF;
    // Every byte of a record becomes 0xFF except bytes 4 and 5, which become zero.
    record[4] = record[5] = 0;
  }
  return block;
}

namespace {

std::optional<std::string> InChild(const std::function<std::string()>& fn, bool as_ordinary_user,
                                   const std::function<void()>& in_parent) {
  int out[2];
  // The pipe carries the string the child's function returns back to the parent.
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(out[0]);
    ::alarm(30);  // a child that hangs fails the case instead of the run
    // setuid comes last because once the user id is dropped, the group ids could no longer be
    // changed. Exit code 77 makes the parent return nothing.
    if (as_ordinary_user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
      ::_exit(77);
    const std::string text = fn();
    std::size_t sent = 0;
    // This loop handles partial writes. A failed write exits with 1, so no partial text is ever
    // reported as success.
    while (sent < text.size()) {
      const ssize_t k = ::write(out[1], text.data() + sent, text.size() - sent);
      if (k <= 0) ::_exit(1);
      sent += static_cast<std::size_t>(k);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  // The hook runs only after the fork and after the parent has closed its write end.
  if (in_parent) in_parent();
  std::string text;
  char buffer[4096];
  for (;;) {
    // Reading ends at end of file, which comes once the child has exited and closed its end. EINTR
    // is retried and any other error stops the read.
    const ssize_t k = ::read(out[0], buffer, sizeof buffer);
    if (k > 0) {
      text.append(buffer, static_cast<std::size_t>(k));
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    break;
  }
  ::close(out[0]);
  int status = 0;
  // A failed wait, a signal (including the 30-second alarm) or a nonzero exit discards any text
  // that was read.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> InChildProcess(const std::function<std::string()>& fn) { return InChild(fn, false, {}); }

std::optional<std::string> InChildAsOrdinaryUser(const std::function<std::string()>& fn,
                                                 const std::function<void()>& in_parent) {
  return InChild(fn, true, in_parent);
}

std::vector<std::string> DownloadBoxes() {
  testing_support::MessageRecorder boxes;
  ProgressModel dialog;
  dialog.SetType(ProgressModel::kDownload);
  // The boxes shown during the modal run are captured by the MessageRecorder declared above.
  dialog.DoModal();
  std::vector<std::string> texts;
  for (const auto& box : boxes.boxes) texts.push_back(box.text);
  return texts;
}

void WaitForCancel() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The loop polls every millisecond and returns silently on timeout, so the caller must check the
  // outcome itself.
  while (g_abortTransmission.load() != 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TransferTest::SetUp() {
  // The config and presenter saved here are restored in TearDown, in reverse order.
  saved_config_ = g_config;
  setenv("KVX7300EDIT_COM1", receiver_.device_path().c_str(), 1);
  g_config.port = 1;
  g_config.baud = 115200;
  saved_presenter_ = platform::SetMessagePresenter(this);
  db::SetTransferDialogRunner([this](std::uint8_t type) {
    RecordingDialog dialog;
    dialog.SetType(type);
    // The runner runs on the calling thread; its results are copied out only after DoModal
    // returns.
    dialog_thread_ = std::this_thread::get_id();
    const int result = dialog.DoModal([this](ProgressModel& m) {
      if (on_event_) on_event_(m);
    });
    codes_ = dialog.codes();
    fields_ = dialog.fields();
    dialog_result_ = result;
    ++dialogs_run_;
    return result;
  });
}

void TransferTest::TearDown() {
  // stop_ is raised before Join so the receiver script can see it and end.
  stop_ = true;
  receiver_.Join();
  db::SetTransferDialogRunner({});
  platform::SetMessagePresenter(saved_presenter_);
  unsetenv("KVX7300EDIT_COM1");
  g_config = saved_config_;
}

int TransferTest::Show(const std::string& text, unsigned type, unsigned) {
  boxes_.push_back({text, type, std::this_thread::get_id()});
  // Every box is answered with IDOK and recorded along with the thread that showed it.
  return platform::IDOK;
}

std::vector<std::uint8_t> TransferTest::LoadDatabase(std::uint32_t version, std::uint32_t seed) {
  testing_support::TempDir dir;
  const std::vector<std::uint8_t> file = fixture::full_database(version, seed).sentinels(seed).file();
  const std::string path = dir.file("db.qcf");
  fixture::write_file(path, file);
  EXPECT_EQ(g_database.Load(path), 0);
  return file;
}

void TransferTest::Serve(
    std::function<void(sim::SimulatedReceiver&, sim::Transcript&, const std::atomic<bool>&)> script) {
  served_ = true;
  receiver_.Start([this, script](sim::SimulatedReceiver& r) { script(r, transcript_, stop_); });
}

const sim::Transcript& TransferTest::Finish() {
  stop_ = true;
  receiver_.Join();
  return transcript_;
}

void TransferTest::CancelAtStatus(const std::string& status) {
  // The shared flag survives copies of the hook and makes sure Cancel is pressed only once.
  auto pressed = std::make_shared<bool>(false);
  OnEvent([status, pressed](ProgressModel& m) {
    if (!*pressed && m.fields().status == status) {
      *pressed = true;
      m.OnCancel();
    }
  });
}

void TransferTest::CancelAtPacket(int number) {
  auto pressed = std::make_shared<bool>(false);
  // The match is a prefix test, so 3 gives "3 / ", which matches "3 / 6" but not "13 / 20".
  const std::string prefix = std::to_string(number) + " / ";
  OnEvent([prefix, pressed](ProgressModel& m) {
    if (!*pressed && m.fields().packet.rfind(prefix, 0) == 0) {
      *pressed = true;
      m.OnCancel();
    }
  });
}

void TransferTest::CancelAfterClosing() {
  OnEvent([](ProgressModel& m) {
    // No once-flag is used here: Cancel is pressed on every matching event after the worker ends.
    if (m.fields().status == "Closing transmisson..." && !m.worker_running()) m.OnCancel();
  });
}

bool TransferTest::WaitForBytesOnTheLine() {
  pollfd p{receiver_.terminal_fd(), POLLIN, 0};
  // This is true only when poll reports the terminal readable within 10000 ms.
  return ::poll(&p, 1, 10000) == 1 && (p.revents & POLLIN) != 0;
}

std::vector<int> TransferTest::CodeNumbers() const {
  std::vector<int> out;
  for (const Code& c : codes_) out.push_back(c.code);
  return out;
}

std::vector<std::string> TransferTest::BoxTexts() const {
  std::vector<std::string> out;
  for (const Box& b : boxes_) out.push_back(b.text);
  return out;
}

}  // namespace transfer_testing
