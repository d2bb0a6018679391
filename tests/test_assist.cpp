// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The assist beside the design: the level, and with it the frame period, rises half as
// often; a run takes it from --assist or from the settings it reads; its recording and its
// trace say so, and a replay plays with it exactly when its recording does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backends/headless/backend.h"
#include "game/gamet.h"
#include "game/man.h"
#include "harness/recording.h"
#include "platform/audio.h"
#include "temp_dir.h"
#include "trace_lines.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// A game on the virtual clock with no obstacle and a gauge kept full, run to Distance 2001:
// the level at each distance, and the time from that frame's beginning to the next one's.
struct Paced {
    i16 level = 0;
    std::uint32_t gap = 0;
};
std::map<i32, Paced> PlayPastDistance2000(bool assist) {
    TempDir dir("assist");
    HeadlessBackend be(1000);
    auto audio = MakeSilentAudio(be);
    ManOptions o;
    o.assetDir = ZORVATH_ASSET_DIR;
    o.programDir = dir.path.string();
    o.seed = 12345;
    o.assist = assist;
    Man man(be, *audio, o);
    man.rng.source = [] { return 0.9; };  // every roll leaves its lane empty
    man.Load();
    man.SabTimer();
    man.SetUpGame();
    std::map<i32, Paced> seen;
    std::uint32_t began = 0;
    man.hooks.onFrame = [&] {
        man.LIFE.width = kFullLife;
        const auto now = static_cast<std::uint32_t>(man.v.LastTick);
        if (seen.count(man.v.Distance - 1) != 0) seen[man.v.Distance - 1].gap = now - began;
        began = now;
        seen[man.v.Distance].level = man.v.Level;
        if (man.v.Distance == 2001) man.v.GameState = kBackAtTitle;
    };
    Gamet(man);
    return seen;
}

TEST(AssistPacing, TheLevelAndSoTheFramePeriodRiseHalfAsOften) {
    const struct {
        i32 distance;
        i16 designed, assisted;
    } rows[] = {
        {1, 0, 0},    {499, 0, 0},  {500, 1, 0},  {999, 1, 0},  {1000, 2, 1},
        {1499, 2, 1}, {1500, 3, 1}, {1999, 3, 1}, {2000, 4, 2},
    };
    const std::map<i32, Paced> designed = PlayPastDistance2000(false);
    const std::map<i32, Paced> assisted = PlayPastDistance2000(true);
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << "Distance " << r.distance);
        ASSERT_EQ(designed.count(r.distance), 1u);
        ASSERT_EQ(assisted.count(r.distance), 1u);
        EXPECT_EQ(designed.at(r.distance).level, r.designed);
        EXPECT_EQ(assisted.at(r.distance).level, r.assisted);
        // A frame begins once more than 40 - Level ms have passed since the one before.
        EXPECT_EQ(designed.at(r.distance).gap, 41u - static_cast<std::uint32_t>(r.designed));
        EXPECT_EQ(assisted.at(r.distance).gap, 41u - static_cast<std::uint32_t>(r.assisted));
    }
}

// ---- The program itself ----

// Whether the run's trace says it had the assist; it must say so on its load record alone.
bool Assisted(const std::string& trace) {
    const size_t at = trace.find("\"assist\":");
    if (at == std::string::npos) return false;
    EXPECT_EQ(Ev(Lines(trace).front()), "load");
    EXPECT_LT(at, trace.find('\n')) << "the assist is named past the load record";
    return Int(Lines(trace).front(), "assist") == 1;
}

// The first game's frames by their distance: the level, and when the frame began.
struct Traced {
    std::int64_t level = 0, t = 0;
};
std::map<std::int64_t, Traced> Frames(const std::string& trace) {
    std::map<std::int64_t, Traced> out;
    for (const std::string& l : Lines(trace)) {
        if (Ev(l) == "title") break;
        if (Ev(l) == "frame") out[Int(l, "Distance")] = {Int(l, "Level"), Int(l, "t")};
    }
    return out;
}

