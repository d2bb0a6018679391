// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "smf.h"

#include <algorithm>
#include <stdexcept>

namespace makesound {
namespace {

// Stores track events as finished MIDI bytes and later joins them into a file. The event methods
// of Track encode their values, with byte and status rejecting what does not fit, and hand them to
// add with an absolute tick, in any order. chunk sorts them, turns the ticks into deltas and
// prefixes the tag and length; smfFile puts the chunks behind a header. end has to be set before
// chunk runs, because it starts at 0 and an event beyond it throws.
std::uint8_t byte(int value) {
    if (value < 0 || value > 127) throw std::invalid_argument("MIDI data byte out of range");
    return static_cast<std::uint8_t>(value);
}

// kind needs a clear low half for the channel to go into: 0x90 with channel 9 gives 0x99.
std::uint8_t status(int kind, int channel) {
    if (channel < 0 || channel > 15) throw std::invalid_argument("MIDI channel out of range");
    return static_cast<std::uint8_t>(kind | channel);
}

// Seven bits to a byte, gathered lowest first and written in reverse, with the top bit set on all
// but the last: 480 becomes 0x83 0x60. Five groups are enough for 32 bits.
void putVarLen(Bytes& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int n = 0;
    // The test comes last so that 0 still yields one byte, as events on the same tick need.
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

void putBig(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void Track::add(std::uint32_t tick, Order order, Bytes data) {
    events_.push_back(Event{tick, order, std::move(data)});
}

void Track::meta(std::uint32_t tick, std::uint8_t type, Bytes body) {
    Bytes data{0xFF, type};
    putVarLen(data, static_cast<std::uint32_t>(body.size()));
    data.insert(data.end(), body.begin(), body.end());
    add(tick, Order::Meta, std::move(data));
}

void Track::name(std::uint32_t tick, const std::string& text) {
    meta(tick, 0x03, Bytes(text.begin(), text.end()));
}

void Track::tempo(std::uint32_t tick, std::uint32_t microsPerQuarter) {
    // The event holds the tempo in three bytes; putBig would silently drop higher bits.
    if (microsPerQuarter == 0 || microsPerQuarter > 0xFFFFFF)
        throw std::invalid_argument("tempo out of range");
    Bytes body;
    putBig(body, microsPerQuarter, 3);
    meta(tick, 0x51, std::move(body));
}

void Track::timeSignature(std::uint32_t tick, int numerator, int denominatorPow2) {
    // 24 MIDI clocks per metronome click, 8 thirty-seconds per quarter.
    meta(tick, 0x58, Bytes{byte(numerator), byte(denominatorPow2), 24, 8});
}

void Track::keySignature(std::uint32_t tick, int sharps, bool minor) {
    // Flats are negative and stored as two's complement, so one flat is 0xFF.
    if (sharps < -7 || sharps > 7) throw std::invalid_argument("key signature out of range");
    meta(tick, 0x59,
         Bytes{static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)),
               static_cast<std::uint8_t>(minor ? 1 : 0)});
}

void Track::program(std::uint32_t tick, int channel, int program) {
    add(tick, Order::Control, Bytes{status(0xC0, channel), byte(program)});
}

void Track::control(std::uint32_t tick, int channel, int controller, int value) {
    add(tick, Order::Control, Bytes{status(0xB0, channel), byte(controller), byte(value)});
}

void Track::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    // At zero length the note-off would sort before its own note-on and the key would keep
    // sounding.
    if (length == 0) throw std::invalid_argument("note without length");
    // MIDI reads a note-on with velocity 0 as a note-off.
    if (velocity < 1) throw std::invalid_argument("note without velocity");
    add(tick, Order::NoteOn, Bytes{status(0x90, channel), byte(key), byte(velocity)});
    add(tick + length, Order::NoteOff, Bytes{status(0x80, channel), byte(key), 64});
}

Bytes Track::chunk() const {
    std::vector<Event> sorted = events_;
    // Stability keeps events of equal tick and order as they were added, such as a program change
    // ahead of the controls after it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        // This also keeps end_ - now below from wrapping round.
        if (e.tick > end_) throw std::logic_error("event after the end of its track");
        putVarLen(body, e.tick - now);
        body.insert(body.end(), e.data.begin(), e.data.end());
        now = e.tick;
    }
    putVarLen(body, end_ - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    Bytes out{'M', 'T', 'r', 'k'};
    putBig(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes smfFile(std::uint16_t division, const std::vector<Track>& tracks) {
    // The top bit of the field would switch it to SMPTE timing, so ticks must fit in 15 bits.
    if (division == 0 || division > 0x7FFF) throw std::invalid_argument("bad division");
    Bytes out{'M', 'T', 'h', 'd'};
    // Six bytes follow: format, track count and division, two each.
    putBig(out, 6, 4);
    putBig(out, 1, 2);
    putBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
    putBig(out, division, 2);
    for (const Track& t : tracks) {
        Bytes c = t.chunk();
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

}  // namespace makesound
