// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Timelines read a line at a time: the same answers in any order of questions, from a script
// or a file; the whole file checked before the run; a file that changes under the run named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "harness/timeline.h"
#include "temp_dir.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// Keys, a stick unplugged and back, pauses between changes at the same millisecond, a
// comment, a blank line, a CR LF line end and a last line without one.
const char kScript[] =
    "# a little of everything\n"
    "0 joy 100 0\n"
    "100 left down\n"
    "100 pause 50\n"
    "150 key A down\r\n"
    "200 left up\n"
    "200 space down\n"
    "200 pause 30\n"
    "250 joy unplug\n"
    "\n"
    "300 joy 65535 3   # back in\n"
    "300 pause 20\n"
    "400 space up\n"
    "400 key A up\n"
    "450 pause 10\n"
    "500 right down";

struct Held {
    std::uint32_t ms;
    bool left, right, space, a, plugged;
    std::uint32_t x, buttons;
};
const Held kHeld[] = {
    {0, false, false, false, false, true, 100, 0},
    {99, false, false, false, false, true, 100, 0},
    {100, true, false, false, false, true, 100, 0},
    {149, true, false, false, false, true, 100, 0},
    {150, true, false, false, true, true, 100, 0},
    {199, true, false, false, true, true, 100, 0},
    {200, false, false, true, true, true, 100, 0},
    {249, false, false, true, true, true, 100, 0},
    {250, false, false, true, true, false, 0, 0},
    {299, false, false, true, true, false, 0, 0},
    {300, false, false, true, true, true, 65535, 3},
    {399, false, false, true, true, true, 65535, 3},
    {400, false, false, false, false, true, 65535, 3},
    {500, false, true, false, false, true, 65535, 3},
    {4000000000u, false, true, false, false, true, 65535, 3},
};

struct Pause {
    std::uint32_t after, upTo;
    std::optional<std::uint32_t> length;
};
const Pause kPauses[] = {
    {0, 0, std::nullopt},
    {0, 99, std::nullopt},
    {0, 100, 50u},
    {99, 100, 50u},
    {100, 199, std::nullopt},
    {100, 200, 30u},
    {0, 1000, 50u},
    {150, 1000, 30u},
    {200, 299, std::nullopt},
    {200, 300, 20u},
    {300, 449, std::nullopt},
    {449, 450, 10u},
    {450, 4000000000u, std::nullopt},
};

void ExpectHeld(const Timeline& t, const Held& h) {
    SCOPED_TRACE("at " + std::to_string(h.ms));
    const KeyBindings keys;
    EXPECT_EQ(t.Held(h.ms, Key::Left, keys), h.left);
    EXPECT_EQ(t.Held(h.ms, Key::Right, keys), h.right);
    EXPECT_EQ(t.Held(h.ms, Key::Space, keys), h.space);
    EXPECT_EQ(t.At(h.ms).Down(*ScancodeFromName("A")), h.a);
    JoyReading r{12345, 99};
    ASSERT_EQ(t.JoyAt(h.ms, r), h.plugged);
    if (!h.plugged) return;
    EXPECT_EQ(r.x, h.x);
    EXPECT_EQ(r.buttons, h.buttons);
}

void ExpectPause(const Timeline& t, const Pause& p) {
    SCOPED_TRACE("pause after " + std::to_string(p.after) + " by " + std::to_string(p.upTo));
    EXPECT_EQ(t.PauseAsked(p.after, p.upTo), p.length);
}

class TimelineOrderTest : public ::testing::Test {
   protected:
    void SetUp() override { std::ofstream(dir.path / "script.txt", std::ios::binary) << kScript; }

    // The timeline from the script as text and as a file.
    std::vector<std::pair<const char*, std::function<Timeline()>>> Sources() const {
        const std::string path = (dir.path / "script.txt").string();
        return {{"text", [] { return Timeline::Parse(kScript); }},
                {"file", [path] { return Timeline::Load(path); }}};
    }

