// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Joysticks on Windows: XInput pads read as a mapped pad, then the joysticks of the
// multimedia API read raw (the X axis and the count of buttons held).
#pragma once
#include <string>
#include <vector>

#include "backends/win32/pad_slots.h"
#include "platform/backend.h"

namespace zv {

class Pads {
   public:
    Pads();
    // The joysticks plugged in, as found now; an empty slot is asked about only now and
    // then (PadSlots), a pad at every count.
    int Count();
    // Reads joystick `id`; false when there is none such. An XInput pad unplugged reads as
    // a pad at rest, its slot asked about again only now and then (PadSlots).
    bool Read(int id, JoyReading& out);
    std::vector<std::string> Describe();
    // The system says a device came or went: the next count asks about every slot.
    void DevicesChanged();

   private:
    using GetState = unsigned long(__stdcall*)(unsigned long, void*);
    GetState getState_ = nullptr;
    PadSlots xinputSlots_;
    PadSlots rawSlots_;
    std::vector<unsigned> xinput_;  // the slots of the pads found at the last count
    std::vector<unsigned> raw_;     // the multimedia API's joysticks that answered
};

}  // namespace zv
