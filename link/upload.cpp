// The database upload: the PC asks for the receiver's version, announces the
// upload, waits for the receiver's request and its 'C', then sends the header
// and the block in 1029-byte packets, each answered with ACK or NAK, and ends
// with EOT.
#include <vector>

#include "database/block_layout.h"
#include "database/stb_database.h"
#include "link/serial_link.h"
#include "link/transfer_status.h"
#include "link/transfer_threads.h"
#include "platform/message_box.h"
#include "platform/timing.h"

namespace {

bool AbortRequested() { return g_abortTransmission.load() == 1; }

constexpr int kVersionTries = 10;
constexpr std::uint32_t kVersionPauseMs = 50;
constexpr int kAnnounceTries = 30;
constexpr std::uint32_t kAnnouncePauseMs = 100;
// The receiver's request and its 'C' each have 5 seconds.
constexpr std::uint32_t kRequestLimitMs = 5000;
constexpr std::size_t kRequestLength = 17;  // the length of "SEND_CHANNEL_DATA"
constexpr int kAnswerReads = 1000;
constexpr int kMaxConsecutiveNaks = 20;

struct Answer {
  std::size_t got = 0;  // bytes the last read returned
  std::uint8_t byte = 0;
};

// Sends a packet (STX alone, then the rest) and reads its answer: up to 1000
// one-byte reads, the first NAK, ACK or EOT ending them. A later packet has
// the abort check between sending and reading.
bool SendPacketAndReadAnswer(const std::vector<std::uint8_t>& packet, bool later, Answer& answer) {
  WriteBytes(packet.data(), 1);
  LinkSleep(1);
  WriteBytes(packet.data() + 1, kPacketSize - 1);
  if (later && AbortRequested()) return false;
  answer = Answer{};
  for (int i = 0; i < kAnswerReads; ++i) {
    answer.got = ReadBytes(&answer.byte, 1);
    if (answer.got == 1 && (answer.byte == kNak || answer.byte == kAck || answer.byte == kEot)) break;
    LinkSleep(1);
  }
  PurgeComPort();
  if (later) FlushComPort();
  return true;
}

}  // namespace

