// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/midi_check.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zv {
namespace {

// The game's tunes are a few kilobytes; anything this large is not one of them.
constexpr std::size_t kLargestMidi = std::size_t{16} << 20;

std::uint32_t BigEndian(const char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

}  // namespace

// A standard MIDI file's chunks must fit the file and hold as many tracks as the header
// says. FluidSynth parses the file only once the audio thread starts it, so a broken file
// is turned away here, where the open can still report it.
bool LooksLikeMidi(const std::vector<char>& bytes) {
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return false;
    if (BigEndian(&bytes[4], 4) != 6) return false;
    const std::uint32_t tracks = BigEndian(&bytes[10], 2);
    std::uint32_t found = 0;
    std::size_t at = 14;
    while (at + 8 <= bytes.size()) {
        const std::size_t length = BigEndian(&bytes[at + 4], 4);
        if (length > bytes.size() - at - 8) return false;
        if (std::memcmp(&bytes[at], "MTrk", 4) == 0) ++found;
        at += 8 + length;
    }
    return tracks > 0 && found >= tracks;
}

std::vector<char> ReadMidi(const std::string& path) {
    const std::optional<std::string> text = ReadWholeFile(path, nullptr, kLargestMidi);
    if (!text) return {};
    std::vector<char> bytes(text->begin(), text->end());
    if (!LooksLikeMidi(bytes)) return {};
    return bytes;
}

}  // namespace zv
