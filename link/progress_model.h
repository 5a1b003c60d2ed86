#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "link/transfer_threads.h"

// The transfer progress dialog without its window: what it shows, when it
// closes and with which result, and the queue through which its worker
// reaches it. The window (ui/Progress) draws these fields and forwards its
// Cancel button; tests drive the model on their own thread.
//
// Threads: everything but PostStatus and PostWorkerEnded belongs to the
// thread that runs the dialog (the user-interface thread).
class ProgressModel : public TransferDialog {
 public:
  // Transfer types.
  enum : std::uint8_t {
    kDownload = 1,
    kUpload = 2,
    kUpgrade = 3,
    kDownloadTitleOnly = 4,  // the download's title, no worker
  };

  // The dialog's texts and bar.
  struct Fields {
    std::string title = "Transmission";
    std::string packet;
    std::string frame_repeat;
    std::string last_error;
    std::string status;
    int bar = 0;  // 0 to 100
  };

  ProgressModel() = default;
  // Joins a worker that is still attached.
  ~ProgressModel() override;

  void SetType(std::uint8_t type) { type_ = type; }
  std::uint8_t type() const { return type_; }
  // The software image path; the upgrade worker takes its path elsewhere.
  void SetFileName(const std::string& path) { file_name_ = path; }
  const std::string& file_name() const { return file_name_; }

  // Sets the title by the type, starts the worker of types 1 to 3 and shows
  // "Please wait". An unknown type shows "Unknown transmission type!" and
  // returns false, leaving the title "Transmission" and no worker.
  bool OnInitDialog();
  // Applies one status code: texts, bar, message box, end.
  void OnTransferStatus(int code, long value);
  // The Cancel button, the Escape key and the close box: while a worker runs
  // it only raises the abort flag; otherwise it closes with IDCANCEL.
  void OnCancel();

  // Handles every event queued so far, in order; returns how many. Events
  // that arrive after the dialog closed are dropped.
  std::size_t ProcessPending();
  // Waits up to timeout for an event, then handles all that are queued.
  std::size_t WaitAndProcess(std::chrono::milliseconds timeout);
  // The dialog run without a window: OnInitDialog, then events until the
  // dialog closes. after_event runs on this thread once after the start and
  // after every handled event; there a test plays the user (OnCancel). The
  // worker has been joined when this returns IDOK or IDCANCEL.
  int DoModal(const std::function<void(ProgressModel&)>& after_event = {});

  bool closed() const { return closed_; }
  int result() const { return result_; }  // IDOK or IDCANCEL once closed
  bool worker_running() const { return worker_running_; }
  const Fields& fields() const { return fields_; }

  // Called after every event is queued, from the posting thread; the window
  // wakes its event loop here. Set before OnInitDialog.
  void SetWakeUp(std::function<void()> wake_up) { wake_up_ = std::move(wake_up); }
  // Called on the dialog's thread right before every message box, so that
  // the window shows the texts of the code that brought the box while the
  // box is up ("Sending incomplete" behind "Upload incomplete"), not those of
  // an earlier code.
  void SetShowFields(std::function<void()> show_fields) { show_fields_ = std::move(show_fields); }

  // TransferDialog: any thread.
  void PostStatus(int code, long value) override;
  void PostBox(const std::string& text, unsigned type) override;
  void PostReason(const std::string& text) override;
  void PostWorkerEnded() override;

 private:
  struct Event {
    enum Kind { kStatus, kBox, kReason, kWorkerEnded } kind = kStatus;
    int code = 0;
    long value = 0;
    std::string text;
    unsigned type = 0;
  };

  void Push(const Event& event);
  void Handle(const Event& event);
  void Close(int result);
  void ShowBox(const std::string& text, unsigned type);

  std::uint8_t type_ = kDownload;
  std::string file_name_;
  Fields fields_;
  std::string reason_;  // lines for the next code's box, from PostReason
  bool worker_running_ = false;
  bool closed_ = false;
  bool handling_ = false;  // a box's own event loop must not re-enter ProcessPending
  int result_ = 0;
  std::function<void()> wake_up_;
  std::function<void()> show_fields_;

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> queue_;
};
