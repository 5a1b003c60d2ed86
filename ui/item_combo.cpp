#include "ui/item_combo.h"

#include "ui/gtk_popup.h"
#include "ui/wx_presenters.h"

ItemCombo::ItemCombo(wxWindow* parent, const wxString& name, bool editable, int width)
    : wxOwnerDrawnComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1), 0,
                           nullptr, editable ? 0 : wxCB_READONLY) {
  SetName(name);
  // The key reaches the combo (from its edit, too) before its dialog, which
  // would otherwise take Escape as Cancel and end with the list still open.
  Bind(wxEVT_CHAR_HOOK, &ItemCombo::OnCharHook, this);
  if (editable) Bind(wxEVT_TEXT, &ItemCombo::OnTextTyped, this);
}

ItemCombo::~ItemCombo() {
  // The base's destructor would close an open list itself, and that sets
  // the text again: by then this combo's part and the list's entries are
  // gone. Close it while the whole combo still stands, with this combo's
  // handlers gone first.
  Unbind(wxEVT_CHAR_HOOK, &ItemCombo::OnCharHook, this);
  Unbind(wxEVT_TEXT, &ItemCombo::OnTextTyped, this);
  if (IsPopupShown()) HidePopup(false);
}

void ItemCombo::DoShowPopup(const wxRect& rect, int flags) {
  wxWindow* popup = GetPopupWindow();
  if (popup == nullptr || !IsPopupWindowState(Animating) || !OnWaylandDisplay(this)) {
    wxOwnerDrawnComboBox::DoShowPopup(rect, flags);
    return;
  }
  // The base would show the list first and grab the pointer afterwards; on
  // Wayland it must be grabbed as it appears. The rectangle's position is
  // the base's guess from a screen position no Wayland client knows.
  const bool shown = ShowPlacedPopup(popup, this, rect.GetSize(), [this] {
    if (IsPopupShown()) HidePopup(true);
  });
  if (!shown) {
    wxOwnerDrawnComboBox::DoShowPopup(rect, flags);
    return;
  }
  m_popupWinState = Visible;
  GetPopupControl()->GetControl()->SetFocus();
  Refresh();
}

void ItemCombo::HidePopup(bool generateEvent) {
  wxOwnerDrawnComboBox::HidePopup(generateEvent);
  ReleasePlacedPopup(GetPopupWindow());
}

void ItemCombo::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool closes = key == WXK_ESCAPE || ((key == WXK_UP || key == WXK_NUMPAD_UP) && event.AltDown());
  if (IsPopupShown() && closes) {
    Dismiss();
    return;
  }
  event.Skip();
}

void ItemCombo::OnTextTyped(wxCommandEvent& event) {
  const int n = wxOwnerDrawnComboBox::GetSelection();
  if (n >= 0 && GetString(static_cast<unsigned>(n)) != GetValue()) GetVListBoxComboPopup()->SetSelection(-1);
  event.Skip();
}

void ItemCombo::SetItems(const ComboItemList& list, int position) {
  Freeze();
  Clear();
  wxArrayString texts;
  texts.reserve(static_cast<std::size_t>(list.size()));
  for (const ComboItemNode& item : list.items()) texts.push_back(ToWx(item.text));
  if (!texts.empty()) Append(texts);
  SelectPosition(position);
  Thaw();
}

void ItemCombo::SelectPosition(int position) {
  if (position >= 0 && position < static_cast<int>(GetCount())) {
    SetSelection(position);
  } else {
    SetSelection(wxNOT_FOUND);
    if (!HasFlag(wxCB_READONLY)) ChangeValue(wxEmptyString);
  }
}

int ItemCombo::Position() const {
  const int n = wxOwnerDrawnComboBox::GetSelection();
  if (n < 0 || GetString(static_cast<unsigned>(n)) != GetValue()) return -1;
  return n;
}

std::string ItemCombo::Text() const { return FromWx(GetValue()); }
