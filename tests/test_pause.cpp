// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The pause: who may ask for it, the picture it shows, the headless backend's held clock,
// and whole runs in which a pause in the middle of a game leaves the game as it was, only
// later.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/backend.h"
#include "man_fixture.h"
#include "platform/pause_requests.h"
#include "raster/pause_picture.h"
#include "trace_lines.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

Picture Filled(int w, int h, Pixel p) {
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.bitsPerPixel = 32;
    pic.pixels.assign(static_cast<size_t>(w) * h, p);
    return pic;
}

TEST(PausedPicture, EveryChannelAtHalfItsStrength) {
    const struct {
        Pixel in, out;
    } cases[] = {
        {kWhite, Rgb(127, 127, 127)},     {kBlack, kBlack},
        {Rgb(1, 2, 3), Rgb(0, 1, 1)},     {Rgb(255, 0, 128), Rgb(127, 0, 64)},
        {Rgb(0, 255, 1), Rgb(0, 127, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.in));
        const Picture out = PausedPicture(Filled(3, 2, c.in), Picture{});
        for (Pixel p : out.pixels) EXPECT_EQ(p, c.out);
    }
}

TEST(PausedPicture, TheSignSitsInTheMiddleAndIsCutToTheFrame) {
    const struct {
        int frameW, frameH, signW, signH;
        int left, top;  // where the sign's top left lands, maybe outside
    } cases[] = {
        {9, 5, 3, 1, 3, 2},
        {10, 6, 3, 3, 3, 1},
        {409, 253, 120, 44, 144, 104},
        {4, 4, 6, 2, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH));
        const Picture frame = Filled(c.frameW, c.frameH, kWhite);
        Picture sign = Filled(c.signW, c.signH, 0);
        for (int y = 0; y < c.signH; ++y)
            for (int x = 0; x < c.signW; ++x) sign.pixels[y * c.signW + x] = Rgb(x, y, 200);
        const Picture out = PausedPicture(frame, sign);
        ASSERT_EQ(out.width, c.frameW);
        ASSERT_EQ(out.height, c.frameH);
        for (int y = 0; y < c.frameH; ++y) {
            for (int x = 0; x < c.frameW; ++x) {
                const int sx = x - c.left, sy = y - c.top;
                const bool onSign = sx >= 0 && sy >= 0 && sx < c.signW && sy < c.signH;
                EXPECT_EQ(out.At(x, y), onSign ? Rgb(sx, sy, 200) : Rgb(127, 127, 127))
                    << x << "," << y;
            }
        }
    }
}

// The headless backend takes a pause the script asks for only while play is on; its clock
// stands still while the script's runs on by the pause.
// Who may pause and resume, as every window follows it. Each case is a script of what
// happens and what must hold then: P/p the pause key in play/off play, F the focus lost in
// play, f off play, S Space, X play begins or ends, E the hold ends; B a pause begins now,
// b none does, R the pause is resumed, r it is not.
TEST(PauseRequests, KeysAndTheFocusPauseOnlyPlayAndSpaceResumesOnlyAfterTheFocus) {
    const struct {
        const char* script;
        bool onFocusLoss;
    } cases[] = {
        {"PBrSrPR", true},     // P pauses; Space does not resume it, P does
        {"pbfb", true},        // off play nothing pauses
        {"FBrSR", true},       // after a lost focus Space resumes as well
        {"FbSb", false},       // told not to, a lost focus does not pause
        {"PBrFSr", true},      // a focus lost while held does not let Space resume
        {"FBPREPBrSr", true},  // the next pause by key forgets the last one's focus
        {"PXb", true},         // play began or ended: what was asked is forgotten
        {"PPBb", true},        // two presses before the frame loop looks: one pause
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        PauseRequests pause(c.onFocusLoss);
        for (const char* e = c.script; *e != '\0'; ++e) {
            SCOPED_TRACE(std::string("at ") + *e);
            switch (*e) {
                case 'P':
                    pause.PauseKey(true);
                    break;
                case 'p':
                    pause.PauseKey(false);
                    break;
                case 'F':
                    pause.FocusLost(true);
                    break;
                case 'f':
                    pause.FocusLost(false);
                    break;
                case 'S':
                    pause.Space();
                    break;
                case 'X':
                    pause.Forget();
                    break;
                case 'E':
                    pause.End();
                    break;
                case 'B':
                    EXPECT_TRUE(pause.Begin());
                    break;
                case 'b':
                    EXPECT_FALSE(pause.Begin());
                    break;
                case 'R':
                    EXPECT_TRUE(pause.Resumed());
                    break;
                case 'r':
                    EXPECT_FALSE(pause.Resumed());
                    break;
                default:
                    FAIL() << "no such step";
            }
        }
    }
}

