#include "ui/main_frame.h"

#include <sys/stat.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "database/table_ids.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/config_file.h"
#include "ui/left_view.h"
#include "ui_logic/strings.h"
#include "ui_logic/text_export.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"
#include "ui/gtk_popup.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"

#include "res/about.xpm"
#include "res/about_database.xpm"
#include "res/app_icon.xpm"
#include "res/convert_text.xpm"
#include "res/copy.xpm"
#include "res/cut.xpm"
#include "res/delete.xpm"
#include "res/download.xpm"
#include "res/load_software.xpm"
#include "res/open.xpm"
#include "res/paste.xpm"
#include "res/radio.xpm"
#include "res/save.xpm"
#include "res/tv.xpm"
#include "res/tv_radio.xpm"
#include "res/upload.xpm"

wxBEGIN_EVENT_TABLE(MainFrame, wxDocParentFrame)
  EVT_IDLE(MainFrame::OnIdle)
  EVT_MENU(ID_APP_EXIT, MainFrame::OnExit)
  EVT_UPDATE_UI(ID_APP_EXIT, MainFrame::OnUpdateAlways)
  EVT_MENU(ID_CONVERT_TO_TEXT, MainFrame::OnConvertToText)
  EVT_UPDATE_UI(ID_CONVERT_TO_TEXT, MainFrame::OnUpdateNeedsDatabase)
  EVT_UPDATE_UI_RANGE(ID_TV_RADIO, ID_RADIO, MainFrame::OnUpdateViewStyles)
  EVT_MENU_RANGE(ID_TV_RADIO, ID_RADIO, MainFrame::OnViewStyle)
  EVT_MENU(ID_VIEW_TOOLBAR, MainFrame::OnViewToolBar)
  EVT_UPDATE_UI(ID_VIEW_TOOLBAR, MainFrame::OnUpdateViewToolBar)
  EVT_MENU(ID_VIEW_STATUS_BAR, MainFrame::OnViewStatusBar)
  EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, MainFrame::OnUpdateViewStatusBar)
  EVT_MENU(ID_NEXT_PANE, MainFrame::OnNextPane)
  EVT_UPDATE_UI(ID_NEXT_PANE, MainFrame::OnUpdateAlways)
  EVT_MENU(ID_PREV_PANE, MainFrame::OnNextPane)
  EVT_UPDATE_UI(ID_PREV_PANE, MainFrame::OnUpdateAlways)
  EVT_MENU_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, MainFrame::OnRecentFile)
  EVT_UPDATE_UI_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, MainFrame::OnUpdateRecentFile)
wxEND_EVENT_TABLE()

namespace {

bool DatabaseInMemory() { return g_fileLoaded == 1 || g_downloaded == 1; }

class DropTarget : public wxFileDropTarget {
 public:
  explicit DropTarget(MainFrame* frame) : frame_(frame) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& name : names) paths.push_back(PathFromWxFileName(name));
    frame_->OnDropFiles(paths);
    return true;
  }

 private:
  MainFrame* frame_;
};

// The status bar. A pane whose text changes is painted at once, so that a
// text shown before a long piece of work is seen during it. On a Wayland
// desktop such a paint reaches the compositor only with the window's next
// frame, and not whole: the pane keeps its old picture, or shows only the part
// of the new one inside the rectangle the paint had. There the pane is
// painted with the next frame, as every other change of the window is.
class StatusBar : public wxStatusBar {
 public:
  StatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
      : wxStatusBar(parent, id, style, name), paint_at_once_(!OnWaylandDisplay(parent)) {}

 protected:
  void DoUpdateStatusText(int number) override {
    if (paint_at_once_) {
      wxStatusBar::DoUpdateStatusText(number);
      return;
    }
    wxRect rect;
    if (GetFieldRect(number, rect)) Refresh(true, &rect);
  }

 private:
  const bool paint_at_once_;
};

