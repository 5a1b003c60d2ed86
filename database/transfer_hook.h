#pragma once

#include <cstdint>
#include <functional>
#include <utility>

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

// The dialog's result; IDCANCEL when no runner is installed.
inline int RunTransferDialog(std::uint8_t type) {
  const TransferDialogRunner& runner = InstalledTransferDialogRunner();
  return runner ? runner(type) : platform::IDCANCEL;
}

}  // namespace db
