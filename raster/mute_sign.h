// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The small sign M shows in a window's corner: a speaker with waves for a moment after the
// sound comes back, a crossed one for as long as it is muted. A window draws it over the
// picture on the screen only, so neither the game's picture nor a screenshot has it.
#pragma once
#include <chrono>
#include <optional>
#include <vector>

#include "raster/picture.h"

namespace zv {

class MuteSign {
   public:
    using Clock = std::chrono::steady_clock;

    // The player pressed M: the sound is now muted or not.
    void Changed(Clock::time_point now) {
        muted_ = !muted_;
        until_ = now + kShown;
    }
    // Whether the sign stops showing by `now`, so the window must be drawn again without it;
    // true once for each change.
    bool Expired(Clock::time_point now) {
        if (!until_ || now < *until_) return false;
        until_.reset();
        return !muted_;
    }
    bool Muted() const { return muted_; }
    bool Shows() const { return muted_ || until_.has_value(); }

    // The sign as rectangles in the picture's pixels, in the order they are drawn; none while
    // it does not show.
    struct Patch {
        int x, y, w, h;
        Pixel colour;
    };
    std::vector<Patch> Patches() const;
    // Paints the sign, if it shows, into `picture`'s own pixels.
    void Paint(Picture& picture) const;

   private:
    static constexpr std::chrono::milliseconds kShown{1500};
    bool muted_ = false;
    std::optional<Clock::time_point> until_;
};

}  // namespace zv
