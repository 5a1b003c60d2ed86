// kvx7300edit [DATABASE.qcf]: the editor's entry point.
#include "platform/gtk_startup.h"
#include "ui/zelmorix_app.h"

namespace {

// The program's application: once GTK is set up, the environment is given
// back as the user started the program.
class EditorApp : public ZelmorixApp {
 public:
  bool OnInit() override {
    platform::ForgetGtkStartSettings();
    return ZelmorixApp::OnInit();
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

int main(int argc, char** argv) {
  platform::AskGtkNotToProbeOpenGl();
  return wxEntry(argc, argv);
}
