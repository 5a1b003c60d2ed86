// The simulated receiver as a program: opens a pseudo-terminal, prints its
// device path, then serves the packet framing until interrupted. A 'C' from
// the editor is answered with the next packet of the file given with --send
// (numbered from 1, the last one padded with fill bytes), NAK with the same
// packet again, ACK with the next one or EOT after the last; a packet from
// the editor is checked and answered with ACK. --fault
// queues a fault for the next packet sent or answered (repeatable), --baud
// paces the bytes at an emulated line rate. The fault "stall" sends a
// packet's first --stall-after bytes (512), then the rest after --stall MS
// (80), as a USB-serial adapter may; --stall-every N stalls every N-th packet
// sent (after the faults given with --fault).
//
// --serve plays the receiver's side of a whole transfer instead, once per
// transfer the editor starts, and prints what the editor sent: "download"
// sends the database file given with --send (header and block), "upload"
// answers "DB_VERSION" with --version (hexadecimal; no answer without it) and
// takes the editor's packets, "upgrade" plays the loader.
//
//   receiver_sim [--baud N] [--send FILE] [--fault NAME]...
//   receiver_sim --serve download|upload|upgrade [--send FILE] [--version HEX] [--baud N] [--fault NAME]...
//                [--stall MS] [--stall-after BYTES] [--stall-every N]
//   point the editor at it: KVX7300EDIT_COM1=<printed path>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tools/receiver_dialogues.h"
#include "tools/receiver_sim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
std::atomic<bool> g_stopServing{false};  // lock-free, so a signal handler may set it

void OnSignal(int) {
  g_stop = 1;
  g_stopServing = true;
}

bool ParseFault(const char* name, sim::Fault& fault) {
  for (int f = 0; f <= static_cast<int>(sim::Fault::kStall); ++f) {
    if (std::strcmp(name, sim::FaultName(static_cast<sim::Fault>(f))) == 0) {
      fault = static_cast<sim::Fault>(f);
      return true;
    }
  }
  return false;
}

int Usage() {
  std::fprintf(stderr,
               "usage: receiver_sim [--baud N] [--send FILE] [--fault NAME]...\n"
               "       receiver_sim --serve download|upload|upgrade [--send FILE] [--version HEX] [--baud N]\n"
               "       [--stall MS] [--stall-after BYTES] [--stall-every N]\n"
               "faults: nak bad-crc wrong-number short-packet silence early-eot hang-up garbage stall\n"
               "(stall: the packet's first 512 bytes, then the rest after 80 ms)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t baud = 0;
  std::vector<std::uint8_t> data;
  std::vector<sim::Fault> faults;
  std::string serve;
  std::optional<std::uint32_t> version;
  unsigned long stall_ms = 80, stall_after = 512, stall_every = 0;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--baud") == 0 && has_value) {
      baud = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--send") == 0 && has_value) {
      std::ifstream in(argv[++i], std::ios::binary);
      if (!in) return std::fprintf(stderr, "cannot read %s\n", argv[i]), 1;
      data.assign(std::istreambuf_iterator<char>(in), {});
    } else if (std::strcmp(argv[i], "--serve") == 0 && has_value) {
      serve = argv[++i];
      if (serve != "download" && serve != "upload" && serve != "upgrade") return Usage();
    } else if (std::strcmp(argv[i], "--version") == 0 && has_value) {
      version = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 16));
    } else if (std::strcmp(argv[i], "--stall") == 0 && has_value) {
      stall_ms = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--stall-after") == 0 && has_value) {
      stall_after = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--stall-every") == 0 && has_value) {
      stall_every = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--fault") == 0 && has_value) {
      sim::Fault f;
      if (!ParseFault(argv[++i], f)) return Usage();
      faults.push_back(f);
    } else {
      return Usage();
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  sim::SimulatedReceiver receiver;
  receiver.SetBaud(baud);
  receiver.SetStall(stall_after, std::chrono::milliseconds(stall_ms));
  for (sim::Fault f : faults) receiver.QueueFaults({f});
  // A stall in every n-th packet sent, for some thousands of packets.
  for (unsigned long k = 1; stall_every > 0 && k <= 20000; ++k)
    receiver.QueueFaults({k % stall_every == 0 ? sim::Fault::kStall : sim::Fault::kNone});
  std::printf("%s\n", receiver.device_path().c_str());
  std::fflush(stdout);

  if (!serve.empty()) {
    // One transfer after the other until interrupted; an idle minute ends
    // a dialogue that the editor left.
    while (g_stop == 0 && !receiver.hung_up()) {
      sim::Transcript t;
      if (serve == "download") {
        sim::DownloadSide side;
        side.database = data;
        side.idle_ms = 60000;
        sim::ServeDownload(receiver, side, t, g_stopServing);
      } else if (serve == "upload") {
        sim::UploadSide side;
        side.version = version;
        side.idle_ms = 60000;
        sim::ServeUpload(receiver, side, t, g_stopServing);
      } else {
        sim::UpgradeSide side;
        side.idle_ms = 60000;
        sim::ServeUpgrade(receiver, side, t, g_stopServing);
      }
      if (t.log.empty()) continue;
      std::fprintf(stderr, "the editor sent %zu tokens, ending: %s\n", t.log.size(), t.Tail(6).c_str());
      std::fprintf(stderr, "payload bytes taken: %zu\n", t.data.size());
      for (const std::string& v : t.violations) std::fprintf(stderr, "unexpected: %s\n", v.c_str());
    }
    return 0;
  }

  // The packet on offer starts at byte offset; 'C' or NAK (re)sends it, ACK
  // moves on to the next one, or to EOT after the last.
  std::size_t offset = 0;
  std::uint32_t number = 1;
  auto offer = [&] {
    if (offset >= data.size() && !(data.empty() && number == 1)) {
      receiver.SendByte(sim::kEot);
      std::fprintf(stderr, "sent EOT\n");
      return;
    }
    sim::Payload payload;
    payload.fill(sim::kFill);
    const std::size_t n = std::min(data.size() - offset, payload.size());
    std::copy(data.begin() + static_cast<long>(offset), data.begin() + static_cast<long>(offset + n),
              payload.begin());
    const sim::Fault f = receiver.SendPacket(number, payload);
    std::fprintf(stderr, "sent packet %u (%s)\n", number, sim::FaultName(f));
  };
  while (g_stop == 0 && !receiver.hung_up()) {
    const int b = receiver.ReceiveByte(std::chrono::milliseconds(100));
    if (b < 0) continue;
    if (b == 'C' || b == sim::kNak) {
      offer();
    } else if (b == sim::kAck) {
      if (offset < data.size() || (data.empty() && number == 1)) {
        offset += sim::kPayloadSize;
        ++number;
      }
      offer();
    } else if (b == sim::kStx) {
      std::vector<std::uint8_t> rest = receiver.Receive(sim::kPacketSize - 1, std::chrono::milliseconds(2000));
      const bool whole = rest.size() == sim::kPacketSize - 1;
      const sim::Fault f = receiver.Answer();
      std::fprintf(stderr, "packet %d from the editor: %s, answered %s\n", whole ? rest[0] : -1,
                   whole ? "complete" : "short", sim::FaultName(f));
    } else {
      std::fprintf(stderr, "byte 0x%02X\n", b);
    }
  }
  return 0;
}
