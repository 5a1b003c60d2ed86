#include "ui_logic/path_names.h"

PathNames SplitPathName(const std::string& path) {
  PathNames names;
  // The extension is looked for in the file name only, so that a point in a
  // folder name ("/home/u/.local/db") never turns the folders into a name.
  const std::size_t slash = path.rfind('/');
  names.file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = names.file_name.rfind('.');
  if (dot != std::string::npos) names.ext = names.file_name.substr(dot + 1);
  names.title = names.file_name.substr(0, names.file_name.find('.'));
  return names;
}