// Runs headless with the player's settings folder inside the test's own, whose zorvath.ini
// asks for the assist: a headless run must not read it.
class AssistRun : public ::testing::Test {
   protected:
    void SetUp() override {
        Write("config/zorvath/zorvath.ini", "assist = on\n");
        Write("on.ini", "assist = on\n");
        Write("off.ini", "assist = off\n");
        Write("no.ini", "assist = no\n");
    }
    std::string P(const std::string& name) const { return (dir.path / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(P(name)).parent_path());
        std::ofstream(P(name)) << text;
    }
    // The trace of a headless run of `args`, which must end well; or of a window on SDL's
    // dummy drivers, closed by an interrupt after 2 s.
    std::string Trace(const std::string& args, bool window = false) const {
        fs::remove_all(P("data"));
        const std::string cmd = "env XDG_CONFIG_HOME=" + P("config") + " HOME=" + P("home") +
                                (window ? " timeout --preserve-status -s INT 2 " : " ") +
                                ZORVATH_BINARY + (window ? "" : " --headless") + " --data-dir " +
                                P("data") + " --trace " + P("t.jsonl") + " " + args + " 2>" +
                                P("err.txt");
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(P("err.txt"));
        return ReadAll(P("t.jsonl"));
    }
    // A game planned to run past 2,000 m as designed, for its seed.
    std::string LongGame() const {
        return "--games 1 --seed 82 --input " ZORVATH_SOURCE_DIR "/bench/long-play.timeline ";
    }

    TempDir dir{"assist_run"};
};

TEST_F(AssistRun, TheRunTakesItFromTheOptionOrFromTheSettingsItReads) {
    const struct {
        std::string args;
        bool assisted;
    } cases[] = {
        {"", false},  // nor from the player's file, which a headless run does not read
        {"--assist", true},
        {"--settings " + P("on.ini"), true},
        {"--settings " + P("no.ini"), false},
        {"--settings " + P("off.ini") + " --assist", true},  // the option wins
    };
    std::map<bool, std::string> traces;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string trace = Trace(LongGame() + c.args);
        EXPECT_EQ(Assisted(trace), c.assisted);
        const auto frames = Frames(trace);
        ASSERT_EQ(frames.count(501), 1u) << "the game ended before 501 m";
        EXPECT_EQ(frames.at(499).level, 0);
        EXPECT_EQ(frames.at(500).level, c.assisted ? 0 : 1);
        EXPECT_EQ(frames.at(501).t - frames.at(500).t, c.assisted ? 41 : 40);
        traces[c.assisted] = trace;
    }
    const auto designed = Frames(traces[false]);
    ASSERT_EQ(designed.count(2000), 1u) << "the designed game ended before 2,000 m";
    EXPECT_EQ(designed.at(1000).level, 2);
    EXPECT_EQ(designed.at(2000).level, 4);
    // Up to 500 m the two games are one: only the load record differs.
    const auto plain = Lines(traces[false]), assisted = Lines(traces[true]);
    ASSERT_GT(plain.size(), 502u);
    ASSERT_GT(assisted.size(), 502u);
    EXPECT_EQ(assisted[0], plain[0].substr(0, plain[0].size() - 1) + ",\"assist\":1}");
    bool at500 = false;
    for (size_t i = 1; i < plain.size() && !at500; ++i) {
        at500 = Ev(plain[i]) == "frame" && Int(plain[i], "Distance") == 500;
        if (!at500) {
            ASSERT_EQ(assisted[i], plain[i]) << "line " << i + 1;
        }
    }
    EXPECT_TRUE(at500);
}

// A window reads the player's own file, and so takes the assist from it.
TEST_F(AssistRun, AWindowTakesItFromThePlayersSettings) {
    EXPECT_TRUE(Assisted(Trace("", true)));
}

