// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's clock on Windows, timeGetTime (whose 32-bit wrap is the game's own), and a wait
// that ends inside the millisecond it is due, answering the window's messages meanwhile.
#pragma once
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>
#include <functional>

namespace zv {

class WinClock {
   public:
    explicit WinClock(std::uint32_t start);
    ~WinClock();
    WinClock(const WinClock&) = delete;
    WinClock& operator=(const WinClock&) = delete;

    std::uint32_t Ticks() const { return timeGetTime() - base_; }
    // Lets the clock stand still for `ms` that have just passed (a pause).
    void Skip(std::uint32_t ms) { base_ += ms; }

    // Sleeps until the clock reads `due` (modulo 2^32). A message for the window wakes the
    // wait; `onMessage` handles the queue and says whether the wait ends there (true).
    // Returns true when a message ended it.
    bool SleepUntil(std::uint32_t due, const std::function<bool()>& onMessage);
    // Sleeps until the clock reads `due`, deaf to the window's messages.
    void SleepQuietly(std::uint32_t due);
    // Waits for a message at most `ms`; true when one came.
    static bool WaitMessage(std::uint32_t ms);

   private:
    std::uint32_t base_;
    HANDLE timer_ = nullptr;
    bool highResolution_ = false;
};

}  // namespace zv
