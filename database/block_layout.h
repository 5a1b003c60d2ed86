#pragma once

#include <cstddef>
#include <cstdint>

namespace db {

// The four layouts of the receiver's table block. They differ only in the size
// of the settings region before the counters and in the size of the timer
// records inside it.
enum class layout_id { A, B, C, D };

inline constexpr int kLayoutCount = 4;

struct block_layout {
  layout_id id;
  std::size_t block_size;
  std::size_t counters_offset;  // where sat_count stands; the tables follow
  std::size_t timer_size;       // bytes per timer record
};

// The lowest layout version word; versions are dispatched relative to it.
inline constexpr std::uint32_t kFirstVersion = 0x20011005;
inline constexpr std::uint32_t kLastVersion = 0x2001100A;

// The layout that serves a version word, or nullptr for a version of no layout.
// 0x20011005/06 are A, 0x20011007/09 are B, 0x20011008 is C, 0x2001100A is D.
const block_layout* layout_for_version(std::uint32_t version);

const block_layout& layout(layout_id id);

inline constexpr std::size_t kMaxBlockSize = 196608;

// Fixed places inside the settings region, the same in every layout.
inline constexpr std::size_t kChecksumOffset = 8;
inline constexpr std::size_t kChecksumStart = 12;  // the checksum covers 12 .. end
inline constexpr std::size_t kEditedMarkOffset = 0x1053;
inline constexpr std::size_t kTimersOffset = 0x1078;
inline constexpr int kTimerCount = 9;

}  // namespace db
