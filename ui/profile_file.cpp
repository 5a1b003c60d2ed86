#include "ui/profile_file.h"

#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/atomic_file.h"
#include "ui/wx_presenters.h"
#include "ui_logic/strings.h"
#include "ui_logic/window_text.h"

namespace {

// The whole content of a regular file; empty for anything else (a missing
// profile, a folder, a pipe that would block).
std::string ReadRegularFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

// A profile's text as wxFileConfig can take it whatever the file holds: valid
// UTF-8 (a stray byte as the replacement character), no NUL characters, and
// no line with an empty key, which wxFileConfig refuses with an assertion.
// Every other line is read as wxFileConfig reads it.
std::string ReadableProfileText(const std::string& bytes) {
  const std::string text = ValidWindowText(bytes);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] != '=') out += line + "\n";
    start = end + 1;
  }
  return out;
}

// The profile as it stands: the text wxFileConfig was given, and its reading.
struct Snapshot {
  std::string text;
  std::unique_ptr<wxFileConfig> config;
};

Snapshot ReadSnapshot(const std::string& path) {
  Snapshot s;
  s.text = ReadableProfileText(ReadRegularFile(path));
  wxLogNull quiet;
  wxMemoryInputStream in(s.text.data(), s.text.size());
  s.config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
  return s;
}

wxString KeyPath(const std::string& section, const std::string& key) {
  return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

// Writes the snapshot's reading back when it differs from the text read; a
// profile the editor did not change is left alone.
void WriteChanged(const std::string& path, const Snapshot& s) {
  wxMemoryOutputStream out;
  {
    wxLogNull quiet;
    if (!s.config->Save(out, wxConvUTF8)) return;
  }
  std::string text(static_cast<std::size_t>(out.GetLength()), '\0');
  out.CopyTo(text.data(), text.size());
  if (text == s.text) return;
  const platform::ByteRange bytes{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  const platform::FileWriteResult written =
      platform::WriteFile(path, {bytes}, platform::WhenFolderRefuses::kWriteInPlace);
  if (written.written()) return;
  // The window may be gone by now; the failure goes to the log.
  std::fprintf(stderr, "KVX7300Edit: the profile was not saved. %s\n",
               WriteFailureReason(written.error, path).c_str());
}

}  // namespace

std::optional<std::string> ProfileFile::Find(const std::string& section, const std::string& key) const {
  const Snapshot s = ReadSnapshot(path_);
  wxString value;
  if (!s.config->Read(KeyPath(section, key), &value)) return std::nullopt;
  // Values keep their bytes, a path that is not UTF-8 included.
  return PathFromWx(value);
}

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
  return Find(section, key).value_or(fallback);
}

void ProfileFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
  const Snapshot s = ReadSnapshot(path_);
  s.config->Write(KeyPath(section, key), PathToWx(value));
  WriteChanged(path_, s);
}

void ProfileFile::LoadRecentFiles(wxFileHistory& history) const {
  const Snapshot s = ReadSnapshot(path_);
  s.config->SetPath(kRecentFileSection);
  history.Load(*s.config);
}

void ProfileFile::SaveRecentFiles(wxFileHistory& history) {
  const Snapshot s = ReadSnapshot(path_);
  s.config->SetPath(kRecentFileSection);
  history.Save(*s.config);
  s.config->SetPath("/");
  WriteChanged(path_, s);
}
