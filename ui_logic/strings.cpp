/*
 * Builds the texts the user reads: the status-bar prompt and tooltip of each command id, and the
 * error boxes after a failed database save or text export. CommandTexts picks one fixed string per
 * id and splits it at its first line feed. The failure texts are built in layers.
 * WriteFailureReason turns an errno into one sentence that names the path or its folder, and
 * WhatToDo adds the way out. SaveFailedText and ExportFailedText join a first line, that reason,
 * what became of the file on disk and the advice. Every path goes through PathToWindow before it
 * appears in a text.
 */
#include "ui_logic/strings.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "database/stb_database.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/path_names.h"
#include "ui_logic/window_text.h"

// An id that has no case and lies outside the MRU range keeps the empty text, so both parts come
// back empty. A text without "\n", such as the list items, is all prompt with an empty tooltip.
CommandText CommandTexts(int id) {
  // The prompt before "\n", the tooltip after it.
  const char* text = "";
  switch (id) {
    case ID_TV_RADIO: text = "Show TV & radio programs.\nTV & Radio Programs"; break;
    case ID_TV: text = "Show TV programs only.\nTV Programs"; break;
    case ID_RADIO: text = "Show radio programs only.\nRadio Programs"; break;
    case ID_DOWNLOAD:
      text = "Load database from Set Top Box to PC.\nLoad database from Set Top Box to PC.";
      break;
    case ID_UPLOAD:
      text = "Load database from PC to Set Top Box.\nLoad database from PC to Set Top Box.";
      break;
    case ID_LOAD_SOFTWARE:
      text = "Load main software (binary files) from PC.\nLoad Software from PC";
      break;
    case ID_ABOUT_DATABASE: text = "Display database information\nAbout Database"; break;
    case ID_EDIT_DELETE: text = "Delete selected Item\nDelete"; break;
    case ID_CH_EDIT: text = "Edit selected program."; break;
    case ID_CH_ADD: text = "Add program."; break;
    case ID_LIST_TV_RADIO: text = "Show TV & radio programs."; break;
    case ID_LIST_TV: text = "Show TV programs only."; break;
    case ID_LIST_RADIO: text = "Show radio programs only."; break;
    case ID_TR_ADD: text = "Add transponder."; break;
    case ID_TR_EDIT: text = "Edit selected transponder."; break;
    case ID_TR_DELETE: text = "Delete selected transponder."; break;
    case ID_CONVERT_TO_TEXT:
      text = "Converts currently visible channels to text file.\nConverts to text file";
      break;
    case ID_FILE_OPEN: text = "Open an existing document\nOpen"; break;
    case ID_FILE_SAVE: text = "Save the active document\nSave"; break;
    case ID_FILE_SAVE_AS: text = "Save the active document with a new name\nSave As"; break;
    case ID_EDIT_COPY: text = "Copy the selection and put it on the Clipboard\nCopy"; break;
    case ID_EDIT_CUT: text = "Cut the selection and put it on the Clipboard\nCut"; break;
    case ID_EDIT_PASTE: text = "Insert Clipboard contents\nPaste"; break;
    case ID_EDIT_UNDO: text = "Undo the last action\nUndo"; break;
    case ID_APP_EXIT: text = "Quit the application; prompts to save documents\nExit"; break;
    case ID_APP_ABOUT: text = "Display program information, version number and copyright\nAbout"; break;
    case ID_VIEW_TOOLBAR: text = "Show or hide the toolbar\nToggle ToolBar"; break;
    case ID_VIEW_STATUS_BAR: text = "Show or hide the status bar\nToggle StatusBar"; break;
    case ID_NEXT_PANE: text = "Switch to the next window pane\nNext Pane"; break;
    case ID_PREV_PANE: text = "Switch back to the previous window pane\nPrevious Pane"; break;
    default:
      // The MRU ids form an inclusive range, so every recent-file entry shares one prompt and has
      // no tooltip.
      if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) text = "Open this document";
      break;
  }
  const std::string all = text;
  // The split happens at the first line feed: "Delete selected Item\nDelete" gives the prompt
  // "Delete selected Item" and the tooltip "Delete".
  const std::size_t nl = all.find('\n');
  if (nl == std::string::npos) return {all, std::string()};
  return {all.substr(0, nl), all.substr(nl + 1)};
}

namespace {

// What the user can do about a failed write, by its errno; elsewhere is
// where the command's own way of choosing another file leads.
std::string WhatToDo(int error, const std::string& elsewhere) {
  // Only disk-full, quota, missing-folder and I/O errors get a first action of their own. For
  // example, ENOSPC with "use Save As to save elsewhere" gives "Free some space or use Save As to
  // save elsewhere.".
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "Free some space or " + elsewhere + ".";
    case ENOENT: return "Reconnect the disk or " + elsewhere + ".";
    case EIO: return "Check the disk or " + elsewhere + ".";
    default: break;
  }
  // For any other error the advice stands alone as a sentence, so its first letter is raised:
  // "export to another folder" becomes "Export to another folder.". The appended "." means text[0]
  // exists even when elsewhere is empty. The cast to unsigned char keeps toupper defined for bytes
  // above 127.
  std::string text = elsewhere + ".";
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// A bare file name has no folder part; "." is used so the message still names a folder.
std::string FolderName(const std::string& path) {
  const std::string named = FolderOf(path);
  return named.empty() ? std::string(".") : named;
}

}  // namespace

std::string WriteFailureReason(int error, const std::string& path) {
  const std::string shown = PathToWindow(path);
  switch (error) {
    case ENOSPC: return "The disk holding " + shown + " is full.";
    case EDQUOT: return "The disk quota is used up on the disk holding " + shown + ".";
    case EROFS: return shown + " is on a file system mounted read-only.";
    case ENOENT:
      // A missing folder is what stops the write, so ENOENT names the folder and not the file.
      return "The folder " + PathToWindow(FolderName(path)) + " no longer exists (was a disk removed?).";
    case EIO: return "The disk reported an error (input/output error) while writing " + shown + ".";
    default: break;
  }
  // A cause without wording of its own falls back to the C library's text for the errno.
  return shown + " could not be written: " + std::strerror(error) + ".";
}

std::string SaveFailedText(int result, const std::string& path, int error, bool file_on_disk) {
  const std::string first = "Error: Save failed!";
  // The folder's refusal is checked before the errno, so this text ignores error and file_on_disk.
  if (result == kSaveFolderNotWritable) {
    return first + "\nThe folder " + PathToWindow(FolderName(path)) +
           " cannot be written, so the file cannot be replaced safely.\n"
           "Use Save As to save the database in another folder.";
  }
  // With no errno known there is nothing to explain, and the box holds only its first line.
  if (error == 0) return first;
  // The result has three lines: the first line, the reason, then the state of the file followed by
  // the advice.
  return first + "\n" + WriteFailureReason(error, path) + "\n" +
         (file_on_disk ? "The file on disk is unchanged. " : "No file was written. ") +
         WhatToDo(error, "use Save As to save elsewhere");
}

std::string ExportFailedText(const std::string& path, int error, bool target_touched, bool file_on_disk) {
  const std::string first = "Error: Cannot write " + PathToWindow(path);
  if (error == 0) return first;
  // target_touched wins over file_on_disk: once the write has gone into the file itself, its
  // content can no longer be called unchanged.
  const char* state = target_touched ? "The file may now hold only part of the export. "
                      : file_on_disk ? "The file on disk is unchanged. "
                                     : "No file was written. ";
  return first + "\n" + WriteFailureReason(error, path) + "\n" + state +
         WhatToDo(error, "export to another folder");
}
