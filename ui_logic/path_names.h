#pragma once

#include <string>

// The names the document derives from a database path.
struct PathNames {
  std::string ext;        // extension without the point
  std::string file_name;  // file name with its extension
  std::string title;      // file name up to its first '.'
  std::string file_title; // file name without its extension, as a file dialog names it
};

// Splits path the way the window title and the recent-file list name a
// database: the file name after the last '/', the extension after the file
// name's last '.', the title up to its first '.'. So "/db/my.list.qcf" gives
// "qcf", "my.list.qcf" and "my" (file_title "my.list"); a name without any '.' gives no extension
// and the whole name as title.
PathNames SplitPathName(const std::string& path);

// The folder of a path: the text before its last '/' ("/" for a file in the
// root folder), or empty when the path names no folder.
std::string FolderOf(const std::string& path);

// A path as an absolute one: a relative path is taken from cwd (and stays
// relative when cwd is empty, an unknown current folder); "." parts and
// doubled slashes go, everything else stays (symbolic links and ".." are
// left for the file system to resolve).
std::string AbsolutePath(const std::string& path, const std::string& cwd);

// The one name of a file for the recent-file list and the settings: the
// absolute path (AbsolutePath) with its folder resolved by the file system,
// so that "..", "." and symbolic links among the folders go and one file
// gives one text. The file's own name stays as given (a linked file keeps
// its name); a path ending in ".." names a folder and is resolved whole.
// Where the folder cannot be resolved, its longest leading part that can
// be is, and a ".." after that takes away the part before it.
std::string NormalPath(const std::string& path, const std::string& cwd);