unsigned UploadThread(TransferDialog* dialog) {
  if (!OpenTransferPort(dialog)) return 0;

  auto end = [&](int code, bool burst) {
    if (burst) WriteEotBurst();
    CloseComPort();
    dialog->PostStatus(code, 0);
    return 0u;
  };

  // Only a database whose active version and header name a layout, and whose
  // header length fits in that layout's block, can be sent: the packets must
  // never carry bytes from beyond the block image.
  const int active = g_database.GetVersion();
  const db::db_header held = *g_database.GetHeader();
  const int block_size = g_database.GetBlockSize(held.version);
  if (active < 0 || db::layout_for_version(static_cast<std::uint32_t>(active)) == nullptr || block_size < 0 ||
      held.length > static_cast<std::uint32_t>(block_size))
    return end(kStatusUploadIncomplete, false);

  // The receiver's version; without a valid reply the upload goes on uncompared.
  std::uint8_t reply[8] = {};
  for (int attempt = 0; attempt < kVersionTries; ++attempt) {
    LinkSleep(kVersionPauseMs);
    WriteCommandWord(kCmdDbVersion);
    LinkSleep(kVersionPauseMs);
    std::uint32_t box_version = 0;
    const std::size_t got = ReadBytes(reply, sizeof reply);
    if (ParseVersionReply(reply, got, &box_version)) {
      if (box_version != static_cast<std::uint32_t>(active)) {
        // The box is shown by the dialog on its own thread, before code 22.
        dialog->PostBox("Different database version in box.", platform::MB_ICONINFORMATION);
        return end(kStatusUploadIncomplete, false);
      }
      break;
    }
    // The rest of a reply cut by a stall of the line would begin the next
    // try's read, and every later reply would be read out of step: the
    // upload would go on without comparing versions. Cancel is not taken here.
    if (got > 0) AwaitQuietLine([] { return false; });
  }

  bool announced = false;
  for (int attempt = 0; attempt < kAnnounceTries && !announced; ++attempt) {
    WriteCommandWord(kCmdReceiveChannelData);
    LinkSleep(kAnnouncePauseMs);
    announced = IsOkReply(reply, ReadBytes(reply, 2));
  }
  if (!announced) return end(kStatusConnectionBroken, false);

  // The receiver's request: 'S', 'E', then 15 bytes of any value.
  platform::Stopwatch request_time;
  std::size_t collected = 0;
  while (collected < kRequestLength) {
    std::uint8_t byte = 0;
    if (ReadBytes(&byte, 1) == 0) {
      LinkSleep(1);
    } else if (collected == 0) {
      if (byte == 'S') collected = 1;
    } else if (collected == 1) {
      if (byte == 'E') collected = 2;
    } else {
      ++collected;
    }
    if (collected < kRequestLength && request_time.Exceeded(kRequestLimitMs))
      return end(kStatusConnectionBroken, false);
  }
  dialog->PostStatus(kStatusGettingInfo, 0);

  g_database.RenewChecksum(held.version);
  g_transferHeader = *g_database.GetHeader();
  const std::uint8_t* source = g_database.GetBlockPtr(g_transferHeader.version);
  const std::uint32_t length = g_transferHeader.length;
  dialog->PostStatus(kStatusConnected, 0);
  const std::uint16_t packet_total = static_cast<std::uint16_t>((length >> 10) + 2);

  std::vector<std::uint8_t> packet(kPacketSize, 0);
  std::uint32_t number = 1;
  std::size_t sent = 0;
  PutPacketNumber(packet.data(), number);
  PutHeaderToPacket(packet.data());
  for (std::size_t i = 0; i < kFirstPacketBlockBytes; ++i) {
    const bool data = sent < length;
    packet[kPayloadOffset + db::kHeaderSize + i] = data ? source[sent] : std::uint8_t{kFill};
    if (data) ++sent;
  }
  PutPacketCrc(packet.data());

  // The receiver's 'C'; other bytes are read past.
  platform::Stopwatch c_time;
  PurgeComPort();
  for (;;) {
    std::uint8_t byte = 0;
    if (ReadBytes(&byte, 1) == 0) {
      LinkSleep(1);
    } else if (byte == kRequestNext) {
      break;
    }
    if (c_time.Exceeded(kRequestLimitMs)) return end(kStatusConnectionBroken, false);
  }

  int consecutive_naks = 0;
  long nak_total = 0;
  Answer answer;
  // What every answer but ACK means; true when the upload ended.
  auto other_answer = [&](bool& ended) {
    ended = true;
    if (answer.got == 0) return end(kStatusTimeout, true);
    if (answer.byte == kNak) {
      ++consecutive_naks;
      ++nak_total;
      dialog->PostStatus(kStatusRetransmitted, nak_total);
      if (consecutive_naks >= kMaxConsecutiveNaks) {
        WriteEotBurst();
        CloseComPort();
        dialog->PostStatus(kStatusTooManyErrors, nak_total);
        return 0u;
      }
      FlushComPort();
      ended = false;
      return 0u;
    }
    // The receiver ends (EOT) or breaks (another byte) the transfer.
    return end(kStatusClosing, answer.byte != kEot);
  };

  for (;;) {
    SendPacketAndReadAnswer(packet, false, answer);
    if (answer.got == 1 && answer.byte == kAck) break;
    bool ended = false;
    const unsigned result = other_answer(ended);
    if (ended) return result;
  }
  consecutive_naks = 0;
  dialog->PostStatus(kStatusPacketProgress, PacketProgress(1, packet_total));

  dialog->PostStatus(kStatusSending, 0);
  for (;;) {
    ++number;
    PutPacketNumber(packet.data(), number);
    bool last = false;
    for (std::size_t i = 0; i < kPayloadSize; ++i) {
      if (sent < length) {
        packet[kPayloadOffset + i] = source[sent++];
      } else {
        packet[kPayloadOffset + i] = kFill;
        last = true;
      }
    }
    PutPacketCrc(packet.data());
    consecutive_naks = 0;
    for (;;) {
      if (!SendPacketAndReadAnswer(packet, true, answer)) return end(kStatusAborted, true);
      if (answer.got == 1 && answer.byte == kAck) break;
      bool ended = false;
      const unsigned result = other_answer(ended);
      if (ended) return result;
    }
    consecutive_naks = 0;
    const long progress = PacketProgress(static_cast<std::uint16_t>(number), packet_total);
    if (last) return FinishSending(dialog, progress);
    dialog->PostStatus(kStatusPacketProgress, progress);
  }
}
