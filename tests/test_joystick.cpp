// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "backends/headless/backend.h"
#include "input/joystk.h"

namespace zv {
namespace {

// A joystick whose reads are given in order; an empty entry is a failed read. Once the
// script runs out, every read gives `now`.
class ScriptedStick : public ::testing::Test {
   protected:
    void SetUp() override {
        be.joyCount = 1;
        be.joySource = [this](int id, JoyReading& out, std::uint32_t) {
            ids.push_back(id);
            std::optional<JoyReading> r = now;
            if (!script.empty()) {
                r = script.front();
                script.pop_front();
            }
            if (r) out = *r;
            return r.has_value();
        };
    }

    static JoyReading At(std::uint32_t x, std::uint32_t buttons = 0) { return {x, buttons}; }

    // Probe succeeds at once, then the rest read gives `restX`.
    void InitAtRest(std::uint32_t restX) {
        script = {At(12345), At(restX)};
        ASSERT_TRUE(joy.JoyInit(be));
    }

    HeadlessBackend be;
    JoyStk joy;
    std::deque<std::optional<JoyReading>> script;
    std::optional<JoyReading> now = At(0);
    std::vector<int> ids;
};

struct ThresholdCase {
    std::uint32_t rest;
    double right;
    std::int32_t left;
    // (dwXpos, expected code) pairs read after the probe
    std::vector<std::pair<std::uint32_t, std::int16_t>> reads;
};

TEST_F(ScriptedStick, ThresholdsAndDirections) {
    const ThresholdCase cases[] = {
        {3, 4.5, 2, {{3, 0}, {4, 0}, {5, 2}, {2, 0}, {1, 3}}},  // 1.5 rounds to even 2
        {5, 7.5, 2, {{7, 0}, {8, 2}, {2, 0}, {1, 3}}},          // 2.5 rounds to even 2
        {7, 10.5, 4, {{10, 0}, {11, 2}, {4, 0}, {3, 3}}},       // 3.5 rounds to even 4
        {0, 0.0, 0, {{0, 0}, {1, 2}, {65535, 2}}},              // 3 can never come
        {32768, 49152.0, 16384, {{49152, 0}, {49153, 2}, {16384, 0}, {16383, 3}, {0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rest X " + std::to_string(c.rest));
        joy = JoyStk{};
        InitAtRest(c.rest);
        EXPECT_EQ(joy.JoyOn, -1);
        EXPECT_EQ(joy.JoyId, 0);
        EXPECT_DOUBLE_EQ(joy.JoyRightX, c.right);
        EXPECT_EQ(joy.JoyLeftX, c.left);
        for (const auto& [x, code] : c.reads) {
            now = At(x);
            EXPECT_EQ(joy.JoyDir(be), code) << "dwXpos " << x;
        }
    }
}

TEST_F(ScriptedStick, ProbeReads) {
    struct Case {
        const char* what;
        std::deque<std::optional<JoyReading>> script;
        bool found;
        std::uint64_t reads;  // probe reads plus the rest read
        double right;
    };
    const Case cases[] = {
        {"first probe answers", {At(1), At(100)}, true, 2, 150.0},
        {"second probe answers", {std::nullopt, At(1), At(100)}, true, 3, 150.0},
        {"both probes fail", {std::nullopt, std::nullopt, At(100)}, false, 2, 0.0},
        // The rest read's status is not looked at: the fresh record's zeros stand.
        {"rest read fails", {At(1), std::nullopt}, true, 2, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        joy = JoyStk{};
        be.joyReads = 0;
        ids.clear();
        script = c.script;
        EXPECT_EQ(joy.JoyInit(be), c.found);
        EXPECT_EQ(be.joyReads, c.reads);
        EXPECT_EQ(ids, std::vector<int>(c.reads, 0));
        EXPECT_EQ(joy.JoyOn, c.found ? -1 : 0);
        EXPECT_DOUBLE_EQ(joy.JoyRightX, c.right);
    }
}

TEST_F(ScriptedStick, WithoutJoystickJoyDirMakesNoPlatformCall) {
    for (bool supported : {false, true}) {
        SCOPED_TRACE(supported ? "both probes fail" : "no joystick support");
        joy = JoyStk{};
        be.joyCount = supported ? 1 : 0;
        now = std::nullopt;
        EXPECT_FALSE(joy.JoyInit(be));
        const std::uint64_t reads = be.joyReads;
        EXPECT_EQ(reads, supported ? 2u : 0u);
        now = At(65535, 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(joy.JoyDir(be), kJoyNone);
        EXPECT_EQ(be.joyReads, reads);
        EXPECT_EQ(joy.JoyBtn, 0);
    }
}

TEST_F(ScriptedStick, ButtonFieldFollowsEveryRead) {
    InitAtRest(32768);
    now = At(32768, 2);
    EXPECT_EQ(joy.JoyDir(be), kJoyNone);
    EXPECT_EQ(joy.JoyBtn, 2);
    now = At(65535, 0);
    EXPECT_EQ(joy.JoyDir(be), kJoyRight);
    EXPECT_EQ(joy.JoyBtn, 0);
}

// A failed read (the stick unplugged) steers nowhere and holds no button, whatever the
// stick did before; once reads succeed again they count as before.
TEST_F(ScriptedStick, FailedReadIsTheRestPositionWithoutButtons) {
    for (std::uint32_t rest : {32768u, 3u, 0u}) {
        SCOPED_TRACE("rest X " + std::to_string(rest));
        joy = JoyStk{};
        InitAtRest(rest);
        for (const JoyReading before : {At(0, 1), At(65535, 2)}) {
            now = before;
            joy.JoyDir(be);
            ASSERT_NE(joy.JoyBtn, 0);
            now = std::nullopt;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(joy.JoyDir(be), kJoyNone);
                EXPECT_EQ(joy.JoyBtn, 0);
            }
        }
        now = At(65535, 1);
        EXPECT_EQ(joy.JoyDir(be), kJoyRight);
        EXPECT_EQ(joy.JoyBtn, 1);
    }
}

// The key state as the platform gives it: top bit while down, low bit for a press since the
// last call.
class KeyStates : public HeadlessBackend {
   public:
    std::int16_t AsyncKeyState(Key key) override {
        asked.push_back(key);
        return state;
    }
    std::int16_t state = 0;
    std::vector<Key> asked;
};

TEST(KeyHeld, OnlyTheDownBitCounts) {
    const struct {
        std::int16_t state;
        bool held;
    } cases[] = {
        {static_cast<std::int16_t>(0x8000), true},
        {static_cast<std::int16_t>(0x8001), true},
        {0x0001, false},  // pressed and released between two polls
        {0x0000, false},
    };
    for (const auto& c : cases) {
        KeyStates be;
        be.state = c.state;
        for (Key k : {Key::Left, Key::Right, Key::Space}) {
            EXPECT_EQ(KeyHeld(be, k), c.held) << "state " << c.state;
        }
        EXPECT_EQ(be.asked, (std::vector<Key>{Key::Left, Key::Right, Key::Space}));
    }
}

}  // namespace
}  // namespace zv
