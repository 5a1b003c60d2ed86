#pragma once

class wxBoxSizer;
class wxWindow;

// The row of an edit dialog's "OK" (the default button) and "Cancel",
// named "ok" and "cancel" for the tests; a dialog adds its own buttons behind.
wxBoxSizer* OkCancelRow(wxWindow* parent);
