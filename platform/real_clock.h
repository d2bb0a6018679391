// The machine's millisecond clock, and a wait that sleeps until just before a millisecond
// begins so that the caller can catch it by polling without keeping a core busy.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>

namespace zv {

class RealClock {
   public:
    explicit RealClock(std::uint32_t start = 0) : start_(Clock::now()), offset_(start) {}
    std::uint32_t Ticks() const;
    // Sleeps until shortly before the millisecond `ms` ahead begins. How shortly follows
    // how late the system has woken us lately, so a busy or virtual machine still catches
    // the millisecond while a quiet one spins for only a fraction of it.
    void Wait(std::uint32_t ms);

    long long MarginUs() const;

   private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::uint32_t offset_;
    // How late the last wake-ups came, in microseconds.
    std::array<long long, 256> late_{};
    size_t next_ = 0;
};

}  // namespace zv
