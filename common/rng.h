// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The program's one random generator: uniform doubles in [0, 1), never 1.0.
#pragma once
#include <cstdint>
#include <functional>
#include <random>

namespace zv {

class Rng {
   public:
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    double Next() {
        const double r = source ? source() : static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        if (onDraw) onDraw(r);
        return r;
    }
    // Seen by the trace.
    std::function<void(double)> onDraw;
    // When set, draws come from here instead of the generator (tests script them).
    std::function<double()> source;

   private:
    std::mt19937_64 engine_{0};
};

}  // namespace zv
