#pragma once

#include <wx/docview.h>
#include <wx/window.h>

// What both panes of the main window share as views of the one document.
class ViewBase : public wxView {
 public:
  // The first update after the document got its database (or none): the
  // views build what they show once.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, nullptr); }
  void OnDraw(wxDC*) override {}
  // The frame shows the document's title itself.
  void OnChangeFilename() override {}

  // Shows a context menu over window (the view's control) at pos, in the
  // window's coordinates: the view becomes the active one first, so the
  // menu's commands reach it before the document and the frame.
  void ShowContextMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos) {
    if (wxDocManager* manager = GetDocumentManager()) manager->ActivateView(this);
    window->PopupMenu(&menu, pos);
  }

 protected:
  // Commands reach the document through the frame's routing (view, document,
  // frame, application), never behind the view's back.
  bool TryBefore(wxEvent&) override { return false; }
};
