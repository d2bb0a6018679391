// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The runner step: lane changes, jumps, the bob, the animation rows and the road scroll.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "field/chara.h"
#include "man_fixture.h"

namespace zv {
namespace {

class RunnerTest : public testing::ManFixture {
   protected:
    // A fresh game as the first one of the program starts it.
    void FreshGame() {
        man->v = GameRecord{};
        SetUpGame();
        Hold(Key::Left, false);
        Hold(Key::Right, false);
        Hold(Key::Space, false);
    }
    // One runner step with exactly the given keys down.
    void Step(bool left, bool right, bool space) {
        Hold(Key::Left, left);
        Hold(Key::Right, right);
        Hold(Key::Space, space);
        Chara(man->v, man->frame);
    }
};

// Keys held in a frame (frames count from 1).
using Keys = std::function<void(int frame, bool& left, bool& right, bool& space)>;
using Probe = std::function<int(const GameRecord&)>;

struct Sequence {
    std::string name;
    Keys keys;
    std::string member;
    Probe probe;
    int from;                 // first frame the values are for
    std::vector<int> values;  // at the end of frames from, from + 1, ...
};

Keys Nothing() {
    return [](int, bool&, bool&, bool&) {};
}
Keys LeftIn(const std::set<int>& frames) {
    return [frames](int f, bool& l, bool&, bool&) { l = frames.count(f) != 0; };
}
Keys LeftAlways() {
    return [](int, bool& l, bool&, bool&) { l = true; };
}
Keys RightAlways() {
    return [](int, bool&, bool& r, bool&) { r = true; };
}
Keys SpaceIn(const std::set<int>& frames) {
    return [frames](int f, bool&, bool&, bool& s) { s = frames.count(f) != 0; };
}
Keys SpaceAlways() {
    return [](int, bool&, bool&, bool& s) { s = true; };
}

const Probe kCharX = [](const GameRecord& v) { return int{v.CharX}; };
const Probe kCharTX = [](const GameRecord& v) { return int{v.CharTX}; };
const Probe kCharY = [](const GameRecord& v) { return int{v.CharY}; };
const Probe kVelY = [](const GameRecord& v) { return int{v.VelY}; };
const Probe kJumping = [](const GameRecord& v) { return int{v.Jumping}; };
const Probe kRow = [](const GameRecord& v) { return int{v.Anim[kAnimRow]}; };
const Probe kScrollX = [](const GameRecord& v) { return int{v.ScrollX}; };
const Probe kScrollY = [](const GameRecord& v) { return int{v.ScrollY}; };
const Probe kWaveDue = [](const GameRecord& v) { return int{v.WaveDue}; };

std::vector<int> Repeat(std::vector<int> cycle, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), cycle.begin(), cycle.end());
    return out;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Three frames of each value: the animation and the scroll move every third frame.
std::vector<int> Thrice(const std::vector<int>& values) {
    std::vector<int> out;
    for (int v : values) out.insert(out.end(), {v, v, v});
    return out;
}

TEST_F(RunnerTest, FramesOfAGame) {
    const std::vector<Sequence> table = {
        {"one lane left", LeftIn({1}), "CharTX", kCharTX, 1, {130, 130, 130, 130, 130, 130, 130}},
        {"one lane left",
         LeftIn({1}),
         "CharX",
         kCharX,
         1,
         {160, 155, 150, 145, 140, 135, 130, 130, 130}},
        // At the target again in frame 7, so a key in that frame is taken.
        {"left again on arrival", LeftIn({1, 7}), "CharTX", kCharTX, 6, {130, 100, 100}},
        {"Left held", LeftAlways(), "CharTX", kCharTX, 1,
         Join(Join(Repeat({130}, 6), Repeat({100}, 6)), Repeat({75}, 8))},
        {"Left held", LeftAlways(), "CharX", kCharX, 14, {95, 90, 85, 80, 75, 75, 75}},
        {"Right held", RightAlways(), "CharTX", kCharTX, 1,
         Join(Join(Join(Join(Repeat({190}, 6), Repeat({220}, 6)), Repeat({250}, 6)),
                   Repeat({280}, 6)),
              Repeat({285}, 4))},
        {"Right held", RightAlways(), "CharX", kCharX, 23, {270, 275, 280, 285, 285, 285}},
        {"bob from the start", Nothing(), "CharY", kCharY, 1,
         Join({180, 181, 173, 176}, Repeat({173, 171, 170, 170, 171, 173, 176}, 3))},
        {"bob from the start", Nothing(), "VelY", kVelY, 5, Repeat({2, 1, 0, -1, -2, -3, 3}, 3)},
        {"jump in frame 5", SpaceIn({5}), "CharY", kCharY, 4,
         Join(Join({176, 170, 165, 161, 158, 156, 155, 155, 156, 158, 161, 165, 170, 187},
                   {174, 172, 171, 171, 172, 174, 177}),
              {174, 172, 171, 171, 172, 174, 177})},
        {"jump in frame 5", SpaceIn({5}), "Jumping", kJumping, 4,
         Join(Join({0}, Repeat({1}, 12)), Repeat({0}, 8))},
        {"jump in frame 5", SpaceIn({5}), "VelY", kVelY, 16, {-6, 3, 2}},
        // A landing frame with Space still held starts no jump; the next frame does.
        {"Space held", SpaceAlways(), "Jumping", kJumping, 1,
         Repeat(Join(Repeat({1}, 12), {0}), 3)},
        {"Space held",
         SpaceAlways(),
         "CharY",
         kCharY,
         13,
         {187, 171, 166, 162, 159, 157, 156, 156, 157, 159, 162, 166, 171, 187, 171}},
        {"animation", Nothing(), "Anim row", kRow, 1,
         Join({0, 0}, Repeat(Thrice({26, 52, 26, 0}), 3))},
        {"scroll", Nothing(), "ScrollX", kScrollX, 1,
         Join({0, 0}, Repeat(Thrice({3, 6, 9, 12, 0}), 3))},
        {"scroll", Nothing(), "ScrollY", kScrollY, 1,
         Join({0, 0}, Repeat(Thrice({-6, -12, -18, -24, 0}), 3))},
        {"wave request", Nothing(), "WaveDue", kWaveDue, 1, Repeat(Join(Repeat({0}, 14), {1}), 4)},
    };
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.name + ", " + s.member);
        FreshGame();
        const int last = s.from + static_cast<int>(s.values.size()) - 1;
        for (int frame = 1; frame <= last; ++frame) {
            bool left = false, right = false, space = false;
            s.keys(frame, left, right, space);
            // The spawner takes the request at the start of every frame.
            man->v.WaveDue = 0;
            Step(left, right, space);
            if (frame >= s.from) {
                ASSERT_EQ(s.probe(man->v), s.values[static_cast<size_t>(frame - s.from)])
                    << "frame " << frame;
            }
        }
    }
}

