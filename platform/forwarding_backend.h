// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A backend that passes every call to another one; wrappers override only what they change.
#pragma once
#include "platform/backend.h"

namespace zv {

class ForwardingBackend : public Backend {
   public:
    explicit ForwardingBackend(Backend& below) : below_(below) {}

    std::uint32_t Ticks() override { return below_.Ticks(); }
    std::uint64_t ClockSeed() override { return below_.ClockSeed(); }
    std::int16_t AsyncKeyState(Key key) override { return below_.AsyncKeyState(key); }
    int JoyCount() override { return below_.JoyCount(); }
    bool JoyRead(int id, JoyReading& out) override { return below_.JoyRead(id, out); }
    bool PollClose() override { return below_.PollClose(); }
    bool VirtualClock() override { return below_.VirtualClock(); }
    bool NeedsFrames() override { return below_.NeedsFrames(); }
    void Present(Picture& frame) override { below_.Present(frame); }
    void SetCaption(const std::string& utf8) override { below_.SetCaption(utf8); }
    void SetIcon(const Picture& icon) override { below_.SetIcon(icon); }
    void ShowWindow() override { below_.ShowWindow(); }
    // A pause is the window's own: nothing of it passes through a wrapper's answers.
    void SetPlaying(bool on) override { below_.SetPlaying(on); }
    void HoldIfPaused() override { below_.HoldIfPaused(); }
    void OnPause(std::function<void(bool paused)> listener) override {
        below_.OnPause(std::move(listener));
    }
    void SetPauseSign(const Picture& sign) override { below_.SetPauseSign(sign); }

   protected:
    // A wrapper may answer the input itself (a replay does), so it looks again when the
    // caller says it would, as if its input were a function of the clock.
    void SleepFor(const WakeUp& wake) override {
        WakeUp folded = wake;
        folded.at = Earliest(wake.at, wake.look);
        below_.Sleep(folded);
    }

    Backend& below_;
};

}  // namespace zv
