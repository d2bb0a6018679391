// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The child of the kill-during-save test: reads the best-distance file in DIR, writes one
// byte to stdout, then saves best + 1, best + 2, ... until it is killed, writing each saved
// distance to stdout (4 bytes, native order) once its save has returned. Each save reseeds
// from its distance, so the whole file of any save can be made again elsewhere.
//
//   save_loop DIR
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "records/hiscore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop DIR\n");
        return 2;
    }
    zv::BestDistanceFile file(argv[1], "");
    zv::GameRecord v;
    file.HISCORE(v);
    const char ready = 'r';
    if (::write(1, &ready, 1) != 1) return 1;
    zv::Rng rng;
    for (;;) {
        ++v.Distance;
        if (v.Distance <= v.BestDist) v.Distance = v.BestDist + 1;
        file.HISAVE(v, rng, [&] { rng.Seed(static_cast<std::uint64_t>(v.BestDist)); });
        const std::int32_t saved = v.BestDist;
        if (::write(1, &saved, sizeof saved) != sizeof saved) return 1;
    }
}
