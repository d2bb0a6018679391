// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Which joystick slots a count asks the system about: a slot with a pad at every count, an
// empty one only now and then, since asking about an empty slot costs the system about a
// millisecond (XInput's and the multimedia API's alike). Plain code, without the system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zv {

class PadSlots {
   public:
    // An empty slot is asked again after this long, so a pad plugged in shows within it.
    static constexpr std::uint32_t kEmptyRecheckMs = 1000;

    explicit PadSlots(std::size_t slots = 0) { Resize(slots); }
    // A new number of slots; each is asked at the next count.
    void Resize(std::size_t slots);
    std::size_t Size() const { return plugged_.size(); }

    // Whether a count at `now` (the millisecond clock, modulo 2^32) asks about `slot`.
    bool Ask(std::size_t slot, std::uint32_t now) const;
    // What asking about `slot` at `now` found: a failed read of a pad counts as unplugged.
    void Found(std::size_t slot, bool plugged, std::uint32_t now);
    bool Plugged(std::size_t slot) const { return slot < Size() && plugged_[slot]; }
    // A device came or went: every slot is asked at the next count.
    void DevicesChanged();

   private:
    std::vector<bool> plugged_;
    std::vector<std::optional<std::uint32_t>> emptySince_;  // when an empty slot was asked
};

}  // namespace zv
