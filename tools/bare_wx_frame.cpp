// bare_wx_frame TITLE: a wx program that only shows an empty frame with the
// title. tools/measure_startup.sh starts it beside the editor, so the
// editor's start is read against what any wx window costs on the machine.
#include <wx/app.h>
#include <wx/frame.h>

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    const wxString title = argc > 1 ? argv[1] : wxString("bare");
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(980, 640));
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(BareApp);
