#pragma once

#include <string>

// The application profile: named values in sections, kept between runs (the
// recent-file list, the last software image under "Binary_File_Section",
// "Item_1"). The user interface installs the store; without one, reads give
// the default and writes are dropped.
namespace platform {

class AppProfile {
 public:
  virtual ~AppProfile() = default;
  virtual std::string GetString(const std::string& section, const std::string& key,
                                const std::string& fallback) const = 0;
  virtual void SetString(const std::string& section, const std::string& key,
                         const std::string& value) = 0;
};

// Where the last software image sent to the receiver is remembered.
inline constexpr const char* kSoftwareSection = "Binary_File_Section";
inline constexpr const char* kSoftwareKey = "Item_1";

// Returns the previous store.
AppProfile* SetAppProfile(AppProfile* profile);

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback = std::string());
void SetProfileString(const std::string& section, const std::string& key,
                      const std::string& value);

}  // namespace platform
