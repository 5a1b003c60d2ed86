#pragma once

// GTK shows every tip of the program in one window of its own, and that
// window takes the presses that land on it: a tip lies below the pointer,
// over the rows after its item, so a click on such a row went to the tip and
// the tree got nothing. After this call the tip window takes no input at all
// (an empty input shape, which GDK sets as the X server's input shape and as
// the Wayland surface's input region), and every press, move and scroll
// where a tip lies goes to the window beneath it, as with the tips of other
// systems. Once per program; later calls do nothing.
void LetTipsPassInput();
