// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
// Writer of Standard MIDI Files (format 1): tracks are filled with events at absolute tick
// times and serialised with delta times when the file is made.

#include <cstdint>
#include <string>
#include <vector>

namespace makesound {

using Bytes = std::vector<std::uint8_t>;

class Track {
   public:
    void name(std::uint32_t tick, const std::string& text);
    void tempo(std::uint32_t tick, std::uint32_t microsPerQuarter);
    void timeSignature(std::uint32_t tick, int numerator, int denominatorPow2);
    void keySignature(std::uint32_t tick, int sharps, bool minor);
    void program(std::uint32_t tick, int channel, int program);
    void control(std::uint32_t tick, int channel, int controller, int value);
    // Note-on at tick and its note-off length ticks later; length must be positive.
    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    // The end-of-track event; every other event must come at or before it.
    void end(std::uint32_t tick) { end_ = tick; }

    // The MTrk chunk. Throws if an event lies past the end of the track.
    Bytes chunk() const;

   private:
    // At one tick: meta events first, then controls, note-offs before note-ons so that a
    // repeated key is released before it is struck again.
    enum class Order { Meta, Control, NoteOff, NoteOn };
    struct Event {
        std::uint32_t tick;
        Order order;
        Bytes data;
    };
    void add(std::uint32_t tick, Order order, Bytes data);
    void meta(std::uint32_t tick, std::uint8_t type, Bytes body);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// A whole format 1 file; division is in ticks per quarter note.
Bytes smfFile(std::uint16_t division, const std::vector<Track>& tracks);

}  // namespace makesound
