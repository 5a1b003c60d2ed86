#pragma once

#include <string>
#include <vector>

// Settings that GTK reads once, while it opens the display, and that the
// editor gives it through the environment.
namespace platform {

// Asks GTK not to probe OpenGL when it opens the display (GDK_GL=disable):
// GTK's X11 backend would load the GL driver to pick the visuals that GL
// drawing wants, which with a software renderer takes longer than all the
// rest of the start, and the editor draws nothing with GL. A GDK_GL the
// user has set, even an empty one, is left as it is. Call before GTK is set
// up; returns whether the variable was set here.
bool AskGtkNotToProbeOpenGl();

// Takes GDK_GL out of the environment again when AskGtkNotToProbeOpenGl set
// it, so that no program the editor starts inherits it. Call once GTK is set
// up.
void ForgetGtkStartSettings();

// The command line parted into GTK's own options, which GTK takes out of it
// when it is set up ("--display=:1", "--display :1", "--gtk-module M",
// "--g-fatal-warnings", ...), and the program's arguments, byte for byte in
// their order (the program's name first). A "--" ends GTK's options and is
// passed on, as GTK leaves it.
struct CommandLineParts {
  std::vector<std::string> gtk;
  std::vector<std::string> program;
};
CommandLineParts SplitGtkOptions(int argc, const char* const* argv);

}  // namespace platform
