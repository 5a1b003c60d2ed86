/*
 * Runs the receiver's end of a pseudo-terminal link: it frames packets with a table-driven CRC-16
 * in either byte order, paces or stalls the bytes it writes, and reads the editor's bytes against
 * deadlines. Queued faults are taken one at a time, and each one changes a packet sent by
 * SendPacket or an answer given by Answer. Writes are serialized by send_mutex_ and the fault
 * queue by fault_mutex_. master_ is atomic, so a hang-up from any thread closes the line once,
 * after which sends do nothing and receives return empty. Start runs a script on a thread of its
 * own, which the destructor joins before closing anything.
 */
#include "tools/receiver_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// Each entry is the CRC of byte i shifted in most significant bit first; for i = 1, v starts at
// 0x100, reaches 0x8000 after seven shifts, and the eighth gives 0x10000 ^ 0x1021, kept as 0x1021.
// Bits above 15 are dropped by the cast and never tested.
std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v = i << 8;
    for (int b = 0; b < 8; ++b) v = (v & 0x8000) != 0 ? (v << 1) ^ 0x1021 : v << 1;
    table[i] = static_cast<std::uint16_t>(v);
  }
  return table;
}

// Layout is STX, number, its complement, the 1024 payload bytes at offsets 3 to 1026, then the CRC
// at 1027 and 1028. The number is truncated to a byte, so packet 257 goes out as 1 with complement
// 254. The CRC covers the payload only.
std::vector<std::uint8_t> Frame(std::uint32_t number, const Payload& payload, bool high_first) {
  std::vector<std::uint8_t> p(kPacketSize);
  p[0] = kStx;
  p[1] = static_cast<std::uint8_t>(number);
  p[2] = static_cast<std::uint8_t>(255 - (number & 0xFF));
  std::copy(payload.begin(), payload.end(), p.begin() + 3);
  const std::uint16_t crc = Crc16(payload.data(), payload.size());
  const auto hi = static_cast<std::uint8_t>(crc >> 8), lo = static_cast<std::uint8_t>(crc);
  p[1027] = high_first ? hi : lo;
  p[1028] = high_first ? lo : hi;
  return p;
}

}  // namespace

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone: return "none";
    case Fault::kNak: return "nak";
    case Fault::kBadCrc: return "bad-crc";
    case Fault::kWrongNumber: return "wrong-number";
    case Fault::kShortPacket: return "short-packet";
    case Fault::kSilence: return "silence";
    case Fault::kEarlyEot: return "early-eot";
    case Fault::kHangUp: return "hang-up";
    case Fault::kGarbage: return "garbage";
    case Fault::kStall: return "stall";
  }
  return "?";
}

// The table is built once, on the first call; an empty input yields 0.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t length) {
  static const std::array<std::uint16_t, 256> table = MakeCrcTable();
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

std::vector<std::uint8_t> ReceiverPacket(std::uint32_t number, const Payload& payload) {
  return Frame(number, payload, true);
}

std::vector<std::uint8_t> PcPacket(std::uint32_t number, const Payload& payload) {
  return Frame(number, payload, false);
}

