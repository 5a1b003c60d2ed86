#include "ui/editor_session.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/edit_state.h"
#include "platform/app_profile.h"
#include "platform/atomic_file.h"
#include "platform/com_ports.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/strings.h"
#include "ui_logic/window_text.h"

namespace {

// The document manager with a recent-file list of four entries that says
// when it changed.
class DocManager : public wxDocManager {
 public:
  DocManager() : wxDocManager(0, false) { Initialize(); }
  wxFileHistory* OnCreateFileHistory() override { return new RecentFiles; }
};

// The whole content of a regular file; empty for anything else (a missing
// profile, a folder, a pipe that would block).
std::string ReadRegularFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

// A profile's text as wxFileConfig can take it whatever the file holds: valid
// UTF-8 (a stray byte as the replacement character), no NUL characters, and
// no line with an empty key, which wxFileConfig refuses with an assertion.
// Every other line is read as wxFileConfig reads it.
std::string ReadableProfileText(const std::string& bytes) {
  const std::string text = ValidWindowText(bytes);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] != '=') out += line + "\n";
    start = end + 1;
  }
  return out;
}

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
  // The profile: the recent-file list of four entries and the other keys.
  // It is read and written here rather than by wxFileConfig itself: a
  // damaged profile is read as far as it goes, without wx's messages, and
  // its write leaves no temporary file behind when it fails.
  profile_path_ = settings_.profile_path.empty()
                      ? PathFromWxFileName(wxFileConfig::GetLocalFileName("KVX7300Edit"))
                      : settings_.profile_path;
  profile_text_ = ReadableProfileText(ReadRegularFile(profile_path_));
  {
    wxLogNull quiet;
    wxMemoryInputStream in(profile_text_.data(), profile_text_.size());
    config_ = std::make_unique<wxFileConfig>(in, wxConvUTF8);
  }
  profile_ = std::make_unique<WxProfile>(config_.get());
  profile_->on_change = [this] { SaveProfile(); };
  platform::SetAppProfile(profile_.get());
  // The serial ports may be named in the profile too (section "Ports").
  wxFileConfig* config = config_.get();
  platform::SetProfileLookup([config](const std::string& section,
                                      const std::string& key) -> std::optional<std::string> {
    wxString value;
    if (!config->Read("/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key), &value))
      return std::nullopt;
    return PathFromWx(value);
  });

  manager_ = std::make_unique<DocManager>();
  manager_->SetMaxDocsOpen(1);
  wxFileHistory* files = manager_->GetFileHistory();
  config_->SetPath(kRecentFileSection);
  files->Load(*config_);
  config_->SetPath("/");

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

void EditorSession::SaveProfile() {
  wxMemoryOutputStream out;
  {
    wxLogNull quiet;
    if (!config_->Save(out, wxConvUTF8)) return;
  }
  std::string text(static_cast<std::size_t>(out.GetLength()), '\0');
  out.CopyTo(text.data(), text.size());
  // An unchanged profile is left alone.
  if (text == profile_text_) return;
  const platform::ByteRange bytes{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  const platform::FileWriteResult written =
      platform::WriteFile(profile_path_, {bytes}, platform::WhenFolderRefuses::kWriteInPlace);
  if (written.written()) {
    profile_text_ = text;
    return;
  }
  // The window is gone by now; the failure goes to the log, once.
  std::fprintf(stderr, "KVX7300Edit: the profile was not saved. %s\n",
               WriteFailureReason(written.error, profile_path_).c_str());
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
  config_->SetPath(kRecentFileSection);
  manager_->GetFileHistory()->Save(*config_);
  config_->SetPath("/");
  SaveProfile();
  manager_.reset();
  platform::SetProfileLookup(nullptr);
  platform::SetAppProfile(nullptr);
  profile_.reset();
  config_.reset();
  if (settings_.install_presenters) {
    platform::SetMessagePresenter(nullptr);
    platform::SetFileDialogPresenter(nullptr);
  }
}
