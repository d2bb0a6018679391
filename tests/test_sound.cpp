// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/backend.h"
#include "sound/evt3.h"
#include "sound/vamo.h"

namespace zv {
namespace {

// Writes down every call the sound module makes of the platform.
class RecordingAudio : public Audio {
   public:
    void CloseAll() override { calls.push_back("close all"); }
    void PauseSound(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    bool OpenMusic(const std::string& path) override {
        calls.push_back("open " + path);
        // Success depends on the file being on disk under the asset folder, so a name without a
        // matching file makes the open fail with no device involved.
        opened = std::filesystem::exists(path);
        return opened;
    }
    bool PlayMusic() override {
        // The call is logged even when the open before it failed, which lets a test see that play
        // is still asked for.
        calls.push_back("play");
        return opened;
    }
    void PlayEffect(const std::string& path, bool wait) override {
        calls.push_back("effect " + path + (wait ? " wait" : " async"));
    }

    std::vector<std::string> calls;
    bool opened = false;
};

// Ties a Vamo to a backend whose clock the tests set by hand and to an audio that only logs, so
// timing can be checked to the millisecond and calls compared in order.
class SoundTest : public ::testing::Test {
   protected:
    std::string In(const std::string& file) const {
        return (std::filesystem::path(folder) / file).string();
    }
    // Starts `name` with the clock at `at` and forgets what that did.
    void StartAt(std::uint32_t at, const std::string& name, std::int32_t length) {
        // The clock must be set before PlayMusic, which takes MusicStart from it; the log and the
        // read count are cleared last, so a test sees only what follows the start.
        be.SetClock(at);
        vamo.PlayMusic(name, length);
        audio.calls.clear();
        be.clockReads = 0;
    }

    std::string folder = ZORVATH_ASSET_DIR;
    HeadlessBackend be;
    RecordingAudio audio;
    // Declared last because members are initialised in order, and this one is built from the three
    // above.
    Vamo vamo{be, audio, folder};
};

TEST_F(SoundTest, PlayMusicClosesOpensPlaysAndRecords) {
    be.SetClock(0x80000005u);  // the signed reading is negative
    vamo.PlayMusic("VamoM", 38621);
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"close all", "open " + In("VamoM.mid"), "play"}));
    EXPECT_EQ(vamo.MusicName, "VamoM");
    EXPECT_EQ(vamo.MusicLen, 38621);
    EXPECT_EQ(vamo.MusicStart, static_cast<std::int32_t>(0x80000005u));
}

TEST_F(SoundTest, SilenceIsAnOpenThatFails) {
    StartAt(100, "opening", 45748);
    vamo.PlayMusic(" ", 0);
    // The name is one space, so the path ends in " .mid"; the failed open does not cut the
    // sequence short, and play still follows.
    ASSERT_EQ(audio.calls, (std::vector<std::string>{"close all", "open " + In(" .mid"), "play"}));
    EXPECT_FALSE(std::filesystem::exists(In(" .mid")));
    EXPECT_FALSE(audio.opened);
    EXPECT_EQ(vamo.MusicName, " ");
    EXPECT_EQ(vamo.MusicLen, 0);
}

TEST_F(SoundTest, Evt3IdleWithoutLoopLength) {
    StartAt(5000, " ", 0);
    // A marker value: it would be overwritten if Evt3 took a clock reading despite the zero
    // length.
    vamo.MusicNow = 77;
    be.SetClock(5000 + 100000);
    for (int i = 0; i < 10; ++i) Evt3(vamo, be);
    EXPECT_EQ(be.clockReads, 0u);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(vamo.MusicNow, 77);
    EXPECT_EQ(vamo.MusicStart, 5000);
}

