// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The best-distance file read from any bytes; then a save and a fresh start, which must read
// back the best the game holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "records/hiscore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = zv::fuzz::ScratchDir();
    zv::fuzz::WriteFile(dir / "Pelto.HDat", data, size);
    try {
        zv::BestDistanceFile file(dir.string(), "");
        zv::GameRecord v;
        file.HISCORE(v);
        zv::Rng rng;
        file.HISAVE(v, rng, [&] { rng.Seed(size); });

        zv::GameRecord back;
        zv::BestDistanceFile(dir.string(), "").HISCORE(back);
        if (back.BestDist != v.BestDist) {
            std::fprintf(stderr, "saved best %d, read back %d\n", v.BestDist, back.BestDist);
            std::abort();
        }
    } catch (const std::runtime_error& e) {
        zv::fuzz::Refused(e);
    }
    return 0;
}
