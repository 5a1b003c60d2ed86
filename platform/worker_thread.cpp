/*
 * Runs one function on its own thread and joins it later; a refused thread gives false instead of
 * an exception, and a process-wide flag makes every start fail for tests.
 */
#include "platform/worker_thread.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace platform {
namespace {

std::atomic<bool> g_startRefused{false};

}  // namespace

WorkerThread::~WorkerThread() { Join(); }

bool WorkerThread::Start(std::function<void()> body) {
  if (thread_.joinable() || g_startRefused.load()) return false;
  try {
    thread_ = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void WorkerThread::Join() {
  // Skipping the join from the worker itself avoids the deadlock error std::thread::join reports
  // there.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SetThreadStartRefused(bool refused) { g_startRefused.store(refused); }

}  // namespace platform
