// window_screenshot OUT.png DATABASE.qcf
// Starts the editor's main window on a database, lets it draw, and saves a
// picture of the whole window (frame included) as PNG. Run it under a display
// (tools/take_screenshot.sh uses Xvfb).
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ui/editor_session.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui_logic/command_ids.h"
#include "ui/wx_presenters.h"

namespace {

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 3) {
      std::fprintf(stderr, "usage: window_screenshot OUT.png DATABASE.qcf\n");
      return false;
    }
    wxInitAllImageHandlers();
    // The about box belongs to the editor's application object, which this
    // program stands in for: its button is enabled as in the editor.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, ID_APP_ABOUT);
    out_ = argv[1];
    SessionSettings settings;
    // Nothing of the user's: the settings and the profile live in /tmp.
    settings.document.config_path = "/tmp/kvx7300edit-screenshot.cfg";
    settings.profile_path = "/tmp/kvx7300edit-screenshot.ini";
    session_ = std::make_unique<EditorSession>(settings);
    if (!session_->Start({"kvx7300edit", PathFromWxFileName(argv[2])})) return false;
    MainFrame* frame = session_->frame();
    frame->SetSize(wxSize(1240, 640));
    frame->Move(0, 0);
    // Show a satellite's transponders, as a user would after a click or two.
    LeftView* tree = frame->left_view();
    const wxTreeItemId sats = tree->FindRoot("Satellites");
    if (sats.IsOk()) tree->tree()->Expand(sats);
    const wxTreeItemId favs = tree->FindRoot("Favs");
    if (favs.IsOk()) tree->tree()->Expand(favs);
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Grab(); });
    timer_.StartOnce(1500);
    return true;
  }

  int OnExit() override {
    if (session_) session_->Exit();
    session_.reset();
    std::remove("/tmp/kvx7300edit-screenshot.cfg");
    std::remove("/tmp/kvx7300edit-screenshot.ini");
    return ok_ ? 0 : 1;
  }

 private:
  void Grab() {
    MainFrame* frame = session_->frame();
    frame->UpdateCommandUI();
    frame->UpdateStatusPanes();
    frame->Update();
    const wxRect rect = frame->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bitmap(rect.width, rect.height);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    ok_ = bitmap.ConvertToImage().SaveFile(out_, wxBITMAP_TYPE_PNG);
    frame->Close(true);
  }

  wxString out_;
  std::unique_ptr<EditorSession> session_;
  wxTimer timer_;
  bool ok_ = false;
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApp);
