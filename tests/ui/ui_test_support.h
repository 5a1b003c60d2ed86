#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui/editor_session.h"
#include "ui/wx_presenters.h"

class CStbDatabase;
class wxDialog;

namespace ui_test {

// The program names of a saved database file in table order, and the names
// of favourite list k's entries (TV entries first); one "<not loaded>" entry
// when the file does not load, "<unreadable>" for an entry naming no program.
std::vector<std::string> SavedProgramNames(const std::string& path);
std::vector<std::string> SavedFavouriteNames(const std::string& path, int k);
// The names of favourite list k's entries in db, as above.
std::vector<std::string> FavouriteNames(const CStbDatabase& db, int k);

// The text of the message box GTK shows now (the program's real box), or
// empty.
std::string ShownMessageBox();
// The title of the window that box stands over (the window it is transient
// for, which GTK keeps it above and gives the keyboard back to).
std::string ShownMessageBoxOwner();

// Answers the modal dialogs that a test expects (instead of showing them):
// the function gets each dialog about to be shown and returns the id that
// ShowModal should return. Without a script any modal dialog fails the test.
void ScriptModalDialogs(std::function<int(wxDialog*)> script);
int RunModalScript(wxDialog* dialog);  // wxID_NONE when no script is set

// Records every message box and answers from a script (then with a default).
class ScriptedMessages : public platform::MessagePresenter {
 public:
  explicit ScriptedMessages(int fallback = platform::IDOK);
  ~ScriptedMessages() override;
  int Show(const std::string& text, unsigned type, unsigned helpId) override;
  void Answer(int answer) { answers_.push_back(answer); }
  std::vector<std::string> texts() const;

  struct Box {
    std::string text;
    unsigned type;
  };
  std::vector<Box> boxes;

 private:
  std::deque<int> answers_;
  int fallback_;
  platform::MessagePresenter* previous_;
};

// Records every file dialog and answers from a script; a dialog without a
// scripted answer is a test failure and answers Cancel.
class ScriptedFileDialogs : public platform::FileDialogPresenter {
 public:
  ScriptedFileDialogs();
  ~ScriptedFileDialogs() override;
  std::optional<std::string> Show(const platform::FileDialogRequest& request) override;
  void Choose(const std::string& path) { answers_.push_back(path); }
  void Cancel() { answers_.push_back(std::nullopt); }

  std::vector<platform::FileDialogRequest> requests;

 private:
  std::deque<std::optional<std::string>> answers_;
  platform::FileDialogPresenter* previous_;
};

// An editor session whose files all live in a scratch folder, with scripted
// boxes and dialogs.
class SessionFixture {
 public:
  SessionFixture();
  ~SessionFixture();

  // Starts with the command line's database (none when empty).
  bool Start(const std::string& path = std::string());
  EditorSession& session() { return *session_; }
  MainFrame* frame() { return session_->frame(); }
  ZelmorixDoc* doc() { return session_->document(); }

  // From now on message boxes and file dialogs are the program's real
  // ones, answered by the test through X input.
  void UseRealDialogs();

  ScratchDir dir;
  ScriptedMessages messages;
  ScriptedFileDialogs dialogs;
  std::string config_path;

 private:
  WxMessagePresenter real_messages_;
  WxFileDialogPresenter real_dialogs_;
  std::unique_ptr<EditorSession> session_;
};

}  // namespace ui_test
