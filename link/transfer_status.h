#pragma once

#include <cstdint>
#include <string>

// The TransferStatus codes a transfer worker posts to the progress dialog,
// and what the dialog does with each.
enum TransferStatus : int {
  kStatusThreadFailed = 1,       // the worker could not be started
  kStatusOpeningPort = 2,        // value: port number
  kStatusPortFailed = 3,         // value: port number
  kStatusWaiting = 4,
  kStatusTimeout = 5,
  kStatusUnexpectedData = 6,
  kStatusNewerDatabase = 7,      // value: received version
  kStatusUnknownDatabase = 8,    // value: received version
  kStatusConnected = 9,
  kStatusReceiving = 10,
  kStatusSending = 11,
  kStatusConnectionBroken = 12,
  kStatusPacketProgress = 13,    // value: PacketProgress(number, total)
  kStatusRetransmitted = 14,     // value: NAKs so far
  kStatusTooShort = 15,          // value: bad packets so far
  kStatusWrongNumber = 16,       // value: bad packets so far
  kStatusWrongCrc = 17,          // value: bad packets so far
  kStatusTooManyErrors = 18,
  kStatusDownloadComplete = 19,
  kStatusDownloadIncomplete = 20,
  kStatusUploadComplete = 21,
  kStatusUploadIncomplete = 22,
  kStatusAborted = 23,
  kStatusGettingInfo = 24,
  kStatusClosing = 25,           // the upload's last code when the receiver ends it
  kStatusPreparing = 26,
};

inline constexpr int kFirstStatus = kStatusThreadFailed;
inline constexpr int kLastStatus = kStatusPreparing;

// Value of code 13: the packet number in the low word, the total in the high.
constexpr long PacketProgress(std::uint16_t number, std::uint16_t total) {
  return static_cast<long>(static_cast<std::uint32_t>(total) << 16 | number);
}

// How the dialog ends on a code.
enum class StatusEnd { kStays, kCloseOk, kCloseCancel };

// What the dialog does with one code. Texts are ready to show: the value is
// already put into them.
struct StatusReaction {
  bool known = false;        // a code 1 to 26; every other code changes nothing
  bool sets_status = false;
  std::string status_text;
  bool sets_packet = false;  // code 13: Packet text and bar
  std::string packet_text;
  int bar = 0;               // 0 to 100, whatever the value
  bool sets_frame_repeat = false;  // codes 14 to 17
  std::string frame_repeat_text;
  std::string last_error_text;
  std::string box_text;      // a message box shown before the end, or empty
  unsigned box_icon = 0;     // platform::MB_ICONERROR or MB_ICONINFORMATION
  StatusEnd end = StatusEnd::kStays;
};

StatusReaction ReactionTo(int code, long value);

// Codes that close the dialog.
bool IsFinalStatus(int code);
