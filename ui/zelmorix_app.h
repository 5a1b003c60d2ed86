#pragma once

#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

class EditorSession;

// The application object: starts the session with the command line, shows
// the about box and ends the session after the main loop.
class ZelmorixApp : public wxApp {
 public:
  ZelmorixApp();
  ~ZelmorixApp() override;
  bool OnInit() override;
  int OnExit() override;

  // Keeps the program's arguments as main got them (the program's name
  // first) for OnInit, which otherwise takes wx's decoded argv.
  static void KeepCommandLine(const std::vector<std::string>& args);

 private:
  void OnAppAbout(wxCommandEvent& event);
  void OnUpdateAppAbout(wxUpdateUIEvent& event);
  std::unique_ptr<EditorSession> session_;

  wxDECLARE_EVENT_TABLE();
};

// The about box of the program.
void ShowAboutBox(wxWindow* parent);
