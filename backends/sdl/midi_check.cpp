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
std::string WhyNotMidi(const std::vector<char>& bytes) {
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0 ||
        BigEndian(&bytes[4], 4) != 6) {
        return "it is no MIDI file";
    }
    const std::uint32_t tracks = BigEndian(&bytes[10], 2);
    std::uint32_t found = 0;
    std::size_t at = 14;
    while (at + 8 <= bytes.size()) {
        const std::size_t length = BigEndian(&bytes[at + 4], 4);
        if (length > bytes.size() - at - 8) return "it is cut short: a chunk runs past its end";
        if (std::memcmp(&bytes[at], "MTrk", 4) == 0) ++found;
        at += 8 + length;
    }
    if (tracks == 0) return "its header counts no tracks";
    if (found < tracks) {
        return "it holds " + std::to_string(found) + " of the " + std::to_string(tracks) +
               " tracks its header counts";
    }
    return "";
}

std::vector<char> ReadMidi(const std::string& path, std::string* why) {
    std::string reason;
    const std::optional<std::string> text = ReadWholeFile(path, &reason, kLargestMidi);
    std::vector<char> bytes;
    if (text) {
        bytes.assign(text->begin(), text->end());
        reason = WhyNotMidi(bytes);
    }
    if (reason.empty()) return bytes;
    if (why != nullptr) *why = reason;
    return {};
}

}  // namespace zv
