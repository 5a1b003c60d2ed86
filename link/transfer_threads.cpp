/*
 * Starts a dialog's worker on the dialog's own thread object, running one of three replaceable
 * procedures and then posting the worker's end, and holds the steps the workers share for opening
 * the port and ending a send.
 */
#include "link/transfer_threads.h"

#include <utility>

#include "database/editor_config.h"
#include "link/port_failure.h"
#include "link/serial_link.h"
#include "link/transfer_status.h"

std::atomic<std::uint8_t> g_abortTransmission{0};

namespace {

TransferProcs& ActiveProcs() {
  // Built from the defaults on first use; SetTransferProcs swaps into this same object.
  static TransferProcs procs = DefaultTransferProcs();
  return procs;
}

void StartTransferThread(TransferDialog* dialog, const TransferProc& proc) {
  // Cleared before the start so an abort left from an earlier transfer does not stop the new
  // worker.
  g_abortTransmission.store(0);
  const bool started = dialog->worker_thread().Start([dialog, proc] {
    // An empty procedure is skipped, but PostWorkerEnded is posted all the same.
    if (proc) proc(dialog);
    dialog->PostWorkerEnded();
  });
  if (!started) dialog->PostStatus(kStatusThreadFailed, 0);
}

}  // namespace

void AbortTransmission() { g_abortTransmission.store(1); }

bool OpenTransferPort(TransferDialog* dialog) {
  const long port = g_config.port;
  dialog->PostStatus(kStatusOpeningPort, port);
  if (!OpenComPort()) {
    const std::string why = PortFailureText(LastPortFailure());
    // The reason goes before code 3 so that code's box shows it.
    if (!why.empty()) dialog->PostReason(why);
    dialog->PostStatus(kStatusPortFailed, port);
    return false;
  }
  // Bytes left over from before the open are discarded before waiting for the receiver.
  PurgeComPort();
  dialog->PostStatus(kStatusWaiting, 0);
  return true;
}

unsigned FinishSending(TransferDialog* dialog, long progress) {
  WriteControlByte(kEot);
  LinkSleep(kByteSpacingMs);
  dialog->PostStatus(kStatusPacketProgress, progress);
  CloseComPort();
  dialog->PostStatus(kStatusUploadComplete, 0);
  return 0;
}

void StartDownloadThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().download); }
void StartUploadThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().upload); }
void StartUpgradeThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().upgrade); }


TransferProcs DefaultTransferProcs() { return {DownloadThread, UploadThread, UpgradeThread}; }

TransferProcs SetTransferProcs(TransferProcs procs) {
  std::swap(ActiveProcs(), procs);
  return procs;
}
