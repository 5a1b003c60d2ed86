// The software upgrade: the whole image is read into memory, the receiver's
// loader is woken and restarted, and the image goes out in 1029-byte packets
// of 1024 image bytes each, with no header, ended by EOT.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "database/stb_database.h"
#include "link/serial_link.h"
#include "link/transfer_status.h"
#include "link/transfer_threads.h"
#include "platform/regular_file.h"

std::string g_softwarePath;

namespace {

bool AbortRequested() { return g_abortTransmission.load() == 1; }

constexpr std::uint32_t kWakeUpPauseMs = 500;
constexpr int kWakeUpBytes = 4;
constexpr int kRebootTries = 3;
constexpr int kRebootReads = 1000;
constexpr std::uint32_t kRebootRetryPauseMs = 10;
constexpr int kSelectReads = 3000;
constexpr std::uint32_t kChoicePauseMs = 50;
constexpr int kRequestCycles = 5;
constexpr int kRequestReads = 1000;
constexpr std::uint32_t kPacketPauseMs = 30;
constexpr int kAnswerReads = 20;
constexpr int kMaxFirstPacketNaks = 20;  // the twenty-first NAK in a row ends it
constexpr int kMaxLaterPacketNaks = 20;  // the twentieth NAK in a row ends it

// The whole image file, opened for reading only and only when it is a
// regular file: a named pipe, a device or a folder is never opened, so
// nothing here waits for a writer or a line. False when it cannot be opened,
// its length cannot be taken, the memory cannot be had, the file gives fewer
// bytes than its length, or it is empty (an empty image would hand the
// loader a packet of nothing but fill bytes as its new software); why then
// names the file and the reason.
bool ReadImage(const std::string& path, std::vector<std::uint8_t>& image, std::string& why) {
  const std::string name = "The software image " + path;
  std::FILE* file = platform::OpenRegularFileForReading(path);
  if (file == nullptr) {
    const int error = errno;
    const std::string kind = platform::NonRegularKind(path);
    why = kind.empty() ? name + " can not be opened: " + std::strerror(error) + "."
                       : name + " is not a regular file (it is " + kind + ").";
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(::fileno(file), &info) == 0;
  if (!ok) why = name + " can not be read: " + std::strerror(errno) + ".";
  if (ok && info.st_size <= 0) {
    ok = false;
    why = name + " is empty.";
  }
  if (ok) {
    const std::size_t length = static_cast<std::size_t>(info.st_size);
    try {
      image.assign(length, 0);
    } catch (const std::bad_alloc&) {
      ok = false;
      why = name + " does not fit into memory.";
    }
    if (ok && std::fread(image.data(), 1, length, file) != length) {
      ok = false;
      why = name + " could not be read whole" +
            (std::ferror(file) != 0 ? std::string(": ") + std::strerror(errno) : std::string()) + ".";
    }
  }
  std::fclose(file);
  return ok;
}

// The loader's texts: a byte equal to the next character advances the match,
// any other byte sets it back to the start without being tested again.
class TextMatch {
 public:
  explicit TextMatch(const char* text) : text_(text) {}
  bool Feed(std::uint8_t byte) {
    if (byte == static_cast<std::uint8_t>(text_[matched_])) {
      ++matched_;
    } else {
      matched_ = 0;
    }
    return text_[matched_] == '\0';
  }

 private:
  const char* text_;
  std::size_t matched_ = 0;
};

}  // namespace

unsigned UpgradeThread(TransferDialog* dialog) {
  g_database.ResetTimers();
  // The image is read before the port opens: an image that cannot be sent
  // ends the upgrade at once, with the port untouched.
  std::vector<std::uint8_t> image;
  std::string why;
  if (!ReadImage(g_softwarePath, image, why)) {
    dialog->PostReason(why);
    dialog->PostStatus(kStatusUploadIncomplete, 0);
    return 0;
  }
  if (!OpenTransferPort(dialog)) return 0;

  auto give_up = [&](int code, long value) {
    WriteEotBurst();
    CloseComPort();
    dialog->PostStatus(code, value);
    return 0u;
  };
  // One byte of the loader dialogue, after the abort check; false on abort.
  auto read_loader_byte = [&](std::uint8_t& byte, std::size_t& got) {
    if (AbortRequested()) return false;
    got = ReadBytes(&byte, 1);
    return true;
  };

  for (int i = 0; i < kWakeUpBytes; ++i) {
    if (i > 0) LinkSleep(kWakeUpPauseMs);
    WriteControlByte(kEsc);
  }

  static const std::uint8_t kRestart[] = {'r', 'e', 'b', '\n'};
  bool rebooted = false;
  for (int attempt = 0; attempt < kRebootTries && !rebooted; ++attempt) {
    WriteBytes(kRestart, sizeof kRestart);
    TextMatch reboot("Reboot");
    for (int i = 0; i < kRebootReads && !rebooted; ++i) {
      std::uint8_t byte = 0;
      std::size_t got = 0;
      if (!read_loader_byte(byte, got)) return give_up(kStatusAborted, 0);
      if (got == 1) rebooted = reboot.Feed(byte);
    }
    if (!rebooted) LinkSleep(kRebootRetryPauseMs);
  }
  if (!rebooted) return give_up(kStatusTimeout, 0);

  TextMatch select("Select Download");
  bool selected = false;
  for (int i = 0; i < kSelectReads && !selected; ++i) {
    std::uint8_t byte = 0;
    std::size_t got = 0;
    if (!read_loader_byte(byte, got)) return give_up(kStatusAborted, 0);
    if (got == 1) selected = select.Feed(byte);
  }
  if (!selected) return give_up(kStatusTimeout, 0);

  LinkSleep(kChoicePauseMs);
  WriteControlByte(kLoaderChoice);
  LinkSleep(kChoicePauseMs);
  bool requested = false;
  for (int cycle = 0; cycle < kRequestCycles && !requested; ++cycle) {
    for (int i = 0; i < kRequestReads && !requested; ++i) {
      std::uint8_t byte = 0;
      std::size_t got = 0;
      if (!read_loader_byte(byte, got)) return give_up(kStatusAborted, 0);
      requested = got == 1 && byte == kRequestNext;
    }
    if (!requested) WriteControlByte(kLoaderChoice);
  }
  if (!requested) return give_up(kStatusTimeout, 0);

  dialog->PostStatus(kStatusConnected, 0);
  const std::uint16_t packet_total = static_cast<std::uint16_t>((image.size() >> 10) + 2);

  std::vector<std::uint8_t> packet(kPacketSize, 0);
  std::size_t sent = 0;
  // The next packet's payload; true when a fill byte was placed.
  auto fill_payload = [&]() {
    bool filled = false;
    for (std::size_t i = 0; i < kPayloadSize; ++i) {
      if (sent < image.size()) {
        packet[kPayloadOffset + i] = image[sent++];
      } else {
        packet[kPayloadOffset + i] = kFill;
        filled = true;
      }
    }
    PutPacketCrc(packet.data());
    return filled;
  };
  // The answer to a packet: up to 20 one-byte reads, the first byte ending them.
  auto read_answer = [&](std::uint8_t& byte) {
    for (int i = 0; i < kAnswerReads; ++i)
      if (ReadBytes(&byte, 1) == 1) return true;
    return false;
  };

  std::uint32_t number = 1;
  PutPacketNumber(packet.data(), number);
  fill_payload();  // packet 1 is never the last
  int consecutive_naks = 0;
  for (;;) {
    WriteBytes(packet.data(), kPacketSize);
    LinkSleep(kPacketPauseMs);
    std::uint8_t byte = 0;
    if (!read_answer(byte)) return give_up(kStatusTimeout, 0);
    if (byte != kNak) break;  // ACK, another 'C' or anything else accepts it
    if (++consecutive_naks > kMaxFirstPacketNaks) return give_up(kStatusTooManyErrors, 0);
  }

  dialog->PostStatus(kStatusSending, 0);
  long nak_total = 0;
  for (;;) {
    ++number;
    PutPacketNumber(packet.data(), number);
    const bool last = fill_payload();
    consecutive_naks = 0;
    for (;;) {
      WriteBytes(packet.data(), kPacketSize);
      LinkSleep(kPacketPauseMs);
      if (AbortRequested()) return give_up(kStatusAborted, 0);
      // The last packet's answer is read like every other: a NAK sends it again.
      std::uint8_t byte = 0;
      if (!read_answer(byte)) return give_up(kStatusTimeout, 0);
      if (byte != kNak) break;
      ++consecutive_naks;
      ++nak_total;
      dialog->PostStatus(kStatusRetransmitted, nak_total);
      if (consecutive_naks >= kMaxLaterPacketNaks) return give_up(kStatusTooManyErrors, nak_total);
      FlushComPort();
    }
    const long progress = PacketProgress(static_cast<std::uint16_t>(number), packet_total);
    if (last) return FinishSending(dialog, progress);
    dialog->PostStatus(kStatusPacketProgress, progress);
  }
}
