#pragma once

#include <string>

// Modal message boxes. The engine and the receiver link show their refusal
// and error texts through here; the user interface installs a presenter that
// shows a real dialog, tests install a recorder.
namespace platform {

// Every box of the program carries this caption.
inline constexpr const char* kAppCaption = "KVX7300Edit";

// Box types: buttons in the low nibble, icon in the next one.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
};

// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows text with the program's caption and waits for an answer.
  virtual int Show(const std::string& text, unsigned type, unsigned helpId) = 0;
};

// Installs the presenter used by ShowMessage; nullptr restores the default,
// which writes the text to standard error and answers as if OK (or Yes) was
// pressed. Returns the previous presenter.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);

int ShowMessage(const std::string& text, unsigned type = MB_OK, unsigned helpId = 0);

}  // namespace platform
