#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/receiver_sim.h"

// The receiver's side of the three transfers, run as scripts of a
// SimulatedReceiver (receiver.Start([&](sim::SimulatedReceiver& r) {
// sim::ServeDownload(r, side, transcript, stop); })). Every byte the editor
// sends is read and checked against what the receiver expects at that point
// of the dialogue; whatever differs is written down as a violation. Queued
// faults apply to the packets the receiver sends (download) or to its answers
// to the editor's packets (upload, upgrade).
//
// A script ends when its dialogue is over (the editor's closing bytes have
// come), when the line hangs up, when stop is raised, or after idle_ms of
// silence from the editor.
//
// on_token, when set, runs on the script's thread for every token the editor
// sent, after it is written down and before the receiver answers it: a test
// acts there on what the receiver has seen (holds an answer back until the
// user has pressed Cancel, changes the link's time scale once nothing but
// silence can follow), so that it is driven by events rather than by how
// fast the machine runs.
namespace sim {

using TokenHook = std::function<void(const std::string& token)>;

struct Transcript {
  // What the editor sent, in order: "SEND_CHANNEL_DATA", "DB_VERSION" and
  // "RECEIVE_CHANNEL_DATA" for command words, "reb" for the restart line,
  // "ESC", "C", "d", "ACK", "NAK", "EOT" for single bytes, and "P<n>" for a
  // well-formed packet numbered n (modulo 256).
  std::vector<std::string> log;
  // Bytes the receiver did not expect, described.
  std::vector<std::string> violations;
  // The payloads of the packets the receiver accepted, in order (upload and
  // upgrade).
  std::vector<std::uint8_t> data;

  std::size_t Count(const std::string& token) const;
  // The last n tokens joined by blanks.
  std::string Tail(std::size_t n) const;
};

struct DownloadSide {
  // The header (16 bytes, big-endian) and the block: the bytes the packets
  // carry, the last payload padded with fill bytes.
  std::vector<std::uint8_t> database;
  // Bytes sent without pause before the editor's first command word, for
  // busy_ms milliseconds (the editor waits for a quiet line).
  std::uint32_t busy_ms = 0;
  // A well-formed packet numbered 2 with this payload answers the first 'C'
  // (a packet that passes the handshake's CRC test but is not packet 1).
  std::optional<Payload> decoy;
  std::uint32_t idle_ms = 20000;
  TokenHook on_token;
};

struct UploadSide {
  // The version reply to "DB_VERSION"; none when empty.
  std::optional<std::uint32_t> version;
  bool version_crc_ok = true;
  // The first n version replies go out with the receiver's stall (SetStall).
  int stalled_version_replies = 0;
  // "ok" answers the n-th "RECEIVE_CHANNEL_DATA" (and every later one); 0 never.
  // "ok" goes out as soon as the word's first byte has come: the editor has
  // then surely finished reading after the word before, and its read after
  // this one has the whole word's time to find "ok". The request follows
  // once the word is in.
  int ok_on = 1;
  // The request sent after "ok", then 'C' every 20 ms until the first packet
  // begins (no 'C' when send_c is false).
  std::vector<std::uint8_t> request = {'S', 'E', 'N', 'D', '_', 'C', 'H', 'A', 'N',
                                       'N', 'E', 'L', '_', 'D', 'A', 'T', 'A'};
  bool send_c = true;
  std::uint32_t idle_ms = 20000;
  TokenHook on_token;
};

struct UpgradeSide {
  // The loader's answer to the n-th "reb" line; 0 never.
  int reboot_on = 1;
  std::string reboot_text = "\r\nReboot...\r\n";
  // Sent after the reboot text; empty for a loader that never offers it.
  std::string menu_text = "\r\n1: Select Download\r\n";
  // 'C' answers the n-th 'd'; 0 never.
  int c_on = 1;
  // The answer to packet 1 when no fault is queued for it (ACK, or 'C').
  std::uint8_t first_answer = kAck;
  std::uint32_t idle_ms = 20000;
  TokenHook on_token;
};

void ServeDownload(SimulatedReceiver& r, const DownloadSide& side, Transcript& t, const std::atomic<bool>& stop);
void ServeUpload(SimulatedReceiver& r, const UploadSide& side, Transcript& t, const std::atomic<bool>& stop);
void ServeUpgrade(SimulatedReceiver& r, const UpgradeSide& side, Transcript& t, const std::atomic<bool>& stop);

// The payloads a byte stream travels in: 1024 bytes each, the last padded
// with fill bytes; an exact multiple gets one more payload of fill bytes
// when pad_exact is true (the PC's way of ending), none when false.
std::vector<Payload> SplitIntoPayloads(const std::vector<std::uint8_t>& bytes, bool pad_exact);

}  // namespace sim
