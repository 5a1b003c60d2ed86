// bare_wx_frame [--controls] TITLE: a wx program that only shows a frame
// with the title. tools/measure_startup.sh starts it beside the editor, so
// the editor's start is read against what any wx window costs on the
// machine.
//
// With --controls the frame holds, empty, the controls the editor's main
// window is built of: a splitter with a tree and a report list of ten
// columns, a menu bar of five menus, a toolbar of fifteen buttons and a
// status bar of six panes. Against it the editor's start shows the work of
// the editor's own code, its database included.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

namespace {

void AddControls(wxFrame* frame) {
  auto* splitter = new wxSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_3D | wxSP_LIVE_UPDATE);
  auto* tree = new wxTreeCtrl(splitter, wxID_ANY);
  auto* list = new wxListCtrl(splitter, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxLC_REPORT | wxLC_VIRTUAL);
  static const char* const kColumns[] = {"Ch No",         "Channel Name", "Stat.", "Provider", "Satellite",
                                         "Tr. Frequency", "Symbolrate",   "Pol.",  "FEC",      "Favorites"};
  for (int c = 0; c < 10; ++c) list->InsertColumn(c, kColumns[c], wxLIST_FORMAT_LEFT, 80);
  splitter->SplitVertically(tree, list, 220);

  static const int kItems[] = {5, 4, 2, 2, 2};
  auto* bar = new wxMenuBar;
  int id = wxID_HIGHEST + 1;
  for (int m = 0; m < 5; ++m) {
    auto* menu = new wxMenu;
    for (int i = 0; i < kItems[m]; ++i) menu->Append(id++, "Item", "Prompt of the item");
    bar->Append(menu, "Menu");
  }
  frame->SetMenuBar(bar);

  wxToolBar* tools = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  tools->SetToolBitmapSize(wxSize(16, 15));
  const wxBitmap bitmap(16, 15);
  for (int t = 0; t < 15; ++t) {
    if (t == 2 || t == 6 || t == 9 || t == 12) tools->AddSeparator();
    tools->AddTool(id++, wxString(), bitmap, wxNullBitmap, wxITEM_NORMAL, "Tooltip", "Prompt of the button");
  }
  tools->Realize();

  frame->CreateStatusBar(6);
  const int widths[6] = {-1, 40, 40, 40, 40, 110};
  frame->SetStatusWidths(6, widths);
}

}  // namespace

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    const bool controls = argc > 1 && argv[1] == "--controls";
    const int title_arg = controls ? 2 : 1;
    const wxString title = argc > title_arg ? argv[title_arg] : wxString("bare");
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(980, 640));
    if (controls) AddControls(frame);
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(BareApp);