// CLOCAL makes the terminal ignore modem lines and CREAD enables reading. The master is
// non-blocking so that Receive and SendLocked can wait with their own deadlines. slave_ stays open
// so the pseudo-terminal outlives the editor closing its end.
SimulatedReceiver::SimulatedReceiver() {
  char name[256];
  termios raw{};
  ::cfmakeraw(&raw);
  raw.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&raw, B115200);
  ::cfsetospeed(&raw, B115200);
  int master = -1;
  if (::openpty(&master, &slave_, name, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  master_ = master;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  path_ = name;
}

// Joining first lets a running script finish before its line is closed.
SimulatedReceiver::~SimulatedReceiver() {
  Join();
  HangUp();
  if (slave_ >= 0) ::close(slave_);
}

void SimulatedReceiver::QueueFaults(std::initializer_list<Fault> faults) {
  std::lock_guard<std::mutex> lock(fault_mutex_);
  faults_.insert(faults_.end(), faults.begin(), faults.end());
}

std::size_t SimulatedReceiver::pending_faults() const {
  std::lock_guard<std::mutex> lock(fault_mutex_);
  return faults_.size();
}

void SimulatedReceiver::ClearFaults() {
  std::lock_guard<std::mutex> lock(fault_mutex_);
  faults_.clear();
}

// An empty queue yields kNone, so without queued faults every packet and answer goes out
// unchanged.
Fault SimulatedReceiver::NextFault() {
  std::lock_guard<std::mutex> lock(fault_mutex_);
  if (faults_.empty()) return Fault::kNone;
  const Fault f = faults_.front();
  faults_.pop_front();
  return f;
}

void SimulatedReceiver::Send(const std::uint8_t* data, std::size_t n) {
  std::lock_guard<std::mutex> lock(send_mutex_);
  SendLocked(data, n, n, std::chrono::milliseconds(0));
}

void SimulatedReceiver::SendStalled(const std::uint8_t* data, std::size_t n) {
  std::lock_guard<std::mutex> lock(send_mutex_);
  // With the defaults and a 1029-byte packet, 512 bytes go out, then nothing for 80 ms, then the
  // other 517.
  SendLocked(data, n, std::min(stall_after_, n), stall_pause_);
}

void SimulatedReceiver::SendLocked(const std::uint8_t* data, std::size_t n, std::size_t held,
                                   std::chrono::milliseconds pause) {
  if (master_ < 0) return;
  Clock::time_point start = Clock::now();
  // A paced line writes one byte per call so each byte can wait for its own due time.
  const std::size_t chunk = baud_ == 0 ? n : 1;
  // Line time of the bytes before byte i, from start on.
  auto due = [&](std::size_t i) {
    // At 115200 baud, byte 1 is due about 86.8 µs after start, and the end of a 1029-byte packet
    // about 89.3 ms after.
    return start + std::chrono::nanoseconds(10'000'000'000LL * static_cast<long long>(i) / baud_);
  };
  bool paused = false;
  for (std::size_t i = 0; i < n;) {
    // held equal to n means no pause, and held 0 pauses before the first byte, as Answer's stall
    // does.
    if (i == held && !paused && held < n) {
      paused = true;
      // The adapter holds the line; the rest keeps its pace after the pause.
      std::this_thread::sleep_for(pause);
      // Shifting start keeps the remaining bytes paced instead of letting them burst out to catch
      // up.
      if (baud_ != 0) start += pause;
    }
    if (baud_ != 0) std::this_thread::sleep_until(due(i));  // 10 bit times a byte
    // Before the pause, writes stop at held so that an unpaced write cannot cross the stall point.
    const std::size_t end = i < held ? std::min(held, n) : n;
    const ssize_t k = ::write(master_, data + i, std::min(chunk, end - i));
    if (k > 0) {
      i += static_cast<std::size_t>(k);
    } else if (k < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    } else if (!(k < 0 && errno == EINTR)) {
      return;
    }
  }
  // The call lasts the whole line time, so a following send starts after this one has finished.
  if (baud_ != 0) std::this_thread::sleep_until(due(n));  // the last byte's own line time
}

std::vector<std::uint8_t> SimulatedReceiver::Receive(std::size_t n, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> out;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (master_ >= 0 && out.size() < n) {
    std::uint8_t buf[kPacketSize];
    const ssize_t k = ::read(master_, buf, std::min(sizeof buf, n - out.size()));
    if (k > 0) {
      out.insert(out.end(), buf, buf + k);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    // Without a reader on the other side the master reads EIO; wait then.
    pollfd p{master_, POLLIN, 0};
    // If poll reports the descriptor ready without POLLIN, the 1 ms sleep stops the loop from
    // spinning.
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 5))) > 0 && (p.revents & POLLIN) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return out;
}

int SimulatedReceiver::ReceiveByte(std::chrono::milliseconds timeout) {
  const std::vector<std::uint8_t> b = Receive(1, timeout);
  return b.empty() ? -1 : b[0];
}

// One deadline covers the whole word, and a time-out in mid-word drops the bytes already read.
// "DB_VERSION" followed by NUL returns "DB_VERSION"; a lone NUL returns empty, the same as a
// time-out.
std::string SimulatedReceiver::ReceiveCommandWord(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::string word;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const int b = ReceiveByte(std::max(left, std::chrono::milliseconds(0)));
    if (b < 0) return {};
    if (b == 0) return word;
    word += static_cast<char>(b);
  }
}

