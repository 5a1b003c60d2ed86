#pragma once

#include <string>

// The names the document derives from a database path.
struct PathNames {
  std::string ext;        // extension without the point
  std::string file_name;  // file name with its extension
  std::string title;      // file name up to its first '.'
};

// Splits path the way the window title and the recent-file list name a
// database: the file name after the last '/', the extension after the file
// name's last '.', the title up to its first '.'. So "/db/my.list.qcf" gives
// "qcf", "my.list.qcf" and "my"; a name without any '.' gives no extension
// and the whole name as title.
PathNames SplitPathName(const std::string& path);
