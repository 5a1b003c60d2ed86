#pragma once

#include <type_traits>  // wx/weakref.h needs it first

#include <wx/filehistory.h>
#include <wx/weakref.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "ui/main_frame.h"
#include "ui/modal_focus.h"
#include "ui/profile_file.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"

class wxDocManager;
class wxFileHistory;

// The recent-file list of four entries; on_change runs after every change.
class RecentFiles : public wxFileHistory {
 public:
  RecentFiles() : wxFileHistory(4) {}
  void AddFileToHistory(const wxString& file) override;
  void RemoveFileFromHistory(size_t i) override;
  std::function<void()> on_change;
};

// How a session finds its files and what it installs.
struct SessionSettings {
  DocumentSettings document;
  // The profile file; empty for the usual one named after the program.
  std::string profile_path;
  // Real message boxes and file dialogs (tests install their own).
  bool install_presenters = true;
};

// One run of the editor: the profile with its recent-file list, the document
// template, the document, the main window and its views, started and ended
// in the order the program relies on.
class EditorSession {
 public:
  explicit EditorSession(SessionSettings settings);
  ~EditorSession();

  // Starts the editor with the command line (args[0] the program): the
  // profile, the template, the document (settings, reopening, association),
  // the window with both views, then the new document or the command line's
  // database, the views' first update, and the window shown. False when the
  // command line's database could not be opened: the window is gone again.
  bool Start(const std::vector<std::string>& args);
  // After the window is gone: frees the clipboard, saves the recent-file
  // list, and releases the views, the document and the template.
  void Exit();

  // The main window while it exists.
  MainFrame* frame() const { return frame_.get(); }
  ZelmorixDoc* document() const { return doc_; }
  wxDocManager* manager() const { return manager_.get(); }
  wxFileHistory* history() const;

 private:
  SessionSettings settings_;
  std::unique_ptr<ProfileFile> profile_;
  std::unique_ptr<wxDocManager> manager_;
  WxMessagePresenter messages_;
  WxFileDialogPresenter dialogs_;
  ModalFocusReturn focus_return_;
  ZelmorixDoc* doc_ = nullptr;
  wxWeakRef<MainFrame> frame_;
  bool exited_ = false;
};
