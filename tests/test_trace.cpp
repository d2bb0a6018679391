// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The trace of a short scripted game, read back and checked frame by frame against what
// the game's rules give for that script.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "man_fixture.h"
#include "shell/trace.h"
#include "trace_lines.h"

namespace zv::testing {
namespace {

class TraceTest : public ManFixture {
   protected:
    // Plays one game: Space on the title and game-over screens; during play the keys
    // listed for a frame are held while that frame runs.
    void PlayOneGame(const std::map<int, std::vector<Key>>& script) {
        tracePath = (dataDir / "trace.jsonl").string();
        man->hooks.onFrame = [this] { ++framesDone; };
        man->hooks.onTitle = [this] { man->loop.RequestClose(); };
        man->rng.onDraw = [this](double r) { drawsMade.push_back(r); };
        be->keySource = [this, script](Key key, std::uint32_t) {
            if (man->v.GameState == kGameOver || man->Star.visible) return key == Key::Space;
            const auto it = script.find(framesDone + 1);
            if (it == script.end()) return false;
            for (Key k : it->second) {
                if (k == key) return true;
            }
            return false;
        };
        Trace trace(tracePath);
        trace.Attach(*man);
        try {
            man->Load();
            man->Run();
        } catch (const ProgramEnd&) {
        }
        trace.Close();
        lines = Lines(ReadAll(tracePath));
        for (const auto& l : lines) {
            if (Ev(l) == "frame") frames.push_back(l);
        }
    }

    std::string tracePath;
    int framesDone = 0;
    std::vector<double> drawsMade;
    std::vector<std::string> lines, frames;
};

// The runner's motion for the script, by the rules of the runner step.
struct Runner {
    int x = 160, tx = 160, y = 180, vel = 0, jumping = 0;
    void Step(bool left, bool right, bool space) {
        if (tx < x) x -= 5;
        if (tx > x) x += 5;
        if (y > 180) y -= 10;
        bool at = tx == x;
        if (at && left) tx -= 30;
        at = tx == x;
        if (at && right) tx += 30;
        if (jumping == 0 && space) jumping = 1, vel = 6;
        tx = std::clamp(tx, 75, 285);
        if (jumping == 1) {
            y -= vel--;
            if (vel <= -7) jumping = 0, y = 180;
        }
        if (jumping == 0) {
            y -= vel--;
            if (vel <= -4) vel = 3;
        }
    }
};

TEST_F(TraceTest, ScriptedGameMatchesTheRulesFrameByFrame) {
    // Left at frame 3; Right at frame 5, ignored while the runner is still moving; Right at
    // frame 10 once it has arrived; a jump at frame 12.
    const std::map<int, std::vector<Key>> script = {
        {3, {Key::Left}}, {5, {Key::Right}}, {10, {Key::Right}}, {12, {Key::Space}}};
    PlayOneGame(script);
    ASSERT_GE(frames.size(), 30u) << "the game ended too early to check";

    Runner r;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const std::string& f = frames[static_cast<size_t>(n - 1)];
        const auto it = script.find(n);
        auto held = [&](Key k) {
            return it != script.end() &&
                   std::find(it->second.begin(), it->second.end(), k) != it->second.end();
        };
        r.Step(held(Key::Left), held(Key::Right), held(Key::Space));
        EXPECT_EQ(Int(f, "n"), n);
        EXPECT_EQ(Int(f, "left"), held(Key::Left));
        EXPECT_EQ(Int(f, "space"), held(Key::Space));
        EXPECT_EQ(Int(f, "CharX"), r.x);
        EXPECT_EQ(Int(f, "CharTX"), r.tx);
        EXPECT_EQ(Int(f, "CharY"), r.y);
        EXPECT_EQ(Int(f, "VelY"), r.vel);
        EXPECT_EQ(Int(f, "Jumping"), r.jumping);
        EXPECT_EQ(Int(f, "Distance"), n);
        EXPECT_EQ(Int(f, "LIFE"), kFullLife - n);
    }
    // At level 0 a frame begins 41 ms after the one before: more than 40 must pass.
    for (size_t i = 1; i + 1 < frames.size() && Int(frames[i], "Level") == 0; ++i) {
        EXPECT_EQ(Int(frames[i], "t") - Int(frames[i - 1], "t"), 41) << "frame " << i + 1;
    }
}

TEST_F(TraceTest, DeathFrameIsTracedBeforeTheDeathWithItsCause) {
    PlayOneGame({});
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Ev(lines[i]) == "die") at = i;
    }
    ASSERT_GT(at, 0u);
    const std::string& die = lines[at];
    // The frame in which the runner died comes just before the death, as it was then: the
    // game still running, that frame's metre not yet counted.
    const std::string& last = lines[at - 1];
    ASSERT_EQ(Ev(last), "frame");
    for (size_t i = at; i < lines.size(); ++i) {
        EXPECT_NE(Ev(lines[i]), "frame") << "the reset turn got a frame record of its own";
    }
    EXPECT_EQ(Int(last, "n"), static_cast<std::int64_t>(frames.size()));
    EXPECT_EQ(Int(last, "GameState"), kRunning);
    EXPECT_EQ(Int(last, "Distance"), Int(die, "Distance"));
    EXPECT_EQ(Int(die, "Distance"), static_cast<std::int64_t>(frames.size()) - 1);
    EXPECT_EQ(Int(die, "BestDist"), Int(die, "Distance"));  // the first game on a fresh file
    const std::int64_t row = Int(die, "DeathRow");
    const std::map<std::int64_t, std::string> names = {
        {kFall, "fall"}, {kCrash, "crash"}, {kExhaustion, "exhaustion"}};
    ASSERT_EQ(names.count(row), 1u) << row;
    EXPECT_EQ(Str(die, "cause"), names.at(row));
    EXPECT_EQ(Str(last, "cause"), names.at(row));
    EXPECT_EQ(Int(last, "DeathRow"), row);

    std::vector<std::string> events;
    for (const auto& l : lines) {
        if (Ev(l) != "frame") events.push_back(Ev(l));
    }
    const std::vector<std::string> expected = {"load",  "music",  "music", "start", "die",
                                               "music", "effect", "music", "title", "end"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Int(lines[0], "BestDist"), -2718);
    EXPECT_EQ(Numbers(lines[0], "HiSlots").size(), static_cast<size_t>(kHiSlots));
    EXPECT_EQ(Numbers(die, "HiSlots").size(), static_cast<size_t>(kHiSlots));
}

