#include "ui/transponder_dialogs.h"

// The transponder dialogs are not built yet: nothing is shown and nothing
// changes.
bool ShowTransponderEditDialog(wxWindow*, int, int) { return false; }

bool ShowTransponderDeleteDialog(wxWindow*, int, int) { return false; }
