// The database download: the receiver sends its header and block in
// 1029-byte packets, the PC answers each with ACK or NAK, the receiver ends
// with EOT.
#include <algorithm>
#include <cstring>
#include <vector>

#include "database/block_layout.h"
#include "database/stb_database.h"
#include "database/tables_block.h"
#include "database/transfer_hook.h"
#include "link/serial_link.h"
#include "link/transfer_status.h"
#include "link/transfer_threads.h"

namespace {

bool AbortRequested() { return g_abortTransmission.load() == 1; }

// Pauses for ms in short slices; true, at once, when Cancel was pressed.
constexpr std::uint32_t kAbortSliceMs = 50;
bool PauseUnlessAborted(std::uint32_t ms) {
  for (std::uint32_t slept = 0; slept < ms; slept += kAbortSliceMs) {
    if (AbortRequested()) return true;
    LinkSleep(std::min(kAbortSliceMs, ms - slept));
  }
  return AbortRequested();
}

// Waiting for a quiet line: a second of pause, then one read.
constexpr int kQuietLineSeconds = 100;
constexpr std::uint32_t kQuietLinePauseMs = 1000;
// The handshake: "SEND_CHANNEL_DATA", a pause, then 'C' and a packet read.
constexpr int kHandshakeCycles = 4;
constexpr int kHandshakeTries = 10;
constexpr std::uint32_t kHandshakePauseMs = 200;
// The eleventh bad packet in a row ends the download.
constexpr int kMaxConsecutiveErrors = 10;

bool HandshakePacketArrived(const std::uint8_t* buffer, std::size_t got) {
  if (got != kPacketSize) return false;
  const std::uint16_t sent = static_cast<std::uint16_t>((buffer[kCrcOffset] << 8) | buffer[kCrcOffset + 1]);
  return Crc16(buffer + kPayloadOffset, static_cast<int>(kPayloadSize)) == sent;
}

int ErrorCode(int check) {
  switch (check) {
    case kPacketWrongLength: return kStatusTooShort;
    case kPacketWrongNumber: return kStatusWrongNumber;
    default: return kStatusWrongCrc;
  }
}

}  // namespace

