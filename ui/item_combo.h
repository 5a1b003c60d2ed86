#pragma once

#include <wx/odcombo.h>

#include "ui_logic/combo_items.h"

// The edit dialogs' combo box for an item list. Its drop-down draws only the
// entries in view, so a list of 1500 transponders opens at once (GTK's own
// combo builds a widget per entry). Choosing an entry with the mouse or the
// keyboard sends wxEVT_COMBOBOX; a selection made by code sends nothing.
// With editable, text can be typed, and typed text that is not the chosen
// entry's leaves the combo without a selection.
//
// While its list is open the combo keeps the keys that close a GTK drop-down
// (Escape and Alt+Up): they close the list and nothing else, so the dialog
// sees the next Escape only. A combo that goes while its list is open (its
// dialog ended by the window manager, say) closes the list first.
//
// On a Wayland compositor the list is a popup of its own that the compositor
// places against the field (ui/gtk_popup.h); on X11 it is wx's own.
class ItemCombo : public wxOwnerDrawnComboBox {
 public:
  ItemCombo(wxWindow* parent, const wxString& name, bool editable, int width);
  ~ItemCombo() override;

  // Replaces the entries by the list's texts and selects position (-1: none,
  // with empty text).
  void SetItems(const ComboItemList& list, int position);
  // Selects an entry (or none) without an event.
  void SelectPosition(int position);
  // The chosen entry; -1 when none is chosen or the text was typed over.
  int Position() const;
  std::string Text() const;

  void HidePopup(bool generateEvent = false) override;

 protected:
  void DoShowPopup(const wxRect& rect, int flags) override;

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnTextTyped(wxCommandEvent& event);
};
