#pragma once

#include <wx/docview.h>

// What both panes of the main window share as views of the one document.
class ViewBase : public wxView {
 public:
  // The first update after the document got its database (or none): the
  // views build what they show once.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, nullptr); }
  void OnDraw(wxDC*) override {}
  // The frame shows the document's title itself.
  void OnChangeFilename() override {}

 protected:
  // Commands reach the document through the frame's routing (view, document,
  // frame, application), never behind the view's back.
  bool TryBefore(wxEvent&) override { return false; }
};
