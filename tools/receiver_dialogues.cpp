#include "tools/receiver_dialogues.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kRequestNext = 'C';
// After the editor's EOT the script listens this long for the rest of a burst.
constexpr milliseconds kBurstListen{300};

std::string Hex(int byte) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(byte) & 0xFF);
  return buf;
}

// Reads the editor's bytes as tokens of the dialogues.
class TokenReader {
 public:
  TokenReader(SimulatedReceiver& r, Transcript& t, const std::atomic<bool>& stop, std::uint32_t idle_ms)
      : r_(r), t_(t), stop_(stop), idle_(idle_ms) {}

  // One byte, or -1 on stop, hang-up or idle time-out. tick runs after each
  // empty 20 ms slice (the upload's 'C' repeats).
  template <typename Tick>
  int Byte(milliseconds idle, Tick tick) {
    if (pending_ >= 0) return std::exchange(pending_, -1);
    const Clock::time_point deadline = Clock::now() + idle;
    // After stop, bytes already on their way are still read.
    while (!r_.hung_up() && Clock::now() < deadline) {
      const int b = r_.ReceiveByte(milliseconds(20));
      if (b >= 0) return b;
      if (stop_.load()) break;
      tick();
    }
    return -1;
  }
  int Byte(milliseconds idle) {
    return Byte(idle, [] {});
  }

  // The next token; empty when the dialogue is over. A packet's contents are
  // left in packet().
  template <typename Tick>
  std::string Next(Tick tick) {
    for (;;) {
      const int b = Byte(idle_, tick);
      if (b < 0) return {};
      switch (b) {
        case kEot: return "EOT";
        case kAck: return "ACK";
        case kNak: return "NAK";
        case kEsc: return "ESC";
        case kRequestNext: return "C";
        case 'd': return "d";
        case kStx: return ReadPacket();
        case 'S':
        case 'D':
        case 'R':
          if (word_start_) word_start_(static_cast<char>(b));
          return ReadWord(static_cast<char>(b), tick);
        case 'r': {
          const std::vector<std::uint8_t> rest = r_.Receive(3, milliseconds(1000));
          if (rest == std::vector<std::uint8_t>{'e', 'b', '\n'}) return "reb";
          t_.violations.push_back("a broken restart line");
          continue;
        }
        default:
          t_.violations.push_back("unexpected byte " + Hex(b));
          continue;
      }
    }
  }
  std::string Next() {
    return Next([] {});
  }

  const SimulatedReceiver::Received& packet() const { return packet_; }
  // Runs with the first byte of a command word, before the rest is read.
  void OnWordStart(std::function<void(char)> fn) { word_start_ = std::move(fn); }
  // Whether the editor may have purged its line since it began the word
  // being read: a word cut short then is the start of a known word followed
  // by the editor's next bytes, and is taken as that word.
  void AllowCutWords(std::function<bool()> fn) { cut_allowed_ = std::move(fn); }

  // Listens for the rest of an EOT burst and writes it down.
  void ListenForBurst() {
    for (;;) {
      const int b = Byte(kBurstListen);
      if (b < 0) return;
      t_.log.push_back(b == kEot ? "EOT" : "byte " + Hex(b));
      if (b != kEot) t_.violations.push_back("a byte after the editor's EOT: " + Hex(b));
    }
  }