    TempDir dir{"timeline"};
};

TEST_F(TimelineOrderTest, AnswersAgreeAskedForwardBackwardOrAtRandom) {
    std::vector<size_t> forward(std::size(kHeld)), pauses(std::size(kPauses));
    for (size_t i = 0; i < forward.size(); ++i) forward[i] = i;
    for (size_t i = 0; i < pauses.size(); ++i) pauses[i] = i;
    std::vector<size_t> backward(forward.rbegin(), forward.rend());
    std::vector<size_t> pausesBack(pauses.rbegin(), pauses.rend());
    std::mt19937 random(7);
    for (const auto& [what, make] : Sources()) {
        SCOPED_TRACE(what);
        const Timeline t = make();
        EXPECT_TRUE(t.HasJoystick());
        EXPECT_FALSE(t.HasGamepad());
        EXPECT_EQ(t.LastChangeMs(), 500u) << "a pause is no change";
        const struct {
            const char* name;
            std::vector<size_t> held, pause;
        } orders[] = {{"forward", forward, pauses},
                      {"backward", backward, pausesBack},
                      {"forward again", forward, pauses}};
        for (const auto& o : orders) {
            SCOPED_TRACE(o.name);
            for (const size_t i : o.held) ExpectHeld(t, kHeld[i]);
            for (const size_t i : o.pause) ExpectPause(t, kPauses[i]);
        }
        // Both kinds of question mixed, each asked twice running.
        for (int round = 0; round < 200; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const Held& h = kHeld[random() % std::size(kHeld)];
            const Pause& p = kPauses[random() % std::size(kPauses)];
            ExpectHeld(t, h);
            ExpectPause(t, p);
            ExpectHeld(t, h);
            ExpectPause(t, p);
        }
    }
}

TEST_F(TimelineOrderTest, ACopyAnswersAsTheOriginalFromWhereverThatWas) {
    for (const auto& [what, make] : Sources()) {
        SCOPED_TRACE(what);
        const Timeline t = make();
        ExpectHeld(t, kHeld[std::size(kHeld) - 1]);
        ExpectPause(t, kPauses[std::size(kPauses) - 1]);
        // The copy itself is what is tried here.
        const Timeline copy = t;  // NOLINT(performance-unnecessary-copy-initialization)
        for (const Held& h : kHeld) ExpectHeld(copy, h);
        for (const Pause& p : kPauses) ExpectPause(copy, p);
        ExpectHeld(t, kHeld[0]);
    }
}

// Far more than one read of the file holds, so lines fall across the reads' ends.
TEST(TimelineFile, ALongFileIsFollowedToItsLastLine) {
    TempDir dir("timeline");
    const fs::path path = dir.path / "long.txt";
    constexpr std::uint32_t kLines = 40000;
    {
        std::ofstream out(path, std::ios::binary);
        for (std::uint32_t i = 0; i < kLines; ++i) {
            out << i * 10 << (i % 2 == 0 ? " left down" : " left up") << "   # tap " << i << "\n";
        }
    }
    ASSERT_GT(fs::file_size(path), std::uintmax_t{256} << 10) << "the file must be long";
    const Timeline t = Timeline::Load(path.string());
    EXPECT_EQ(t.LastChangeMs(), (kLines - 1) * 10);
    const KeyBindings keys;
    for (std::uint32_t i = 0; i < kLines; ++i) {
        const bool down = i % 2 == 0;
        ASSERT_EQ(t.Held(i * 10 + 5, Key::Left, keys), down) << "line " << i + 1;
    }
    EXPECT_FALSE(t.Held(4000000000u, Key::Left, keys));
    // Asked again once the file is read to its end.
    EXPECT_FALSE(t.Held(150, Key::Left, keys));
    EXPECT_TRUE(t.Held(160, Key::Left, keys));
}

