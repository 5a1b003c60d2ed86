#include "platform/file_association.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "res/app_icon_svg.h"
#include "res/document_icon_svg.h"

namespace platform {
namespace {

// The icons are the pictures of res/, drawn by tools/draw_icons.py.
constexpr const char* kIconName = "application-x-kvx7300edit-database";
constexpr const char* kAppIconName = "kvx7300edit";

std::string ReadWhole(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *ok = false;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  *ok = true;
  return text.str();
}

// mkdir -p; existing folders are fine.
bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The file a program name runs, searched in PATH as execvp searches it; a
// name with a slash is taken as it is. Empty when there is none.
std::string FindProgram(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr && path[0] != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

// Starts a program detached (double fork), so that it is never waited for
// and leaves no zombie; a missing program is simply not run. Everything the
// children need is made before the first fork: in a program with threads a
// child of fork may only make calls that are safe there (no allocation, no
// search of PATH), or it can hang for good on a lock another thread held.
void RunDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    if (::fork() == 0) {
      ::execv(program.c_str(), args.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string UserDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string QuoteExecArgument(const std::string& argument) {
  // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the key's
  // value is itself a string in which every backslash is doubled, and '%'
  // would start a field code.
  std::string quoted = "\"";
  for (const char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
        quoted += "\\\\";
        quoted += c;
        break;
      case '\\':
        quoted += "\\\\\\\\";
        break;
      case '%':
        quoted += "%%";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

std::vector<AssociationFile> AssociationFiles(const std::string& data_dir,
                                              const std::string& executable) {
  std::vector<AssociationFile> files;
  files.push_back({data_dir + "/mime/packages/kvx7300edit.xml",
                   std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                               "  <mime-type type=\"") +
                       kDatabaseMimeType + "\">\n    <comment>" + kDatabaseTypeDescription +
                       "</comment>\n    <icon name=\"" + kIconName +
                       "\"/>\n    <glob pattern=\"*.qcf\"/>\n  </mime-type>\n</mime-info>\n"});
  files.push_back({data_dir + "/icons/hicolor/scalable/mimetypes/" + kIconName + ".svg", kDocumentIconSvg});
  files.push_back({data_dir + "/icons/hicolor/scalable/apps/" + kAppIconName + ".svg", kAppIconSvg});
  // The file is passed with the field code %f, which the launcher hands over
  // as one argument whatever it contains (a field code may not be quoted).
  files.push_back({data_dir + "/applications/kvx7300edit.desktop",
                   std::string("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=KVX7300Edit\n"
                               "GenericName=") +
                       kDatabaseTypeName + " editor\nComment=" + kDatabaseTypeDescription +
                       "\nExec=" + QuoteExecArgument(executable) +
                       " %f\nIcon=" + kAppIconName + "\nMimeType=" + kDatabaseMimeType +
                       ";\nTerminal=false\nCategories=Utility;\n"});
  return files;
}

int WriteFileAssociation(const std::string& data_dir, const std::string& executable,
                         bool refresh_caches) {
  if (data_dir.empty() || executable.empty()) return 0;
  int written = 0;
  bool mime_written = false;
  bool desktop_written = false;
  for (const AssociationFile& f : AssociationFiles(data_dir, executable)) {
    bool exists = false;
    if (ReadWhole(f.path, &exists) == f.content && exists) continue;
    if (!MakeDirectories(DirectoryOf(f.path))) continue;
    const ByteRange bytes{reinterpret_cast<const std::uint8_t*>(f.content.data()), f.content.size()};
    if (!WriteFileAtomically(f.path, {bytes})) continue;
    ++written;
    if (f.path.find("/mime/") != std::string::npos) mime_written = true;
    if (f.path.find("/applications/") != std::string::npos) desktop_written = true;
  }
  if (refresh_caches) {
    if (mime_written) RunDetached({"update-mime-database", data_dir + "/mime"});
    if (desktop_written) RunDetached({"update-desktop-database", data_dir + "/applications"});
  }
  return written;
}

}  // namespace platform