unsigned DownloadThread(TransferDialog* dialog) {
  if (!OpenTransferPort(dialog)) return 0;

  // Every read goes into this buffer; ACK and NAK are written from its first byte.
  std::vector<std::uint8_t> buffer(kPacketSize, 0);
  std::size_t got = 0;

  // The receiver takes the request only on a quiet line; after a hundred
  // busy seconds the download asks all the same. While the line stays busy
  // Cancel ends the download within a slice of the pause; the receiver has
  // not been asked anything yet, so nothing goes out. (A Cancel during the
  // first pause is seen after the request, as before.)
  for (int second = 0; second < kQuietLineSeconds; ++second) {
    if (second == 0) {
      LinkSleep(kQuietLinePauseMs);
    } else if (PauseUnlessAborted(kQuietLinePauseMs)) {
      CloseComPort();
      dialog->PostStatus(kStatusAborted, 0);
      return 0;
    }
    if (ReadBytes(buffer.data(), 1) == 0) break;
    PurgeComPort();
    if (AbortRequested()) {
      CloseComPort();
      dialog->PostStatus(kStatusAborted, 0);
      return 0;
    }
  }

  auto end_handshake_abort = [&](bool burst) {
    if (burst) {
      WriteEotBurst();
    } else {
      WriteControlByte(kEot);
      LinkSleep(kByteSpacingMs);
    }
    CloseComPort();
    dialog->PostStatus(kStatusAborted, 0);
    return 0u;
  };

  bool handshake_done = false;
  for (int cycle = 0; cycle < kHandshakeCycles && !handshake_done; ++cycle) {
    WriteCommandWord(kCmdSendChannelData);
    if (AbortRequested()) return end_handshake_abort(false);
    LinkSleep(kHandshakePauseMs);
    if (AbortRequested()) return end_handshake_abort(false);
    for (int attempt = 0; attempt < kHandshakeTries; ++attempt) {
      if (AbortRequested()) return end_handshake_abort(true);
      WriteControlByte(kRequestNext);
      got = ReadBytes(buffer.data(), kPacketSize);
      // Only the length and the CRC are tested here; the packet loop judges
      // the buffer as the first packet.
      if (HandshakePacketArrived(buffer.data(), got)) {
        handshake_done = true;
        break;
      }
      // The rest of a cut packet must not begin the next try's read. After
      // the last try the packet loop waits for it instead.
      const bool last_try = cycle == kHandshakeCycles - 1 && attempt == kHandshakeTries - 1;
      if (got > 0 && !last_try && !AwaitQuietLine(AbortRequested)) return end_handshake_abort(true);
    }
  }
  if (got == 0) {
    CloseComPort();
    dialog->PostStatus(kStatusConnectionBroken, 0);
    return 0;
  }
  dialog->PostStatus(kStatusConnected, 0);

  // The received block goes into scratch storage of the received layout and
  // becomes the database in memory only when the whole block has come and
  // the receiver has ended with EOT; every other end leaves the database
  // object exactly as it was.
  bool have_header = false;
  std::uint32_t version = 0;
  std::vector<std::uint8_t> scratch;
  std::size_t copied = 0;
  std::size_t payload_offset = db::kHeaderSize;
  std::uint32_t expected = 1;
  std::uint16_t packet_total = 0;
  int consecutive_errors = 0;
  long error_total = 0;

  auto give_up = [&](int code, long value) {
    WriteEotBurst();
    CloseComPort();
    dialog->PostStatus(code, value);
    return 0u;
  };

  for (;;) {
    if (AbortRequested()) return give_up(kStatusAborted, 0);
    const int check = CheckPacket(buffer.data(), static_cast<int>(got), expected);
    if (check == kPacketGood && !have_header) {
      // The header comes only from a packet that passed every test as packet 1.
      GetHeaderFromPacket(buffer.data());
      version = g_transferHeader.version;
      const int size = g_database.GetBlockSize(version);
      if (size == -1) return give_up(kStatusNewerDatabase, static_cast<long>(version));
      if (size < 0) return give_up(kStatusUnknownDatabase, static_cast<long>(version));
      // A length field short of the block of its layout would leave part of
      // the image undefined. A longer one is no reason to fail: the copy
      // stops at the block, and the block's checksum decides.
      if (g_transferHeader.length < static_cast<std::uint32_t>(size))
        return give_up(kStatusUnexpectedData, static_cast<long>(g_transferHeader.length));
      scratch.assign(static_cast<std::size_t>(size), 0);
      packet_total = static_cast<std::uint16_t>((g_transferHeader.length >> 10) + 2);
      dialog->PostStatus(kStatusPacketProgress, PacketProgress(1, packet_total));
      dialog->PostStatus(kStatusReceiving, 0);
      have_header = true;
    }
    if (check == kPacketGood) {
      for (std::size_t i = payload_offset; i < kPayloadSize && copied < scratch.size(); ++i)
        scratch[copied++] = buffer[kPayloadOffset + i];
      payload_offset = 0;
      consecutive_errors = 0;
      ++expected;
      dialog->PostStatus(kStatusPacketProgress, PacketProgress(static_cast<std::uint16_t>(expected), packet_total));
      buffer[0] = kAck;
    } else {
      ++error_total;
      dialog->PostStatus(ErrorCode(check), error_total);
      if (++consecutive_errors > kMaxConsecutiveErrors) return give_up(kStatusTooManyErrors, 0);
      // A packet cut by a stall of the line (a USB adapter may hold it for
      // some 100 ms) is still arriving; were the NAK sent now, the next read
      // would take its rest and the resent packet's head, and every read
      // after that would be out of step in the same way. The receiver sends
      // nothing more until it has its answer. A silent read needs no wait.
      if (got > 0 && !AwaitQuietLine(AbortRequested)) return give_up(kStatusAborted, 0);
      buffer[0] = kNak;
    }
    WriteBytes(buffer.data(), 1);
    if (AbortRequested()) return give_up(kStatusAborted, 0);
    // A silent read leaves the ACK or NAK in the first byte: a packet of
    // wrong length.
    got = ReadBytes(buffer.data(), kPacketSize);
    if (got > 0 && buffer[0] == kEot) break;
  }

  // The receiver's EOT is acknowledged whatever came before it.
  WriteControlByte(kAck);
  LinkSleep(kByteSpacingMs);
  CloseComPort();
  if (!have_header || copied < scratch.size()) {
    // An EOT before the whole block: nothing of it is kept.
    dialog->PostStatus(kStatusUnexpectedData, static_cast<long>(copied));
    return 0;
  }

  // A block that fails its checksum arrived damaged: it is not taken, and
  // the transfer ends as a failure rather than as complete. A sound one gets
  // the timers of its own layout reset before it becomes the database.
  db::all_tables_block received(*db::layout_for_version(version));
  std::memcpy(received.data(), scratch.data(), scratch.size());
  // Counters beyond their tables would make every later edit read and write
  // outside them; such a block is refused like a damaged one (a file with
  // them does not load either).
  if (!db::tables_checksum_ok(received.data(), received.size()) ||
      !received.counters_within_capacity()) {
    dialog->PostStatus(kStatusUnexpectedData, static_cast<long>(copied));
    return static_cast<unsigned>(-4);
  }
  db::reset_timers(received);
  db::received_database& result = db::ReceivedDatabase();
  result.header = g_transferHeader;
  result.block.assign(received.data(), received.data() + received.size());
  result.complete = true;
  dialog->PostStatus(kStatusDownloadComplete, 0);
  return 0;
}
