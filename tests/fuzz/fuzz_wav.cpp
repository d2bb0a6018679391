// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Effects from any bytes, judged from their file and from the bytes themselves. Either verdict must
// be whole: a sound taken lasts at most a minute and needs no excuse; a sound refused says why and
// holds the game for no time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/wav.h"

namespace {

constexpr std::uint32_t kLongestEffectMs = 60000;

void CheckVerdict(const char* who, const zv::WavCheck& c) {
    const bool whole =
        c.ok ? c.why.empty() && c.lengthMs <= kLongestEffectMs : !c.why.empty() && c.lengthMs == 0;
    if (!whole) {
        std::fprintf(stderr, "%s: ok %d, %u ms, why '%s'\n", who, c.ok, c.lengthMs, c.why.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (zv::fuzz::ScratchDir() / "input.wav").string();
    zv::fuzz::WriteFile(path, data, size);
    CheckVerdict("file", zv::CheckWav(path));
    CheckVerdict("bytes",
                 zv::JudgeWavBytes(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