// The status panes' widths in the bar's own font: every indicator pane as wide
// as its text, the count pane as wide as count with room for the size grip.
void SetPaneWidths(wxStatusBar* bar, const wxString& count) {
  // Room for the text's margins and the pane's border on both sides.
  constexpr int kPaneRoom = 12;
  const char* const indicators[] = {"CAP", "NUM", "SCRL", "OVR"};
  int widths[PANE_TOTAL] = {-1, 0, 0, 0, 0, 0};
  for (int pane = PANE_CAP; pane <= PANE_OVR; ++pane) {
    widths[pane] = bar->GetTextExtent(indicators[pane - PANE_CAP]).GetWidth() + kPaneRoom;
  }
  widths[PANE_COUNT] = bar->GetTextExtent(count).GetWidth() + 48;
  bar->SetStatusWidths(PANE_TOTAL, widths);
}

// The window's first size, made smaller where the work area of the screen it
// opens on is smaller, and a place that keeps all of it on that screen.
wxRect FirstPlace(const wxWindow* frame) {
  int display = wxDisplay::GetFromWindow(frame);
  if (display == wxNOT_FOUND) display = wxDisplay::GetFromPoint(wxGetMousePosition());
  if (display == wxNOT_FOUND) display = 0;
  const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
  const wxSize size(std::min(kFirstWidth, area.GetWidth()), std::min(kFirstHeight, area.GetHeight()));
  return wxRect(area.GetX() + (area.GetWidth() - size.GetWidth()) / 2,
                area.GetY() + (area.GetHeight() - size.GetHeight()) / 2, size.GetWidth(), size.GetHeight());
}

struct ToolEntry {
  int id;
  const char* const* xpm;
  wxItemKind kind;
};

}  // namespace


MainFrame::MainFrame(wxDocManager* manager, ZelmorixDoc* doc, wxFileHistory* history,
                     const std::string& config_path)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, kWindowTitle, wxDefaultPosition, wxSize(kFirstWidth, kFirstHeight)),
      doc_(doc),
      history_(history),
      config_path_(config_path),
      last_view_filter_(g_viewFilter | VF_TV_RADIO | VF_PROGRAMS) {
  // The splitter and both views exist before any bar.
  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_3D | wxSP_LIVE_UPDATE);
  splitter_->SetMinimumPaneSize(40);
  left_ = new LeftView(splitter_);
  right_ = new ZelmorixView(splitter_);
  left_->SetDocument(doc_);
  right_->SetDocument(doc_);
  left_->SetFrame(this);
  right_->SetFrame(this);
  splitter_->SplitVertically(left_->tree(), right_->list(), 220);
  manager->ActivateView(left_);

  // Bound, not in the table: wxDocParentFrame binds its own close handler,
  // which would close the document behind the close question's back, and
  // the handler bound last runs first.
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);

  SetMenuBar(BuildMenuBar());
  BuildToolBar();
  BuildStatusBar();
  SetSize(FirstPlace(this));

  const wxAcceleratorEntry keys[] = {
      {wxACCEL_SHIFT, WXK_DELETE, ID_EDIT_CUT},   {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},
      {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},      {wxACCEL_CTRL, WXK_INSERT, ID_EDIT_COPY},
      {wxACCEL_SHIFT, WXK_INSERT, ID_EDIT_PASTE}, {wxACCEL_CTRL, 'Z', ID_EDIT_UNDO},
  };
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(WXSIZEOF(keys)), keys));

  doc_->on_title_changed = [this](const std::string& title) { ShowTitle(title); };
  ShowTitle(doc_->shown_title().empty() ? std::string(kNewDocumentTitle) : doc_->shown_title());
  SetIcon(wxIcon(app_icon_xpm));
}

MainFrame::~MainFrame() {
  WriteConfigFile(config_path_);
  g_selItemName.clear();
  g_selParentName.clear();
  doc_->on_title_changed = nullptr;
  // The views outlive their windows: they must not reach the frame any more.
  left_->SetFrame(nullptr);
  right_->SetFrame(nullptr);
}

