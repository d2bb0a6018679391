// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// How long to nap on a timer that takes whole milliseconds and wakes a little late, so as to
// wake inside a millisecond that begins `left` ms from now (the page's frame wait).
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace zv {

class TimerNaps {
   public:
    // A nap of ceil(left) lands past the millisecond's start by what is gone of this one,
    // plus the timer's lateness, and so drifts later frame by frame until a frame wakes a
    // millisecond late. Where even the least lateness seen lately carries it past the
    // millisecond, a nap one shorter lands inside it instead; where it might not, waking
    // early would cost a second nap, so the longer one is kept.
    int NapMs(double left) const {
        const int nap = static_cast<int>(std::ceil(left));
        if (nap > 1 && count_ == kKept && nap - left + Least() >= 1.0) return nap - 1;
        return nap;
    }
    // How much later than asked a nap of the timer ended.
    void Woke(double lateMs) {
        late_[next_] = lateMs;
        next_ = (next_ + 1) % kKept;
        count_ = std::min(count_ + 1, kKept);
    }

   private:
    static constexpr std::size_t kKept = 16;
    double Least() const { return *std::min_element(late_.begin(), late_.begin() + count_); }

    std::array<double, kKept> late_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace zv
