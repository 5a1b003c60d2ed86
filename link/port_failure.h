#pragma once

#include <string>

// Why a COM port did not open, told to the user under the box "Can not open
// port COMn": the device the port resolved to, the system's reason and, where
// there is a common one, what to do about it.

struct PortFailure {
  int port = 0;         // 1 to 4
  std::string device;   // the device path COMn resolved to; empty when none
  int error = 0;        // errno of the failed open
  std::string group;    // the group that owns the device; empty when unknown
  // When another program holds the device by its lock file: its process id
  // (0 for none), its name (empty when unknown) and the real device, where
  // `device` is a link to it.
  int holder_pid = 0;
  std::string holder_name;
  std::string real_device;
};

// The lines shown under "Can not open port COMn", without a line break at
// either end: the device and the reason on the first, the remedy on the
// second when there is one; for a device held by another program's lock
// file one line that names the device and the holder. Empty when there is no device (a port number
// outside 1 to 4).
std::string PortFailureText(const PortFailure& failure);
