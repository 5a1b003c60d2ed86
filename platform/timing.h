#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The one source of pauses and time limits of the receiver link. Every sleep,
// every read time-out and every elapsed-time limit of a transfer is given in
// the link's milliseconds and goes through here, on the monotonic clock. The
// program always runs at scale 1; tests of the long waits (tens of seconds)
// shrink the scale so that the same retry counts finish in a moment.
namespace platform {

class Timing {
 public:
  using Clock = std::chrono::steady_clock;

  // The real duration of ms link milliseconds at the current scale.
  Clock::duration Span(std::uint32_t ms) const;
  // Sleeps for ms link milliseconds (at least that long, never shorter).
  void Sleep(std::uint32_t ms) const;
  Clock::time_point Now() const { return Clock::now(); }

  double scale() const { return scale_.load(std::memory_order_relaxed); }
  // Sets the scale; values at or below 0 and above 1 are taken as 1.
  void SetScale(double scale);

 private:
  std::atomic<double> scale_{1.0};
};

// The timing object of the receiver link.
Timing& LinkTiming();

// Scales the link's timing for as long as it lives (tests).
class ScopedTimingScale {
 public:
  explicit ScopedTimingScale(double scale) : previous_(LinkTiming().scale()) {
    LinkTiming().SetScale(scale);
  }
  ~ScopedTimingScale() { LinkTiming().SetScale(previous_); }
  ScopedTimingScale(const ScopedTimingScale&) = delete;
  ScopedTimingScale& operator=(const ScopedTimingScale&) = delete;

 private:
  double previous_;
};

// Measures elapsed time against limits given in link milliseconds.
class Stopwatch {
 public:
  explicit Stopwatch(const Timing& timing = LinkTiming()) : timing_(timing), start_(timing.Now()) {}
  void Restart() { start_ = timing_.Now(); }
  // True once more than ms link milliseconds have passed since the start.
  bool Exceeded(std::uint32_t ms) const { return timing_.Now() - start_ > timing_.Span(ms); }

 private:
  const Timing& timing_;
  Timing::Clock::time_point start_;
};

}  // namespace platform
