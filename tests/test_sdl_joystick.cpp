// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The real backend's joystick reading, on a virtual joystick (works without hardware) that
// no gamepad mapping knows: it is read raw, its axis 0 and its count of held buttons.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "backends/sdl/backend.h"
#include "input/joystk.h"
#include "platform/backend.h"

namespace zv {
namespace {

// Reads a made-up joystick through the real backend and checks what JoyStk makes of it. The
// fixture makes the backend, checks that SDL's joystick subsystem is then running, and plugs in a
// virtual stick with two axes and four buttons. A test sets the stick's state with Set, then reads
// it back through JoyRead or JoyDir. The fixture holds its own handle to the stick beside the
// backend's, and both that handle and the device go before the backend does.
class ControllerWithoutMapping : public ::testing::Test {
   protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        be = MakeSdlBackend(SdlOptions{});
        ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << SDL_GetError();
        Plug();
    }
    // The unplug test calls this a second time. A failed assert here ends only this helper, not
    // the test that called it.
    void Plug() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_FALSE(SDL_IsGameController(index));
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // Both guards matter: the unplug test has by then let go of the stick itself, and a failed
        // SetUp may leave one or neither to release.
        if (stick != nullptr) SDL_JoystickClose(stick);
        if (index >= 0 && SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
        be.reset();
    }

    // Writes the whole state, not a change to it: a button missing from held is released, so
    // nothing carries over from the case before.
    void Set(Sint16 x, std::initializer_list<int> held) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, x), 0) << SDL_GetError();
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 1, 0), 0);
        for (int b = 0; b < 4; ++b) {
            const bool down = std::find(held.begin(), held.end(), b) != held.end();
            ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? SDL_PRESSED : SDL_RELEASED), 0);
        }
    }

    std::unique_ptr<Backend> be;
    int index = -1;
    SDL_Joystick* stick = nullptr;
    JoyStk joy;
};

TEST_F(ControllerWithoutMapping, StickAndButtonsThroughJoyDir) {
    Set(0, {});
    ASSERT_EQ(be->JoyCount(), 1);
    ASSERT_TRUE(joy.JoyInit(*be));
    // The centre maps to the middle of 0..65535, so the thresholds sit on either side.
    EXPECT_NEAR(joy.JoyRightX, 1.5 * 32768, 1.5);
    // The limits lie halfway out on each side. A raw 8000 lands near 40768, short of 49152, and so
    // still counts as centre.
    EXPECT_NEAR(joy.JoyLeftX, 16384, 1);

    const struct {
        const char* what;
        Sint16 x;
        std::initializer_list<int> held;
        std::int16_t code;
        std::int16_t buttons;
    } cases[] = {
        {"centre", 0, {}, kJoyNone, 0},      {"right", 32767, {}, kJoyRight, 0},
        {"left", -32768, {}, kJoyLeft, 0},   {"a little right", 8000, {}, kJoyNone, 0},
        {"one button", 0, {0}, kJoyNone, 1}, {"two buttons, right", 32767, {1, 3}, kJoyRight, 2},
        {"released", 0, {}, kJoyNone, 0},
    };
    // The cases share one joy and run in order, so "released" shows the button count falling from
    // 2 to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set(c.x, c.held);
        EXPECT_EQ(joy.JoyDir(*be), c.code);
        EXPECT_EQ(joy.JoyBtn, c.buttons);
    }
}

TEST_F(ControllerWithoutMapping, UnpluggedItRestsAndPluggedBackInItReadsAgain) {
    Set(0, {0});
    // The only JoyInit of this test: the reading after plugging in again relies on what it set up
    // here.
    ASSERT_TRUE(joy.JoyInit(*be));
    Set(-32768, {0});
    ASSERT_EQ(joy.JoyDir(*be), kJoyLeft);
    ASSERT_EQ(joy.JoyBtn, 1);
    SDL_JoystickClose(stick);
    // Cleared along with index, so that TearDown does not release the same stick twice.
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    index = -1;
    JoyReading r;
    EXPECT_FALSE(be->JoyRead(0, r));
    // Neither the last direction, left, nor the count of 1 may linger.
    EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
    EXPECT_EQ(joy.JoyBtn, 0);

    Plug();
    // The other direction and another count, so a stale reading from before the unplugging cannot
    // pass.
    Set(32767, {1, 2});
    EXPECT_TRUE(be->JoyRead(0, r));
    EXPECT_EQ(joy.JoyDir(*be), kJoyRight);
    EXPECT_EQ(joy.JoyBtn, 2);
}

TEST(SdlJoystick, NoJoystickCountsZero) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto be = MakeSdlBackend(SdlOptions{});
    EXPECT_EQ(be->JoyCount(), 0);
    JoyStk joy;
    EXPECT_FALSE(joy.JoyInit(*be));
    EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
}

}  // namespace
}  // namespace zv
