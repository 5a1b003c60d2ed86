// kvx7300edit [DATABASE.qcf]: the editor's entry point.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <wx/debug.h>

#include "platform/gtk_startup.h"
#include "ui/zelmorix_app.h"

namespace {

// The program's application. Once GTK is set up, the environment is given
// back as the user started the program, and fontconfig reads its
// configuration and font caches on a thread of its own while the main window
// is being built: the window's first text measure would otherwise wait for
// that. Fontconfig's loading is thread-safe; GTK finds it done, or loads a
// copy that it discards.
class EditorApp : public ZelmorixApp {
 public:
  ~EditorApp() override {
    if (fonts_.joinable()) fonts_.join();
  }

  bool OnInit() override {
    platform::ForgetGtkStartSettings();
    fonts_ = std::thread([] { FcInit(); });
    return ZelmorixApp::OnInit();
  }

 private:
  std::thread fonts_;
};

// wx's checks of its own use stay on in the built program, but a user never
// sees their developer's dialog: a failed check goes to the log and the
// program goes on.
void LogAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  std::fprintf(stderr, "KVX7300Edit: wx check failed in %s(%d) %s: %s%s%s\n", file.utf8_str().data(), line,
               func.utf8_str().data(), cond.utf8_str().data(), msg.empty() ? "" : ": ",
               msg.utf8_str().data());
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

int main(int argc, char** argv) {
  wxSetAssertHandler(LogAssertion);
  platform::AskGtkNotToProbeOpenGl();
  // The database path is the bytes of the command line as the shell or the
  // desktop gave them. wx gets the program's name and GTK's options alone:
  // it would decode the rest by the locale, dropping a name that is not in
  // the locale's encoding.
  const platform::CommandLineParts parts = platform::SplitGtkOptions(argc, argv);
  ZelmorixApp::KeepCommandLine(parts.program);
  std::vector<char*> wx_argv;
  wx_argv.push_back(argv[0]);
  for (const std::string& option : parts.gtk) wx_argv.push_back(const_cast<char*>(option.c_str()));
  int wx_argc = static_cast<int>(wx_argv.size());
  wx_argv.push_back(nullptr);
  return wxEntry(wx_argc, wx_argv.data());
}
