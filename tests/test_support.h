#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"

namespace testing_support {

// Records every message box shown while it is installed and answers with a
// fixed reply.
class MessageRecorder : public platform::MessagePresenter {
 public:
  struct Box {
    std::string text;
    unsigned type;
    unsigned help_id;
  };

  explicit MessageRecorder(int answer = platform::IDOK);
  ~MessageRecorder() override;
  int Show(const std::string& text, unsigned type, unsigned helpId) override;

  std::vector<Box> boxes;

 private:
  int answer_;
  platform::MessagePresenter* previous_;
};

// A fresh directory under the system's temporary folder, removed with its
// content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The names in the directory, sorted (see folder_entries).
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

// The names in folder, "." and ".." aside, sorted; empty when it cannot be
// read.
std::vector<std::string> folder_entries(const std::string& folder);

// For a test that expects nothing to wait in the open of a named pipe nobody
// writes: once `after` has passed, it keeps opening the pipe for writing,
// which frees a reader held in its open, until Stop(). Stop() tells whether
// a reader had to be freed, that is whether something waited on the pipe.
class PipeWriterGuard {
 public:
  PipeWriterGuard(std::string path, std::chrono::milliseconds after);
  ~PipeWriterGuard();
  PipeWriterGuard(const PipeWriterGuard&) = delete;
  PipeWriterGuard& operator=(const PipeWriterGuard&) = delete;
  bool Stop();

 private:
  std::string path_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> freed_{false};
  std::thread thread_;
};

std::vector<std::uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testing_support
