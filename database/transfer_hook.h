#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "database/db_header.h"

#include "platform/message_box.h"

// How the database object runs a transfer with the receiver without knowing
// the receiver link or the window system: the user interface (or a test)
// installs a runner that shows the transfer progress dialog of a type
// modally and returns how it closed. Installed and used on the
// user-interface thread only.
namespace db {

enum : std::uint8_t {
  kTransferDownload = 1,  // the receiver's database into the editor
  kTransferUpload = 2,    // the database in memory into the receiver
  kTransferUpgrade = 3,   // a software image into the receiver's loader (the document's command)
};

// Runs the dialog of the type modally; platform::IDOK or platform::IDCANCEL.
using TransferDialogRunner = std::function<int(std::uint8_t type)>;

inline TransferDialogRunner& InstalledTransferDialogRunner() {
  static TransferDialogRunner runner;
  return runner;
}

// Installs the runner (an empty one removes it); returns the one before.
inline TransferDialogRunner SetTransferDialogRunner(TransferDialogRunner runner) {
  std::swap(InstalledTransferDialogRunner(), runner);
  return runner;
}

// What a download received. The download worker fills it; the database
// object takes it over on the user-interface thread once the dialog has
// joined the worker, so the database in memory, which the window keeps
// drawing while the dialog is open, is never written from the worker.
struct received_database {
  db_header header;
  std::vector<std::uint8_t> block;
  bool complete = false;  // the whole block arrived and passed its checks
};

inline received_database& ReceivedDatabase() {
  static received_database received;
  return received;
}

// The dialog's result; IDCANCEL when no runner is installed.
inline int RunTransferDialog(std::uint8_t type) {
  const TransferDialogRunner& runner = InstalledTransferDialogRunner();
  return runner ? runner(type) : platform::IDCANCEL;
}

}  // namespace db
