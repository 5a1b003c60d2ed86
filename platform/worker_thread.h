#pragma once

#include <functional>
#include <thread>

// A joinable worker thread whose start may fail without an exception.
namespace platform {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Joins a thread that is still attached.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts body on a new thread. False when the system refuses a thread (or
  // one is already attached); body then never runs.
  bool Start(std::function<void()> body);
  // Waits for the thread to end; nothing happens when none is attached.
  // Everything the thread wrote is visible to the caller afterwards.
  void Join();
  bool Joinable() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

// Tests: while set, every Start fails as if the system had no thread to give.
void SetThreadStartRefused(bool refused);

}  // namespace platform
