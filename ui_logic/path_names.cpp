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

namespace {

// The parts of a path between its slashes, without empty and "." parts.
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

std::string JoinParts(const std::vector<std::string>& parts, std::size_t count, bool absolute) {
  std::string result;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 || absolute) result += '/';
    result += parts[i];
  }
  if (result.empty()) return absolute ? std::string("/") : std::string(".");
  return result;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

std::string AbsolutePath(const std::string& path, const std::string& cwd) {
  if (path.empty()) return path;
  // Without a known current folder a relative path stays relative: taken
  // from "/" it would name another file.
  const bool absolute = path[0] == '/' || !cwd.empty();
  const std::string whole = path[0] == '/' || cwd.empty() ? path : cwd + "/" + path;
  // ".." stays: through a symbolic link it need not name the parent of the
  // text before it.
  const std::vector<std::string> parts = PathParts(whole);
  return JoinParts(parts, parts.size(), absolute);
}

std::string NormalPath(const std::string& path, const std::string& cwd) {
  const std::string absolute = AbsolutePath(path, cwd);
  if (absolute.empty()) return absolute;
  std::vector<std::string> parts = PathParts(absolute);
  const bool rooted = absolute[0] == '/';
  // A path that ends in ".." names a folder, which is resolved whole.
  const bool named_file = !parts.empty() && parts.back() != "..";
  const std::string name = named_file ? parts.back() : std::string();
  if (named_file) parts.pop_back();
  // The longest leading folder that the file system resolves; the parts
  // after it do not exist, so none of them is a link and a ".." among them
  // takes away the part before it.
  std::size_t known = parts.size();
  std::string folder;
  for (;; --known) {
    folder = RealPath(JoinParts(parts, known, rooted));
    if (!folder.empty() || known == 0) break;
  }
  if (folder.empty()) return absolute;
  std::vector<std::string> resolved = PathParts(folder);
  for (std::size_t i = known; i < parts.size(); ++i) {
    if (parts[i] != "..")
      resolved.push_back(parts[i]);
    else if (!resolved.empty())
      resolved.pop_back();
  }
  if (named_file) resolved.push_back(name);
  return JoinParts(resolved, resolved.size(), true);
}