TEST_F(TraceTest, EveryDrawIsListedOnceInOrderAndReadsBackExactly) {
    PlayOneGame({{4, {Key::Right}}});
    std::vector<double> traced;
    for (const auto& l : lines) {
        const std::string ev = Ev(l);
        if (ev != "start" && ev != "frame" && ev != "die" && ev != "title") continue;
        std::vector<std::string> texts;
        const auto d = Numbers(l, "draws", &texts);
        traced.insert(traced.end(), d.begin(), d.end());
        for (size_t i = 0; i < texts.size(); ++i) {
            // Shortest: one significant digit fewer no longer reads back as the same double.
            const std::string& t = texts[i];
            const size_t first = t.find_first_not_of("0.");
            int digits = 0;
            for (size_t k = first; k < t.size() && t[k] != 'e'; ++k) digits += t[k] != '.';
            ASSERT_GE(digits, 1) << t;
            if (digits > 1) {
                char shorter[40];
                const auto end = std::to_chars(shorter, shorter + sizeof shorter, d[i],
                                               std::chars_format::general, digits - 1);
                double back = 0;
                std::from_chars(shorter, end.ptr, back);
                EXPECT_NE(back, d[i]) << t << " is not the shortest";
            }
        }
        if (ev == "start") {
            ASSERT_EQ(d.size(), static_cast<size_t>(kChasers));
            const auto kinds = Numbers(l, "ChaserKind");
            for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(kinds[i], std::floor(2 * d[i]));
        }
    }
    ASSERT_GT(drawsMade.size(), 100u);
    ASSERT_EQ(traced.size(), drawsMade.size());
    for (size_t i = 0; i < traced.size(); ++i) {
        // Bit for bit the same doubles: a fixed number of digits would lose some.
        ASSERT_EQ(traced[i], drawsMade[i]) << "draw " << i;
    }
}

TEST_F(TraceTest, FrameRecordsCarryTheWholeRecordAndTheMap) {
    PlayOneGame({});
    const char* members[] = {
        "CharX",   "CharTX",    "CharY",   "GroundY", "LaneBase",   "Anim",    "Jumping",
        "VelY",    "LastTick",  "NowTick", "WaveNo",  "Level",      "HiSlots", "BestDist",
        "ObjX",    "ObjCol",    "ObjY",    "ObjKind", "ChaserKind", "ChaserY", "NextObj",
        "Roll",    "WaveDue",   "ScrollX", "ScrollY", "Distance",   "DigDiv",  "Digit",
        "DigRest", "GameState", "DeathRow"};
    for (const char* m : members) EXPECT_NO_THROW(After(frames[0], m)) << m;
    EXPECT_EQ(Numbers(frames[0], "ObjKind").size(), static_cast<size_t>(kSlots));
    EXPECT_EQ(Numbers(frames[0], "Anim").size(), 6u);
    // Obstacles on the road show up in the map with their kind.
    bool sawMarked = false;
    for (const auto& f : frames) {
        const std::string map = std::string(After(f, "map"));
        if (map.rfind("[[", 0) == 0) {
            sawMarked = true;
            EXPECT_TRUE(map.find("\"hole\"") != std::string::npos ||
                        map.find("\"block\"") != std::string::npos ||
                        map.find("\"heal\"") != std::string::npos);
            EXPECT_EQ(map.find("\"other\""), std::string::npos);
        }
    }
    EXPECT_TRUE(sawMarked);
}

}  // namespace
}  // namespace zv::testing
