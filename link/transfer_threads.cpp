#include "link/transfer_threads.h"

#include <utility>

#include "database/editor_config.h"
#include "link/serial_link.h"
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

// What every transfer begins with: open the configured port and report
// it. The receiver dialogues that follow are not built yet, so each worker
// ends here with "Connection broken" after closing the port.
unsigned OpenPortAndGiveUp(TransferDialog* dialog) {
  const long port = g_config.port;
  dialog->PostStatus(kStatusOpeningPort, port);
  if (!OpenComPort()) {
    dialog->PostStatus(kStatusPortFailed, port);
    return 0;
  }
  PurgeComPort();
  dialog->PostStatus(kStatusWaiting, 0);
  CloseComPort();
  dialog->PostStatus(kStatusConnectionBroken, 0);
  return 0;
}

}  // namespace

void AbortTransmission() { g_abortTransmission.store(1); }

void StartDownloadThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().download); }
void StartUploadThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().upload); }
void StartUpgradeThread(TransferDialog* dialog) { StartTransferThread(dialog, ActiveProcs().upgrade); }

unsigned DownloadThread(TransferDialog* dialog) { return OpenPortAndGiveUp(dialog); }
unsigned UploadThread(TransferDialog* dialog) { return OpenPortAndGiveUp(dialog); }
unsigned UpgradeThread(TransferDialog* dialog) { return OpenPortAndGiveUp(dialog); }

TransferProcs DefaultTransferProcs() { return {DownloadThread, UploadThread, UpgradeThread}; }

TransferProcs SetTransferProcs(TransferProcs procs) {
  std::swap(ActiveProcs(), procs);
  return procs;
}
