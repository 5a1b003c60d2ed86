/*
 * Turns a status code and its value into the dialog's reaction through one table row per code.
 * ReactionTo fills the row's templates with the value, builds the packet text and bar for code 13
 * and copies the box, icon and ending; IsFinalStatus reads only the row's ending.
 */
#include "link/transfer_status.h"

#include <cstdio>

#include "platform/message_box.h"

namespace {

// One row of kRules; a null text leaves that field alone, and the icon counts only with a box.
struct StatusRule {
  const char* status;      // Status text; may hold %d
  const char* last_error;  // Last Error text; Frame repeat then shows the value
  const char* box;         // box text; may hold %d or %X
  unsigned icon;
  StatusEnd end;
};

constexpr unsigned kError = platform::MB_ICONERROR;
constexpr unsigned kInfo = platform::MB_ICONINFORMATION;
constexpr StatusEnd kStays = StatusEnd::kStays;
constexpr StatusEnd kOk = StatusEnd::kCloseOk;
constexpr StatusEnd kCancel = StatusEnd::kCloseCancel;

// Indexed by code - 1. Code 13 is handled on its own.
constexpr StatusRule kRules[] = {
    /* 1 */ {nullptr, nullptr, "Can not run communication thread", kError, kCancel},
    /* 2 */ {"Opening port COM%d", nullptr, nullptr, 0, kStays},
    /* 3 */ {nullptr, nullptr, "Can not open port COM%d", kError, kCancel},
    /* 4 */ {"Waiting for answer from Set Top Box", nullptr, nullptr, 0, kStays},
    /* 5 */ {"Timeout", nullptr, "Communication timeout", kError, kCancel},
    /* 6 */ {nullptr, nullptr, "Received different data then expected", kError, kCancel},
    /* 7 */
    {nullptr, nullptr,
     "Received data newer than this application service.\n"
     "Please find new version of this application.\n(Database ver: %X)",
     kError, kCancel},
    /* 8 */ {nullptr, nullptr, "Unknown database received!\n(Database ver: %X)", kError, kCancel},
    /* 9 */ {"Connection estabilished", nullptr, nullptr, 0, kStays},
    /* 10 */ {"Receiving data", nullptr, nullptr, 0, kStays},
    /* 11 */ {"Sending data", nullptr, nullptr, 0, kStays},
    /* 12 */ {nullptr, nullptr, "Connection broken", kError, kCancel},
    /* 13 */ {nullptr, nullptr, nullptr, 0, kStays},
    /* 14 */ {nullptr, "Packet retransmited!", nullptr, 0, kStays},
    /* 15 */ {nullptr, "Packet too short!", nullptr, 0, kStays},
    /* 16 */ {nullptr, "Wrong packet number!", nullptr, 0, kStays},
    /* 17 */ {nullptr, "Wrong CRC of packet!", nullptr, 0, kStays},
    /* 18 */
    {nullptr, nullptr, "Too many errors during communication. Check connection.", kError, kCancel},
    /* 19 */ {"Complete", nullptr, nullptr, 0, kOk},
    /* 20 */ {"Receiving incomplete", nullptr, "Download incomplete", kInfo, kOk},
    /* 21 */ {"Complete", nullptr, nullptr, 0, kOk},
    /* 22 */ {"Sending incomplete", nullptr, "Upload incomplete", kInfo, kCancel},
    /* 23 */ {nullptr, nullptr, nullptr, 0, kCancel},
    /* 24 */ {"Geting database information...", nullptr, nullptr, 0, kStays},
    /* 25 */ {"Closing transmisson...", nullptr, nullptr, 0, kStays},
    /* 26 */ {"Preparing proper version...", nullptr, nullptr, 0, kStays},
};
// Keeps the table as long as the highest code, so kRules[code - 1] is in range for every code that
// passes the range checks below.
static_assert(sizeof(kRules) / sizeof(kRules[0]) == kLastStatus, "one rule per code");

// Puts the value into a template's one %d (as a signed number) or %X (as an
// unsigned 32-bit number in capital hexadecimal, no prefix).
std::string Fill(const char* text, long value) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // Only %d and %X are replaced; any other % and a trailing % are copied as they stand. Opening
    // port COM%d with 3 gives Opening port COM3; %X with -1 gives FFFFFFFF.
    if (p[0] == '%' && (p[1] == 'd' || p[1] == 'X')) {
      // 16 bytes hold the longest int, 11 characters with its sign, and the 8 hex digits.
      char number[16];
      if (p[1] == 'd')
        std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
      else
        std::snprintf(number, sizeof number, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
      out += number;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

StatusReaction ReactionTo(int code, long value) {
  StatusReaction r;
  // Codes outside 1 to 26 return the default reaction: known false, nothing set, the dialog stays.
  if (code < kFirstStatus || code > kLastStatus) return r;
  r.known = true;
  const StatusRule& rule = kRules[code - 1];
  if (rule.status != nullptr) {
    r.sets_status = true;
    r.status_text = Fill(rule.status, value);
  }
  if (code == kStatusPacketProgress) {
    // PacketProgress(5, 100) packs 100 << 16 | 5, so number 5 and total 100 give 5 / 100 and a bar
    // of 5; number * 100 fits because number is at most 65535.
    const unsigned number = static_cast<std::uint32_t>(value) & 0xFFFF;
    const unsigned total = (static_cast<std::uint32_t>(value) >> 16) & 0xFFFF;
    r.sets_packet = true;
    r.packet_text = std::to_string(number) + " / " + std::to_string(total);
    // The worker's total is never 0, but a garbled one must not stop the
    // dialog; a number beyond its total fills the bar.
    const unsigned percent = total == 0 ? 0 : number * 100 / total;
    // 3 of 7 gives 42 by integer division; 9 of 7 gives 128, held to 100.
    r.bar = percent > 100 ? 100 : static_cast<int>(percent);
  }
  if (rule.last_error != nullptr) {
    r.sets_frame_repeat = true;
    // Codes 14 to 17 show their value, a running count, as decimal in Frame repeat.
    r.frame_repeat_text = Fill("%d", value);
    r.last_error_text = rule.last_error;
  }
  if (rule.box != nullptr) {
    r.box_text = Fill(rule.box, value);
    r.box_icon = rule.icon;
  }
  // The ending applies with or without a box: code 20 shows its box and closes with OK, code 22
  // with Cancel, and code 23 closes with Cancel and no box.
  r.end = rule.end;
  return r;
}

bool IsFinalStatus(int code) {
  // Final means any ending but kStays; codes outside 1 to 26 are never final.
  return code >= kFirstStatus && code <= kLastStatus && kRules[code - 1].end != StatusEnd::kStays;
}
