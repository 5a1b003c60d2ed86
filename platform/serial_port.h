#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/port_lock.h"
#include "platform/timing.h"

// A serial port on a POSIX terminal device, set up the way the receiver
// expects its line: raw 8 data bits, no parity, one stop bit, no flow
// control, DTR and RTS dropped. Reads are bounded in time the same way for
// every caller; see Read.
namespace platform {

class SerialPort {
 public:
  // Silence between two bytes that ends a read, and the share of a read's
  // total limit that does not depend on its length (link milliseconds).
  static constexpr std::uint32_t kReadGapMs = 50;
  static constexpr std::uint32_t kReadTotalConstantMs = 50;
  // A write gives up when the line does not take its bytes within
  // kWriteTotalConstantMs + one millisecond per byte.
  static constexpr std::uint32_t kWriteTotalConstantMs = 50;

  explicit SerialPort(const Timing& timing = LinkTiming()) : timing_(&timing) {}
  ~SerialPort() { Close(); }
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the terminal device at path for reading and writing, held
  // exclusively (a second open of the same device fails until this one is
  // closed), with the line settings above at baud (115200 and 57600 are the
  // receiver's; another rate the terminal knows is taken as well, an unknown
  // one leaves the device's rate). Both directions are purged. Dropping DTR
  // and RTS may fail (a pseudo-terminal has no such lines); that is ignored.
  // False when the device cannot be opened, is not a terminal or is held by
  // someone else; errno tells which (EBUSY for the last). The open never
  // waits (a line without carrier opens at once). An open port is closed
  // first.
  //
  // A device is also held by the UUCP lock files of the serial programs
  // beside this one (see PortLock): before the device is opened they are
  // looked at, and a living holder refuses the open (EBUSY, with
  // lock_holder() naming it) without a byte reaching the line. While the
  // port is open it holds a lock of its own, removed when it closes.
  bool Open(const std::string& path, std::uint32_t baud);
  void Close();
  // Who held the device by a lock file when the last Open was refused; pid
  // 0 when no lock file refused it. real_device names the device that a
  // configured link leads to.
  const LockHolder& lock_holder() const { return holder_; }
  // The lock files the open port holds (empty where no lock folder can be
  // written).
  const std::vector<std::string>& lock_files() const { return lock_.files(); }
  bool IsOpen() const { return fd_ >= 0; }
  // The terminal's descriptor, -1 when closed (tests inspect the settings).
  int fd() const { return fd_; }

  // A pseudo-terminal has no line: its writes return as soon as the other
  // side may read them. With an emulated line rate (0, the default, for
  // none) every write also lasts the line time of its bytes at that rate,
  // 10 bit times per byte, as on a real port. For benchmarks of the link on
  // a simulated receiver; any thread, before the port is used.
  static void SetEmulatedLineRate(std::uint32_t baud);

  // Writes n bytes and waits until the driver has sent them. Returns the
  // number of bytes the driver took; 0 when the port is closed or hung up.
  std::size_t Write(const void* data, std::size_t n);

  // Reads up to n bytes. Returns when n bytes have come, when more than
  // kReadGapMs pass after a byte without the next one, or after
  // kReadTotalConstantMs + n milliseconds in all, whichever is first; the
  // result is the count read, 0 meaning silence. Bytes already waiting when
  // the gap runs out are taken and the gap starts again: they came while
  // the reading thread was held up, not after a silent line. A hung-up line
  // is silent: the read sleeps out its limit and returns what it has.
  std::size_t Read(void* data, std::size_t n);

  // Discards everything received and not yet read, and everything written
  // and not yet sent.
  void Purge();
  // Waits until everything written has been sent.
  void Drain();

 private:
  const Timing* timing_;
  int fd_ = -1;
  PortLock lock_;
  LockHolder holder_;
};

// The name of the group that owns the device at path (on Debian "dialout"
// for serial ports), or empty when it cannot be looked up.
std::string DeviceGroupName(const std::string& path);

}  // namespace platform
