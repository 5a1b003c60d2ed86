#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/app_profile.h"

class wxFileHistory;

// The application profile in its file, a text of sections and keys as
// wxFileConfig writes it, used the way the Windows profile calls use theirs:
// every read takes the file as it stands now, and every write reads it again,
// changes only its own keys and writes it back, whole or not at all. A key
// edited by hand while the editor runs is seen by the next read and kept by
// every write. A damaged file is read as far as it goes, without messages.
class ProfileFile : public platform::AppProfile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& fallback) const override;
  // Writes the file when the value is new; a failure is logged.
  void SetString(const std::string& section, const std::string& key,
                 const std::string& value) override;
  // The value of the key; nullopt when the file has no such key.
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;

  // The recent-file list's keys into history, and history into those keys
  // alone (the file's other keys stay as they stand).
  void LoadRecentFiles(wxFileHistory& history) const;
  void SaveRecentFiles(wxFileHistory& history);

 private:
  std::string path_;
};

// The recent-file list's group in the profile.
inline constexpr const char* kRecentFileSection = "/Recent File List";
