// The machine's millisecond clock, and a wait that sleeps until just before a millisecond
// begins so that the caller can catch it by polling without keeping a core busy.
#pragma once
#include <chrono>
#include <cstdint>

namespace zv {

class RealClock {
  public:
    explicit RealClock(std::uint32_t start = 0) : start_(Clock::now()), offset_(start) {}
    std::uint32_t Ticks() const;
    // Sleeps until shortly before the millisecond `ms` ahead begins.
    void Wait(std::uint32_t ms) const;

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::uint32_t offset_;
};

}  // namespace zv
