// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/headless/backend.h"

#include <utility>

#include "platform/signals.h"

namespace zv {

void HeadlessBackend::Wait(std::uint32_t ms) {
    if (onWait) onWait(now_, ms);
    waitedMs += ms;
    if (real_) {
        real_->SleepUntil(real_->Ticks() + ms);
    } else {
        now_ += ms;
    }
}

void HeadlessBackend::SleepFor(const WakeUp& wake) {
    // With nothing else to wake for, an event could come at the next millisecond.
    const std::uint32_t now = real_ ? real_->Ticks() : now_;
    const std::uint32_t due = Earliest(wake.at, wake.look).value_or(now + 1);
    const std::int32_t ahead = static_cast<std::int32_t>(due - now);
    if (ahead > 0) Wait(static_cast<std::uint32_t>(ahead));
}

std::int16_t HeadlessBackend::AsyncKeyState(Key key) {
    ++keyReads;
    const bool down = keySource ? keySource(key, ScriptNow()) : held[static_cast<int>(key)];
    return down ? static_cast<std::int16_t>(-32768) : static_cast<std::int16_t>(0);
}

bool HeadlessBackend::JoyRead(int id, JoyReading& out) {
    ++joyReads;
    if (!joySource) return false;
    return joySource(id, out, ScriptNow());
}

bool HeadlessBackend::PollClose() {
    if (CloseSignalled()) closeRequested = true;
    if (closeSource && closeSource(ScriptNow())) closeRequested = true;
    return closeRequested;
}

void HeadlessBackend::SetPlaying(bool on) {
    Backend::SetPlaying(on);
    playSince_ = ScriptNow();
}

void HeadlessBackend::HoldIfPaused() {
    if (!Playing() || !pauseSource) return;
    const std::optional<std::uint32_t> length = pauseSource(playSince_, ScriptNow());
    playSince_ = ScriptNow();
    if (!length) return;
    TellPause(true);
    pausedMs += *length;
    ++pauses;
    // What the script asked for during the pause is part of it.
    playSince_ = ScriptNow();
    TellPause(false);
}

void HeadlessBackend::Present(Picture& frame) {
    if (keepFrames) {
        std::swap(lastFrame, frame);
        if (onPresent) onPresent(lastFrame);
        return;
    }
    if (onPresent) onPresent(frame);
}

}  // namespace zv