TEST_F(SoundTest, Evt3RestartsOnlyAfterTheLoopLength) {
    const struct {
        const char* what;
        std::uint32_t start;
        std::uint32_t elapsed;
        bool restarts;
    } cases[] = {
        {"just started", 1000, 0, false},
        {"elapsed equals the length", 1000, 38621, false},
        {"one millisecond more", 1000, 38622, true},
        {"across the wrap, equal", 0xFFFFF000u, 38621, false},
        {"across the wrap, one more", 0xFFFFF000u, 38622, true},
        {"across the sign turn, equal", 0x7FFFF000u, 38621, false},
        {"across the sign turn, one more", 0x7FFFF000u, 38622, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAt(c.start, "VamoM", 38621);
        // Unsigned addition wraps: 0xFFFFF000 is 4096 ms before the wrap, so 38621 ms later the
        // clock reads 34525, yet the elapsed time must still come out as 38621.
        const std::uint32_t now = c.start + c.elapsed;
        be.SetClock(now);
        Evt3(vamo, be);
        EXPECT_EQ(be.clockReads, c.restarts ? 2u : 1u);  // the restart takes MusicStart anew
        EXPECT_EQ(vamo.MusicNow, static_cast<std::int32_t>(now));
        const auto restart =
            std::vector<std::string>{"close all", "open " + In("VamoM.mid"), "play"};
        EXPECT_EQ(audio.calls, c.restarts ? restart : std::vector<std::string>{});
        EXPECT_EQ(vamo.MusicStart, static_cast<std::int32_t>(c.restarts ? now : c.start));
        EXPECT_EQ(vamo.MusicName, "VamoM");
        EXPECT_EQ(vamo.MusicLen, 38621);
    }
}

// The frame loop calls Evt3 at every turn; over a run that spans the wrap the music restarts
// exactly every length + 1 ms.
TEST_F(SoundTest, LoopAcrossTheWrapKeepsTime) {
    // The wrap comes 65536 ms in, between the first restart at 38622 and the second at 77244.
    const std::uint32_t start = 0xFFFF0000u;
    StartAt(start, "VamoM", 38621);
    std::vector<std::uint32_t> restarts;
    // The bound is inclusive, since the third restart falls on the very last step.
    for (std::uint32_t t = 0; t <= 3 * 38622; ++t) {
        be.SetClock(start + t);
        // The log is not cleared inside the loop, so growth across one Evt3 call marks a restart
        // at this t.
        const std::size_t before = audio.calls.size();
        Evt3(vamo, be);
        if (audio.calls.size() != before) restarts.push_back(t);
    }
    EXPECT_EQ(restarts, (std::vector<std::uint32_t>{38622, 2 * 38622, 3 * 38622}));
}

TEST_F(SoundTest, WaitMsZeroReturnsWithoutPumping) {
    int pumps = 0;
    vamo.pump = [&] { ++pumps; };
    be.SetClock(1234);
    vamo.WaitMs(0);
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(be.waitedMs, 0u);
}

TEST_F(SoundTest, WaitMsEndsOnTime) {
    // The last two starts lie 16 ms before the wrap and before the sign turn, so each 200 ms wait
    // crosses its boundary.
    for (std::uint32_t start : {1000u, 0xFFFFFFF0u, 0x7FFFFFF0u}) {
        SCOPED_TRACE(start);
        be.SetClock(start);
        // The backend is shared by the three rounds, so the total has to start again from zero.
        be.waitedMs = 0;
        int pumps = 0;
        vamo.pump = [&] { ++pumps; };
        vamo.WaitMs(200);
        EXPECT_EQ(be.waitedMs, 200u);  // ends at elapsed == 200, not one step later
        // The sum wraps as the clock does: from 0xFFFFFFF0 the expected reading is 184.
        EXPECT_EQ(be.Ticks(), start + 200u);
        EXPECT_GT(pumps, 0);
    }
}

TEST_F(SoundTest, PlayEffectPassesTheWaitFlag) {
    vamo.PlayEffect("ite", 1);
    vamo.PlayEffect("paku", 0);
    // A flag of -1 must wait just as 1 does, so a test for exactly 1 would fail here.
    vamo.PlayEffect("ite", -1);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"effect " + In("ite.wav") + " wait",
                                                     "effect " + In("paku.wav") + " async",
                                                     "effect " + In("ite.wav") + " wait"}));
}

}  // namespace
}  // namespace zv
