#pragma once

class wxBoxSizer;
class wxWindow;

// The dialogs' "OK" (the default button) and "Cancel", named "ok" and
// "cancel" so that tests find them: as a column beside the fields, or as a
// row under them to which a dialog may add its own buttons.
wxBoxSizer* OkCancelColumn(wxWindow* dialog);
wxBoxSizer* OkCancelRow(wxWindow* parent);
