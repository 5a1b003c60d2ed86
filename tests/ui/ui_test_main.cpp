// The window tests: wx is started once for the whole program, and any modal
// dialog that a test did not script (a message box or file dialog bypassing
// the interfaces, an assertion box) fails the test instead of waiting.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/modalhook.h>

#include "tests/ui/ui_test_support.h"
#include "tests/ui/user_input.h"

namespace {

class FailOnModal : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    const int scripted = ui_test::RunModalScript(dialog);
    if (scripted != wxID_NONE) return scripted;
    // The input tests show real dialogs and answer them with X input.
    if (ui_test::RealModalsAllowed()) return wxID_NONE;
    ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().utf8_string();
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << " ("
                << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start wx (no display?)\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
  FailOnModal hook;
  hook.Register();
  const int result = RUN_ALL_TESTS();
  hook.Unregister();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
