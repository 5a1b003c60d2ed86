/*
 * Turns a PortFailure into the text shown under a failed port open. A device held by another
 * program's lock file gets one line naming the device and its holder. Otherwise the first line
 * pairs the device with the system's reason for the errno, and a second line is added only when
 * that errno has a common cause. WhereToName supplies the places where a user can give COMn a
 * device; two remedies share it.
 */
#include "link/port_failure.h"

#include <cerrno>
#include <cstring>

namespace {

// Where the user gives COMn another device (the README's "Serial ports").
std::string WhereToName(int port) {
  const std::string name = "COM" + std::to_string(port);
  return "the environment variable KVX7300EDIT_" + name + " or the key " + name +
         " of the section [Ports] in ~/.KVX7300Edit";
}

}  // namespace

std::string PortFailureText(const PortFailure& f) {
  // No device means no message, so the caller gets the empty string.
  if (f.device.empty()) return {};
  // A lock-file holder takes precedence over the errno: holder_pid 1234 with no name gives
  // "(process 1234)", and with a name gives "(name, process 1234)".
  if (f.holder_pid != 0) {
    const std::string device = f.real_device.empty() ? f.device : f.device + " (" + f.real_device + ")";
    const std::string process = "process " + std::to_string(f.holder_pid);
    return device + " is in use by another program (" +
           (f.holder_name.empty() ? process : f.holder_name + ", " + process) + "). Close it and try again.";
  }
  // ENOTTY gets a plainer phrase than the system's text; every other errno uses strerror.
  const std::string reason = f.error == ENOTTY ? "not a terminal" : std::strerror(f.error);
  std::string remedy;
  switch (f.error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      remedy = "Plug the adapter in, or give COM" + std::to_string(f.port) + " its device in " + WhereToName(f.port) +
               ".";
      break;
    case EACCES:
    case EPERM:
      // The group that owns a serial device is the one whose members may
      // open it; root owning it says nothing useful.
      if (!f.group.empty() && f.group != "root")
        remedy = "The device belongs to the group " + f.group + ": add your user to it (sudo adduser $USER " +
                 f.group + "), then log out and log in again.";
      else
        remedy = "Your user needs read and write access to the device (on Debian: membership of the group "
                 "dialout), then log out and log in again.";
      break;
    case EBUSY:
      remedy = "Another program holds the port; end it or let it close the port, then try again.";
      break;
    case ENOTTY:
    case EISDIR:
      remedy = "This is no serial port; give COM" + std::to_string(f.port) + " the serial port's device in " +
               WhereToName(f.port) + ".";
      break;
    // Any other errno gets the reason line alone.
    default:
      break;
  }
  std::string text = f.device + ": " + reason;
  if (!remedy.empty()) text += "\n" + remedy;
  return text;
}
