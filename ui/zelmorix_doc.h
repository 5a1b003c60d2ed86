#pragma once

#include <wx/docview.h>

#include <functional>
#include <string>

// Where the document finds its settings file and writes the file association.
struct DocumentSettings {
  std::string config_path = "KVX7300Edit.cfg";
  std::string data_dir;     // the user's data directory; empty: no association
  std::string executable;   // the program's path for the association
  bool refresh_caches = true;
};

// What a change touched, for ZelmorixDoc::SetChanged.
enum ChangeFlags : unsigned {
  CHANGED_ROWS = 0,                // programs or their texts: the list rebuilds
  CHANGED_PROVIDER_ADDED = 1 << 0, // a provider was appended: the tree adds it
  CHANGED_TREE = 1 << 1,           // satellites, transponders or providers: the tree rebuilds
};

// The document: the names of the database in g_database and the file
// commands. The channel data itself lives in g_database.
class ZelmorixDoc : public wxDocument {
 public:
  // Reads the settings file, reopens the last database when so configured
  // and writes the file association.
  explicit ZelmorixDoc(const DocumentSettings& settings);

  const std::string& title() const { return m_title; }
  const std::string& ext() const { return m_ext; }
  const std::string& path() const { return m_path; }
  const std::string& file_name() const { return m_fileName; }
  // The title the window shows.
  const std::string& shown_title() const { return m_shownTitle; }

  // The file commands; each returns whether it did its work.
  bool FileOpen();
  bool FileSave();
  bool FileSaveAs();
  void AboutDatabase();

  // The transfer commands (ui/transfer_commands.cpp). Download returns
  // whether a received database replaced the one in memory; a cancelled or
  // failed download leaves the database, the names, the flags and the
  // modified mark as they were.
  bool Download();
  void Upload();
  void LoadSoftware();
  void PortSettings();
  void Options();

  // The question before the program closes or a recent file replaces the
  // database: true to go on, false to stop. A Yes whose save fails or whose
  // file dialog is cancelled stops, with the modified mark kept.
  bool SaveModified();
  // The question before Open or a dropped file replaces a modified database:
  // true to go on.
  bool AskSaveBeforeReplace();

  // Opens path as a recent file or the command line's file does: the
  // question (when ask), the load, the names, the recent-file list and the
  // views' initial update.
  bool OpenDocumentFile(const std::string& path, bool ask);
  // The load of a framework open: names and flags on success, an error box
  // and nothing changed on failure.
  bool OpenDocument(const std::string& path);
  // A database file dropped on the window.
  bool OpenDroppedFile(const std::string& path);
  // The first document: the title shown.
  bool OnNewDocument() override;
  bool DeleteContents() override;

  // The one place that says "changed": what the change touched sets the
  // tree's flags (a provider appended, the tree rebuilt), then the modified
  // mark, then every view but sender updates.
  void SetChanged(wxView* sender, unsigned what = CHANGED_ROWS);

  // From now on the close question has been answered.
  void SetClosing() { m_closing = true; }
  bool OnSaveModified() override { return m_closing || SaveModified(); }
  bool OnOpenDocument(const wxString& path) override;

  void AddToRecentFileList(const std::string& path);
  // The folder a file dialog starts in: the database's own, else the one
  // of the file last chosen in a dialog.
  std::string DialogFolder() const;
  void NoteChosenFile(const std::string& path);
  void InitialUpdateViews();

  // Called with the new title whenever the shown title changes.
  std::function<void(const std::string&)> on_title_changed;

 private:
  void OnFileOpen(wxCommandEvent&) { FileOpen(); }
  void OnFileSave(wxCommandEvent&) { FileSave(); }
  void OnFileSaveAs(wxCommandEvent&) { FileSaveAs(); }
  void OnAboutDatabase(wxCommandEvent&) { AboutDatabase(); }
  // Save, the text export, the upload and the database information need a
  // database in memory.
  void OnUpdateNeedsDatabase(wxUpdateUIEvent& event);
  void OnUpdateAlways(wxUpdateUIEvent& event);
  void OnDownload(wxCommandEvent&) { Download(); }
  void OnUpload(wxCommandEvent&) { Upload(); }
  void OnLoadSoftware(wxCommandEvent&) { LoadSoftware(); }
  void OnPortSettings(wxCommandEvent&) { PortSettings(); }
  void OnOptions(wxCommandEvent&) { Options(); }

  void SetDocTitle(const std::string& title);
  void TakeNames(const std::string& path);
  // The names of a file chosen in a file dialog: the title is the file name
  // without its extension ("my.list.qcf" gives "my.list").
  void TakeDialogNames(const std::string& path);

  std::string m_title;
  std::string m_ext;
  std::string m_path;
  std::string m_fileName;
  std::string m_shownTitle;
  std::string m_lastChosenFolder;
  bool m_closing = false;

  wxDECLARE_EVENT_TABLE();
};

// Asks before a file dialog's choice replaces an existing file: true when
// path does not exist or the user agreed.
bool AskOverwrite(const std::string& path);

// The filter of the database file dialogs.
inline constexpr const char* kDatabaseFilter = "Korvane Dbase Files (*.qcf)|*.qcf|All Files (*.*)|*.*";
// The filter of the software image's file dialog.
inline constexpr const char* kSoftwareFilter = "Korvane Binary Files (*.bin)|*.bin|All Files (*.*)|*.*";
