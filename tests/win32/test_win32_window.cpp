// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows window keeps the game going while the system runs a loop of its own (a drag
// or a resize of the frame, the window menu), its sleeps waiting rather than spinning; run
// under Wine by scripts/windows-test.sh.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "backends/win32/backend.h"

namespace zv {
namespace {

constexpr std::uint32_t kFrameMs = 41;  // the first level's frames come this far apart
constexpr int kFrames = 8;

bool InSystemLoop() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) != 0 &&
           (info.flags & (GUI_INMOVESIZE | GUI_INMENUMODE)) != 0;
}

// A window that never gives the game its turn back would hang the test; this ends it with
// a line saying so instead.
class HangGuard {
   public:
    explicit HangGuard(const char* what)
        : thread_([this, what] {
              for (int i = 0; i < 600 && !done_; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              if (!done_) {
                  std::fprintf(stderr, "test_win32_window: the game stood still in %s\n", what);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~HangGuard() {
        done_ = true;
        thread_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

   private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The game's own frame loop: sleeps until a frame is due, then counts it.
struct Frames {
    int inLoop = 0;      // frames run inside the system's loop
    int mostSleeps = 0;  // the most sleeps a frame took to come due
};

void RunFrames(Backend& be, int n, Frames& f) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t due = be.Ticks() + kFrameMs;
        Backend::WakeUp wake;
        wake.at = due;
        int sleeps = 0;
        while (static_cast<std::int32_t>(due - be.Ticks()) > 0) {
            be.Sleep(wake);
            be.PollClose();
            ++sleeps;
        }
        f.inLoop += InSystemLoop();
        f.mostSleeps = std::max(f.mostSleeps, sleeps);
    }
}

class Win32WindowTest : public ::testing::Test {
   protected:
    void SetUp() override {
        DesktopOptions o;
        o.scale = 1;
        o.pauseOnFocusLoss = false;
        be = MakeWin32Backend(o);
        be->ShowWindow();
        window = FindWindowW(L"Zorvath", nullptr);
        ASSERT_NE(window, nullptr);
    }

    std::unique_ptr<Backend> be;
    HWND window = nullptr;
};

// Each of the system's loops, how it is started and how the player ends it.
TEST_F(Win32WindowTest, FramesGoOnInsideTheSystemsLoops) {
    const struct {
        const char* loop;
        WPARAM command;
        bool menu;  // ended by closing the menu, else by Enter
    } cases[] = {
        {"the move loop", SC_MOVE, false},
        {"the resize loop", SC_SIZE | WMSZ_BOTTOMRIGHT, false},
        {"the window menu", SC_MOUSEMENU | HTSYSMENU, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop);
        const HangGuard guard(c.loop);
        PostMessageW(window, WM_SYSCOMMAND, c.command, 0);
        // The pump starts the loop; its first tick hands the game its turn back.
        be->PollClose();
        ASSERT_TRUE(InSystemLoop()) << "the command started no loop";
        Frames inside;
        RunFrames(*be, kFrames, inside);
        EXPECT_EQ(inside.inLoop, kFrames) << "frames outside the loop";
        // A sleep waits for the loop's tick or the frame, never spins: far fewer than one a
        // millisecond.
        EXPECT_LE(inside.mostSleeps, static_cast<int>(kFrameMs) / 2);

        if (c.menu) {
            EndMenu();
        } else {
            PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        }
        Frames after;
        RunFrames(*be, 2, after);
        EXPECT_FALSE(InSystemLoop()) << "the loop did not end";
        EXPECT_FALSE(be->PollClose()) << "ending the loop asked to close the window";
    }
}

}  // namespace
}  // namespace zv
