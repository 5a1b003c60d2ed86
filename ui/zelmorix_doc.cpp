/*
 * Keeps the names and the file commands of the one database held in g_database, and uses the
 * globals g_fileLoaded and g_downloaded to track whether that database came from a file or from a
 * download. Open, dropped-file and recent-file loads call g_database.Load; on success they set the
 * names, the load flag and g_rebuildTree, and the views update. A failed open shows an error box
 * and keeps the names. Save writes straight to m_path only for a database loaded from a file, and
 * otherwise goes through Save As. The modified mark decides whether SaveModified and
 * AskSaveBeforeReplace ask first.
 */
#include "ui/zelmorix_doc.h"

#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "database/edit_state.h"
#include "database/editor_config.h"
#include "database/stb_database.h"
#include "platform/file_association.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/config_file.h"
#include "ui_logic/path_names.h"
#include "ui_logic/strings.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"
#include "ui/view_base.h"
#include "ui/wx_presenters.h"

using platform::ShowMessage;

wxBEGIN_EVENT_TABLE(ZelmorixDoc, wxDocument)
  EVT_MENU(ID_FILE_OPEN, ZelmorixDoc::OnFileOpen)
  EVT_UPDATE_UI(ID_FILE_OPEN, ZelmorixDoc::OnUpdateAlways)
  EVT_MENU(ID_FILE_SAVE, ZelmorixDoc::OnFileSave)
  EVT_UPDATE_UI(ID_FILE_SAVE, ZelmorixDoc::OnUpdateNeedsDatabase)
  EVT_MENU(ID_FILE_SAVE_AS, ZelmorixDoc::OnFileSaveAs)
  EVT_UPDATE_UI(ID_FILE_SAVE_AS, ZelmorixDoc::OnUpdateAlways)
  EVT_MENU(ID_ABOUT_DATABASE, ZelmorixDoc::OnAboutDatabase)
  EVT_UPDATE_UI(ID_ABOUT_DATABASE, ZelmorixDoc::OnUpdateNeedsDatabase)
  // The transfer commands (ui/transfer_commands.cpp).
  EVT_MENU(ID_DOWNLOAD, ZelmorixDoc::OnDownload)
  EVT_UPDATE_UI(ID_DOWNLOAD, ZelmorixDoc::OnUpdateAlways)
  EVT_MENU(ID_PORT, ZelmorixDoc::OnPortSettings)
  EVT_UPDATE_UI(ID_PORT, ZelmorixDoc::OnUpdateAlways)
  EVT_MENU(ID_UPLOAD, ZelmorixDoc::OnUpload)
  EVT_UPDATE_UI(ID_UPLOAD, ZelmorixDoc::OnUpdateNeedsDatabase)
  EVT_MENU(ID_LOAD_SOFTWARE, ZelmorixDoc::OnLoadSoftware)
  EVT_UPDATE_UI(ID_LOAD_SOFTWARE, ZelmorixDoc::OnUpdateAlways)
  EVT_MENU(ID_OPTIONS, ZelmorixDoc::OnOptions)
  EVT_UPDATE_UI(ID_OPTIONS, ZelmorixDoc::OnUpdateAlways)
wxEND_EVENT_TABLE()

