#pragma once

#include <functional>
#include <optional>
#include <string>

// Where the serial ports COM1 to COM4 live on this machine. "COMn" is the
// device named by the environment variable KVX7300EDIT_COMn when it is set,
// else the key "COMn" of the profile section "Ports" when the profile has it
// (a USB-serial adapter such as /dev/ttyUSB0), else /dev/ttyS(n-1).
namespace platform {

// Looks up a profile string; nullopt when the key is absent. The user
// interface installs one that reads the application profile.
using ProfileLookup =
    std::function<std::optional<std::string>(const std::string& section, const std::string& key)>;

inline constexpr const char* kPortsSection = "Ports";

// Installs the profile lookup (an empty one removes it) and returns the
// previous one. Safe to call while another thread resolves a port.
ProfileLookup SetProfileLookup(ProfileLookup lookup);

// The device path of COMn; empty for n outside 1 to 4. An empty environment
// variable or profile value counts as not set.
std::string ResolveComPort(int n);

}  // namespace platform
