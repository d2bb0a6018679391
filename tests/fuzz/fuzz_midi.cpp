// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Tunes from any bytes: the MIDI check that stands before FluidSynth, on the bytes and on a
// file of them. Both ways must agree, and what passes must at least begin as a MIDI file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/midi_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<char> bytes(data, data + size);
    const bool taken = zv::LooksLikeMidi(bytes);
    if (taken && (size < 22 || std::memcmp(data, "MThd", 4) != 0)) {
        std::fprintf(stderr, "taken without a header and a track\n");
        std::abort();
    }
    const std::string path = (zv::fuzz::ScratchDir() / "input.mid").string();
    zv::fuzz::WriteFile(path, data, size);
    if (zv::ReadMidi(path) != (taken ? bytes : std::vector<char>{})) {
        std::fprintf(stderr, "the file and its bytes are judged apart\n");
        std::abort();
    }
    return 0;
}