TEST_F(AssistRun, AReplayPlaysWithTheAssistExactlyWhenItsRecordingSaysSo) {
    std::map<bool, std::string> recorded;
    for (const bool assist : {false, true}) {
        SCOPED_TRACE(assist ? "recorded with the assist" : "recorded without it");
        recorded[assist] =
            Trace(LongGame() + (assist ? "--assist " : "") + "--record " + P("run.rec"));
        EXPECT_EQ(Assisted(recorded[assist]), assist);
        EXPECT_EQ(
            Lines(ReadAll(P("run.rec")))[1],
            RecordingLine(2, std::string("seed 82 clock-start 0") + (assist ? " assist" : "")));
        for (const std::string& now :
             {std::string(), std::string("--assist"), "--settings " + P("on.ini"),
              "--settings " + P("off.ini"), "--settings " + P("off.ini") + " --assist"}) {
            SCOPED_TRACE("replayed with '" + now + "'");
            EXPECT_TRUE(Trace("--replay " + P("run.rec") + " " + now) == recorded[assist])
                << "the replay played another game";
        }
    }
    EXPECT_FALSE(recorded[false] == recorded[true]) << "the assist changed nothing";
}

// The pinned recordings, made before the assist, replay as they did whatever it says now;
// one of them runs past 500 m, where the assist would show.
TEST_F(AssistRun, OldRecordingsReplayAsBeforeWhateverTheAssistSays) {
    bool past500 = false;
    for (const auto& e : fs::directory_iterator(fs::path(ZORVATH_SOURCE_DIR) / "tests/fixtures")) {
        if (e.path().extension() != ".rec") continue;
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_FALSE(Recording::Read(e.path().string()).settings.assist);
        const std::string replay = "--replay " + e.path().string() + " ";
        const std::string before = Trace(replay);
        EXPECT_FALSE(Assisted(before));
        EXPECT_TRUE(Trace(replay + "--assist") == before);
        EXPECT_TRUE(Trace(replay + "--settings " + P("on.ini")) == before);
        past500 = past500 || before.find("\"Level\":1,") != std::string::npos;
    }
    EXPECT_TRUE(past500) << "no pinned recording runs past 500 m";
}

// The run settings line takes " assist" at its end, as the recorder writes it, and nothing
// else; only version 3, which the assist came with, may hold it.
TEST(AssistRecording, TheRunSettingsLineIsReadStrictly) {
    TempDir dir("assist_rec");
    const std::string path = (dir.path / "crafted.rec").string();
    const struct {
        int version;
        const char* settings;
        const char* refusal;  // null: read, with these settings
        bool assist;
        std::uint32_t clockStart;
    } cases[] = {
        {3, "seed 3 clock-start 0", nullptr, false, 0},
        {3, "seed 3 clock-start 0 assist", nullptr, true, 0},
        {3, "seed clock clock-start 77 assist", nullptr, true, 77},
        {2, "seed 3 clock-start 5", nullptr, false, 5},
        {2, "seed 3 clock-start 0 assist",
         "line 1: the version says 2, but line 2 names the assist, which only version 3 writes",
         false, 0},
        {1, "seed 3 clock-start 0 assist", "line 1: the version says 1", false, 0},
        {3, "seed 3 clock-start 0 Assist", "line 2: unreadable clock start", false, 0},
        {3, "seed 3 clock-start 0  assist", "line 2: unreadable clock start", false, 0},
        {3, "seed 3 clock-start 0 assisted", "line 2: unreadable clock start", false, 0},
        {3, "seed 3 clock-start 0 assist 1", "line 2: unreadable clock start", false, 0},
        {3, "seed 3 clock-start assist", "line 2: unreadable clock start", false, 0},
        {3, "seed 3 assist clock-start 0", "line 2: unreadable seed", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << ": " << c.settings);
        std::ofstream(path, std::ios::binary) << "zorvath-recording " << c.version << "\n"
                                              << RecordingLine(2, c.settings) << "\n"
                                              << RecordingLine(3, "n0 s q1@1") << "\n"
                                              << RecordingLine(4, "end 2") << "\n";
        try {
            const Recording r = Recording::Read(path);
            EXPECT_EQ(c.refusal, nullptr) << "read, not refused";
            EXPECT_EQ(r.settings.assist, c.assist);
            EXPECT_EQ(r.settings.clockStart, c.clockStart);
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            const std::string want = "recording " + path + " " + c.refusal;
            EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want);
        }
    }
}

}  // namespace
}  // namespace zv::testing
