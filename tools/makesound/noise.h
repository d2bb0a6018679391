// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
// White noise for the effects: a fixed seed and the standard's exactly specified generator,
// so every run makes the same samples.

#include <random>

namespace makesound {

class WhiteNoise {
   public:
    explicit WhiteNoise(unsigned seed) : gen_(seed) {}
    // Uniform in [-1, 1].
    double next() {
        const auto span = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
        return 2.0 * static_cast<double>(gen_() - std::minstd_rand::min()) / span - 1.0;
    }

   private:
    std::minstd_rand gen_;
};

}  // namespace makesound
