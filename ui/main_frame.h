#pragma once

#include <wx/docview.h>
#include <wx/splitter.h>

#include <cstdint>
#include <string>
#include <vector>

class LeftView;
class ZelmorixDoc;
class ZelmorixView;
class wxFileHistory;

// Panes of the status bar, in order.
enum StatusPane : int {
  PANE_MESSAGE, PANE_CAP, PANE_NUM, PANE_SCRL, PANE_OVR, PANE_COUNT, PANE_TOTAL
};

// The main window's first size, where the screen's work area is as large.
inline constexpr int kFirstWidth = 980;
inline constexpr int kFirstHeight = 640;

// The main window: the tree and the channel list in a splitter, the menu,
// the toolbar and the six-pane status bar. It routes every command to the
// active view, the document, itself and the application, in that order; a
// command whose enabler nobody has is shown disabled.
class MainFrame : public wxDocParentFrame {
 public:
  MainFrame(wxDocManager* manager, ZelmorixDoc* doc, wxFileHistory* history,
            const std::string& config_path);
  ~MainFrame() override;

  LeftView* left_view() const { return left_; }
  // The channel list view, the document's other view.
  ZelmorixView* GetRightPane() const { return right_; }
  ZelmorixDoc* document() const { return doc_; }
  wxSplitterWindow* splitter() const { return splitter_; }

  // The count pane's text: "TV:%d, Radio:%d" or "File not loaded!".
  std::string CountPaneText() const;
  // Sets the status panes from the program's state (done at idle time).
  void UpdateStatusPanes();
  // Sends the update events of the toolbar and the menus now, as idle time
  // does.
  void UpdateCommandUI();
  // Lets files be dropped on the window.
  void AcceptDroppedFiles();
  // Opens the first of the dropped files; see ZelmorixDoc::OpenDroppedFile.
  void OnDropFiles(const std::vector<std::string>& paths);
  // Rebuilds the recent-file entries of the File menu; the list calls it
  // whenever it changes, so the menu has its size before it next opens.
  void RefreshRecentFileMenu();
  // Shows the document's title in the caption.
  void ShowTitle(const std::string& doc_title);

  // Updates the views when the TV/radio filter differs from what the list
  // shows; every command that changes the filter calls it.
  void FollowViewFilter();

 protected:
  bool TryBefore(wxEvent& event) override;
  // The window's status bar, made by CreateStatusBar.
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

 private:
  wxMenuBar* BuildMenuBar();
  void BuildToolBar();
  void BuildStatusBar();
  bool RouteCommand(wxEvent& event);

  void OnClose(wxCloseEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnViewStyle(wxCommandEvent& event);
  void OnUpdateViewStyles(wxUpdateUIEvent& event);
  void OnUpdateNeedsDatabase(wxUpdateUIEvent& event);
  void OnUpdateAlways(wxUpdateUIEvent& event);
  void OnConvertToText(wxCommandEvent& event);
  void OnViewToolBar(wxCommandEvent& event);
  void OnUpdateViewToolBar(wxUpdateUIEvent& event);
  void OnViewStatusBar(wxCommandEvent& event);
  void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
  void OnNextPane(wxCommandEvent& event);
  void OnRecentFile(wxCommandEvent& event);
  void OnUpdateRecentFile(wxUpdateUIEvent& event);

  ZelmorixDoc* doc_;
  wxFileHistory* history_;
  std::string config_path_;
  wxSplitterWindow* splitter_ = nullptr;
  LeftView* left_ = nullptr;
  ZelmorixView* right_ = nullptr;
  wxMenu* file_menu_ = nullptr;
  std::uint32_t last_view_filter_;
  const wxEvent* routing_event_ = nullptr;  // the command being routed

  wxDECLARE_EVENT_TABLE();
};

// A dropped name as a local path: a plain absolute path of a regular file, or
// a file:// URL of this machine naming one; anything else gives an empty text.
std::string LocalDroppedPath(const std::string& dropped);