// The whole file is checked before the run: a bad line at its very end, or one far too long
// for a timeline, refuses it at once with the line's number, from a file as from a script.
TEST(TimelineFile, ABadLineAnywhereRefusesTheWholeScript) {
    std::string many;
    for (int i = 0; i < 3000; ++i) many += std::to_string(i) + " space down\n";
    const std::string longest = "10 left down #" + std::string(4096 - 14, '.');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {many + "5000 jump down\n", "input timeline line 3001: unknown key 'jump'"},
        {many + "5000 jump down", "input timeline line 3001: unknown key 'jump'"},
        {many + "1 left up\n# fine\n", "input timeline line 3001: times must not go backwards"},
        {"0 left down\n" + longest + ".\n",
         "input timeline line 2: the line is longer than "
         "4096 bytes: '10 left down #....."},
        {"0 left down\n" + std::string(100000, ' ') + "1 left up\n",
         "input timeline line 2: the line is longer than 4096 bytes"},
    };
    TempDir dir("timeline");
    const std::string path = (dir.path / "bad.txt").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::ofstream(path, std::ios::binary) << c.text;
        for (const bool file : {false, true}) {
            SCOPED_TRACE(file ? "file" : "text");
            try {
                (void)(file ? Timeline::Load(path) : Timeline::Parse(c.text));
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
                EXPECT_LT(std::string(e.what()).size(), 200u);
            }
        }
    }
    // A line of exactly the longest length is a line like any other.
    const Timeline t = Timeline::Parse("0 left down\n" + longest + "\n20 left down\n");
    EXPECT_EQ(t.LastChangeMs(), 20u);
}

TEST(TimelineFile, WhatIsNoRegularFileOfTextIsRefusedByName) {
    TempDir dir("timeline");
    fs::create_directory(dir.path / "folder");
    const fs::path huge = dir.path / "huge.txt";
    std::ofstream(huge).close();
    fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {(dir.path / "folder").string(), "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {(dir.path / "missing.txt").string(), "no such file"},
        {huge.string(), "it is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            (void)Timeline::Load(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot read the input timeline " + c.path + ": " + c.why);
        }
    }
}

// A run reads its file again as the clock goes: one that changes meanwhile ends the run in
// a line that names it, never with keys made up from another file.
TEST(TimelineFile, AFileChangedDuringTheRunIsNamed) {
    TempDir dir("timeline");
    const fs::path path = dir.path / "in.txt";
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 10) + " left down\n";
    const auto write = [&path](const std::string& s) {
        std::ofstream(path, std::ios::binary) << s;
    };
    const struct {
        const char* what;
        std::function<void()> change;
        std::string why;
    } cases[] = {
        {"removed", [&] { fs::remove(path); }, "it is gone"},
        {"replaced by a folder",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         "it is a folder, not a regular file"},
        {"longer", [&] { write(text + "999999 left up\n"); },
         "it was " + std::to_string(text.size()) + " bytes and is now " +
             std::to_string(text.size() + 15)},
        {"shortened under the reader", [&] { fs::resize_file(path, 100000); },
         "it is shorter than it was"},
        {"a line spoilt, the size kept",
         [&] {
             std::string spoilt = text;
             spoilt.replace(spoilt.find("\n10 left"), 8, "\n10 lexx");
             write(spoilt);
         },
         "line 2: unknown key 'lexx'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        write(text);
        const Timeline t = Timeline::Load(path.string());
        ASSERT_TRUE(t.At(50).Down(*ScancodeFromName("Left")));
        c.change();
        try {
            // Forward for the file cut short under the open reader, back to the top for the rest.
            (void)t.At(std::string(c.what).rfind("shortened", 0) == 0 ? 190000 : 0);
            ADD_FAILURE() << "the change went unseen";
        } catch (const std::runtime_error& e) {
            const std::string said = e.what();
            EXPECT_EQ(said.rfind("the input timeline " + path.string() +
                                     " changed during the run, which reads it as it goes: " + c.why,
                                 0),
                      0u)
                << said;
        }
    }
}

}  // namespace
}  // namespace zv::testing
