#pragma once

#include <wx/defs.h>

// Command ids of the editor's menus, toolbar and accelerators. The standard
// commands use wx's own ids (stock labels and icons). The program's own
// commands keep their historical numbers less 20000, because wx takes menu
// ids below 0x7FFF only.
enum CommandId : int {
  ID_FILE_OPEN = wxID_OPEN,
  ID_FILE_SAVE = wxID_SAVE,
  ID_FILE_SAVE_AS = wxID_SAVEAS,
  ID_FILE_MRU_FIRST = wxID_FILE1,
  ID_FILE_MRU_LAST = wxID_FILE4,  // four recent files
  ID_APP_EXIT = wxID_EXIT,
  ID_EDIT_CUT = wxID_CUT,
  ID_EDIT_COPY = wxID_COPY,
  ID_EDIT_PASTE = wxID_PASTE,
  ID_EDIT_UNDO = wxID_UNDO,
  ID_APP_ABOUT = wxID_ABOUT,

  ID_TV_RADIO = 12772,
  ID_TV = 12773,
  ID_RADIO = 12774,
  ID_DOWNLOAD = 12806,
  ID_PORT = 12807,
  ID_UPLOAD = 12808,
  ID_LOAD_SOFTWARE = 12809,
  ID_ABOUT_DATABASE = 12810,
  ID_EDIT_DELETE = 12815,
  ID_OPTIONS = 12818,
  ID_CONVERT_TO_TEXT = 12824,
  ID_NEXT_PANE = 12830,
  ID_PREV_PANE = 12831,
  ID_VIEW_TOOLBAR = 12832,
  ID_VIEW_STATUS_BAR = 12833,
};
