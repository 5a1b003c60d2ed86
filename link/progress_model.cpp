/*
 * Runs a transfer progress dialog as a model. A worker thread posts status codes, boxes, reasons
 * and its end as events into a mutex-guarded queue. The owning thread drains that queue through
 * ProcessPending, WaitAndProcess or DoModal, and each of these passes an event to Handle.
 * OnTransferStatus asks ReactionTo what a status code changes: fields, a message box or a close.
 * Once Close sets closed_, later events are dropped. The destructor and DoModal both join the
 * worker, so none of its callbacks outlive the object.
 */
#include "link/progress_model.h"

#include <utility>

#include "link/transfer_status.h"
#include "platform/message_box.h"

ProgressModel::~ProgressModel() {
  // The worker calls back into this object until it ends.
  worker_thread().Join();
}

bool ProgressModel::OnInitDialog() {
  switch (type_) {
    case kDownload:
      fields_.title = "Download database from Set Top Box";
      break;
    case kUpload:
      fields_.title = "Upload database to Set Top Box";
      break;
    case kUpgrade:
      fields_.title = "Upgrade software to Set Top Box";
      break;
    case kDownloadTitleOnly:
      fields_.title = "Download database from Set Top Box";
      break;
    default:
      platform::ShowMessage("Unknown transmission type!");
      return false;
  }
  // Marked running before the start: the worker may post before the starter
  // returns, and its end is queued behind everything it posted.
  if (type_ != kDownloadTitleOnly) {
    worker_running_ = true;
    if (type_ == kDownload) StartDownloadThread(this);
    if (type_ == kUpload) StartUploadThread(this);
    if (type_ == kUpgrade) StartUpgradeThread(this);
    // When the starter made no thread, nothing will ever post the worker's end, so Cancel must
    // close the dialog itself.
    if (!worker_thread().Joinable()) worker_running_ = false;
  }
  fields_.status = "Please wait";
  return true;
}

void ProgressModel::OnTransferStatus(int code, long value) {
  if (closed_) return;
  const StatusReaction r = ReactionTo(code, value);
  if (!r.known) return;
  if (r.sets_status) fields_.status = r.status_text;
  if (r.sets_packet) {
    fields_.packet = r.packet_text;
    fields_.bar = r.bar;
  }
  if (r.sets_frame_repeat) {
    fields_.frame_repeat = r.frame_repeat_text;
    fields_.last_error = r.last_error_text;
  }
  // Code 1: nothing was started. Code 25: the worker's last word.
  if (code == kStatusThreadFailed || code == kStatusClosing) worker_running_ = false;
  if (!r.box_text.empty()) {
    // A reason the worker posted earlier goes under this box once and is then cleared, so it
    // cannot attach to a later box.
    ShowBox(reason_.empty() ? r.box_text : r.box_text + "\n" + reason_, r.box_icon);
    reason_.clear();
  }
  if (r.end == StatusEnd::kCloseOk) Close(platform::IDOK);
  if (r.end == StatusEnd::kCloseCancel) Close(platform::IDCANCEL);
}

void ProgressModel::OnCancel() {
  if (closed_) return;
  // While a worker runs, Cancel only asks it to abort; the close is left to a later event.
  if (worker_running_)
    AbortTransmission();
  else
    Close(platform::IDCANCEL);
}

void ProgressModel::ShowBox(const std::string& text, unsigned type) {
  if (show_fields_) show_fields_();
  platform::ShowMessage(text, type, 0);
}

void ProgressModel::Close(int result) {
  closed_ = true;
  result_ = result;
  // A worker posts its final code as its last act, so this wait is short;
  // afterwards everything it wrote may be read.
  worker_thread().Join();
  worker_running_ = false;
}

void ProgressModel::PostStatus(int code, long value) {
  Event event;
  event.code = code;
  event.value = value;
  Push(event);
}

void ProgressModel::PostBox(const std::string& text, unsigned type) {
  Event event;
  event.kind = Event::kBox;
  event.text = text;
  event.type = type;
  Push(event);
}

void ProgressModel::PostReason(const std::string& text) {
  Event event;
  event.kind = Event::kReason;
  event.text = text;
  Push(event);
}

void ProgressModel::PostWorkerEnded() {
  Event event;
  event.kind = Event::kWorkerEnded;
  Push(event);
}

void ProgressModel::Push(const Event& event) {
  {
    // Only the push itself holds the lock; the notify and wake_up_ run after it is released.
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(event);
  }
  arrived_.notify_one();
  if (wake_up_) wake_up_();
}

void ProgressModel::Handle(const Event& event) {
  switch (event.kind) {
    case Event::kStatus:
      OnTransferStatus(event.code, event.value);
      break;
    case Event::kBox:
      ShowBox(event.text, event.type);
      break;
    case Event::kReason:
      reason_ = event.text;
      break;
    case Event::kWorkerEnded:
      worker_running_ = false;
      break;
  }
}

std::size_t ProgressModel::ProcessPending() {
  // A call made while events are being handled returns 0 at once, so events are never handled out
  // of their posting order.
  if (handling_) return 0;
  handling_ = true;
  std::size_t handled = 0;
  for (;;) {
    Event event;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) break;
      event = std::move(queue_.front());
      queue_.pop_front();
    }
    // Events taken after a close are still removed and counted, but they are not handled.
    if (!closed_) Handle(event);
    ++handled;
  }
  handling_ = false;
  return handled;
}

std::size_t ProgressModel::WaitAndProcess(std::chrono::milliseconds timeout) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait lasts at most timeout. A timeout with nothing queued yields 0.
    arrived_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
  }
  return ProcessPending();
}

int ProgressModel::DoModal(const std::function<void(ProgressModel&)>& after_event) {
  OnInitDialog();
  if (after_event) after_event(*this);
  while (!closed_) {
    Event event;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // This wait has no timeout, so the loop ends only when some posted event leads to Close.
      arrived_.wait(lock, [this] { return !queue_.empty(); });
      event = std::move(queue_.front());
      queue_.pop_front();
    }
    Handle(event);
    // after_event runs once after the init and then after each event while the dialog stays open.
    if (after_event && !closed_) after_event(*this);
  }
  worker_thread().Join();
  return result_;
}