 private:
  template <typename Tick>
  std::string ReadWord(char first, Tick tick) {
    static const char* const kWords[] = {"SEND_CHANNEL_DATA", "DB_VERSION", "RECEIVE_CHANNEL_DATA"};
    auto begins = [](const std::string& part) {
      for (const char* w : kWords)
        if (std::string(w).compare(0, part.size(), part) == 0) return w;
      return static_cast<const char*>(nullptr);
    };
    std::string word(1, first);
    for (;;) {
      const int b = Byte(milliseconds(1000), tick);
      if (b == 0) break;
      const char* known = begins(word);
      if (b < 0 || (known != nullptr && word.size() < std::strlen(known) && !begins(word + static_cast<char>(b)))) {
        if (known != nullptr && cut_allowed_ && cut_allowed_()) {
          pending_ = b;  // the editor's next byte
          return known;
        }
        if (b >= 0) {
          word += static_cast<char>(b);
          continue;
        }
        t_.violations.push_back("a command word without its NUL: " + word);
        return word;
      }
      word += static_cast<char>(b);
    }
    if (word != "SEND_CHANNEL_DATA" && word != "DB_VERSION" && word != "RECEIVE_CHANNEL_DATA")
      t_.violations.push_back("an unknown command word: " + word);
    return word;
  }

  std::string ReadPacket() {
    const Clock::time_point start = Clock::now();
    const std::vector<std::uint8_t> rest = r_.Receive(kPacketSize - 1, milliseconds(3000));
    // The packet's own line time at the emulated rate, before the answer.
    if (r_.baud() != 0)
      std::this_thread::sleep_until(start + std::chrono::nanoseconds(10'000'000'000LL *
                                                                     static_cast<long long>(kPacketSize) /
                                                                     r_.baud()));
    packet_ = SimulatedReceiver::Received{};
    packet_.length = rest.size() + 1;
    if (rest.size() != kPacketSize - 1) {
      t_.violations.push_back("a packet of " + std::to_string(packet_.length) + " bytes");
      return "P?";
    }
    packet_.number = rest[0];
    packet_.framed = ((rest[0] + rest[1]) & 0xFF) == 0xFF;
    std::copy(rest.begin() + 2, rest.begin() + 2 + kPayloadSize, packet_.payload.begin());
    packet_.crc_ok = Crc16(packet_.payload.data(), kPayloadSize) == (rest[1026] | (rest[1027] << 8));
    if (!packet_.framed) t_.violations.push_back("a packet with a wrong complement");
    if (!packet_.crc_ok) t_.violations.push_back("a packet with a wrong CRC");
    return "P" + std::to_string(packet_.number);
  }

  SimulatedReceiver& r_;
  Transcript& t_;
  const std::atomic<bool>& stop_;
  milliseconds idle_;
  SimulatedReceiver::Received packet_;
  std::function<void(char)> word_start_;
  std::function<bool()> cut_allowed_;
  int pending_ = -1;  // a byte read ahead, the next token's first
};

// The PC's packets: number n (modulo 256) expected next, well formed; the
// receiver answers with ACK or the queued fault and keeps an accepted payload.
void TakePacket(SimulatedReceiver& r, const TokenReader& reader, Transcript& t, std::uint32_t& expected,
                std::optional<std::uint8_t> answer_override) {
  const SimulatedReceiver::Received& p = reader.packet();
  const bool good = p.length == kPacketSize && p.framed && p.crc_ok;
  if (good && p.number != (expected & 0xFF))
    t.violations.push_back("packet " + std::to_string(p.number) + " where " +
                           std::to_string(expected & 0xFF) + " was due");
  if (!good) {
    r.SendByte(kNak);
    return;
  }
  Fault f = Fault::kNone;
  if (answer_override && r.pending_faults() == 0) {
    r.SendByte(*answer_override);
  } else {
    f = r.Answer();
  }
  // A packet is taken when the receiver did not refuse it.
  const bool taken = f == Fault::kNone || f == Fault::kStall || f == Fault::kEarlyEot || f == Fault::kGarbage;
  if (taken && p.number == (expected & 0xFF)) {
    t.data.insert(t.data.end(), p.payload.begin(), p.payload.end());
    ++expected;
  }
}

}  // namespace

std::size_t Transcript::Count(const std::string& token) const {
  std::size_t n = 0;
  for (const std::string& s : log) n += s == token ? 1 : 0;
  return n;
}

