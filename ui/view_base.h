#pragma once

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <memory>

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
  // The chosen command runs once the menu has closed, on the road a menu's
  // command takes (the menu's window, then the frame's routing). Run from
  // inside the menu, a command's dialog would lose the keyboard to the main
  // window after each box it shows: while a popup menu is open wxGTK names
  // the menu's window as the one with the keyboard, and that is where the
  // end of a box gives it back.
  void ShowContextMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos) {
    if (wxDocManager* manager = GetDocumentManager()) manager->ActivateView(this);
    // The frame looks a highlighted item's prompt up in its menu bar only,
    // where most of these items are not.
    auto* frame = wxDynamicCast(wxGetTopLevelParent(window), wxFrame);
    std::unique_ptr<wxEvent> chosen;
    Prepare(menu, menu, frame, chosen);
    window->PopupMenu(&menu, pos);
    if (chosen) window->HandleWindowEvent(*chosen);
  }

 private:
  // Binds the prompts and keeps the chosen item's command in chosen, on menu
  // and its sub-menus.
  static void Prepare(wxMenu& top, wxMenu& menu, wxFrame* frame, std::unique_ptr<wxEvent>& chosen) {
    menu.Bind(wxEVT_MENU, [&chosen](wxCommandEvent& event) { chosen.reset(event.Clone()); });
    if (frame != nullptr) GivePrompt(top, menu, frame);
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (wxMenu* sub = item->GetSubMenu()) Prepare(top, *sub, frame, chosen);
    }
  }

  static void GivePrompt(wxMenu& top, wxMenu& menu, wxFrame* frame) {
    menu.Bind(wxEVT_MENU_HIGHLIGHT, [&top, frame](wxMenuEvent& event) {
      const wxMenuItem* item = top.FindItem(event.GetMenuId());
      if (item == nullptr) {
        event.Skip();
        return;
      }
      // The frame puts its idle text back when the menu closes.
      frame->DoGiveHelp(item->GetHelp(), true);
    });
  }

 protected:
  // Commands reach the document through the frame's routing (view, document,
  // frame, application), never behind the view's back.
  bool TryBefore(wxEvent&) override { return false; }
};
