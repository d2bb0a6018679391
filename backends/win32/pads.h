// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Joysticks on Windows: XInput pads read as a mapped pad, then the joysticks of the
// multimedia API read raw (the X axis and the count of buttons held).
#pragma once
#include <string>
#include <vector>

#include "platform/backend.h"

namespace zv {

class Pads {
   public:
    Pads();
    int Count();
    // Reads joystick `id`; false when there is none such. An XInput pad unplugged reads as
    // a pad at rest until its number is gone from the count.
    bool Read(int id, JoyReading& out);
    std::vector<std::string> Describe();

   private:
    using GetState = unsigned long(__stdcall*)(unsigned long, void*);
    GetState getState_ = nullptr;
    std::vector<unsigned> xinput_;  // the slots of the pads found at the last count
    std::vector<unsigned> raw_;     // the multimedia API's joysticks that answered
};

}  // namespace zv
