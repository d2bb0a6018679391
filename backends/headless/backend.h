// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A backend without a window: a virtual clock that moves only when the program waits, and
// key and joystick states supplied by the test or the run.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/real_clock.h"

namespace zv {

class HeadlessBackend : public Backend {
   public:
    explicit HeadlessBackend(std::uint32_t clockStart = 0) : now_(clockStart) {}

    std::uint32_t Ticks() override {
        ++clockReads;
        return real_ ? real_->Ticks() : now_;
    }
    // Runs on the machine's clock instead of the virtual one (for measurements).
    void UseRealClock() { real_.emplace(now_); }
    // Lets `ms` pass: the virtual clock moves by exactly that much.
    void Wait(std::uint32_t ms);
    std::uint64_t ClockSeed() override { return now_; }
    std::int16_t AsyncKeyState(Key key) override;
    int JoyCount() override { return joyCount; }
    bool JoyRead(int id, JoyReading& out) override;
    bool PollClose() override;
    bool VirtualClock() override { return !real_; }
    bool NeedsFrames() override { return keepFrames || static_cast<bool>(onPresent); }
    void Present(Picture& frame) override;
    void SetCaption(const std::string& utf8) override { caption = utf8; }
    void SetIcon(const Picture&) override {}
    void ShowWindow() override { shown = true; }
    void SetPlaying(bool on) override;
    // Takes a pause the script asks for: the clock the script reads runs on by its length
    // while the game's clock stands still.
    void HoldIfPaused() override;

    // Moves the virtual clock without a wait (for tests).
    void Advance(std::uint32_t ms) { now_ += ms; }
    void SetClock(std::uint32_t ms) { now_ = ms; }

    // Held keys, either fixed here or given by a function of the clock.
    bool held[3] = {false, false, false};
    std::function<bool(Key, std::uint32_t now)> keySource;

    // The joystick: count, and a reading (or a failure) as a function of the clock.
    int joyCount = 0;
    std::function<bool(int id, JoyReading& out, std::uint32_t now)> joySource;

    // Close request: set, or asked of a function at every pump.
    bool closeRequested = false;
    std::function<bool(std::uint32_t now)> closeSource;

    // Pauses the script asks for: the length of one asked after `since` and by `now`, both
    // on the script's clock, which is the game's clock plus every pause taken so far.
    std::function<std::optional<std::uint32_t>(std::uint32_t since, std::uint32_t now)> pauseSource;

    // Called at every wait, before the clock moves (tests use it to act "during" a wait).
    std::function<void(std::uint32_t now, std::uint32_t ms)> onWait;
    // Keep the last picture shown in lastFrame.
    bool keepFrames = false;
    // Called with every picture shown.
    std::function<void(const Picture&)> onPresent;

    std::string caption;
    bool shown = false;
    Picture lastFrame;
    std::uint64_t clockReads = 0;
    std::uint64_t keyReads = 0;
    std::uint64_t joyReads = 0;
    std::uint64_t waitedMs = 0;
    std::uint64_t pausedMs = 0;  // the length of every pause taken
    int pauses = 0;

   protected:
    // Keys, joystick and close requests are functions of the clock here, so a sleep moves
    // the clock to the earliest reading at which the caller must look, and no further.
    void SleepFor(const WakeUp& wake) override;

   private:
    // What the scripted input reads: the game's clock with the pauses put back in.
    std::uint32_t ScriptNow() const { return now_ + static_cast<std::uint32_t>(pausedMs); }

    std::uint32_t now_;
    std::uint32_t playSince_ = 0;  // on the script's clock
    std::optional<RealClock> real_;
};

}  // namespace zv
