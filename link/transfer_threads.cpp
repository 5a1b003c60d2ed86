#include "link/transfer_threads.h"

#include <utility>

#include "link/transfer_status.h"

std::atomic<std::uint8_t> g_abortTransmission{0};

namespace {

TransferProcs& ActiveProcs() {
  static TransferProcs procs = DefaultTransferProcs();
  return procs;
}

void StartTransferThread(TransferDialog* dialog, const TransferProc& proc) {
  g_abortTransmission.store(0);
  const bool started = dialog->worker_thread().Start([dialog, proc] {
    if (proc) proc(dialog);
    dialog->PostWorkerEnded();
  });
  if (!started) dialog->PostStatus(kStatusThreadFailed, 0);
}

}  // namespace

void AbortTransmission() { g_abortTransmission.store(1); }

void StartDownloadThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().download); }
void StartUploadThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().upload); }
void StartUpgradeThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().upgrade); }


TransferProcs DefaultTransferProcs() { return {DownloadThread, UploadThread, UpgradeThread}; }

TransferProcs SetTransferProcs(TransferProcs procs) {
  std::swap(ActiveProcs(), procs);
  return procs;
}
