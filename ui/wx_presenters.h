#pragma once

#include <wx/string.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/file_dialog.h"
#include "platform/message_box.h"

class wxWindow;

// Message boxes as modal wx dialogs with the program's caption, the buttons
// and the icon of the box type.
class WxMessagePresenter : public platform::MessagePresenter {
 public:
  int Show(const std::string& text, unsigned type, unsigned helpId) override;
};

// The wx style flags of a box type (buttons and icon).
long MessageBoxStyle(unsigned type);

// File dialogs as wxFileDialog. The overwrite question is the program's own
// (see AskOverwrite), so the dialog never asks it.
class WxFileDialogPresenter : public platform::FileDialogPresenter {
 public:
  std::optional<std::string> Show(const platform::FileDialogRequest& request) override;
};

// A save dialog's choice with the default extension ("qcf" or "*.qcf")
// added when the chosen file name has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& default_ext);

// Window text (UTF-8, see ui_logic/window_text.h) as a wx string and back. A
// text that is not valid UTF-8 shows replacement characters where it is not.
wxString ToWx(const std::string& text);
std::string FromWx(const wxString& text);
// A database name (Windows-1252 bytes) as a wx string and back; for the
// tree, whose items are names. A character the code page cannot hold is
// dropped by NameFromWx: read a typed name with FromWx and NameFromWindow.
wxString NameToWx(const std::string& name);
std::string NameFromWx(const wxString& text);
// A file-system path carried in a wx string through wx's containers (the
// recent-file list, the document's file name) and back, byte for byte
// whatever the locale: the bytes read as UTF-8, each byte that is not part
// of a UTF-8 sequence as a private-use character of its own. Not for
// display (PathToWindow) nor for wx's own file-system calls.
wxString PathToWx(const std::string& path);
std::string PathFromWx(const wxString& path);
// A path as wx's own file-system calls take and give it (the file dialog,
// dropped files): in wx's file-name conversion, which follows the locale.
wxString PathToWxFileName(const std::string& path);
std::string PathFromWxFileName(const wxString& path);
