#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

// Finds the double clicks that reach a window as two plain presses. GTK 3
// takes a press soon after a double click for the third of a triple click,
// which the window library reports as a plain press, and the press after it
// then starts a new count: two quick clicks on one spot, made soon after a
// double click (a dialog that a double click opened and a key closed), come
// as two single presses. Two presses of one button within the system's
// double-click time and distance make a double click here, as everywhere
// else; a reported double click starts the count afresh.
class PressPairing {
 public:
  // A plain press: true when it is the second click of a double click.
  bool Press(const wxMouseEvent& event);
  // A double click reported as one: the next press is a first click.
  void DoubleClicked() { pending_ = false; }

 private:
  bool pending_ = false;
  long time_ = 0;
  wxPoint at_;
  int button_ = 0;
};