namespace {

// The flags are compared with 1, so any other value counts as neither loaded nor downloaded.
bool DatabaseInMemory() { return g_fileLoaded == 1 || g_downloaded == 1; }

platform::FileDialogRequest DatabaseDialog(bool save) {
  platform::FileDialogRequest request;
  request.save = save;
  // Only a save gets a default extension: WithDefaultExtension drops the "*.", so a chosen "list"
  // becomes "list.qcf".
  request.default_ext = save ? "*.qcf" : "";
  // The file presenter treats a name containing '*' as a filter hint, so the dialog starts with no
  // name offered.
  request.initial_name = "*.qcf";
  request.filter = kDatabaseFilter;
  request.must_exist = !save;
  return request;
}

std::string CurrentFolder() {
  char buffer[4096];
  // Gives an empty string when getcwd fails, and callers then hand NormalPath an empty base
  // folder.
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

void OpenFailed() { ShowMessage("Error: Open failed", platform::MB_ICONEXCLAMATION); }
// Saves the database to path; a failure is reported, and false returned.
bool SaveTo(const std::string& path) {
  // error receives the detail that Save reports beside its result, and both go into the message.
  int error = 0;
  int result = 0;
  {
    // A slow disk or network folder may take a while; the pointer says so.
    wxBusyCursor busy;
    result = g_database.Save(path, &error);
  }
  // Save returns 0 on success; any other value is a failure code for SaveFailedText.
  if (result == 0) return true;
  // A failed save replaces nothing: whatever stands at path is the earlier file.
  struct stat st {};
  // on_disk tells SaveFailedText whether a file still stands at path.
  const bool on_disk = ::stat(path.c_str(), &st) == 0;
  ShowMessage(SaveFailedText(result, path, error, on_disk), platform::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

bool AskOverwrite(const std::string& path) {
  struct stat st {};
  // A path that stat cannot read needs no question; the save that follows reports its own failure.
  if (::stat(path.c_str(), &st) != 0) return true;
  return ShowMessage(PathToWindow(path) + " already exists.\nDo you want to replace it?",
                     platform::MB_YESNO | platform::MB_ICONEXCLAMATION) == platform::IDYES;
}

ZelmorixDoc::ZelmorixDoc(const DocumentSettings& settings) {
  ReadConfigFile(settings.config_path);
  // CFG_OPEN_LAST alone is not enough, because an empty last_file leaves nothing to reopen.
  if ((g_config.flags & CFG_OPEN_LAST) && g_config.last_file[0] != '\0') {
    const std::string last = g_config.last_file;
    if (g_database.Load(last) == 0) {
      TakeNames(last);
      g_fileLoaded = 1;
      g_rebuildTree = 1;
      SetDocTitle(m_title);
    } else {
      ShowMessage("Open last edited failed", platform::MB_OK);
      // The names are cleared and the new-document title is used; g_fileLoaded is left as it is on
      // this path.
      m_fileName.clear();
      m_ext.clear();
      m_path.clear();
      m_title = kNewDocumentTitle;
    }
  } else {
    // A fresh document is named Untitled.qcf, so the save questions have a file name to show.
    m_ext = "qcf";
    m_fileName = "Untitled.qcf";
    m_path.clear();
    m_title = kNewDocumentTitle;
    g_fileLoaded = 0;
  }
  // Neither branch comes from a download, so the download flag starts cleared.
  g_downloaded = 0;
  if (!settings.data_dir.empty()) {
    platform::WriteFileAssociation(settings.data_dir, settings.executable, settings.refresh_caches);
  }
}

void ZelmorixDoc::TakeNames(const std::string& path) {
  const PathNames names = SplitPathName(path);
  m_path = path;
  m_ext = names.ext;
  m_fileName = names.file_name;
  m_title = names.title;
}

void ZelmorixDoc::TakeDialogNames(const std::string& path) {
  TakeNames(path);
  // TakeNames runs first for the path, the extension and the file name; only the title is
  // replaced.
  m_title = SplitPathName(path).file_title;
}

void ZelmorixDoc::SetDocTitle(const std::string& title) {
  // m_shownTitle keeps the bytes as given, while wx gets them through PathToWx, so a title that is
  // not UTF-8 still round-trips.
  m_shownTitle = title;
  wxDocument::SetTitle(PathToWx(title));
  if (on_title_changed) on_title_changed(title);
}

bool ZelmorixDoc::DeleteContents() {
  // Before wx clears the rest, the document's own m_title becomes the shown title again.
  SetDocTitle(m_title);
  return wxDocument::DeleteContents();
}

bool ZelmorixDoc::OnNewDocument() {
  DeleteContents();
  Modify(false);
  return true;
}

void ZelmorixDoc::SetChanged(wxView* sender, unsigned what) {
  // The tree flags are set before UpdateAllViews, so the views that update now already see them.
  if (what & CHANGED_PROVIDER_ADDED) g_treeAddProvider = 1;
  if (what & CHANGED_TREE) g_rebuildTree = 1;
  Modify(true);
  UpdateAllViews(sender);
}

void ZelmorixDoc::AddToRecentFileList(const std::string& path) {
  if (wxDocManager* manager = GetDocumentManager()) manager->AddFileToHistory(PathToWx(path));
}

void ZelmorixDoc::InitialUpdateViews() {
  for (wxView* view : GetViewsVector()) {
    if (auto* v = dynamic_cast<ViewBase*>(view)) v->OnInitialUpdate();
  }
}

bool ZelmorixDoc::AskSaveBeforeReplace() {
  if (!IsModified()) return true;
  const int answer = ShowMessage(PathToWindow(m_fileName) + " not saved!\nSave it now?",
                                 platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
  if (answer == platform::IDCANCEL) return false;
  // FileSave can turn into Save As for an unnamed or downloaded database, so cancelling that
  // dialog also stops the replace.
  if (answer == platform::IDYES) {
    // A database whose save failed or was cancelled is never replaced.
    return FileSave() && !IsModified();
  }
  return true;
}

bool ZelmorixDoc::FileOpen() {
  if (!AskSaveBeforeReplace()) return false;
  platform::FileDialogRequest request = DatabaseDialog(false);
  request.initial_dir = DialogFolder();
  std::optional<std::string> chosen = platform::ShowFileDialog(request);
  if (!chosen) return false;
  // The path is normalized before it is kept, so m_path and the recent-file list hold one absolute
  // form.
  chosen = NormalPath(*chosen, CurrentFolder());
  // The folder is noted even when the load then fails, so the next dialog starts there.
  NoteChosenFile(*chosen);
  if (g_database.Load(*chosen) != 0) {
    OpenFailed();
    return false;
  }
  TakeDialogNames(*chosen);
  g_fileLoaded = 1;
  g_downloaded = 0;
  g_rebuildTree = 1;
  SetDocTitle(m_fileName);
  // Whatever g_clipboard holds is dropped along with the old database.
  g_clipboard.clear();
  Modify(false);
  AddToRecentFileList(m_path);
  UpdateAllViews();
  return true;
}

bool ZelmorixDoc::OpenDocument(const std::string& path) {
  if (g_database.Load(path) != 0) {
    OpenFailed();
    return false;
  }
  // This runs only after a successful load. DeleteContents shows m_title, which is still the old
  // title here, so OpenDocumentFile sets the shown title afterwards.
  DeleteContents();
  Modify(false);
  TakeNames(path);
  g_fileLoaded = 1;
  UpdateAllViews();
  g_rebuildTree = 1;
  return true;
}

// PathFromWx undoes the PathToWx form in which AddToRecentFileList stores paths in wx's file
// history.
bool ZelmorixDoc::OnOpenDocument(const wxString& path) { return OpenDocument(PathFromWx(path)); }

std::string ZelmorixDoc::DialogFolder() const {
  const std::string folder = FolderOf(m_path);
  // A document whose m_path has no folder, such as Untitled, falls back to the folder of the last
  // dialog choice.
  return folder.empty() ? m_lastChosenFolder : folder;
}

void ZelmorixDoc::NoteChosenFile(const std::string& path) { m_lastChosenFolder = FolderOf(path); }

bool ZelmorixDoc::OpenDocumentFile(const std::string& given, bool ask) {
  // Kept as an absolute path with its folders resolved: the recent-file list
  // and the settings file must still name this file when the editor starts
  // in another folder, and one file is one entry of the list.
  const std::string path = NormalPath(given, CurrentFolder());
  // The save question comes before the load; a cancel or a failed save stops with nothing loaded.
  if (ask && !SaveModified()) return false;
  if (!OpenDocument(path)) return false;
  // With notify false, wx's file name changes without the views being told.
  SetFilename(PathToWx(path), false);
  SetDocTitle(m_fileName);
  AddToRecentFileList(path);
  // A whole new database has replaced the old one, so the views build from scratch, as they do for
  // the first document.
  InitialUpdateViews();
  return true;
}

bool ZelmorixDoc::OpenDroppedFile(const std::string& dropped) {
  if (!AskSaveBeforeReplace()) return false;
  const std::string path = NormalPath(dropped, CurrentFolder());
  if (g_database.Load(path) != 0) {
    OpenFailed();
    return false;
  }
  g_fileLoaded = 1;
  g_rebuildTree = 1;
  m_path = path;
  // m_fileName is the part after the last '/': "/home/u/a.qcf" gives "a.qcf", and a path with no
  // slash is taken whole.
  const std::size_t slash = path.rfind('/');
  m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  SetDocTitle(m_fileName);
  Modify(false);
  AddToRecentFileList(path);
  UpdateAllViews();
  return true;
}

bool ZelmorixDoc::FileSave() {
  // A database never loaded from a file, or a downloaded one, has no file of its own to write, so
  // Save asks for a name.
  if (g_fileLoaded == 0 || g_downloaded == 1) return FileSaveAs();
  if (!SaveTo(m_path)) return false;
  Modify(false);
  return true;
}

bool ZelmorixDoc::FileSaveAs() {
  if (!DatabaseInMemory()) {
    ShowMessage("Nothing to save!", platform::MB_OK);
    return false;
  }
  platform::FileDialogRequest request = DatabaseDialog(true);
  request.initial_dir = DialogFolder();
  std::optional<std::string> chosen = platform::ShowFileDialog(request);
  if (!chosen) return false;
  chosen = NormalPath(*chosen, CurrentFolder());
  NoteChosenFile(*chosen);
  // The folder is noted before this question, so a No still moves where the next dialog opens; the
  // file dialog itself never asks.
  if (!AskOverwrite(*chosen)) return false;
  // SaveTo writes to m_path, so the new names must be taken first.
  TakeDialogNames(*chosen);
  SetDocTitle(m_title);
  if (!SaveTo(m_path)) return false;
  // Only a successful save makes the database file-backed, so later Saves go straight to m_path.
  g_fileLoaded = 1;
  g_downloaded = 0;
  Modify(false);
  AddToRecentFileList(m_path);
  return true;
}

bool ZelmorixDoc::SaveModified() {
  // The mark is cleared even when there is no database, so an empty document never counts as
  // modified.
  if (!DatabaseInMemory() || !IsModified()) {
    Modify(false);
    return true;
  }
  const int answer = ShowMessage("Save changes to: " + PathToWindow(m_fileName), platform::MB_YESNOCANCEL);
  if (answer == platform::IDCANCEL) return false;
  if (answer == platform::IDNO) {
    Modify(false);
    return true;
  }
  // Past the check above, the database is either downloaded, and so needs a name, or loaded from a
  // file, whose m_path is written.
  if (g_downloaded == 1) return FileSaveAs();
  if (!SaveTo(m_path)) return false;
  Modify(false);
  return true;
}

void ZelmorixDoc::AboutDatabase() {
  if (!DatabaseInMemory()) {
    ShowMessage("No database loaded/opened", platform::MB_OK);
    return;
  }
  g_database.ShowInfo();
}

void ZelmorixDoc::OnUpdateNeedsDatabase(wxUpdateUIEvent& event) { event.Enable(DatabaseInMemory()); }

void ZelmorixDoc::OnUpdateAlways(wxUpdateUIEvent& event) { event.Enable(true); }
