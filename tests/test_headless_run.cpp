// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Headless runs of the program: the same options give the same trace byte for byte, input
// from a timeline or the random player reaches the game, screenshots are written, and bad
// input files or option mixes are refused with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "harness/timeline.h"
#include "man_fixture.h"
#include "platform/picture_file.h"
#include "raster/picture.h"
#include "trace_lines.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

class HeadlessRunTest : public ::testing::Test {
   protected:
    void SetUp() override { dir = FreshTempDir("run"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string P(const char* name) const { return (dir / name).string(); }
    // A run on a fresh best-distance file, so runs can be compared.
    Outcome Zorvath(const std::string& args) {
        std::filesystem::remove_all(dir / "data");
        return RunZorvath(dir / "data", args);
    }
    std::string Trace(const std::string& args) {
        const Outcome o = Zorvath(args + " --trace " + P("t.jsonl"));
        EXPECT_EQ(o.code, 0) << o.err;
        return ReadAll(P("t.jsonl"));
    }

    std::filesystem::path dir;
};

TEST_F(HeadlessRunTest, SameOptionsGiveTheSameTraceAndOtherSeedsAnother) {
    const std::string base = "--headless --games 4 ";
    const std::string a = Trace(base + "--seed 11 --input random:1");
    EXPECT_GT(Lines(a).size(), 100u);
    EXPECT_TRUE(a == Trace(base + "--seed 11 --input random:1"));
    EXPECT_FALSE(a == Trace(base + "--seed 12 --input random:1"));
    EXPECT_FALSE(a == Trace(base + "--seed 11 --input random:2"));
    // Reseeds from the virtual clock are just as repeatable.
    EXPECT_TRUE(Trace(base + "--input random:1") == Trace(base + "--input random:1"));
}

TEST_F(HeadlessRunTest, TimelineKeysJoystickAndGamepadReachTheGameAtTheirTimes) {
    const std::string keys =
        "# start, then a tap of Left and the stick pushed left\n"
        "0 space down\n"
        "700 space up\n"
        "1000 left down   # held a little over two frames\n"
        "1090 left up\n";
    const struct {
        const char* what;
        std::string stick;
    } cases[] = {
        {"joystick", "1500 joy 0 0\n1700 joy 32767 1\n1800 joy 32767 0\n"},
        {"gamepad",
         "1500 pad leftx -32768   # the stick, then the d-pad\n"
         "1600 pad leftx 0\n1600 pad dpleft down\n"
         "1700 pad dpleft up\n1700 pad a down\n1800 pad a up\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(P("in.txt")) << keys << c.stick << "5000 space down\n";
        const auto lines = Lines(Trace("--headless --games 1 --seed 1 --input " + P("in.txt")));
        int leftFrames = 0, joyLeftFrames = 0, buttonFrames = 0;
        for (const auto& l : lines) {
            if (Ev(l) != "frame" || Int(l, "GameState") != kRunning) continue;
            const std::int64_t t = Int(l, "t");
            SCOPED_TRACE("t " + std::to_string(t));
            const bool left = t >= 1000 && t < 1090;
            EXPECT_EQ(Int(l, "left"), left);
            leftFrames += left;
            const auto joy = Numbers(l, "joy");
            const bool stickLeft = t >= 1500 && t < 1700;
            EXPECT_EQ(joy, std::vector<double>(3, stickLeft ? 3 : 0));
            joyLeftFrames += stickLeft;
            EXPECT_EQ(Int(l, "btn"), t >= 1700 && t < 1800);
            buttonFrames += t >= 1700 && t < 1800;
        }
        EXPECT_GE(leftFrames, 2);
        EXPECT_GE(joyLeftFrames, 4);
        EXPECT_GE(buttonFrames, 2);
    }
}

// The stick or pad unplugged in the middle of a game: the runner stays in its lane and does
// not jump, where a failed read used to count as the stick pushed hard left.
TEST_F(HeadlessRunTest, UnpluggedStickOrGamepadLeavesTheRunnerWhereItIs) {
    const struct {
        const char* what;
        std::string lines;
    } cases[] = {
        {"joystick", "1000 joy 32767 1\n1200 joy unplug\n"},
        {"gamepad", "1000 pad x down\n1000 pad dpright down\n1200 pad unplug\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(P("in.txt")) << "0 space down\n700 space up\n"
                                   << c.lines << "5000 space down\n";
        const auto lines = Lines(Trace("--headless --games 1 --seed 1 --input " + P("in.txt")));
        int unplugged = 0;
        for (const auto& l : lines) {
            if (Ev(l) != "frame" || Int(l, "GameState") != kRunning || Int(l, "t") < 1200) {
                continue;
            }
            SCOPED_TRACE("t " + std::to_string(Int(l, "t")));
            EXPECT_EQ(Numbers(l, "joy"), std::vector<double>(3, 0));
            EXPECT_EQ(Int(l, "btn"), 0);
            EXPECT_EQ(Int(l, "CharTX"), c.lines.find("dpright") == std::string::npos ? 160 : 190);
            ++unplugged;
        }
        EXPECT_GE(unplugged, 10);
    }
}

TEST_F(HeadlessRunTest, RandomPlayerPlaysEveryKeyAndLeavesEveryScreen) {
    const std::string trace = Trace("--headless --games 20 --input random:9");
    int games = 0, left = 0, right = 0, space = 0;
    for (const auto& l : Lines(trace)) {
        const std::string ev = Ev(l);
        games += ev == "title";
        if (ev != "frame") continue;
        left += static_cast<int>(Int(l, "left"));
        right += static_cast<int>(Int(l, "right"));
        space += static_cast<int>(Int(l, "space"));
    }
    EXPECT_EQ(games, 20);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(space, 0);
}

TEST_F(HeadlessRunTest, ShotsAreWrittenAtTheFramesAskedForAcrossTheRun) {
    const Outcome o = Zorvath(
        "--headless --games 5 --input random:3 --shot-at 150,1,40,99999 "
        "--shot-dir " +
        P("shots") + " --trace " + P("t.jsonl"));
    ASSERT_EQ(o.code, 0) << o.err;
    int frames = 0;
    for (const auto& l : Lines(ReadAll(P("t.jsonl")))) frames += Ev(l) == "frame";
    ASSERT_GE(frames, 150) << "the games together must run past the last shot";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / "shots")) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"frame-000001.bmp", "frame-000040.bmp",
                                               "frame-000150.bmp"};
    ASSERT_EQ(names, expected);
    const Picture first = LoadPicture(P("shots/frame-000001.bmp"));
    const Picture later = LoadPicture(P("shots/frame-000040.bmp"));
    EXPECT_EQ(first.width, 409);
    EXPECT_EQ(first.height, 253);
    EXPECT_NE(first.pixels, later.pixels);
    EXPECT_NE(o.err.find("zorvath: 5 games, "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("frames per second"), std::string::npos) << o.err;
    // One game is said as one.
    const Outcome one = Zorvath("--headless --games 1 --input random:3");
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_NE(one.err.find("zorvath: 1 game, "), std::string::npos) << one.err;
}

TEST_F(HeadlessRunTest, BadInputAndOptionMixesAreRefused) {
    std::ofstream(P("bad.txt")) << "0 space down\n# fine so far\n\n250 jump down\n";
    // A wrong command line ends with 2, a run that cannot go on with 1; either in one line.
    const struct {
        std::string args;
        std::string message;
        int code;
    } cases[] = {
        {"--headless --games 1 --input " + P("bad.txt"), "input timeline line 4: unknown key", 1},
        {"--headless --games 1 --input " + P("missing.txt"), "cannot read the input timeline", 1},
        {"--headless --games 1 --replay " + P("none.rec"), "cannot read the recording", 1},
        {"--headless --games 1 --input random:x", "random:N wants a number", 2},
        {"--headless --input random:1", "--headless wants --games N", 2},
        {"--headless --games 1 --shot-at 3", "--shot-at wants --shot-dir", 2},
        {"--headless --games 1 --data-dir ''", "--data-dir wants a value, not an empty one", 2},
        {"--headless --games 1 --trace ''", "--trace wants a value, not an empty one", 2},
        {"--headless --games 1 --record ''", "--record wants a value, not an empty one", 2},
        {"--headless --games 1 --shot-at '' --shot-dir x", "--shot-at wants a value", 2},
        {"--headless --games 1 --shot-at 0 --shot-dir x", "--shot-at wants a number from 1", 2},
        {"--headless --games 1 --shot-at 4,-5 --shot-dir x", "from 1 to 2147483647, not -5", 2},
        {"--headless --games 1 --shot-at 4, --shot-dir x", "--shot-at wants a number, not ''", 2},
        {"--games -1", "--games wants a number from 1 to 2147483647, not -1", 2},
        {"--headless --games 99999999999", "from 1 to 2147483647, not 99999999999", 2},
        {"--seed 99999999999999999999999", "--seed wants a number from 0 to", 2},
        {"--scale 17", "--scale wants a number from 1 to 16, not 17", 2},
        {"--sclae 2", "unknown option --sclae", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = Zorvath(c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
}

TEST_F(HeadlessRunTest, RunsThatCouldNeverEndStopWithOneLine) {
    std::ofstream(P("empty.txt")) << "# nothing\n";
    std::ofstream(P("one-game.txt")) << "100 space down\n200 space up\n";
    std::ofstream(P("far.txt")) << "100000000 left down\n";
    std::ofstream(P("held.txt")) << "0 joy 32767 1\n";
    std::filesystem::create_directory(P("folder"));
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--games 1 --input " + P("empty.txt"),
         "is used up at 0 ms, with the game waiting for "
         "Space or a button on the title"},
        {"--games 2 --input " + P("one-game.txt"), "on the game-over screen"},
        {"--games 1 --input " + P("far.txt") + " --idle-limit 5000",
         "no frame for 5000 ms of the game's clock"},
        {"--games 1 --input " + P("folder"), "it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = Zorvath("--headless " + c.args);
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    // A press that leaves the game-over screen as the timeline's last line, however short,
    // brings the title back within the screen's closing pause: that run ends by its count.
    for (const char* release : {"1", "100", "200", "201", "400"}) {
        SCOPED_TRACE(release);
        std::ofstream(P("leave.txt")) << "100 space down\n200 space up\n20000 space down\n"
                                      << 20000 + std::stoi(release) << " space up\n";
        const Outcome left = Zorvath("--headless --games 1 --input " + P("leave.txt"));
        EXPECT_EQ(left.code, 0) << left.err;
        EXPECT_NE(left.err.find("1 game,"), std::string::npos) << left.err;
    }
    // Held buttons keep starting games, so that run ends by its count.
    EXPECT_EQ(Zorvath("--headless --games 2 --input " + P("held.txt")).code, 0);
    // Games that go on, with resets between them, are no idle run however long the clock
    // runs: 300 random games take well over the limit's ten minutes of the game's clock.
    const Outcome many = Zorvath("--headless --games 300 --input random:1 --seed 7");
    EXPECT_EQ(many.code, 0) << many.err;
    EXPECT_NE(many.err.find("300 games"), std::string::npos) << many.err;
}

// Ended from outside, a run ends as a closed window does: at its next pump, exit code 0, its
// trace whole up to its end record.
TEST_F(HeadlessRunTest, TermAndInterruptEndTheRunAsACloseDoes) {
    for (const char* sig : {"TERM", "INT"}) {
        SCOPED_TRACE(sig);
        std::filesystem::remove_all(dir / "data");
        const std::string run = std::string(ZORVATH_BINARY) + " --headless --games 100000000" +
                                " --input random:1 --data-dir " + P("data") + " --trace " +
                                P("t.jsonl") + " 2>" + P("err.txt");
        const std::string cmd =
            "sh -c '" + run + " & p=$!; sleep 0.5; kill -" + sig + " $p; wait $p; exit $?'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(P("err.txt"));
        const auto lines = Lines(ReadAll(P("t.jsonl")));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Ev(lines.back()), "end");
    }
}

TEST(TimelineTest, BadLineIsShownOnceSafeForATerminalAndCut) {
    const std::string junk = "20 jump\x1b[31m down " + std::string(200, 'x') + "\n";
    try {
        Timeline::Parse("10 left down\n" + junk);
        FAIL() << "a bad line was taken";
    } catch (const std::runtime_error& e) {
        const std::string said = e.what();
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
        EXPECT_NE(said.find("jump\\x1b[31m"), std::string::npos) << said;
        EXPECT_LT(said.size(), 200u) << said;
        EXPECT_EQ(said.find(std::string(81, 'x')), std::string::npos) << said;
    }
}

TEST(TimelineTest, MalformedLinesAreRefusedWithTheirNumber) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"10 left down\nleft down\n", "line 2: the line must start with a time"},
        {"10 left down\n5 left up\n", "line 2: times must not go backwards"},
        {"# c\n10 left sideways\n", "line 2: expected 'down' or 'up'"},
        {"10 left down extra\n", "line 1: expected 'down' or 'up'"},
        {"10\n", "line 1: a key, 'joy', 'pad' or 'pause' must follow"},
        {"10 pause\n", "line 1: expected 'pause' and its length"},
        {"10 pause 0\n", "line 1: expected 'pause' and its length"},
        {"10 pause 5 s\n", "line 1: expected 'pause' and its length"},
        {"10 pause 500\n5 left down\n", "line 2: times must not go backwards"},
        {"10 joy 70000 0\n", "line 1: joystick x must be 0 to 65535"},
        {"10 joy 100\n", "line 1: expected 'joy X BUTTONS' or 'joy unplug'"},
        {"10 joy 32767 65536\n", "line 1: joystick buttons must be 0 to 32767"},
        {"-5 space down\n", "line 1: the line must start with a time"},
        {"10 pad turbo down\n", "line 1: unknown gamepad button 'turbo'"},
        {"10 pad a sideways\n", "line 1: expected 'down' or 'up' after the button"},
        {"10 pad leftx 40000\n", "line 1: the stick's x must be -32768 to 32767"},
        {"10 pad leftx -32769\n", "line 1: the stick's x must be -32768 to 32767"},
        {"10 pad\n", "line 1: expected 'pad BUTTON down', 'pad BUTTON up', 'pad leftx X'"},
        {"10 pad a\n", "line 1: expected 'pad BUTTON down'"},
        {"10 joy 0 0\n20 pad a down\n", "line 2: a timeline scripts a joystick or a gamepad"},
        {"10 pad a down\n20 joy 0 0\n", "line 2: a timeline scripts a joystick or a gamepad"},
        {"10 key Hyper down\n", "line 1: unknown key 'Hyper'"},
        {"10 key down\n", "line 1: expected 'key NAME down' or 'key NAME up'"},
        {"10 key A pressed\n", "line 1: expected 'down' or 'up' after the key"},
        {"10 jump down\n", "line 1: unknown key 'jump'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Timeline::Parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TimelineTest, APauseIsAskedAtItsMillisecondOnceAndChangesNoKey) {
    const Timeline t = Timeline::Parse("100 left down\n200 pause 3000\n900 pause 40\n");
    const struct {
        std::uint32_t after, upTo;
        std::optional<std::uint32_t> length;
    } cases[] = {
        {0, 199, std::nullopt},    {0, 200, 3000u},  {199, 200, 3000u},
        {200, 899, std::nullopt},  {0, 5000, 3000u}, {200, 900, 40u},
        {900, 5000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + ".." + std::to_string(c.upTo));
        EXPECT_EQ(t.PauseAsked(c.after, c.upTo), c.length);
    }
    EXPECT_TRUE(t.Held(250, Key::Left, KeyBindings())) << "a pause line keeps what was held";
}

TEST(TimelineTest, EachChangeHoldsFromItsMillisecondOn) {
    const Timeline t = Timeline::Parse(
        "100 left down\n200 left up   # comment\n200 space down\n300 joy 0 2\n400 joy unplug\n");
    const KeyBindings keys;
    EXPECT_TRUE(t.HasJoystick());
    EXPECT_FALSE(t.Held(99, Key::Left, keys));
    EXPECT_TRUE(t.Held(100, Key::Left, keys));
    EXPECT_TRUE(t.Held(199, Key::Left, keys));
    EXPECT_FALSE(t.Held(200, Key::Left, keys));
    EXPECT_TRUE(t.Held(200, Key::Space, keys));
    EXPECT_FALSE(t.Held(200, Key::Right, keys));
    // The stick rests in the middle until its first line.
    EXPECT_TRUE(t.At(0).joyPlugged);
    EXPECT_EQ(t.At(0).joy.x, 32767u);
    EXPECT_EQ(t.At(0).joy.buttons, 0u);
    EXPECT_EQ(t.At(350).joy.x, 0u);
    EXPECT_EQ(t.At(350).joy.buttons, 2u);
    EXPECT_FALSE(t.At(400).joyPlugged);
    EXPECT_TRUE(t.Held(100000, Key::Space, keys));
    EXPECT_FALSE(Timeline::Parse("5 right down\n").HasJoystick());
}

// A timeline presses physical keys by SDL's names; the bindings say which of the game's
// keys each one is, so a rebound arrow is no longer the game's Left.
TEST(TimelineTest, NamedKeysCountThroughTheBindings) {
    const Timeline t = Timeline::Parse(
        "100 key a down\n"
        "200 key Left Shift down  # a name with a space\n"
        "300 key A up\n300 left down\n"
        "400 key Keypad Comma down\n");
    const KeyBindings arrows;
    KeyBindings bound;
    bound.For(Key::Left) = {*ScancodeFromName("A")};
    bound.For(Key::Space) = {*ScancodeFromName("Left Shift"), *ScancodeFromName(",")};
    EXPECT_TRUE(t.At(100).Down(*ScancodeFromName("A")));
    EXPECT_FALSE(t.Held(100, Key::Left, arrows)) << "A is not the arrow";
    EXPECT_TRUE(t.Held(100, Key::Left, bound));
    EXPECT_FALSE(t.Held(100, Key::Space, bound));
    EXPECT_TRUE(t.Held(200, Key::Space, bound));
    EXPECT_FALSE(t.Held(300, Key::Left, bound)) << "the arrow is no longer bound";
    EXPECT_TRUE(t.Held(300, Key::Left, arrows));
    EXPECT_TRUE(t.At(400).Down(*ScancodeFromName("Keypad ,")));
    // A run whose timeline is used up waits for ever unless a key bound to jump is held.
    EXPECT_TRUE(t.WaitsForever(500, arrows));
    EXPECT_FALSE(t.WaitsForever(500, bound)) << "Left Shift, bound to jump, is held";
}

TEST(GamepadTimeline, ReadingsFollowTheDpadTheStickAndTheButtons) {
    const Timeline t = Timeline::Parse(
        "100 pad dpleft down\n"
        "200 pad dpleft up\n200 pad leftx 32767\n"
        "300 pad dpright down  # the d-pad wins over the stick\n"
        "400 pad dpright up\n400 pad leftx -32768\n400 pad a down\n400 pad start down\n"
        "500 pad back down\n500 pad leftx 0\n"
        "600 pad unplug\n"
        "700 pad plug\n");
    EXPECT_TRUE(t.HasJoystick());
    EXPECT_TRUE(t.HasGamepad());
    const struct {
        std::uint32_t ms;
        bool plugged;
        std::uint32_t x, buttons;
    } cases[] = {
        {0, true, 32767, 0},   {100, true, 0, 0},     {200, true, 65535, 0},
        {300, true, 65535, 0}, {400, true, 0, 2},     {500, true, 32767, 2},
        {600, false, 0, 0},    {700, true, 32767, 0},  // plugged back in at rest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        JoyReading r{12345, 99};
        ASSERT_EQ(t.JoyAt(c.ms, r), c.plugged);
        if (!c.plugged) continue;
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.buttons, c.buttons);
    }
    // Any pad line plugs it back in at rest before it acts.
    const Timeline again = Timeline::Parse("0 pad b down\n10 pad unplug\n20 pad x down\n");
    JoyReading r;
    ASSERT_TRUE(again.JoyAt(20, r));
    EXPECT_EQ(r.buttons, 1u);
    EXPECT_FALSE(again.At(20).pad.Held(PadButton::B));
    EXPECT_FALSE(Timeline::Parse("0 joy 0 0\n").HasGamepad());
    EXPECT_FALSE(Timeline::Parse("0 left down\n").JoyAt(0, r));
}

}  // namespace
}  // namespace zv::testing
