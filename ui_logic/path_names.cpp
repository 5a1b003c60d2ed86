#include "ui_logic/path_names.h"

#include <climits>
#include <cstdlib>
#include <vector>

PathNames SplitPathName(const std::string& path) {
  PathNames names;
  // The extension is looked for in the file name only, so that a point in a
  // folder name ("/home/u/.local/db") never turns the folders into a name.
  const std::size_t slash = path.rfind('/');
  names.file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = names.file_name.rfind('.');
  if (dot != std::string::npos) names.ext = names.file_name.substr(dot + 1);
  names.file_title = names.file_name.substr(0, dot);
  names.title = names.file_name.substr(0, names.file_name.find('.'));
  return names;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path, const std::string& cwd) {
  if (path.empty()) return path;
  const std::string whole = path[0] == '/' ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    // ".." stays: through a symbolic link it need not name the parent of
    // the text before it.
    if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? std::string("/") : result;
}

std::string NormalPath(const std::string& path, const std::string& cwd) {
  const std::string absolute = AbsolutePath(path, cwd);
  if (absolute.empty() || absolute == "/") return absolute;
  const std::size_t slash = absolute.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : absolute.substr(0, slash);
  const std::string name = absolute.substr(slash + 1);
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) == nullptr) return absolute;
  const std::string real = resolved;
  return (real == "/" ? real : real + "/") + name;
}
