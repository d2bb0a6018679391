// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/autoplay.h"

namespace zv {
namespace {

// Pauses before Space on the still screens, and the spans keys are held and let go in play.
constexpr std::uint32_t kPauseMin = 50, kPauseMax = 900;
constexpr std::uint32_t kDownMin = 20, kDownMax = 400;
constexpr std::uint32_t kUpMin = 40, kUpMax = 1500;

}  // namespace

std::uint32_t Autoplay::Between(std::uint32_t lo, std::uint32_t hi) {
    // Plain modulo rather than a distribution, whose results differ between libraries.
    return lo + static_cast<std::uint32_t>(engine_() % (hi - lo + 1));
}

void Autoplay::Enter(Screen screen, std::uint32_t now) {
    screen_ = screen;
    started_ = true;
    if (screen == Screen::Play) {
        for (Span& s : spans_) s = Span{false, now + Between(kUpMin, kUpMax)};
    } else {
        pressAt_ = now + Between(kPauseMin, kPauseMax);
    }
}

bool Autoplay::Held(const GameRecord& v, bool titleUp, Key key, std::uint32_t now) {
    Screen screen = Screen::Play;
    if (v.GameState == kGameOver) {
        screen = Screen::GameOver;
    } else if (titleUp) {
        screen = Screen::Title;
    }
    if (!started_ || screen != screen_) Enter(screen, now);

    if (screen != Screen::Play) {
        return key == Key::Space && static_cast<std::int32_t>(now - pressAt_) >= 0;
    }
    Span& s = spans_[static_cast<int>(key)];
    while (static_cast<std::int32_t>(now - s.until) >= 0) {
        s.down = !s.down;
        s.until += s.down ? Between(kDownMin, kDownMax) : Between(kUpMin, kUpMax);
    }
    return s.down;
}

}  // namespace zv
