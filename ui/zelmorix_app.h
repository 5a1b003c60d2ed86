#pragma once

#include <wx/app.h>

#include <memory>

class EditorSession;

// The application object: starts the session with the command line, shows
// the about box and ends the session after the main loop.
class ZelmorixApp : public wxApp {
 public:
  ZelmorixApp();
  ~ZelmorixApp() override;
  bool OnInit() override;
  int OnExit() override;

  // Keeps main's own argument bytes for OnInit, which otherwise takes wx's
  // decoded argv.
  static void KeepCommandLine(int argc, char** argv);

 private:
  void OnAppAbout(wxCommandEvent& event);
  void OnUpdateAppAbout(wxUpdateUIEvent& event);
  std::unique_ptr<EditorSession> session_;

  wxDECLARE_EVENT_TABLE();
};

// The about box of the program.
void ShowAboutBox(wxWindow* parent);
