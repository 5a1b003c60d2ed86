#pragma once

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

}  // namespace platform
