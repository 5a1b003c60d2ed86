// kvx7300edit [DATABASE.qcf]: the editor's entry point.
#include <fontconfig/fontconfig.h>

#include <thread>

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

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

int main(int argc, char** argv) {
  platform::AskGtkNotToProbeOpenGl();
  return wxEntry(argc, argv);
}
