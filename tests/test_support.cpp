#include "tests/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace testing_support {

MessageRecorder::MessageRecorder(int answer)
    : answer_(answer), previous_(platform::SetMessagePresenter(this)) {}

MessageRecorder::~MessageRecorder() { platform::SetMessagePresenter(previous_); }

int MessageRecorder::Show(const std::string& text, unsigned type, unsigned helpId) {
  boxes.push_back({text, type, helpId});
  return answer_;
}

PipeWriterGuard::PipeWriterGuard(std::string path, std::chrono::milliseconds after) : path_(std::move(path)) {
  thread_ = std::thread([this, after] {
    const auto until = std::chrono::steady_clock::now() + after;
    while (!ended_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A writer's open succeeds only while a reader waits in its open.
    while (!ended_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        freed_ = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

PipeWriterGuard::~PipeWriterGuard() { Stop(); }

bool PipeWriterGuard::Stop() {
  ended_ = true;
  if (thread_.joinable()) thread_.join();
  return freed_;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                     "/kvx7300edit-test-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  for (const std::string& e : entries()) ::unlink(file(e).c_str());
  ::rmdir(path_.c_str());
}

std::vector<std::string> TempDir::entries() const { return folder_entries(path_); }

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The serial port's lock files (platform/port_lock.h) of every test go to a
// folder of the test process's own, never to the system's /run/lock; a test
// of the lock folder sets KVX7300EDIT_LOCK_DIR itself.
// A child process that a test forks and that ends by exit() leaves the
// folder to its parent.
class TestLockFolder {
 public:
  TestLockFolder() : owner_(::getpid()), dir_(new TempDir) {
    ::setenv("KVX7300EDIT_LOCK_DIR", dir_->path().c_str(), 1);
  }
  ~TestLockFolder() {
    if (::getpid() == owner_) delete dir_;
  }
  TestLockFolder(const TestLockFolder&) = delete;
  TestLockFolder& operator=(const TestLockFolder&) = delete;

 private:
  pid_t owner_;
  TempDir* dir_;
};
const TestLockFolder g_testLockFolder;

}  // namespace

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testing_support
