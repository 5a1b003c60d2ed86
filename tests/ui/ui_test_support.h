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
#include "tools/block_builder.h"
#include "ui/editor_session.h"

class wxDialog;

namespace ui_test {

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

// A fresh folder under /tmp, removed with everything below it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Puts every process-wide object back to its start-up state: the edit and
// window state, the settings record and an empty database object.
void ResetGlobals();

// The small database of the window tests (layout 0x2001100A):
//   satellites "Astra" (id 1: 10744 H, 11836 V), "Hot Bird" (id 2: 10992 L),
//   "Lonely" (no transponder);
//   providers "Nord", "\x05Kanal", "Sued";
//   TV 0 "Channel One" (Nord, 10744), 1 "\x05Zwei" (Kanal, 11836, locked,
//   SCPC, scrambled), 2 "Drei" (Sued, 10992); radio 3 "Radio A" (Nord,
//   10744, all flags), 4 "Radio B" (Sued, 10992);
//   Fav 1: 0, 2 | 4; Fav 2: 1; Fav 9: 2 | 3; the other lists empty.
fixture::BlockBuilder SmallDatabase();
// Writes a database file and returns its path.
std::string WriteDatabase(const std::string& path, const fixture::BlockBuilder& builder);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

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

  ScratchDir dir;
  ScriptedMessages messages;
  ScriptedFileDialogs dialogs;
  std::string config_path;

 private:
  std::unique_ptr<EditorSession> session_;
};

}  // namespace ui_test
