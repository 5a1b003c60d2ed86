#include "ui/editor_session.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/fileconf.h>

#include "database/edit_state.h"
#include "platform/app_profile.h"
#include "platform/com_ports.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_view.h"

namespace {

// The document manager with a recent-file list of four entries that says
// when it changed.
class DocManager : public wxDocManager {
 public:
  DocManager() : wxDocManager(0, false) { Initialize(); }
  wxFileHistory* OnCreateFileHistory() override { return new RecentFiles; }
};

}  // namespace

void RecentFiles::AddFileToHistory(const wxString& file) {
  wxFileHistory::AddFileToHistory(file);
  if (on_change) on_change();
}

void RecentFiles::RemoveFileFromHistory(size_t i) {
  wxFileHistory::RemoveFileFromHistory(i);
  if (on_change) on_change();
}

EditorSession::EditorSession(SessionSettings settings) : settings_(std::move(settings)) {}

EditorSession::~EditorSession() { Exit(); }

wxFileHistory* EditorSession::history() const {
  return manager_ != nullptr ? manager_->GetFileHistory() : nullptr;
}

bool EditorSession::Start(const std::vector<std::string>& args) {
  focus_return_.Register();
  if (settings_.install_presenters) {
    platform::SetMessagePresenter(&messages_);
    platform::SetFileDialogPresenter(&dialogs_);
  }
  // The profile: the recent-file list of four entries and the other keys,
  // read from its file at every use and written key by key.
  profile_ = std::make_unique<ProfileFile>(
      settings_.profile_path.empty() ? PathFromWxFileName(wxFileConfig::GetLocalFileName("KVX7300Edit"))
                                     : settings_.profile_path);
  platform::SetAppProfile(profile_.get());
  // The serial ports may be named in the profile too (section "Ports").
  const ProfileFile* profile = profile_.get();
  platform::SetProfileLookup([profile](const std::string& section, const std::string& key) {
    return profile->Find(section, key);
  });

  manager_ = std::make_unique<DocManager>();
  manager_->SetMaxDocsOpen(1);
  wxFileHistory* files = manager_->GetFileHistory();
  profile_->LoadRecentFiles(*files);

  // One template ties the document and the tree view together.
  new wxDocTemplate(manager_.get(), "Vexal Document", "*.qcf", wxString(), "qcf", "Prannex.Document",
                    "LeftView", wxCLASSINFO(wxDocument), wxCLASSINFO(wxView), wxTEMPLATE_VISIBLE);

  std::string path;
  if (args.size() > 1) path = args[1];

  doc_ = new ZelmorixDoc(settings_.document);
  doc_->SetDocumentTemplate(manager_->GetTemplatesVector().front());
  manager_->AddDocument(doc_);

  frame_ = new MainFrame(manager_.get(), doc_, files, settings_.document.config_path);
  if (wxTheApp != nullptr) wxTheApp->SetTopWindow(frame_);

  // Frozen until it is about to be shown: the first update fills the tree
  // three times and the list once, and the controls then lay out their items
  // once, when the window is thawed, instead of after every fill.
  frame_->Freeze();
  if (path.empty()) {
    doc_->OnNewDocument();
    doc_->InitialUpdateViews();
  } else if (!doc_->OpenDocumentFile(path, false)) {
    // The window was never shown and has no events under way: it goes at
    // once, writing the settings file as every closing frame does.
    delete frame_.get();
    return false;
  }
  frame_->RefreshRecentFileMenu();
  static_cast<RecentFiles*>(files)->on_change = [frame = frame_] {
    if (frame) frame->RefreshRecentFileMenu();
  };
  frame_->AcceptDroppedFiles();
  frame_->Thaw();
  frame_->Show();
  frame_->Update();
  return true;
}

void EditorSession::Exit() {
  if (exited_ || manager_ == nullptr) return;
  exited_ = true;
  focus_return_.Unregister();
  // A frame still standing (a test that never closed it) goes first.
  if (MainFrame* frame = frame_.get()) {
    doc_->SetClosing();
    delete frame;
  }
  g_clipboard.clear();
  if (doc_ != nullptr) {
    doc_->SetClosing();
    // Deleting the last view deletes the document.
    for (wxView* view : doc_->GetViewsVector()) delete view;
    doc_ = nullptr;
  }
  profile_->SaveRecentFiles(*manager_->GetFileHistory());
  manager_.reset();
  platform::SetProfileLookup(nullptr);
  platform::SetAppProfile(nullptr);
  profile_.reset();
  if (settings_.install_presenters) {
    platform::SetMessagePresenter(nullptr);
    platform::SetFileDialogPresenter(nullptr);
  }
}
