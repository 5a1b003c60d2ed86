/*
 * Tells the command ids from every other window id by listing each named command and taking the
 * recent-file ids as one range.
 */
#include "ui_logic/command_ids.h"

bool IsCommandId(int id) {
  switch (id) {
    case ID_FILE_OPEN: case ID_FILE_SAVE: case ID_FILE_SAVE_AS: case ID_EDIT_UNDO:
    case ID_APP_ABOUT: case ID_EDIT_CUT: case ID_EDIT_COPY: case ID_EDIT_PASTE:
    case ID_APP_EXIT: case ID_TV_RADIO: case ID_TV: case ID_RADIO:
    case ID_CH_EDIT: case ID_TR_EDIT: case ID_CH_ADD: case ID_TR_ADD:
    case ID_CH_DELETE_ALL: case ID_TR_DELETE: case ID_LIST_TV_RADIO: case ID_LIST_TV:
    case ID_LIST_RADIO: case ID_DOWNLOAD: case ID_PORT: case ID_UPLOAD:
    case ID_LOAD_SOFTWARE: case ID_ABOUT_DATABASE: case ID_EDIT_DELETE: case ID_OPTIONS:
    case ID_CONVERT_TO_TEXT: case ID_NEXT_PANE: case ID_PREV_PANE: case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
      return true;
    default:
      // The recent-file entries form one inclusive range, 5051 through 5054, so each of the four
      // passes without a case of its own.
      return id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST;
  }
}
