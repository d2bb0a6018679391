// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/tune_presets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zv {
namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// What of a channel's events picks its preset or sounds it.
struct Event {
    enum Kind { kNote, kBank, kProgram } kind;
    int channel;
    int value;
};

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

class Track {
   public:
    Track(const unsigned char* at, std::size_t size) : p_(at), end_(at + size) {}

    // False when the track is not plain: its events are then left unknown.
    bool Read(std::vector<Event>& events) {
        int running = 0;  // a channel message's status, 0 after anything else
        while (p_ < end_) {
            std::uint32_t delta = 0;
            if (!Number(delta) || p_ >= end_) return false;
            int status = *p_;
            if (status >= 0x80) {
                ++p_;
            } else if (running != 0) {
                status = running;
            } else {
                return false;  // readers differ on a running status after a meta event
            }
            if (status == 0xFF) {
                if (p_ >= end_) return false;
                const int type = *p_++;
                std::uint32_t length = 0;
                if (!Number(length) || length > static_cast<std::size_t>(end_ - p_)) return false;
                p_ += length;
                running = 0;
                // Whatever follows the end of the track would be played by one reader and
                // not by another.
                if (type == 0x2F) return p_ == end_;
                continue;
            }
            if (status >= 0xF0) return false;  // a SysEx, or no event of a file at all
            running = status;
            const int kind = status >> 4;
            const int channel = status & 0x0F;
            const int size = kind == 0xC || kind == 0xD ? 1 : 2;
            if (end_ - p_ < size) return false;
            const int a = p_[0];
            const int b = size == 2 ? p_[1] : 0;
            p_ += size;
            if (a >= 0x80 || b >= 0x80) return false;
            if (kind == 0x9 && b > 0) events.push_back({Event::kNote, channel, a});
            if (kind == 0xB && a == 0) events.push_back({Event::kBank, channel, b});
            if (kind == 0xC) events.push_back({Event::kProgram, channel, a});
        }
        return true;
    }

   private:
    // A variable-length number of at most four bytes.
    bool Number(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4 && p_ < end_; ++i) {
            const unsigned char c = *p_++;
            v = v << 7 | (c & 0x7Fu);
            if (c < 0x80) return true;
        }
        return false;
    }

    const unsigned char* p_;
    const unsigned char* end_;
};

PresetAsked Asked(int channel, int bank, int program) {
    if (channel == kDrumChannel) return {kDrumBank, program, true};
    return {bank, program, false};
}

// The presets a channel whose events all lie in one track has at its notes, in order.
void InOrder(int channel, const std::vector<Event>& events, std::set<PresetAsked>& found) {
    int bank = 0;
    PresetAsked current = Asked(channel, 0, 0);
    for (const Event& e : events) {
        if (e.channel != channel) continue;
        if (e.kind == Event::kBank) bank = e.value;
        if (e.kind == Event::kProgram) current = Asked(channel, bank, e.value);
        if (e.kind == Event::kNote) found.insert(current);
    }
}

// Any bank the channel selects with any program it is given, and its first preset: the
// order of events of one channel in different tracks depends on the player's pace.
void AnyOrder(int channel, const std::vector<std::vector<Event>>& tracks,
              std::set<PresetAsked>& found) {
    std::set<int> banks{0}, programs{0};
    for (const std::vector<Event>& events : tracks) {
        for (const Event& e : events) {
            if (e.channel != channel) continue;
            if (e.kind == Event::kBank) banks.insert(e.value);
            if (e.kind == Event::kProgram) programs.insert(e.value);
        }
    }
    for (int bank : banks) {
        for (int program : programs) found.insert(Asked(channel, bank, program));
    }
}

}  // namespace

std::optional<std::set<PresetAsked>> PresetsOfTune(const std::vector<char>& midi) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(midi.data());
    const std::size_t size = midi.size();
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || BigEndian(bytes + 4, 4) != 6 ||
        BigEndian(bytes + 8, 2) > 1) {
        return std::nullopt;
    }
    // Every track is read, even past the count the header gives: more presets, never fewer.
    std::vector<std::vector<Event>> tracks;
    std::size_t at = 14;
    while (at < size) {
        if (size - at < 8) return std::nullopt;
        const std::size_t length = BigEndian(bytes + at + 4, 4);
        if (length > size - at - 8) return std::nullopt;
        if (std::memcmp(bytes + at, "MTrk", 4) == 0) {
            Track track(bytes + at + 8, length);
            if (!track.Read(tracks.emplace_back())) return std::nullopt;
        }
        at += 8 + length;
    }
    std::array<int, kChannels> tracksOf{};   // how many tracks have events of the channel
    std::array<int, kChannels> lastTrack{};  // the last of them
    std::array<bool, kChannels> sounds{};
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::array<bool, kChannels> seen{};
        for (const Event& e : tracks[t]) {
            if (e.kind == Event::kBank && e.channel == kDrumChannel) return std::nullopt;
            if (e.kind == Event::kNote) sounds[e.channel] = true;
            seen[e.channel] = true;
        }
        for (int c = 0; c < kChannels; ++c) {
            if (!seen[c]) continue;
            ++tracksOf[c];
            lastTrack[c] = static_cast<int>(t);
        }
    }
    std::set<PresetAsked> found;
    for (int c = 0; c < kChannels; ++c) {
        if (!sounds[c]) continue;  // a channel without notes sounds no preset
        if (tracksOf[c] == 1) {
            InOrder(c, tracks[lastTrack[c]], found);
        } else {
            AnyOrder(c, tracks, found);
        }
    }
    return found;
}

}  // namespace zv
