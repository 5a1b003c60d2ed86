#pragma once

class wxWindow;

// The transponder dialogs that the channel list opens for the transponder of
// a program. Each returns true when its OK changed the database.

// Edits the program's transponder (mode 2) or adds one beside it (mode 1).
bool ShowTransponderEditDialog(wxWindow* parent, int programIndex, int mode);
// Deletes a transponder of the program's satellite (mode 2).
bool ShowTransponderDeleteDialog(wxWindow* parent, int programIndex, int mode);
