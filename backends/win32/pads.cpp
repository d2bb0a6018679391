// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/pads.h"

#include <windows.h>
// After windows.h, which they need.
#include <mmsystem.h>
#include <xinput.h>

#include <bit>
#include <cstdio>

#include "platform/gamepad.h"

namespace zv {
namespace {

constexpr unsigned kXInputSlots = 4;

PadState FromXInput(const XINPUT_GAMEPAD& g) {
    static constexpr std::pair<WORD, PadButton> kButtons[] = {
        {XINPUT_GAMEPAD_A, PadButton::A},
        {XINPUT_GAMEPAD_B, PadButton::B},
        {XINPUT_GAMEPAD_X, PadButton::X},
        {XINPUT_GAMEPAD_Y, PadButton::Y},
        {XINPUT_GAMEPAD_BACK, PadButton::Back},
        {XINPUT_GAMEPAD_START, PadButton::Start},
        {XINPUT_GAMEPAD_LEFT_THUMB, PadButton::LeftStick},
        {XINPUT_GAMEPAD_RIGHT_THUMB, PadButton::RightStick},
        {XINPUT_GAMEPAD_LEFT_SHOULDER, PadButton::LeftShoulder},
        {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadButton::RightShoulder},
        {XINPUT_GAMEPAD_DPAD_UP, PadButton::DpadUp},
        {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::DpadDown},
        {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::DpadLeft},
        {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::DpadRight},
    };
    PadState s;
    for (const auto& [bit, ours] : kButtons) s.Set(ours, (g.wButtons & bit) != 0);
    s.leftX = g.sThumbLX;
    return s;
}

}  // namespace

// XInput is loaded, not linked: the program then starts on a system without it, keyboard
// only. 1.4 comes with Windows 10; 9.1.0 with every Windows since Vista.
Pads::Pads() : xinputSlots_(kXInputSlots) {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE lib = LoadLibraryW(name)) {
            getState_ = reinterpret_cast<GetState>(
                reinterpret_cast<void*>(GetProcAddress(lib, "XInputGetState")));
            if (getState_ != nullptr) break;
        }
    }
}

int Pads::Count() {
    const std::uint32_t now = timeGetTime();
    xinput_.clear();
    raw_.clear();
    XINPUT_STATE state;
    for (unsigned slot = 0; getState_ != nullptr && slot < kXInputSlots; ++slot) {
        if (xinputSlots_.Ask(slot, now)) {
            xinputSlots_.Found(slot, getState_(slot, &state) == ERROR_SUCCESS, now);
        }
        if (xinputSlots_.Plugged(slot)) xinput_.push_back(slot);
    }
    // A pad XInput reads is also a joystick of the multimedia API; it is counted once.
    if (xinput_.empty()) {
        const UINT devices = joyGetNumDevs();
        if (rawSlots_.Size() != devices) rawSlots_.Resize(devices);
        for (UINT id = 0; id < devices; ++id) {
            if (rawSlots_.Ask(id, now)) {
                JOYINFOEX info{};
                info.dwSize = sizeof info;
                info.dwFlags = JOY_RETURNX | JOY_RETURNBUTTONS;
                rawSlots_.Found(id, joyGetPosEx(id, &info) == JOYERR_NOERROR, now);
            }
            if (rawSlots_.Plugged(id)) raw_.push_back(id);
        }
    }
    return static_cast<int>(xinput_.size() + raw_.size());
}

void Pads::DevicesChanged() {
    xinputSlots_.DevicesChanged();
    rawSlots_.DevicesChanged();
}

bool Pads::Read(int id, JoyReading& out) {
    if (id < 0) return false;
    const auto k = static_cast<std::size_t>(id);
    const std::uint32_t now = timeGetTime();
    if (k < xinput_.size()) {
        const unsigned slot = xinput_[k];
        // Unplugged, it reads at rest at once, and its empty slot is asked about only now
        // and then, until the pad is back.
        XINPUT_STATE state{};
        bool plugged = false;
        if (xinputSlots_.Ask(slot, now)) {
            plugged = getState_(slot, &state) == ERROR_SUCCESS;
            xinputSlots_.Found(slot, plugged, now);
        }
        out = plugged ? PadReading(FromXInput(state.Gamepad)) : PadReading(PadState{});
        return true;
    }
    if (k - xinput_.size() >= raw_.size()) return false;
    const UINT joy = raw_[k - xinput_.size()];
    if (!rawSlots_.Ask(joy, now)) return false;
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNX | JOY_RETURNBUTTONS;
    const bool plugged = joyGetPosEx(joy, &info) == JOYERR_NOERROR;
    rawSlots_.Found(joy, plugged, now);
    if (!plugged) return false;
    JOYCAPSW caps{};
    std::uint32_t x = info.dwXpos;
    // The axis on 0..65535, whatever range the driver gives.
    if (joyGetDevCapsW(joy, &caps, sizeof caps) == JOYERR_NOERROR && caps.wXmax > caps.wXmin) {
        const std::uint64_t span = caps.wXmax - caps.wXmin;
        const std::uint64_t at = info.dwXpos < caps.wXmin ? 0 : info.dwXpos - caps.wXmin;
        x = static_cast<std::uint32_t>(std::min<std::uint64_t>(at, span) * 65535 / span);
    }
    out.x = x;
    out.buttons = static_cast<std::uint32_t>(std::popcount(info.dwButtons));
    return true;
}

std::vector<std::string> Pads::Describe() {
    std::vector<std::string> lines;
    DevicesChanged();
    const int n = Count();
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        char line[96];
        if (i < xinput_.size()) {
            std::snprintf(line, sizeof line, "%d: XInput pad %u, read as a mapped pad", k,
                          xinput_[i]);
        } else {
            std::snprintf(line, sizeof line, "%d: joystick %u, read raw", k,
                          raw_[i - xinput_.size()]);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace zv