wxMenuBar* MainFrame::BuildMenuBar() {
  file_menu_ = new wxMenu;
  AppendCommand(*file_menu_, ID_FILE_OPEN, "&Open...\tCtrl+O");
  AppendCommand(*file_menu_, ID_FILE_SAVE, "&Save\tCtrl+S");
  AppendCommand(*file_menu_, ID_FILE_SAVE_AS, "Save &As...");
  file_menu_->AppendSeparator();
  file_menu_->AppendSeparator();
  AppendCommand(*file_menu_, ID_APP_EXIT, "E&xit");

  auto* edit = new wxMenu;
  AppendCommand(*edit, ID_EDIT_CUT, "Cu&t\tCtrl+X");
  AppendCommand(*edit, ID_EDIT_COPY, "&Copy\tCtrl+C");
  AppendCommand(*edit, ID_EDIT_PASTE, "&Paste\tCtrl+V");
  AppendCommand(*edit, ID_EDIT_DELETE, "Delete\tDel");

  auto* view = new wxMenu;
  AppendCommand(*view, ID_VIEW_TOOLBAR, "&Toolbar", wxITEM_CHECK);
  AppendCommand(*view, ID_VIEW_STATUS_BAR, "&Status Bar", wxITEM_CHECK);

  auto* settings = new wxMenu;
  AppendCommand(*settings, ID_PORT, "Port");
  AppendCommand(*settings, ID_OPTIONS, "Options");

  auto* help = new wxMenu;
  AppendCommand(*help, ID_APP_ABOUT, "&About Application...");
  AppendCommand(*help, ID_ABOUT_DATABASE, "About Database");

  auto* bar = new wxMenuBar;
  bar->Append(file_menu_, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(view, "&View");
  bar->Append(settings, "Settings");
  bar->Append(help, "&Help");
  return bar;
}

void MainFrame::BuildToolBar() {
  wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "toolbar");
  if (bar == nullptr) {
    wxLogDebug("Failed to create toolbar");
    return;
  }
  bar->SetToolBitmapSize(wxSize(16, 15));
  static const ToolEntry kTools[] = {
      {ID_FILE_OPEN, open_xpm, wxITEM_NORMAL},
      {ID_FILE_SAVE, save_xpm, wxITEM_NORMAL},
      {0, nullptr, wxITEM_SEPARATOR},
      {ID_EDIT_CUT, cut_xpm, wxITEM_NORMAL},
      {ID_EDIT_COPY, copy_xpm, wxITEM_NORMAL},
      {ID_EDIT_PASTE, paste_xpm, wxITEM_NORMAL},
      {ID_EDIT_DELETE, delete_xpm, wxITEM_NORMAL},
      {0, nullptr, wxITEM_SEPARATOR},
      {ID_TV_RADIO, tv_radio_xpm, wxITEM_CHECK},
      {ID_TV, tv_xpm, wxITEM_CHECK},
      {ID_RADIO, radio_xpm, wxITEM_CHECK},
      {0, nullptr, wxITEM_SEPARATOR},
      {ID_DOWNLOAD, download_xpm, wxITEM_NORMAL},
      {ID_UPLOAD, upload_xpm, wxITEM_NORMAL},
      {ID_LOAD_SOFTWARE, load_software_xpm, wxITEM_NORMAL},
      {0, nullptr, wxITEM_SEPARATOR},
      {ID_CONVERT_TO_TEXT, convert_text_xpm, wxITEM_NORMAL},
      {ID_ABOUT_DATABASE, about_database_xpm, wxITEM_NORMAL},
      {ID_APP_ABOUT, about_xpm, wxITEM_NORMAL},
  };
  for (const ToolEntry& tool : kTools) {
    if (tool.kind == wxITEM_SEPARATOR) {
      bar->AddSeparator();
      continue;
    }
    const CommandText texts = CommandTexts(tool.id);
    bar->AddTool(tool.id, wxString(), wxBitmap(tool.xpm), wxNullBitmap, tool.kind,
                 wxString::FromUTF8(texts.tooltip), wxString::FromUTF8(texts.prompt));
  }
  bar->Realize();
}

wxStatusBar* MainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
  auto* bar = new StatusBar(this, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}

