#pragma once

#include <optional>
#include <string>

// File dialogs. The document and the frame ask for file names through here;
// the user interface installs a presenter that shows the real dialog, tests
// install one that answers from a script.
namespace platform {

struct FileDialogRequest {
  bool save = false;          // save mode, else open mode
  std::string title;          // dialog title; empty for the usual one
  std::string default_ext;    // appended when the chosen name has none ("qcf")
  std::string initial_name;   // initial file name ("*.qcf", a document title)
  std::string initial_dir;    // the folder shown first; empty for the current one
  std::string filter;         // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
  bool must_exist = false;    // open mode: only an existing file is accepted
};

class FileDialogPresenter {
 public:
  virtual ~FileDialogPresenter() = default;
  // The chosen full path, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> Show(const FileDialogRequest& request) = 0;
};

// Installs the presenter used by ShowFileDialog; nullptr restores the default,
// which answers as if Cancel was pressed. Returns the previous presenter.
FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter);

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);

}  // namespace platform
