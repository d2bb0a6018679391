// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A random player for runs without one: it holds Left, Right and Space for random spans
// during play, and Space on the title and game-over screens after a random pause. It has
// its own generator, so the game's random numbers are the same as with any other input.
#pragma once
#include <cstdint>
#include <random>

#include "common/game_record.h"
#include "platform/backend.h"

namespace zv {

class Autoplay {
   public:
    explicit Autoplay(std::uint64_t seed) : engine_(seed) {}

    // Whether `key` is held at `now`, judging the screen from the game record and whether
    // the title is up.
    bool Held(const GameRecord& v, bool titleUp, Key key, std::uint32_t now);

   private:
    enum class Screen { Title, Play, GameOver };
    struct Span {
        bool down = false;
        std::uint32_t until = 0;
    };

    std::uint32_t Between(std::uint32_t lo, std::uint32_t hi);
    void Enter(Screen screen, std::uint32_t now);

    std::mt19937_64 engine_;
    bool started_ = false;
    Screen screen_ = Screen::Title;
    std::uint32_t pressAt_ = 0;  // on the title and game-over screens
    Span spans_[3];              // during play
};

}  // namespace zv
