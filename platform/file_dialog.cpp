/*
 * Hands each file dialog request to the one presenter kept in a global; with none installed, every
 * request answers nothing, as Cancel would.
 */
#include "platform/file_dialog.h"

namespace platform {
namespace {
FileDialogPresenter* g_presenter = nullptr;
}  // namespace

FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter) {
  FileDialogPresenter* previous = g_presenter;
  g_presenter = presenter;
  return previous;
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) {
  if (g_presenter == nullptr) return std::nullopt;
  return g_presenter->Show(request);
}

}  // namespace platform