std::string Transcript::Tail(std::size_t n) const {
  std::string out;
  for (std::size_t i = log.size() > n ? log.size() - n : 0; i < log.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += log[i];
  }
  return out;
}

std::vector<Payload> SplitIntoPayloads(const std::vector<std::uint8_t>& bytes, bool pad_exact) {
  std::vector<Payload> out;
  for (std::size_t at = 0; at < bytes.size() || (pad_exact && at == bytes.size()); at += kPayloadSize) {
    Payload p;
    p.fill(kFill);
    const std::size_t n = std::min(kPayloadSize, bytes.size() - at);
    if (n > 0) std::memcpy(p.data(), bytes.data() + at, n);
    out.push_back(p);
    if (n < kPayloadSize) break;
  }
  return out;
}

void ServeDownload(SimulatedReceiver& r, const DownloadSide& side, Transcript& t, const std::atomic<bool>& stop) {
  const std::vector<Payload> payloads = SplitIntoPayloads(side.database, false);
  TokenReader reader(r, t, stop, side.idle_ms);
  if (side.busy_ms > 0) {
    const Clock::time_point until = Clock::now() + milliseconds(side.busy_ms);
    while (Clock::now() < until && !stop.load()) {
      r.SendByte(0x55);
      std::this_thread::sleep_for(milliseconds(1));
    }
  }
  bool asked = false;          // "SEND_CHANNEL_DATA" came
  std::size_t current = 0;     // index of the packet sent last
  bool started = false;        // a packet has been sent
  bool eot_sent = false;       // the block is through and EOT went out
  Fault last = Fault::kNone;   // what was sent in place of the last packet
  auto send_current = [&] {
    if (current >= payloads.size()) return;
    last = r.SendPacket(static_cast<std::uint32_t>(current + 1), payloads[current]);
    started = true;
  };
  for (;;) {
    const std::string token = reader.Next();
    if (token.empty()) return;
    t.log.push_back(token);
    if (side.on_token) side.on_token(token);
    if (token == "SEND_CHANNEL_DATA") {
      asked = true;
      if (current != 0) t.violations.push_back("a new request in the middle of the packets");
      continue;
    }
    if (token == "EOT") {  // the editor gives up
      reader.ListenForBurst();
      return;
    }
    if (!asked) {
      t.violations.push_back(token + " before \"SEND_CHANNEL_DATA\"");
      continue;
    }
    if (token == "C") {
      if (current != 0) t.violations.push_back("'C' in the middle of the packets");
      if (side.decoy && !started) {
        r.Send(ReceiverPacket(2, *side.decoy));
        started = true;
        last = Fault::kWrongNumber;
        continue;
      }
      send_current();
    } else if (token == "ACK") {
      if (eot_sent || last == Fault::kEarlyEot) return;  // the editor acknowledged the receiver's EOT
      if (!started) {
        t.violations.push_back("ACK before any packet");
        continue;
      }
      ++current;
      if (current == payloads.size()) {
        r.SendByte(kEot);
        eot_sent = true;
      } else {
        send_current();
      }
    } else if (token == "NAK") {
      if (last == Fault::kEarlyEot) {
        t.violations.push_back("NAK for the receiver's EOT");
        continue;
      }
      send_current();
    } else {
      t.violations.push_back("unexpected " + token);
    }
  }
}