TEST(HeadlessPause, TakenOnlyInPlayWithTheClockHeldAndTheScriptShifted) {
    const struct {
        const char* what;
        bool playing;
        std::uint32_t askedAt;  // on the script's clock
        int pauses;
    } cases[] = {
        {"in play", true, 1500, 1},
        {"not in play", false, 1500, 0},
        {"asked before play began", true, 900, 0},
        {"asked after the look", true, 2500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessBackend be(1000);
        std::vector<std::string> told;
        be.OnPause([&told](bool paused) { told.push_back(paused ? "pause" : "resume"); });
        be.pauseSource = [&c](std::uint32_t since,
                              std::uint32_t now) -> std::optional<std::uint32_t> {
            if (c.askedAt > since && c.askedAt <= now) return 700u;
            return std::nullopt;
        };
        std::vector<std::uint32_t> keyTimes;
        be.keySource = [&keyTimes](Key, std::uint32_t now) {
            keyTimes.push_back(now);
            return false;
        };
        be.SetPlaying(c.playing);
        be.Wait(1000);  // the game's clock reads 2000
        be.HoldIfPaused();
        be.HoldIfPaused();  // a pause is taken once
        EXPECT_EQ(be.Ticks(), 2000u) << "the game's clock does not see the pause";
        be.AsyncKeyState(Key::Space);
        ASSERT_EQ(keyTimes.size(), 1u);
        EXPECT_EQ(keyTimes[0], 2000u + 700u * static_cast<std::uint32_t>(c.pauses));
        EXPECT_EQ(be.pauses, c.pauses);
        const std::vector<std::string> expected =
            c.pauses ? std::vector<std::string>{"pause", "resume"} : std::vector<std::string>{};
        EXPECT_EQ(told, expected);
    }
}

class PausedRunTest : public ::testing::Test {
   protected:
    void SetUp() override { dir = FreshTempDir("pause"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string P(const std::string& name) const { return (dir / name).string(); }
    // The trace of one game played from `timeline`, on a fresh best-distance file.
    std::string Trace(const std::string& timeline, const std::string& extra = "") {
        std::ofstream(P("in.txt")) << timeline;
        std::filesystem::remove_all(dir / "data");
        const Outcome o =
            RunZorvath(dir / "data", "--headless --games 1 --seed 49 --input " + P("in.txt") +
                                         " --trace " + P("t.jsonl") + " " + extra);
        EXPECT_EQ(o.code, 0) << o.err;
        return ReadAll(P("t.jsonl"));
    }

    std::filesystem::path dir;
};

struct Pause {
    std::uint32_t at;  // on the game's clock
    std::uint32_t length;
    bool shifts = true;  // whether the input after it comes later by its length
};

// The game's input: Space starts it, then lane changes and jumps until it ends (with this
// seed by a fall at 10.5 s); Space leaves the game-over screen at 30 s. Each
// pause is asked for at its time on the script's clock, and the changes after one that
// shifts come that much later there.
std::string Play(const std::vector<Pause>& pauses = {}) {
    const std::pair<std::uint32_t, const char*> changes[] = {
        {100, "space down"},   {300, "space up"},  {1500, "left down"},  {1540, "left up"},
        {2000, "space down"},  {2040, "space up"}, {6000, "right down"}, {6040, "right up"},
        {7000, "space down"},  {7040, "space up"}, {8000, "right down"}, {8100, "right up"},
        {30000, "space down"},
    };
    auto shift = [&pauses](std::uint32_t ms) {
        std::uint32_t by = 0;
        for (const Pause& p : pauses) by += p.shifts && p.at <= ms ? p.length : 0;
        return by;
    };
    std::vector<std::pair<std::uint32_t, std::string>> lines;
    lines.reserve(pauses.size() + std::size(changes));
    for (const Pause& p : pauses) {
        lines.emplace_back(p.at + shift(p.at - 1), "pause " + std::to_string(p.length));
    }
    for (const auto& [ms, what] : changes) lines.emplace_back(ms + shift(ms), what);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [ms, what] : lines) out += std::to_string(ms) + " " + what + "\n";
    return out;
}

TEST_F(PausedRunTest, APauseInTheMiddleOfAGameLeavesItsTraceAsWithoutOne) {
    const std::string plain = Trace(Play());
    // The game must still run at the last pause and the last change of input, and end.
    std::int64_t diedAt = 0;
    for (const auto& l : Lines(plain)) {
        if (Ev(l) == "die") diedAt = Int(l, "t");
    }
    ASSERT_GT(diedAt, 8100) << plain.substr(0, 3000);
    const struct {
        const char* what;
        std::string timeline;
    } cases[] = {
        // Everything after the pause comes its length later on the script's clock.
        {"3 s in play", Play({{4000, 3000}})},
        {"a short one", Play({{4000, 1}})},
        {"two", Play({{4000, 500}, {6100, 2000}})},
        // Nothing pauses on the title or the game-over screen: nothing comes later.
        {"on the title", Play({{50, 5000, false}})},
        {"on the game-over screen", Play({{29000, 5000, false}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Trace(c.timeline) == plain);
    }
    // And a pause that the rest of the input does not make up for shows in the game.
    EXPECT_FALSE(Trace(Play({{4000, 3000, false}})) == plain);
}

TEST_F(PausedRunTest, ARecordingMadeWithAPauseReplaysToTheSameTrace) {
    const std::string recorded = Trace(Play({{4000, 3000}}), "--record " + P("run.rec"));
    ASSERT_GT(Lines(recorded).size(), 100u);
    std::filesystem::remove_all(dir / "data");
    const Outcome o = RunZorvath(
        dir / "data", "--headless --replay " + P("run.rec") + " --trace " + P("play.jsonl"));
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(ReadAll(P("play.jsonl")) == recorded);
    EXPECT_TRUE(recorded == Trace(Play())) << "the recording holds the game, not the pause";
}

}  // namespace
}  // namespace zv::testing
