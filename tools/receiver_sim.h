#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A simulated receiver on a pseudo-terminal: the editor opens device_path()
// as its serial port, and the receiver side speaks through the master end,
// byte by byte, optionally paced at an emulated baud rate. It knows the
// packet framing of both directions (written here on its own, without the
// editor's code, so tests check one against the other) and injects faults on
// request. The receiver dialogues of the transfers are built on top of this.
namespace sim {

inline constexpr std::size_t kPacketSize = 1029;
inline constexpr std::size_t kPayloadSize = 1024;
inline constexpr std::uint8_t kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kFill = 0x1A;

using Payload = std::array<std::uint8_t, kPayloadSize>;

enum class Fault {
  kNone,
  kNak,          // an answer: NAK in place of ACK
  kBadCrc,       // a sent packet: the CRC's low bit flipped
  kWrongNumber,  // a sent packet: numbered one higher (complement to match)
  kShortPacket,  // a sent packet: its last byte left off
  kSilence,      // nothing at all in place of the packet or answer
  kEarlyEot,     // EOT in place of the packet or answer
  kHangUp,       // the line hangs up in place of the packet or answer
  kGarbage,      // noise in place of the packet (1029 bytes) or answer (1 byte)
  kStall,        // the line stalls: a sent packet's first bytes, then the rest
                 // after a pause (see SetStall); an answer only after the pause
};

const char* FaultName(Fault fault);

// CRC-16/XMODEM (polynomial 0x1021, start 0), table-driven.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t length);

// Packets as the receiver sends them: CRC high byte first.
std::vector<std::uint8_t> ReceiverPacket(std::uint32_t number, const Payload& payload);
// Packets as the PC sends them: CRC low byte first.
std::vector<std::uint8_t> PcPacket(std::uint32_t number, const Payload& payload);

class SimulatedReceiver {
 public:
  // Opens the pseudo-terminal; throws std::runtime_error when it cannot.
  // The terminal starts raw and stays open on the receiver's side, so the
  // editor may open and close it as often as it likes.
  SimulatedReceiver();
  ~SimulatedReceiver();
  SimulatedReceiver(const SimulatedReceiver&) = delete;
  SimulatedReceiver& operator=(const SimulatedReceiver&) = delete;

  // The device the editor opens (/dev/pts/N).
  const std::string& device_path() const { return path_; }
  // The terminal's own descriptor on the editor's side (tests read its
  // settings through it).
  int terminal_fd() const { return slave_; }

  // 0 (the default) sends as fast as the terminal takes the bytes; any other
  // rate paces them at 10 bit times per byte.
  void SetBaud(std::uint32_t baud) { baud_ = baud; }
  std::uint32_t baud() const { return baud_; }

  // The stall of Fault::kStall, as a USB-serial adapter holds the line: the
  // first after_bytes of the packet go out, then nothing for pause, then the
  // rest. Whatever the receiver sends meanwhile, from any thread, queues
  // behind the held bytes. 512 bytes and 80 ms unless set; set before the
  // faults apply.
  void SetStall(std::size_t after_bytes, std::chrono::milliseconds pause) {
    stall_after_ = after_bytes;
    stall_pause_ = pause;
  }

  // Faults apply in order, one to each packet the receiver sends or answers.
  void QueueFaults(std::initializer_list<Fault> faults);
  std::size_t pending_faults() const;
  // Drops the faults not yet applied.
  void ClearFaults();

  // Raw bytes to the editor, in the order of the calls (a call from another
  // thread waits until the bytes before it are out).
  void Send(const std::uint8_t* data, std::size_t n);
  // The same with the stall of SetStall after the first bytes.
  void SendStalled(const std::uint8_t* data, std::size_t n);
  void Send(const std::vector<std::uint8_t>& bytes) { Send(bytes.data(), bytes.size()); }
  void SendByte(std::uint8_t byte) { Send(&byte, 1); }
  // Bytes from the editor: up to n, waiting at most timeout in all.
  std::vector<std::uint8_t> Receive(std::size_t n, std::chrono::milliseconds timeout);
  // One byte, or -1 when none came within timeout.
  int ReceiveByte(std::chrono::milliseconds timeout);
  // Bytes up to and including a NUL, returned without it; empty on time-out.
  std::string ReceiveCommandWord(std::chrono::milliseconds timeout);
  // Throws away what the editor sent and nobody read.
  void DiscardInput();

  // Sends a packet in the receiver's framing, or the next queued fault in
  // its place. Returns the fault applied.
  Fault SendPacket(std::uint32_t number, const Payload& payload);

  // One packet from the editor in the PC's framing.
  struct Received {
    std::size_t length = 0;     // bytes that came (1029 for a whole packet)
    bool framed = false;        // STX and a matching complement
    bool crc_ok = false;        // CRC, low byte first, matches
    std::uint8_t number = 0;
    Payload payload{};
  };
  Received ReceivePacket(std::chrono::milliseconds timeout);
  // Answers a packet: ACK, or the next queued fault in its place (a packet
  // fault answers NAK: the receiver found the packet bad).
  Fault Answer();

  // Closes the receiver's side: the editor's port hangs up.
  void HangUp();
  bool hung_up() const { return master_ < 0; }

  // Runs script on a thread of its own until Join; a script reports through
  // its own captures. Only QueueFaults, hung_up and the sending calls may be
  // used meanwhile.
  void Start(std::function<void(SimulatedReceiver&)> script);
  void Join();

 private:
  Fault NextFault();
  // Sends n bytes, the first `held` of them, then nothing for pause, then the
  // rest; the caller holds send_mutex_.
  void SendLocked(const std::uint8_t* data, std::size_t n, std::size_t held, std::chrono::milliseconds pause);

  std::atomic<int> master_{-1};  // the script's thread may hang up
  int slave_ = -1;
  std::string path_;
  std::uint32_t baud_ = 0;
  std::size_t stall_after_ = 512;
  std::chrono::milliseconds stall_pause_{80};
  std::mutex send_mutex_;
  mutable std::mutex fault_mutex_;
  std::deque<Fault> faults_;
  std::uint32_t noise_ = 0x2545F491;
  std::thread script_;
};

}  // namespace sim