void ServeUpload(SimulatedReceiver& r, const UploadSide& side, Transcript& t, const std::atomic<bool>& stop) {
  TokenReader reader(r, t, stop, side.idle_ms);
  int announcements = 0;
  int stalled_replies = 0;
  bool requested = false;
  bool c_pending = false;
  std::uint32_t expected = 1;
  auto tick = [&] {
    if (c_pending) r.SendByte(kRequestNext);
  };
  // "ok" goes out with the first byte of the announcement that is to be
  // answered, the request once the whole word is in: the editor purges its
  // line after the request, which would cut off any of the word still unread.
  bool ok_sent = false;
  // After the request the editor purges its line before it waits for 'C'; an
  // announcement it sent again meanwhile may be cut off there.
  reader.AllowCutWords([&] { return requested; });
  reader.OnWordStart([&](char first) {
    if (first != 'R' || ok_sent || side.ok_on <= 0 || announcements + 1 < side.ok_on) return;
    const std::uint8_t ok[] = {'o', 'k'};
    r.Send(ok, 2);
    ok_sent = true;
  });
  for (;;) {
    const std::string token = reader.Next(tick);
    if (token.empty()) return;
    // 'C' repeats until the first packet begins (a late announcement, sent
    // again while "ok" was on its way, does not stop it).
    if (token[0] == 'P' || token == "EOT") c_pending = false;
    t.log.push_back(token);
    if (side.on_token) side.on_token(token);
    if (token == "DB_VERSION") {
      if (announcements > 0) t.violations.push_back("\"DB_VERSION\" after the announcement");
      if (side.version) {
        std::uint8_t reply[8] = {0x00, 0x01};
        for (int i = 0; i < 4; ++i) reply[2 + i] = static_cast<std::uint8_t>(*side.version >> (24 - 8 * i));
        std::uint16_t crc = Crc16(reply, 6);
        if (!side.version_crc_ok) crc ^= 0x0100;
        reply[6] = static_cast<std::uint8_t>(crc >> 8);
        reply[7] = static_cast<std::uint8_t>(crc);
        if (stalled_replies < side.stalled_version_replies) {
          ++stalled_replies;
          r.SendStalled(reply, sizeof reply);
        } else {
          r.Send(reply, sizeof reply);
        }
      }
    } else if (token == "RECEIVE_CHANNEL_DATA") {
      ++announcements;
      if (ok_sent && !requested) {
        r.Send(side.request);
        requested = true;
        c_pending = side.send_c;
      }
    } else if (token[0] == 'P') {
      if (!requested) t.violations.push_back("a packet before the receiver's request");
      TakePacket(r, reader, t, expected, std::nullopt);
    } else if (token == "EOT") {
      reader.ListenForBurst();
      return;
    } else {
      t.violations.push_back("unexpected " + token);
    }
  }
}

void ServeUpgrade(SimulatedReceiver& r, const UpgradeSide& side, Transcript& t, const std::atomic<bool>& stop) {
  TokenReader reader(r, t, stop, side.idle_ms);
  int escapes = 0, restarts = 0, choices = 0;
  bool requested = false;
  std::uint32_t expected = 1;
  for (;;) {
    const std::string token = reader.Next();
    if (token.empty()) return;
    t.log.push_back(token);
    if (side.on_token) side.on_token(token);
    if (token == "ESC") {
      if (restarts > 0) t.violations.push_back("ESC after the restart line");
      ++escapes;
    } else if (token == "reb") {
      if (escapes != 4) t.violations.push_back("the restart line after " + std::to_string(escapes) + " ESC");
      ++restarts;
      if (side.reboot_on > 0 && restarts == side.reboot_on) {
        r.Send(reinterpret_cast<const std::uint8_t*>(side.reboot_text.data()), side.reboot_text.size());
        r.Send(reinterpret_cast<const std::uint8_t*>(side.menu_text.data()), side.menu_text.size());
      }
    } else if (token == "d") {
      if (restarts == 0) t.violations.push_back("'d' before the restart line");
      ++choices;
      if (side.c_on > 0 && choices == side.c_on) {
        r.SendByte(kRequestNext);
        requested = true;
      }
    } else if (token[0] == 'P') {
      if (!requested) t.violations.push_back("a packet before the loader's 'C'");
      TakePacket(r, reader, t, expected,
                 expected == 1 ? std::optional<std::uint8_t>(side.first_answer) : std::nullopt);
    } else if (token == "EOT") {
      reader.ListenForBurst();
      return;
    } else {
      t.violations.push_back("unexpected " + token);
    }
  }
}

}  // namespace sim