void MainFrame::BuildStatusBar() {
  wxStatusBar* bar = CreateStatusBar(PANE_TOTAL, wxSTB_DEFAULT_STYLE, wxID_ANY, "status");
  if (bar == nullptr) {
    wxLogDebug("Failed to create status bar");
    return;
  }
  SetPaneWidths(bar, "TV:");
  SetStatusText(kIdleText, PANE_MESSAGE);
  SetStatusText("TV:", PANE_COUNT);
}

void MainFrame::ShowTitle(const std::string& doc_title) {
  // The title is a file name: shown as the file dialogs show names, not in
  // the 8-bit reading of the database's own names.
  SetTitle(wxString::FromUTF8(PathToWindow(doc_title)) + " - " + kWindowTitle);
}

// ---------------------------------------------------------------------------
// Command routing

bool MainFrame::RouteCommand(wxEvent& event) {
  wxView* view = GetDocumentManager() != nullptr ? GetDocumentManager()->GetCurrentView() : nullptr;
  if (view != nullptr && view->ProcessEventLocally(event)) return true;
  if (doc_ != nullptr && doc_->ProcessEventLocally(event)) return true;
  if (ProcessEventLocally(event)) return true;
  return wxTheApp != nullptr && wxTheApp->ProcessEventLocally(event);
}

bool MainFrame::TryBefore(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  // Only commands travel the route. Every window also gets update events
  // with its own id, and an answer to one of those would enable or disable
  // the window itself. The event being routed is known by its identity, so
  // a command sent from inside another command's handler is routed in full.
  if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && IsCommandId(event.GetId()) &&
      &event != routing_event_) {
    const wxEvent* outer = routing_event_;
    routing_event_ = &event;
    const bool handled = RouteCommand(event);
    routing_event_ = outer;
    // A command without an enabler has nobody to carry it out.
    if (!handled && type == wxEVT_UPDATE_UI) static_cast<wxUpdateUIEvent&>(event).Enable(false);
    return true;
  }
  // Not wxDocParentFrame's: the document manager's own file commands stay out.
  return wxFrame::TryBefore(event);
}

void MainFrame::UpdateCommandUI() {
  if (wxToolBar* bar = GetToolBar()) bar->UpdateWindowUI(wxUPDATE_UI_NONE);
  if (wxMenuBar* bar = GetMenuBar()) {
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI(this);
  }
}

// ---------------------------------------------------------------------------
// Handlers

void MainFrame::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !doc_->SaveModified()) {
    event.Veto();
    return;
  }
  doc_->SetClosing();
  Destroy();
}

void MainFrame::OnExit(wxCommandEvent&) { Close(); }

void MainFrame::OnIdle(wxIdleEvent& event) {
  UpdateStatusPanes();
  // Every command that changes the filter follows it at once; this catches
  // any other writer of the filter at the next idle time.
  FollowViewFilter();
  event.Skip();
}

std::string MainFrame::CountPaneText() const {
  if (!DatabaseInMemory()) return "File not loaded!";
  std::uint32_t tv = 0, total = 0;
  g_database.GetParam(db::PAR_TV_COUNT, tv);
  g_database.GetParam(db::PAR_PROGRAM_COUNT, total);
  return "TV:" + std::to_string(tv) + ", Radio:" + std::to_string(total - tv);
}

void MainFrame::UpdateStatusPanes() {
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  auto set = [bar](int pane, const wxString& text) {
    if (bar->GetStatusText(pane) != text) bar->SetStatusText(text, pane);
  };
  set(PANE_CAP, wxGetKeyState(WXK_CAPITAL) ? "CAP" : "");
  set(PANE_NUM, wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "");
  set(PANE_SCRL, wxGetKeyState(WXK_SCROLL) ? "SCRL" : "");
  set(PANE_OVR, doc_->IsModified() ? "OVR" : "");
  const wxString count = CountPaneText();
  if (bar->GetStatusText(PANE_COUNT) != count) {
    // The panes get their new widths before the text, which paints its pane
    // at once (see StatusBar): in the new pane's rectangle.
    SetPaneWidths(bar, count);
    bar->SetStatusText(count, PANE_COUNT);
  }
}

