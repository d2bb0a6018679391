// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/pad_slots.h"

namespace zv {

void PadSlots::Resize(std::size_t slots) {
    plugged_.assign(slots, false);
    emptySince_.assign(slots, std::nullopt);
}

bool PadSlots::Ask(std::size_t slot, std::uint32_t now) const {
    if (slot >= Size()) return false;
    if (plugged_[slot] || !emptySince_[slot]) return true;
    return now - *emptySince_[slot] >= kEmptyRecheckMs;
}

void PadSlots::Found(std::size_t slot, bool plugged, std::uint32_t now) {
    if (slot >= Size()) return;
    plugged_[slot] = plugged;
    emptySince_[slot] = plugged ? std::nullopt : std::optional<std::uint32_t>(now);
}

void PadSlots::DevicesChanged() {
    for (auto& since : emptySince_) since.reset();
}

}  // namespace zv
