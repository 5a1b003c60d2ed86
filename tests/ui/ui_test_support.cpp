/*
 * Supplies the helpers the window tests share. One group reads GTK's mapped message box and keeps
 * an optional function that answers modal dialogs. Another pair of presenters records each message
 * box or file dialog and answers from a queue, installing themselves on construction and putting
 * back the earlier presenter on destruction. SessionFixture starts an EditorSession whose files
 * sit in a scratch folder and resets the globals around it. The remaining functions load a saved
 * database file afresh and list its program or favourite names.
 */
#include "tests/ui/ui_test_support.h"

#include <ftw.h>
#include <gtk/gtk.h>
#include <wx/defs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

#include "database/edit_state.h"
#include "database/editor_config.h"
#include "database/stb_database.h"
#include "ui_logic/ui_state.h"

namespace ui_test {

namespace {
// Empty until ScriptModalDialogs sets it; RunModalScript then returns wxID_NONE, telling callers
// no script answered.
std::function<int(wxDialog*)> g_modalScript;
}  // namespace

namespace {
// The message box GTK shows now (the last one mapped), or null.
GtkWindow* MessageBoxOnScreen() {
  // Each mapped message dialog overwrites box, so the last one in GTK's list wins; only the list
  // is freed, not the windows.
  GtkWindow* box = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t != nullptr; t = t->next) {
    if (GTK_IS_MESSAGE_DIALOG(t->data) && gtk_widget_get_mapped(GTK_WIDGET(t->data))) box = GTK_WINDOW(t->data);
  }
  g_list_free(tops);
  return box;
}
}  // namespace

std::string ShownMessageBox() {
  std::string text;
  GtkWindow* box = MessageBoxOnScreen();
  if (box == nullptr) return text;
  // g_object_get hands back a copy of the text, freed below; g_free accepts null.
  gchar* shown = nullptr;
  g_object_get(box, "text", &shown, nullptr);
  if (shown != nullptr) text = shown;
  g_free(shown);
  return text;
}

std::string ShownMessageBoxOwner() {
  GtkWindow* box = MessageBoxOnScreen();
  if (box == nullptr) return "<no box>";
  GtkWindow* owner = gtk_window_get_transient_for(box);
  if (owner == nullptr) return "<none>";
  const gchar* title = gtk_window_get_title(owner);
  return title != nullptr ? title : "<untitled>";
}

void ScriptModalDialogs(std::function<int(wxDialog*)> script) { g_modalScript = std::move(script); }

int RunModalScript(wxDialog* dialog) { return g_modalScript ? g_modalScript(dialog) : static_cast<int>(wxID_NONE); }

// Keeps the presenter that SetMessagePresenter gives back and restores it in the destructor, so
// nested instances unwind in reverse order.
ScriptedMessages::ScriptedMessages(int fallback)
    : fallback_(fallback), previous_(platform::SetMessagePresenter(this)) {}

ScriptedMessages::~ScriptedMessages() { platform::SetMessagePresenter(previous_); }

// Every box is recorded, answered or not; answers go first in, first out: after one Answer(a), two
// boxes get a, then fallback_.
int ScriptedMessages::Show(const std::string& text, unsigned type, unsigned) {
  boxes.push_back({text, type});
  if (answers_.empty()) return fallback_;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedMessages::texts() const {
  std::vector<std::string> all;
  for (const Box& b : boxes) all.push_back(b.text);
  return all;
}

ScriptedFileDialogs::ScriptedFileDialogs() : previous_(platform::SetFileDialogPresenter(this)) {}

ScriptedFileDialogs::~ScriptedFileDialogs() { platform::SetFileDialogPresenter(previous_); }

// An unscripted dialog is still recorded, fails the test and returns nullopt, as Cancel would.
std::optional<std::string> ScriptedFileDialogs::Show(const platform::FileDialogRequest& request) {
  requests.push_back(request);
  if (answers_.empty()) {
    ADD_FAILURE() << "a file dialog was shown without a scripted answer";
    return std::nullopt;
  }
  std::optional<std::string> answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// dir is declared before config_path, so it exists when the initializer names a file in it;
// globals are reset before any session starts.
SessionFixture::SessionFixture() : config_path(dir.file("KVX7300Edit.cfg")) { ResetGlobals(); }

// The session exits before it is destroyed, and globals are reset afterwards so the next test
// starts alike.
SessionFixture::~SessionFixture() {
  if (session_) session_->Exit();
  session_.reset();
  ResetGlobals();
}

void SessionFixture::UseRealDialogs() {
  platform::SetMessagePresenter(&real_messages_);
  platform::SetFileDialogPresenter(&real_dialogs_);
}

// install_presenters is false so the scripted presenters stay in place; args copy a command line,
// the program name then the optional database path.
bool SessionFixture::Start(const std::string& path) {
  SessionSettings settings;
  settings.document.config_path = config_path;
  settings.profile_path = dir.file("profile.ini");
  settings.install_presenters = false;
  session_ = std::make_unique<EditorSession>(settings);
  std::vector<std::string> args{"kvx7300edit"};
  if (!path.empty()) args.push_back(path);
  return session_->Start(args);
}

std::vector<std::string> SavedProgramNames(const std::string& path) {
  CStbDatabase saved;
  if (saved.Load(path) != 0) return {"<not loaded>"};
  std::uint32_t count = 0;
  saved.GetParam(db::PAR_PROGRAM_COUNT, count);
  std::vector<std::string> names;
  for (std::uint32_t p = 0; p < count; ++p) {
    db::table_record rec;
    saved.GetRecord(db::TBL_PROGRAM, p, rec);
    names.push_back(rec.name);
  }
  return names;
}

// List k's counts sit 2*k after the first list's, e.g. k=1 reads PAR_FAV_TV_COUNT+2; each position
// is looked up in row k of the fav table, then its program, and either failed read gives
// "<unreadable>".
std::vector<std::string> FavouriteNames(const CStbDatabase& db, int k) {
  std::uint32_t tv = 0, radio = 0;
  db.GetParam(db::PAR_FAV_TV_COUNT + 2 * k, tv);
  db.GetParam(db::PAR_FAV_RADIO_COUNT + 2 * k, radio);
  std::vector<std::string> names;
  for (std::uint32_t p = 0; p < tv + radio; ++p) {
    db::table_record fav;
    fav.slot[db::fav_slot::position] = p;
    db::table_record rec;
    if (db.GetRecord(db::TBL_FAV, static_cast<std::uint32_t>(k), fav) != 0 ||
        db.GetRecord(db::TBL_PROGRAM, fav.slot[db::fav_slot::entry], rec) != 0) {
      names.push_back("<unreadable>");
    } else {
      names.push_back(rec.name);
    }
  }
  return names;
}

std::vector<std::string> SavedFavouriteNames(const std::string& path, int k) {
  CStbDatabase saved;
  if (saved.Load(path) != 0) return {"<not loaded>"};
  return FavouriteNames(saved, k);
}

}  // namespace ui_test