TEST_F(RunnerTest, BothLaneKeysAtTheTargetGoLeft) {
    FreshGame();
    Step(true, true, false);
    EXPECT_EQ(man->v.CharTX, 130);
    for (int i = 0; i < 6; ++i) Step(false, false, false);
    EXPECT_EQ(man->v.CharX, 130);
    EXPECT_EQ(man->v.CharTX, 130);
}

TEST_F(RunnerTest, KeysAtTheLimitsMoveNothing) {
    struct Case {
        int x;
        bool left, right;
    } cases[] = {{75, true, false}, {285, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        FreshGame();
        man->v.CharX = man->v.CharTX = static_cast<i16>(c.x);
        for (int i = 0; i < 10; ++i) {
            Step(c.left, c.right, false);
            ASSERT_EQ(man->v.CharTX, c.x);
            ASSERT_EQ(man->v.CharX, c.x);
        }
    }
}

TEST_F(RunnerTest, LimitsFollowTheLaneBase) {
    // After a reset LaneBase is 0, so the limits are 60 and 270.
    struct Case {
        int x, tx;
        bool left, right;
        int expectTX;
    } cases[] = {
        {0, 0, false, false, 60},
        {60, 60, true, false, 60},
        {270, 270, false, true, 270},
        {240, 240, false, true, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " -> " << c.expectTX);
        man->v = GameRecord{};
        man->v.CharX = static_cast<i16>(c.x);
        man->v.CharTX = static_cast<i16>(c.tx);
        Step(c.left, c.right, false);
        EXPECT_EQ(man->v.CharTX, c.expectTX);
    }
}

TEST_F(RunnerTest, ShortLaneKeyStillCompletesTheChange) {
    struct Case {
        std::string name;
        std::set<int> leftIn;
        int frames, expectX, expectTX;
    } cases[] = {
        {"held two frames", {1, 2}, 10, 130, 130},
        // Pressed while easing and released before arriving: ignored.
        {"pressed while easing", {1, 3, 4, 5}, 10, 130, 130},
        // Pressed while easing and still held on arrival: taken in that frame.
        {"held into the arrival", {1, 5, 6, 7}, 7, 130, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        for (int f = 1; f <= c.frames; ++f) Step(c.leftIn.count(f) != 0, false, false);
        EXPECT_EQ(man->v.CharX, c.expectX);
        EXPECT_EQ(man->v.CharTX, c.expectTX);
    }
}

TEST_F(RunnerTest, LandingFrameDropsBelowTheGroundThenPullsUp) {
    FreshGame();
    man->v.Jumping = 1;
    man->v.VelY = -6;  // the arc's last step: CharY 174 + 6 = 180 and VelY -7
    man->v.CharY = 174;
    Step(false, false, true);
    EXPECT_EQ(man->v.Jumping, 0);
    EXPECT_EQ(man->v.CharY, 187);
    EXPECT_EQ(man->v.VelY, 3);
    Step(false, false, false);
    EXPECT_EQ(man->v.CharY, 174);  // pulled up to 177, then the bob's 3
}

// A stick at rest in the middle; its X reading and buttons are set per read.
class StickRunnerTest : public RunnerTest {
   protected:
    void SetUp() override {
        RunnerTest::SetUp();
        be->joyCount = 1;
        be->joySource = [this](int, JoyReading& out, std::uint32_t) {
            const size_t n = reads++;
            out = n < script.size() ? script[n] : rest;
            return true;
        };
        ASSERT_TRUE(man->joy.JoyInit(*be));
        reads = 0;
    }
    // The next three stick reads of a runner step.
    void Script(JoyReading a, JoyReading b, JoyReading c) {
        script = {a, b, c};
        reads = 0;
    }

    const JoyReading rest{32768, 0};
    const JoyReading left{0, 0};
    const JoyReading right{65535, 0};
    std::vector<JoyReading> script;
    size_t reads = 0;
};

TEST_F(StickRunnerTest, StickDirectionsAndButtonChangeLanesAndJump) {
    struct Case {
        std::string name;
        JoyReading r1, r2, r3;
        int expectTX, expectJumping;
    } cases[] = {
        // The first read's code is dropped; the second is the Left test's, the third Right's.
        {"left on the second read", rest, left, rest, 130, 0},
        {"left on the first read only", left, rest, rest, 160, 0},
        {"right on the third read", rest, rest, right, 190, 0},
        {"right on the second read only", rest, right, rest, 160, 0},
        // The jump takes the button as the third read left it.
        {"button on the third read", rest, rest, {32768, 1}, 160, 1},
        {"button on the first two reads only", {32768, 1}, {32768, 1}, rest, 160, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Script(c.r1, c.r2, c.r3);
        Step(false, false, false);
        EXPECT_EQ(man->v.CharTX, c.expectTX);
        EXPECT_EQ(man->v.Jumping, c.expectJumping);
    }
}

TEST_F(StickRunnerTest, EveryStepReadsTheStickThriceAndEachKeyOnce) {
    // Whatever the earlier operands of a test gave, the later ones are still read.
    struct Case {
        std::string name;
        int x, tx;
        bool left, right, space;
        int jumping;
    } cases[] = {
        {"standing, nothing held", 160, 160, false, false, false, 0},
        {"standing, all held", 160, 160, true, true, true, 0},
        {"easing, all held", 150, 130, true, true, true, 0},
        {"in the air, Space held", 160, 160, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        man->v.CharX = static_cast<i16>(c.x);
        man->v.CharTX = static_cast<i16>(c.tx);
        man->v.Jumping = static_cast<i16>(c.jumping);
        man->v.VelY = 3;
        const std::uint64_t keys = be->keyReads;
        Script(left, left, left);
        Step(c.left, c.right, c.space);
        EXPECT_EQ(be->keyReads - keys, 3u);
        EXPECT_EQ(reads, 3u);
    }
}

}  // namespace
}  // namespace zv
