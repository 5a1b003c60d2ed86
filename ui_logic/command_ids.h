#pragma once

// Command ids of the editor's menus, toolbar, accelerators and context menus.
// The standard commands keep the numbers of wx's stock ids (wxID_OPEN and so
// on; ui/main_frame.cpp checks that they agree), so GTK shows its stock
// labels for them. Exit has an id of its own: the stock one would bring the
// stock accelerator Ctrl+Q, which the editor does not have. The program's
// own commands keep their historical numbers less 20000, because wx takes
// menu ids below 0x7FFF only.
enum CommandId : int {
  ID_FILE_OPEN = 5000,      // wxID_OPEN
  ID_FILE_SAVE = 5003,      // wxID_SAVE
  ID_FILE_SAVE_AS = 5004,   // wxID_SAVEAS
  ID_EDIT_UNDO = 5007,      // wxID_UNDO
  ID_APP_ABOUT = 5014,      // wxID_ABOUT
  ID_EDIT_CUT = 5031,       // wxID_CUT
  ID_EDIT_COPY = 5032,      // wxID_COPY
  ID_EDIT_PASTE = 5033,     // wxID_PASTE
  ID_FILE_MRU_FIRST = 5051, // wxID_FILE1
  ID_FILE_MRU_LAST = 5054,  // four recent files

  ID_APP_EXIT = 12665,
  ID_TV_RADIO = 12772,
  ID_TV = 12773,
  ID_RADIO = 12774,
  ID_CH_EDIT = 12794,
  ID_TR_EDIT = 12795,
  ID_CH_ADD = 12796,
  ID_TR_ADD = 12797,
  ID_CH_DELETE_ALL = 12798,
  ID_TR_DELETE = 12799,
  ID_LIST_TV_RADIO = 12803,
  ID_LIST_TV = 12804,
  ID_LIST_RADIO = 12805,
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

// Whether id is one of the commands above: only these travel the command
// route (view, document, frame, application). Every window also gets update
// events with its own id, which must never reach a command's enabler.
bool IsCommandId(int id);
