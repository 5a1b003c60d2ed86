#pragma once

class wxBoxSizer;
class wxDialog;
class wxWindow;

// The dialogs' "OK" (the default button) and "Cancel", named "ok" and
// "cancel" so that tests find them: as a column beside the fields, or as a
// row under them to which a dialog may add its own buttons.
wxBoxSizer* OkCancelColumn(wxWindow* dialog);
wxBoxSizer* OkCancelRow(wxWindow* parent);

// The dialog opens with the keyboard in its first field, the field's text
// selected, so that what the user types at once replaces it. Left to itself
// GTK gives the keyboard to a control of its own choice, often the default
// button, where typing is lost and a blank presses OK.
void FocusOnOpen(wxDialog* dialog, wxWindow* field);