void MainFrame::OnViewStyle(wxCommandEvent& event) {
  if (GetRightPane() == nullptr) return;
  g_viewFilter &= ~static_cast<std::uint32_t>(VF_TV_RADIO | VF_TV | VF_RADIO);
  switch (event.GetId()) {
    case ID_TV_RADIO: g_viewFilter |= VF_TV_RADIO; break;
    case ID_TV: g_viewFilter |= VF_TV; break;
    case ID_RADIO: g_viewFilter |= VF_RADIO; break;
    default: break;
  }
  FollowViewFilter();
}

void MainFrame::FollowViewFilter() {
  ZelmorixView* view = GetRightPane();
  if (view == nullptr || view->GetDocument() == nullptr) return;
  // The tree's selections rebuild the list themselves; what the list shows
  // is compared, so no change costs a second rebuild.
  if (g_viewFilter != view->shown_filter()) {
    last_view_filter_ = g_viewFilter;
    view->GetDocument()->UpdateAllViews();
  }
}

void MainFrame::OnUpdateViewStyles(wxUpdateUIEvent& event) {
  ZelmorixView* view = GetRightPane();
  if (view == nullptr) {
    event.Enable(false);
    return;
  }
  event.Enable(true);
  const std::uint32_t bit = event.GetId() == ID_TV_RADIO ? VF_TV_RADIO : event.GetId() == ID_TV ? VF_TV : VF_RADIO;
  event.Check((g_viewFilter & bit) != 0);
}

void MainFrame::OnUpdateNeedsDatabase(wxUpdateUIEvent& event) { event.Enable(DatabaseInMemory()); }

void MainFrame::OnUpdateAlways(wxUpdateUIEvent& event) { event.Enable(true); }

void MainFrame::OnConvertToText(wxCommandEvent&) {
  platform::FileDialogRequest request;
  request.save = true;
  request.title = "Save visible channels as text";
  request.default_ext = "*.txt";
  // The document's title with the text extension: GTK's dialog adds the
  // filter's extension only to a name without a point, so "my.list" would
  // otherwise be offered, and saved, without it.
  request.initial_name = doc_->title() + ".txt";
  request.initial_dir = doc_->DialogFolder();
  request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  if (!DatabaseInMemory()) {
    platform::ShowMessage("Nothing to save!", platform::MB_OK);
    return;
  }
  const std::optional<std::string> chosen = platform::ShowFileDialog(request);
  if (!chosen) return;
  doc_->NoteChosenFile(*chosen);
  if (!AskOverwrite(*chosen)) return;
  ZelmorixView* view = GetRightPane();
  if (view == nullptr) return;
  platform::FileWriteResult written;
  int result = kExportWritten;
  {
    // A slow disk or network folder may take a while; the pointer says so.
    wxBusyCursor busy;
    result = view->ExportVisibleChannels(*chosen, doc_->file_name(), &written);
  }
  if (result == kExportCannotCreate) {
    struct stat st {};
    const bool on_disk = ::stat(chosen->c_str(), &st) == 0;
    platform::ShowMessage(ExportFailedText(*chosen, written.error, written.target_touched, on_disk),
                          platform::MB_ICONEXCLAMATION);
  }
}

void MainFrame::OnViewToolBar(wxCommandEvent&) {
  if (wxToolBar* bar = GetToolBar()) {
    bar->Show(!bar->IsShown());
    SendSizeEvent();
  }
}

void MainFrame::OnUpdateViewToolBar(wxUpdateUIEvent& event) {
  event.Enable(true);
  event.Check(GetToolBar() != nullptr && GetToolBar()->IsShown());
}

void MainFrame::OnViewStatusBar(wxCommandEvent&) {
  if (wxStatusBar* bar = GetStatusBar()) {
    bar->Show(!bar->IsShown());
    SendSizeEvent();
  }
}

void MainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event) {
  event.Enable(true);
  event.Check(GetStatusBar() != nullptr && GetStatusBar()->IsShown());
}

void MainFrame::OnNextPane(wxCommandEvent&) {
  // Two panes: the next and the previous one are the same, the other one.
  wxWindow* focus = FindFocus();
  wxWindow* target = focus == left_->tree() ? static_cast<wxWindow*>(right_->list()) : left_->tree();
  target->SetFocus();
  GetDocumentManager()->ActivateView(target == left_->tree() ? static_cast<wxView*>(left_) : right_);
}

