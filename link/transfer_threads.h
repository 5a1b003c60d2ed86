#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/worker_thread.h"

// The transfer workers' side of the progress dialog, the abort flag and the
// three thread starters.

// What a worker knows of its dialog: a place to post TransferStatus codes.
// PostStatus may be called from any thread; the codes are handled on the
// user-interface thread in the order posted. A worker posts its one final
// code as its very last act, after its closing bytes, the closing of the port
// and its work on the database object.
class TransferDialog {
 public:
  virtual ~TransferDialog() = default;
  virtual void PostStatus(int code, long value) = 0;
  // Any thread: a message box that the dialog shows on its own thread, in
  // turn with the codes posted before and after it. A worker never shows a
  // box itself (the upload's "Different database version in box." comes
  // this way, followed by its code 22).
  virtual void PostBox(const std::string& text, unsigned type) = 0;
  // Any thread: why the transfer ends, in lines that the box of the next
  // code shows under its own text (under "Can not open port COM1" the device
  // and the system's reason). A worker posts it right before that code.
  virtual void PostReason(const std::string& text) = 0;

  // For the thread starters: the thread that runs the dialog's worker, which
  // the dialog joins before it closes, and the note, posted after the worker
  // procedure has returned, that the worker has ended.
  platform::WorkerThread& worker_thread() { return worker_; }
  virtual void PostWorkerEnded() = 0;

 private:
  platform::WorkerThread worker_;
};

// A worker procedure; its argument is used for nothing but posting codes.
using TransferProc = std::function<unsigned(TransferDialog* dialog)>;

// 0 go on, 1 the user asked the running transfer to stop. Written by the
// user-interface thread and by a starter before its worker exists, polled by
// the worker.
extern std::atomic<std::uint8_t> g_abortTransmission;
void AbortTransmission();

// Each starter clears g_abortTransmission and starts its worker procedure for
// the dialog; when no thread can be started it posts code 1 (value 0).
void StartDownloadThread(TransferDialog* dialog);
void StartUploadThread(TransferDialog* dialog);
void StartUpgradeThread(TransferDialog* dialog);

// The three worker procedures (link/download.cpp, link/upload.cpp,
// link/upgrade.cpp).
// Steps the three workers share.
// Opens the configured port and says so: 2 with the port number, then 3 when
// it did not open (false), after the device and the reason as the reason of
// its box; else the purge and 4.
bool OpenTransferPort(TransferDialog* dialog);
// Ends a transfer whose last packet was accepted: one EOT, the progress of
// that packet, the port closed, then 21 as the worker's final code.
unsigned FinishSending(TransferDialog* dialog, long progress);

unsigned DownloadThread(TransferDialog* dialog);
unsigned UploadThread(TransferDialog* dialog);
unsigned UpgradeThread(TransferDialog* dialog);

// The software image the upgrade sends. The document sets it before the
// upgrade's dialog starts; it does not change while the dialog is open.
extern std::string g_softwarePath;

// The procedures the starters run: DownloadThread, UploadThread and
// UpgradeThread unless replaced. Replace them only while no worker runs
// (tests drive the dialog with workers of their own).
struct TransferProcs {
  TransferProc download;
  TransferProc upload;
  TransferProc upgrade;
};
TransferProcs DefaultTransferProcs();
// Returns the procedures used before.
TransferProcs SetTransferProcs(TransferProcs procs);