void SimulatedReceiver::DiscardInput() {
  if (master_ >= 0) ::tcflush(master_, TCIFLUSH);
}

Fault SimulatedReceiver::SendPacket(std::uint32_t number, const Payload& payload) {
  const Fault f = NextFault();
  // kWrongNumber frames number + 1 with a matching complement and a valid CRC, so only the number
  // is wrong.
  std::vector<std::uint8_t> p = ReceiverPacket(f == Fault::kWrongNumber ? number + 1 : number, payload);
  switch (f) {
    case Fault::kNone:
    case Fault::kWrongNumber:
      break;
    case Fault::kStall:
      SendStalled(p.data(), p.size());
      return f;
    case Fault::kBadCrc:
      // In the receiver's framing, byte 1028 is the CRC's low byte.
      p[1028] ^= 0x01;
      break;
    case Fault::kShortPacket:
      p.pop_back();
      break;
    case Fault::kSilence:
      return f;
    case Fault::kNak:
      p.assign(1, kNak);
      break;
    case Fault::kEarlyEot:
      p.assign(1, kEot);
      break;
    case Fault::kHangUp:
      HangUp();
      return f;
    case Fault::kGarbage:
      // noise_ advances by a linear congruential step and persists across calls, so successive
      // garbage packets differ; each byte takes the top 8 bits.
      for (std::uint8_t& b : p) {
        noise_ = noise_ * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(noise_ >> 24);
      }
      p[0] = 0x55;  // never STX
      break;
  }
  Send(p);
  return f;
}

SimulatedReceiver::Received SimulatedReceiver::ReceivePacket(std::chrono::milliseconds timeout) {
  const std::vector<std::uint8_t> p = Receive(kPacketSize, timeout);
  Received r;
  r.length = p.size();
  // A short read keeps framed and crc_ok false and the payload zeroed.
  if (p.size() != kPacketSize) return r;
  r.number = p[1];
  // The complement check accepts, for example, number 3 with 252.
  r.framed = p[0] == kStx && ((p[1] + p[2]) & 0xFF) == 0xFF;
  std::copy(p.begin() + 3, p.begin() + 3 + kPayloadSize, r.payload.begin());
  // The CRC is read low byte first, as the PC sends it.
  r.crc_ok = Crc16(r.payload.data(), kPayloadSize) == (p[1027] | (p[1028] << 8));
  return r;
}

Fault SimulatedReceiver::Answer() {
  const Fault f = NextFault();
  switch (f) {
    case Fault::kNone:
      SendByte(kAck);
      break;
    case Fault::kSilence:
      break;
    case Fault::kEarlyEot:
      SendByte(kEot);
      break;
    case Fault::kHangUp:
      HangUp();
      break;
    case Fault::kGarbage:
      SendByte(0x55);
      break;
    case Fault::kStall: {
      const std::uint8_t ack = kAck;
      std::lock_guard<std::mutex> lock(send_mutex_);
      // held 0 sends the ACK only after the whole stall pause.
      SendLocked(&ack, 1, 0, stall_pause_);
      break;
    }
    case Fault::kNak:
    case Fault::kBadCrc:
    case Fault::kWrongNumber:
    case Fault::kShortPacket:
      // Every packet fault becomes a NAK, because here the fault stands for a bad packet that the
      // receiver rejects.
      SendByte(kNak);
      break;
  }
  return f;
}

void SimulatedReceiver::HangUp() {
  // exchange lets only one caller close the descriptor, even when the script and the destructor
  // both hang up.
  const int fd = master_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

void SimulatedReceiver::Start(std::function<void(SimulatedReceiver&)> script) {
  // Joining first keeps at most one script thread running.
  Join();
  script_ = std::thread([this, s = std::move(script)] { s(*this); });
}

void SimulatedReceiver::Join() {
  if (script_.joinable()) script_.join();
}

}  // namespace sim