void MainFrame::OnRecentFile(wxCommandEvent& event) {
  const size_t index = static_cast<size_t>(event.GetId() - ID_FILE_MRU_FIRST);
  if (history_ == nullptr || index >= history_->GetCount()) return;
  const std::string path = PathFromWx(history_->GetHistoryFile(index));
  // Only a failed load drops the entry; a question answered with Cancel keeps it.
  if (!doc_->SaveModified()) return;
  if (!doc_->OpenDocumentFile(path, false)) {
    if (index < history_->GetCount() && PathFromWx(history_->GetHistoryFile(index)) == path)
      history_->RemoveFileFromHistory(index);
  }
}

void MainFrame::OnUpdateRecentFile(wxUpdateUIEvent& event) {
  // The "Recent File" placeholder of an empty list stays disabled.
  const size_t index = static_cast<size_t>(event.GetId() - ID_FILE_MRU_FIRST);
  event.Enable(history_ != nullptr && index < history_->GetCount());
}

void MainFrame::RefreshRecentFileMenu() {
  if (file_menu_ == nullptr) return;
  for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) {
    while (wxMenuItem* old = file_menu_->FindChildItem(id)) file_menu_->Destroy(old);
  }
  // The entries stand between the two separators, after Save As.
  size_t pos = 4;
  const size_t count = history_ != nullptr ? history_->GetCount() : 0;
  if (count == 0) {
    file_menu_->Insert(pos, ID_FILE_MRU_FIRST, "Recent File", CommandTexts(ID_FILE_MRU_FIRST).prompt);
    file_menu_->Enable(ID_FILE_MRU_FIRST, false);
    return;
  }
  for (size_t i = 0; i < count && i < 4; ++i) {
    wxString name = wxString::FromUTF8(PathToWindow(PathFromWx(history_->GetHistoryFile(i))));
    name.Replace("&", "&&");
    file_menu_->Insert(pos + i, ID_FILE_MRU_FIRST + static_cast<int>(i),
                       wxString::Format("&%d %s", static_cast<int>(i + 1), name),
                       CommandTexts(ID_FILE_MRU_FIRST).prompt);
  }
}

void MainFrame::AcceptDroppedFiles() { SetDropTarget(new DropTarget(this)); }

void MainFrame::OnDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // Only the first file counts, and only a regular file on this machine: a
  // folder, a remote URL or a missing file is refused as a failed open.
  const std::string path = LocalDroppedPath(paths.front());
  if (path.empty()) {
    platform::ShowMessage("Error: Open failed", platform::MB_ICONEXCLAMATION);
    return;
  }
  doc_->OpenDroppedFile(path);
}

// A dropped name as a local path: a plain absolute path, or a file:// URL of
// this machine; anything else gives an empty text.
std::string LocalDroppedPath(const std::string& dropped) {
  std::string path = dropped;
  if (path.rfind("file://", 0) == 0) {
    path = PathFromWxFileName(wxFileName::URLToFileName(PathToWxFileName(dropped)).GetFullPath());
  } else if (path.find("://") != std::string::npos) {
    return {};
  }
  if (path.empty() || path[0] != '/') return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return path;
}

// The standard commands keep wx's stock numbers (ui_logic/command_ids.h).
static_assert(int{ID_FILE_OPEN} == wxID_OPEN && int{ID_FILE_SAVE} == wxID_SAVE);
static_assert(int{ID_FILE_SAVE_AS} == wxID_SAVEAS && int{ID_EDIT_UNDO} == wxID_UNDO);
static_assert(int{ID_APP_ABOUT} == wxID_ABOUT && int{ID_EDIT_CUT} == wxID_CUT);
static_assert(int{ID_EDIT_COPY} == wxID_COPY && int{ID_EDIT_PASTE} == wxID_PASTE);
static_assert(int{ID_FILE_MRU_FIRST} == wxID_FILE1 && int{ID_FILE_MRU_LAST} == wxID_FILE4);
