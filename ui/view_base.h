#pragma once

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "ui_logic/strings.h"

// Appends the command's item to menu with its status-bar prompt, shown while
// the item is highlighted.
inline void AppendCommand(wxMenu& menu, int id, const char* label, wxItemKind kind = wxITEM_NORMAL) {
  menu.Append(id, label, wxString::FromUTF8(CommandTexts(id).prompt), kind);
}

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
  // While an item is highlighted the status bar shows its prompt (the
  // item's help text).
  void ShowContextMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos) {
    if (wxDocManager* manager = GetDocumentManager()) manager->ActivateView(this);
    // The frame looks a highlighted item's prompt up in its menu bar only,
    // where most of these items are not.
    if (auto* frame = wxDynamicCast(wxGetTopLevelParent(window), wxFrame)) GivePrompts(menu, menu, frame);
    window->PopupMenu(&menu, pos);
  }

 private:
  static void GivePrompts(wxMenu& top, wxMenu& menu, wxFrame* frame) {
    menu.Bind(wxEVT_MENU_HIGHLIGHT, [&top, frame](wxMenuEvent& event) {
      const wxMenuItem* item = top.FindItem(event.GetMenuId());
      if (item == nullptr) {
        event.Skip();
        return;
      }
      // The frame puts its idle text back when the menu closes.
      frame->DoGiveHelp(item->GetHelp(), true);
    });
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (wxMenu* sub = item->GetSubMenu()) GivePrompts(top, *sub, frame);
    }
  }

 protected:
  // Commands reach the document through the frame's routing (view, document,
  // frame, application), never behind the view's back.
  bool TryBefore(wxEvent&) override { return false; }
};
