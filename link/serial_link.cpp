/*
 * Carries the wire conventions out on the one global serial port: opening it with a record of why
 * an open failed, the CRC-16, packing and checking of 1029-byte packets and their 16-byte header,
 * the receiver's short replies, paced writes and a wait for a quiet line. Every read and write
 * goes through g_commPort, which OpenComPort opens and CloseComPort closes, and the header passes
 * through g_transferHeader.
 */
#include "link/serial_link.h"

#include <cerrno>
#include <cstring>

#include "database/editor_config.h"
#include "platform/com_ports.h"
#include "platform/timing.h"

platform::SerialPort g_commPort;
db::db_header g_transferHeader;

namespace {

// Like the port, only the one running transfer's worker touches it.
PortFailure g_portFailure;

// Fills out from its last byte back, so the least significant byte lands at the end and bits above
// 8 times bytes are dropped: 0x12345 with bytes 2 gives 0x23 0x45.
void PutBigEndian(std::uint8_t* out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

std::uint32_t GetBigEndian(const std::uint8_t* in, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | in[i];
  return value;
}

}  // namespace

bool OpenComPort() {
  const int port = g_config.port;
  // Reset on every call so a success leaves no stale reason; the port is noted before the range
  // check, so a port outside 1 to 4 reports an empty device.
  g_portFailure = PortFailure{};
  g_portFailure.port = port;
  if (port < 1 || port > 4) return false;
  const std::string device = platform::ResolveComPort(port);
  if (g_commPort.Open(device, g_config.baud)) return true;
  // errno is taken right after the failed Open, before the later calls here can overwrite it.
  g_portFailure.error = errno;
  g_portFailure.device = device;
  const platform::LockHolder& holder = g_commPort.lock_holder();
  g_portFailure.holder_pid = holder.pid;
  g_portFailure.holder_name = holder.name;
  g_portFailure.real_device = holder.real_device;
  // The device's group names the remedy for a refused open only (its lookup
  // may ask the system's user directory).
  g_portFailure.group = g_portFailure.error == EACCES || g_portFailure.error == EPERM
                            ? platform::DeviceGroupName(device)
                            : std::string();
  return false;
}

const PortFailure& LastPortFailure() { return g_portFailure; }

void CloseComPort() { g_commPort.Close(); }

// Each byte is XORed into the high byte and shifted out bit by bit, the polynomial folded in
// whenever the top bit leaves: the single byte 0x01 gives 0x0100, seven plain shifts to 0x8000,
// then 0x1021.
std::uint16_t Crc16(const std::uint8_t* data, int length) {
  std::uint16_t crc = 0;
  for (int i = 0; i < length; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

int PutHeaderToPacket(std::uint8_t* packet) {
  std::uint8_t* h = packet + kPayloadOffset;
  // The head word is fixed here and g_transferHeader.head_word is not written; widths 4, 4, 2 and
  // 4 at offsets 2, 6, 10 and 12 fill the 16 header bytes.
  h[0] = 0x03;
  h[1] = 0x09;
  PutBigEndian(h + 2, g_transferHeader.length, 4);
  PutBigEndian(h + 6, g_transferHeader.aux_word, 4);
  PutBigEndian(h + 10, g_transferHeader.byte_sum, 2);
  PutBigEndian(h + 12, g_transferHeader.version, 4);
  return 0;
}

int GetHeaderFromPacket(const std::uint8_t* packet) {
  const std::uint8_t* h = packet + kPayloadOffset;
  // Same layout as PutHeaderToPacket, but whatever head word arrived is kept.
  g_transferHeader.head_word = static_cast<std::uint16_t>(GetBigEndian(h, 2));
  g_transferHeader.length = GetBigEndian(h + 2, 4);
  g_transferHeader.aux_word = GetBigEndian(h + 6, 4);
  g_transferHeader.byte_sum = static_cast<std::uint16_t>(GetBigEndian(h + 10, 2));
  g_transferHeader.version = GetBigEndian(h + 12, 4);
  return 0;
}

int CheckPacket(const std::uint8_t* packet, int bytesRead, std::uint32_t expectedNumber) {
  if (bytesRead != static_cast<int>(kPacketSize)) return kPacketWrongLength;
  if (packet[0] != kStx) return kPacketWrongNumber;
  if (packet[1] != (expectedNumber & 0xFF)) return kPacketWrongNumber;
  // The third byte must be the complement: number 300 gives byte 1 0x2C and needs byte 2 0xD3,
  // since 0xD3 + 300 = 0x1FF, whose low byte is 0xFF.
  if (((packet[2] + expectedNumber) & 0xFF) != 0xFF) return kPacketWrongNumber;
  const std::uint16_t sent = static_cast<std::uint16_t>((packet[kCrcOffset] << 8) | packet[kCrcOffset + 1]);
  if (Crc16(packet + kPayloadOffset, static_cast<int>(kPayloadSize)) != sent) return kPacketWrongCrc;
  return kPacketGood;
}

void PutPacketNumber(std::uint8_t* packet, std::uint32_t number) {
  packet[0] = kStx;
  packet[1] = static_cast<std::uint8_t>(number);
  packet[2] = static_cast<std::uint8_t>(0xFF - (number & 0xFF));
}

void PutPacketCrc(std::uint8_t* packet) {
  const std::uint16_t crc = Crc16(packet + kPayloadOffset, static_cast<int>(kPayloadSize));
  packet[kCrcOffset] = static_cast<std::uint8_t>(crc);
  packet[kCrcOffset + 1] = static_cast<std::uint8_t>(crc >> 8);
}

bool ParseVersionReply(const std::uint8_t* reply, std::size_t bytesRead, std::uint32_t* version) {
  if (bytesRead != 8) return false;
  // Bytes 0 and 1 are covered only by the CRC; their values are not tested.
  if (Crc16(reply, 6) != ((reply[6] << 8) | reply[7])) return false;
  if (version != nullptr) *version = GetBigEndian(reply + 2, 4);
  return true;
}

bool IsOkReply(const std::uint8_t* reply, std::size_t bytesRead) {
  // Only the first two bytes count, so a longer reply beginning with 'ok' is accepted.
  return bytesRead >= 2 && reply[0] == 'o' && reply[1] == 'k';
}

void WriteCommandWord(const char* word) {
  // The +1 sends the terminating NUL: DB_VERSION takes 11 one-byte writes and about 110 ms of
  // pauses.
  const std::size_t n = std::strlen(word) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    g_commPort.Write(word + i, 1);
    LinkSleep(kByteSpacingMs);
  }
}

void WriteControlByte(std::uint8_t byte) { g_commPort.Write(&byte, 1); }

void WriteEotBurst() {
  for (int i = 0; i < 3; ++i) {
    WriteControlByte(kEot);
    LinkSleep(kByteSpacingMs);
  }
}

void WriteBytes(const std::uint8_t* data, std::size_t n) { g_commPort.Write(data, n); }

std::size_t ReadBytes(std::uint8_t* buffer, std::size_t n) { return g_commPort.Read(buffer, n); }

void PurgeComPort() { g_commPort.Purge(); }

void FlushComPort() { g_commPort.Drain(); }

bool AwaitQuietLine(const std::function<bool()>& abort_requested) {
  // since_start is never restarted and bounds the whole wait; since_byte restarts on every
  // nonempty read, so the quiet period counts from the last byte seen.
  const platform::Stopwatch since_start;
  platform::Stopwatch since_byte;
  std::uint8_t scrap[16];
  for (;;) {
    if (abort_requested()) return false;
    if (ReadBytes(scrap, sizeof scrap) > 0) since_byte.Restart();
    if (since_byte.Exceeded(kQuietLineMs) || since_start.Exceeded(kQuietLineLimitMs)) return true;
  }
}

void LinkSleep(std::uint32_t ms) { platform::LinkTiming().Sleep(ms); }
