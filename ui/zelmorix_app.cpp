/*
 * Runs the application. OnInit installs the transfer dialog runner, builds an EditorSession with
 * the user's data directory and the executable path, and starts it with the command line. OnExit
 * ends the session and removes the runner. The arguments come from KeepCommandLine when main
 * stored them, and otherwise from wx's argv converted back to file-name bytes. The About command
 * is handled at the application level and is always enabled.
 */
#include "ui/zelmorix_app.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "database/transfer_hook.h"
#include "platform/file_association.h"
#include "ui/Progress.h"
#include "ui_logic/command_ids.h"
#include "ui/editor_session.h"
#include "ui/main_frame.h"
#include "ui/wx_presenters.h"

#include <string>
#include <vector>

#include "res/app_icon.xpm"

wxBEGIN_EVENT_TABLE(ZelmorixApp, wxApp)
  EVT_MENU(ID_APP_ABOUT, ZelmorixApp::OnAppAbout)
  EVT_UPDATE_UI(ID_APP_ABOUT, ZelmorixApp::OnUpdateAppAbout)
wxEND_EVENT_TABLE()

namespace {

// main's arguments, byte for byte; empty when main kept none.
std::vector<std::string>& CommandLine() {
  // A function-local static, so KeepCommandLine can fill it before OnInit reads it.
  static std::vector<std::string> args;
  return args;
}

}  // namespace

ZelmorixApp::ZelmorixApp() { SetAppName("KVX7300Edit"); }

void ZelmorixApp::KeepCommandLine(const std::vector<std::string>& args) { CommandLine() = args; }

ZelmorixApp::~ZelmorixApp() = default;

bool ZelmorixApp::OnInit() {
  // The database object's download and upload, and the document's software
  // upgrade, run the transfer dialog here.
  db::SetTransferDialogRunner([](std::uint8_t type) { return RunProgressDialog(type); });
  SessionSettings settings;
  settings.document.data_dir = platform::UserDataDirectory();
  settings.document.executable = platform::ExecutablePath();
  session_ = std::make_unique<EditorSession>(settings);
  std::vector<std::string> args = CommandLine();
  if (args.empty()) {
    // wx's argv is already decoded into wx strings; PathFromWxFileName turns each entry back into
    // the bytes that the file system calls take.
    for (int i = 0; i < argc; ++i) args.push_back(PathFromWxFileName(argv[i]));
  }
  if (session_->Start(args)) return true;
  // A command line's database that failed to load ends the program; wx calls
  // no OnExit then, so the session ends here.
  session_->Exit();
  session_.reset();
  return false;
}

int ZelmorixApp::OnExit() {
  if (session_) session_->Exit();
  session_.reset();
  db::SetTransferDialogRunner({});
  return wxApp::OnExit();
}

void ZelmorixApp::OnAppAbout(wxCommandEvent&) { ShowAboutBox(GetTopWindow()); }

void ZelmorixApp::OnUpdateAppAbout(wxUpdateUIEvent& event) { event.Enable(true); }

void ShowAboutBox(wxWindow* parent) {
  wxDialog dialog(parent, wxID_ANY, "About KVX7300Edit");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The bitmap, texts and button are children of the dialog, which destroys them with itself; the
  // sizer lays them out in one row and fits the dialog to them.
  row->Add(new wxStaticBitmap(&dialog, wxID_ANY, wxBitmap(app_icon_xpm)), 0, wxALL, 10);
  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(new wxStaticText(&dialog, wxID_ANY, "KVX7300Edit Version 0.1"), 0, wxBOTTOM, 6);
  texts->Add(new wxStaticText(&dialog, wxID_ANY, "Channel database editor for the KVX7300 receiver"), 0);
  row->Add(texts, 1, wxALL, 10);
  auto* ok = new wxButton(&dialog, wxID_OK, "OK");
  row->Add(ok, 0, wxALL, 10);
  dialog.SetSizerAndFit(row);
  dialog.ShowModal();
}
