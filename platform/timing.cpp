#include "platform/timing.h"

#include <thread>

namespace platform {

Timing::Clock::duration Timing::Span(std::uint32_t ms) const {
  const std::chrono::duration<double, std::milli> scaled(static_cast<double>(ms) * scale());
  return std::chrono::ceil<Clock::duration>(scaled);
}

void Timing::Sleep(std::uint32_t ms) const {
  // sleep_for may wake early on a signal; sleep_until on the monotonic clock
  // keeps the pause at least as long as asked.
  const Clock::time_point until = Now() + Span(ms);
  while (Now() < until) std::this_thread::sleep_until(until);
}

void Timing::SetScale(double scale) {
  scale_.store(scale > 0.0 && scale <= 1.0 ? scale : 1.0, std::memory_order_relaxed);
}

Timing& LinkTiming() {
  static Timing timing;
  return timing;
}

}  // namespace platform
