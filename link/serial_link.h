#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "database/db_header.h"
#include "link/port_failure.h"
#include "platform/serial_port.h"

// The wire conventions shared by the three transfers with the receiver:
// the one COM port, command words and control bytes, bounded reads, the
// 1029-byte packet with its CRC-16 and the database header of a first packet.
// Only the worker thread of the one running transfer uses any of this.

// Control bytes. EOT, ACK, NAK, ESC, 'C' and 'd' each go out in a write of
// their own; STX and the fill byte belong to packets.
enum : std::uint8_t {
  kStx = 0x02,
  kEot = 0x04,
  kAck = 0x06,
  kNak = 0x15,
  kEsc = 0x1B,
  kRequestNext = 0x43,   // 'C': asks for the next packet
  kLoaderChoice = 0x64,  // 'd': starts the loader's download of a software image
  kFill = 0x1A,          // pads the payload of a transfer's last packet
};

// Command words; they go out byte by byte, their terminating NUL included.
inline constexpr const char* kCmdDbVersion = "DB_VERSION";
inline constexpr const char* kCmdReceiveChannelData = "RECEIVE_CHANNEL_DATA";
inline constexpr const char* kCmdSendChannelData = "SEND_CHANNEL_DATA";

// The packet: STX, number modulo 256, 255 minus the number, 1024 payload
// bytes, the CRC-16 of the payload.
inline constexpr std::size_t kPacketSize = 1029;
inline constexpr std::size_t kPayloadOffset = 3;
inline constexpr std::size_t kPayloadSize = 1024;
inline constexpr std::size_t kCrcOffset = kPayloadOffset + kPayloadSize;  // 1027
// The first packet of a database transfer carries the header in its first
// 16 payload bytes and the block from there on.
inline constexpr std::size_t kFirstPacketBlockBytes = kPayloadSize - db::kHeaderSize;  // 1008

// Results of CheckPacket.
enum : int {
  kPacketGood = 0,
  kPacketWrongLength = 1,
  kPacketWrongNumber = 2,  // wrong STX, number or complement
  kPacketWrongCrc = 3,
};

// Pause after each byte of a command word and of the EOT burst.
inline constexpr std::uint32_t kByteSpacingMs = 10;

// The open COM port; closed when no transfer runs.
extern platform::SerialPort g_commPort;
// The header on its way between a packet and the database object.
extern db::db_header g_transferHeader;

// Opens the port that g_config names (1 to 4, at g_config's baud rate).
// False, leaving g_commPort as it was, for a port number outside 1 to 4;
// false when the device cannot be opened or is held by another program.
// Every call notes its failure (or none) for LastPortFailure.
bool OpenComPort();
// Why the last OpenComPort failed: the port, the device it resolved to
// (empty for a port number outside 1 to 4) and the system's reason.
const PortFailure& LastPortFailure();
void CloseComPort();

// CRC-16/XMODEM: polynomial 0x1021, start 0, no reflection, no final XOR.
// A length of 0 or less gives 0.
std::uint16_t Crc16(const std::uint8_t* data, int length);

// Writes g_transferHeader into packet bytes 3 to 18, most significant byte
// first; the head word always goes out as 0x0309. Returns 0.
int PutHeaderToPacket(std::uint8_t* packet);
// Reads packet bytes 3 to 18 into g_transferHeader; checks nothing. Returns 0.
int GetHeaderFromPacket(const std::uint8_t* packet);

// Tests a packet from the receiver, the first failure deciding: the length,
// then STX, number and complement (expectedNumber modulo 256), then the CRC,
// which the receiver sends high byte first.
int CheckPacket(const std::uint8_t* packet, int bytesRead, std::uint32_t expectedNumber);

// Packets the PC sends: STX, the number and its complement into bytes 0 to 2.
void PutPacketNumber(std::uint8_t* packet, std::uint32_t number);
// The CRC of the payload into bytes 1027 and 1028, LOW byte first: the
// receiver takes the PC's packets in the opposite order to its own.
void PutPacketCrc(std::uint8_t* packet);

// The reply to "DB_VERSION": 8 bytes, the version big-endian in bytes 2 to 5,
// the CRC of bytes 0 to 5 high byte first in bytes 6 and 7. True, with the
// version, when exactly 8 bytes came and the CRC matches.
bool ParseVersionReply(const std::uint8_t* reply, std::size_t bytesRead, std::uint32_t* version);
// The reply to "RECEIVE_CHANNEL_DATA": 'o' and 'k'.
bool IsOkReply(const std::uint8_t* reply, std::size_t bytesRead);

// Writing: a command word is one byte per write, each followed by a pause of
// kByteSpacingMs, the NUL included; a control byte is one write of one byte;
// the EOT burst is three EOTs, each followed by the pause. Results are not
// examined: a failed write shows up as silence afterwards.
void WriteCommandWord(const char* word);
void WriteControlByte(std::uint8_t byte);
void WriteEotBurst();
void WriteBytes(const std::uint8_t* data, std::size_t n);

// One bounded read on the port (see platform::SerialPort::Read); the count
// read, 0 for silence.
std::size_t ReadBytes(std::uint8_t* buffer, std::size_t n);
// Discards both directions' pending bytes.
void PurgeComPort();

// After a reply that came cut or damaged: reads and throws away what is
// still arriving until the line has been quiet for kQuietLineMs, so that the
// next read starts with the receiver's next reply and not with the rest of
// this one. Bytes that never stop end the wait after kQuietLineLimitMs all
// the same. abort_requested is polled between reads (a silent read lasts
// some 66 ms); false when it turned true, else true.
inline constexpr std::uint32_t kQuietLineMs = 1000;
inline constexpr std::uint32_t kQuietLineLimitMs = 5000;
bool AwaitQuietLine(const std::function<bool()>& abort_requested);
// Waits until everything written has gone out.
void FlushComPort();
// A pause on the link's timing.
void LinkSleep(std::uint32_t ms);
