// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The title screen, the start poll, the reset, the caption and closing the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "asset_sets.h"
#include "field/occupancy.h"
#include "man_fixture.h"
#include "platform/event_loop.h"
#include "platform/picture_file.h"
#include "raster/picture.h"
#include "records/hiscore.h"

namespace zv {
namespace {

using testing::ManFixture;
namespace fs = std::filesystem;

// The strip is measured in Star's drawable area of 405 by 253, with far edges left out: x runs
// from 265 to 401 and y from 209 to 225. The pixel tests expect something different inside it, so
// these numbers have to match what the title draws.
constexpr int kStripX = 265, kStripY = 209, kStripW = 137, kStripH = 17;
constexpr int kStarBorder = 2;  // Star sits at (0, 0) of the client area with a sunken border

// Thrown from a hook to leave a game once the test has seen what it needs.
struct StopGame {};

// Takes the picture straight from the language's asset set, so the expected pixels are worked out
// apart from the surface under test.
Picture Asset(const char* file, const std::string& language) {
    return LoadPicture(testing::PicturePath(file, language));
}

// Half open on both axes: (265, 209) is inside, (402, 209) and (265, 226) are not.
bool InStrip(int x, int y) {
    return x >= kStripX && x < kStripX + kStripW && y >= kStripY && y < kStripY + kStripH;
}

// The sky with the title artwork stamped white over it, as the title shows it outside the
// strip.
Pixel SkyTitle(const Picture& sky, const Picture& titl, int x, int y) {
    // The artwork may be smaller than the sky, so its bounds are tested before titl.At is called.
    // Its black pixels come out white, and everything else in it, like everything beyond its edge,
    // lets the sky through.
    const Pixel s = sky.At(x, y);
    if (x < titl.width && y < titl.height && titl.At(x, y) == kBlack) return kWhite;
    return s;
}

// Holds its own copies of the three source pictures, from which the tests rebuild each expected
// pixel. SetUp reads language, so a derived fixture that wants another set has to assign it before
// calling this SetUp.
class TitleScreen : public ManFixture {
   protected:
    void SetUp() override {
        ManFixture::SetUp();
        sky = Asset("sky.bmp", language);
        titl = Asset("TITL.bmp", language);
        lasts = Asset("Lasts.bmp", language);
    }
    Picture sky, titl, lasts;
};

// The title of each language's set: its own artwork, the same strip and caption.
class TitleIn : public TitleScreen, public ::testing::WithParamInterface<const char*> {
   protected:
    void SetUp() override {
        // Must come before the base SetUp, which loads the pictures by this value; set afterwards,
        // the test would compare with the wrong language's artwork.
        language = GetParam();
        TitleScreen::SetUp();
    }
};

TEST_P(TitleIn, LoadShowsTheTitleWithTheStripInverted) {
    man->Load();
    const Surface& star = man->Star;
    ASSERT_EQ(star.DrawWidth(), 405);
    ASSERT_EQ(star.DrawHeight(), 253);
    // Mismatches are counted rather than asserted one by one: a wrong title could differ in up to
    // 405 * 253 = 102465 pixels, and this way it fails with a single number.
    int white = 0, mismatches = 0;
    for (int y = 0; y < star.DrawHeight(); ++y) {
        for (int x = 0; x < star.DrawWidth(); ++x) {
            const Pixel base = SkyTitle(sky, titl, x, y);
            // Inverting also flips whatever bits lie outside the colour, so the mask cuts the
            // result back to colour bits before it is compared.
            const Pixel want = InStrip(x, y) ? (~base & kColourBits) : base;
            if (star.Get(x, y) != want) ++mismatches;
            // Counts just the white that the artwork added, leaving out sky that was white
            // already. Without this count an empty title picture would pass, since sky would then
            // match sky.
            if (!InStrip(x, y) && base == kWhite && sky.At(x, y) != kWhite) ++white;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(white, 1000) << "the title artwork should come out white over the sky";
    EXPECT_TRUE(be->shown);
}

// Calls SabTimer directly instead of waiting for the clock. Outside the strip the title must stay
// as Load left it; inside, the inverted pixels give way to the caption over plain sky.
TEST_P(TitleIn, SabDrawsPressSpaceKeyInWhiteOnTheSky) {
    man->Load();
    man->SabTimer();
    const Surface& star = man->Star;
    int caption = 0;
    for (int y = 0; y < star.DrawHeight(); ++y) {
        for (int x = 0; x < star.DrawWidth(); ++x) {
            if (!InStrip(x, y)) {
                ASSERT_EQ(star.Get(x, y), SkyTitle(sky, titl, x, y)) << x << "," << y;
                continue;
            }
            // Lasts.bmp has its origin at the strip's corner, so Star's pixel (265, 209) is
            // compared with the caption's (0, 0). Black there means ink, drawn white; any other
            // colour shows the sky without the title artwork.
            const bool ink = lasts.At(x - kStripX, y - kStripY) == kBlack;
            caption += ink && sky.At(x, y) != kWhite;
            ASSERT_EQ(star.Get(x, y), ink ? kWhite : sky.At(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(caption, 100) << "PRESS SPACE KEY should have ink in the strip";
    // The second stage runs once and hands over: SAB switches itself off with interval 0, and ALL,
    // the start poll, is armed at 1 ms.
    EXPECT_EQ(man->SAB->Interval(), 0u);
    EXPECT_EQ(man->ALL->Interval(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleIn, ::testing::ValuesIn(testing::kLanguages));

// The title covers everything: the window shows Star's drawable area, from the sunken
// border on, in both stages of the strip.
TEST_F(TitleScreen, WindowShowsTheTitleInBothStages) {
    be->keepFrames = true;
    auto expectShown = [this](const char* stage) {
        SCOPED_TRACE(stage);
        const Picture& seen = be->lastFrame;
        ASSERT_EQ(seen.width, 409);
        ASSERT_EQ(seen.height, 253);
        int wrong = 0;
        const Surface& star = man->Star;
        // Star's pixel (0, 0) is the window's (2, 2). The window is 253 rows high, the same as
        // Star, so Star's last two rows, 251 and 252, fall below its edge and the loop stops at
        // row 250. All 405 columns fit in the 409.
        for (int y = 0; y + kStarBorder < seen.height && y < star.DrawHeight(); ++y) {
            for (int x = 0; x < star.DrawWidth(); ++x) {
                wrong += seen.At(x + kStarBorder, y + kStarBorder) != star.Get(x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    man->Load();
    expectShown("after load");
    // The strip's corner pixel is kept from the first stage. The window could agree with Star
    // twice without ever changing, so the last check asks that this pixel differs after SAB.
    const Pixel inverted = be->lastFrame.At(kStripX + kStarBorder, kStripY + kStarBorder);
    man->SabTimer();
    expectShown("after SAB");
    EXPECT_NE(be->lastFrame.At(kStripX + kStarBorder, kStripY + kStarBorder), inverted);
}

TEST_F(TitleScreen, SpaceHeldBeforeSabIsNotLookedAt) {
    man->Load();
    Hold(Key::Space, true);
    // Interval 0 means the timer is off. The start poll stays off until SAB has run, which is why
    // Space, though held, is not even read.
    EXPECT_EQ(man->ALL->Interval(), 0u);
    // Pumps at the load's own millisecond: SAB is not due yet, and nothing else may run.
    for (int i = 0; i < 20; ++i) man->Pump();
    EXPECT_EQ(be->keyReads, 0u);
    EXPECT_EQ(man->gamesStarted, 0);
    EXPECT_TRUE(man->Star.visible);

    // The next millisecond SAB finishes the title; the start poll runs only after it.
    be->Advance(1);
    // This pump runs SAB, which arms ALL, but ALL is due a millisecond after that. No game may
    // start in the same pump, and the next Advance brings the poll.
    man->Pump();
    EXPECT_EQ(man->SAB->Interval(), 0u);
    EXPECT_EQ(man->ALL->Interval(), 1u);
    EXPECT_EQ(man->gamesStarted, 0);

    // The throw travels from the hook out through Pump, so the game never gets going inside the
    // call. What is checked afterwards is the state at the moment of the start.
    man->hooks.onStart = [] { throw StopGame{}; };
    be->Advance(1);
    EXPECT_THROW(man->Pump(), StopGame);
    EXPECT_EQ(man->gamesStarted, 1);
    EXPECT_FALSE(man->Star.visible);
}

// One state of the input and whether the poll should start a game from it. With a joystick
// present, buttons values 1 and 2 are both expected to start; without one, Space is the only way
// in.
struct StartCase {
    const char* name;
    int joyCount;
    std::uint32_t buttons;
    bool space;
    bool starts;
};

class StartPoll : public ManFixture {};

TEST_F(StartPoll, JoystickButtonOrSpaceStartsAGame) {
    const StartCase cases[] = {
        {"nothing held", 1, 0, false, false},
        {"joystick button alone", 1, 1, false, true},
        {"two joystick buttons", 1, 2, false, true},
        {"space alone", 1, 0, true, true},
        {"no joystick, its reading ignored", 0, 1, false, false},
        {"no joystick, space", 0, 0, true, true},
    };
    bool first = true;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the first case. Later ones rebuild the fixture
        // by hand, so no started game, hook or held key carries over; whatever a case needs must
        // therefore be set after this line.
        if (!first) TearDown(), SetUp();
        first = false;
        be->joyCount = c.joyCount;
        // Reports a successful reading even when joyCount is 0. The fifth case has a button down
        // in that reading and must still not start, which shows that the count decides.
        be->joySource = [&c](int, JoyReading& out, std::uint32_t) {
            out.x = 32767;
            out.buttons = c.buttons;
            return true;
        };
        LoadToTitle();
        Hold(Key::Space, c.space);
        bool started = false;
        man->hooks.onStart = [&started] {
            started = true;
            throw StopGame{};
        };
        // Gives the poll up to five ticks. A starting case leaves the loop at its first start,
        // while the others use all five, so a late start would be noticed too.
        for (int i = 0; i < 5 && !started; ++i) {
            be->Advance(1);
            try {
                man->Pump();
            } catch (const StopGame&) {
            }
        }
        EXPECT_EQ(started, c.starts);
        EXPECT_EQ(man->ALL->Interval(), c.starts ? 0u : 1u);
        EXPECT_EQ(man->Star.visible, !c.starts);
    }
}

// Distinct values in every member, so a member a step should leave alone can be told from
// one it set.
GameRecord Scribbled() {
    GameRecord v;
    int n = 1;
    // Counts up from 1, and the comma operator keeps the order left to right: CharX gets 1, CharTX
    // 2, CharY 3, GroundY 4 and LaneBase 5, with Anim going on from 6.
    auto next = [&n] { return W16(n++); };
    v.CharX = next(), v.CharTX = next(), v.CharY = next(), v.GroundY = next();
    v.LaneBase = next();
    for (auto& a : v.Anim) a = next();
    v.Jumping = next(), v.VelY = next();
    // Values above 65535, here and for Distance and the digit members below, would come back
    // changed if a step cut them to 16 bits.
    v.LastTick = 100001, v.NowTick = 100002;
    v.WaveNo = next(), v.Level = next();
    for (int i = 0; i < kHiSlots; ++i) v.HiSlots[i] = 5000 + i;
    v.BestDist = 4242;
    for (int i = 0; i < kSlots; ++i) {
        v.ObjX[i] = next(), v.ObjCol[i] = next(), v.ObjY[i] = next(), v.ObjKind[i] = next();
    }
    for (int i = 0; i < kChasers; ++i) v.ChaserKind[i] = next(), v.ChaserY[i] = next();
    v.NextObj = next(), v.Roll = next(), v.WaveDue = next();
    v.ScrollX = next(), v.ScrollY = next();
    v.Distance = 100003, v.DigDiv = 100004, v.Digit = 100005, v.DigRest = 100006;
    v.GameState = 2, v.DeathRow = 22;
    return v;
}

void ExpectRecord(const GameRecord& want, const GameRecord& got) {
// The macros put the member's name, and for arrays the index, into the failure message, and EXPECT
// carries on so that one run lists every difference. Members are listed by hand: one added to
// GameRecord goes unchecked until it is added here.
#define ZV_SAME(m) EXPECT_EQ(got.m, want.m) << #m
#define ZV_SAME_ALL(m, n) \
    for (int i = 0; i < (n); ++i) EXPECT_EQ(got.m[i], want.m[i]) << #m "(" << i << ")"
    ZV_SAME(CharX);
    ZV_SAME(CharTX);
    ZV_SAME(CharY);
    ZV_SAME(GroundY);
    ZV_SAME(LaneBase);
    ZV_SAME_ALL(Anim, 6);
    ZV_SAME(Jumping);
    ZV_SAME(VelY);
    ZV_SAME(LastTick);
    ZV_SAME(NowTick);
    ZV_SAME(WaveNo);
    ZV_SAME(Level);
    ZV_SAME_ALL(HiSlots, kHiSlots);
    ZV_SAME(BestDist);
    ZV_SAME_ALL(ObjX, kSlots);
    ZV_SAME_ALL(ObjCol, kSlots);
    ZV_SAME_ALL(ObjY, kSlots);
    ZV_SAME_ALL(ObjKind, kSlots);
    ZV_SAME_ALL(ChaserKind, kChasers);
    ZV_SAME_ALL(ChaserY, kChasers);
    ZV_SAME(NextObj);
    ZV_SAME(Roll);
    ZV_SAME(WaveDue);
    ZV_SAME(ScrollX);
    ZV_SAME(ScrollY);
    ZV_SAME(Distance);
    ZV_SAME(DigDiv);
    ZV_SAME(Digit);
    ZV_SAME(DigRest);
    ZV_SAME(GameState);
    ZV_SAME(DeathRow);
#undef ZV_SAME
#undef ZV_SAME_ALL
}

// Each pursuer's sheet is the floor of twice one draw, one draw per pursuer in order. The
// scripted draws give both sheets, so a fixed or swapped mapping shows.
const std::vector<double> kChaserDraws = {0.0, 0.4999, 0.5, 0.99, 0.25,  0.75,
                                          0.1, 0.9,    0.6, 0.3,  0.5001};
// Worked from the draws above: 0.4999 gives 0.9998 and so sheet 0, 0.5 gives exactly 1 and so
// sheet 1, and 0.99 gives 1.98, still sheet 1. The pair around 0.5 pins down where the sheets
// divide.
constexpr i16 kChaserSheets[kChasers] = {0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1};

class StartAndReset : public ManFixture {
   protected:
    void ScriptDraws() {
        draw = 0;
        // at() throws when more draws are asked for than are listed, and draw doubles as the count
        // that the tests compare with kChasers. Call ScriptDraws after loading, so that draws made
        // by the load are not counted.
        man->rng.source = [this] { return kChaserDraws.at(draw++); };
    }
    size_t draw = 0;
};

TEST_F(StartAndReset, StartPollSetsUpTheGameAndLeavesTheRest) {
    LoadToTitle();
    man->v = Scribbled();
    man->LIFE.width = 17;
    man->LIFE.visible = false;
    // Starts from the scribbled record and changes just the members a start should set. Any other
    // member the poll touches then shows up as a difference.
    GameRecord want = man->v;
    want.GameState = kRunning;
    want.CharX = want.CharTX = 160;
    want.CharY = want.GroundY = 180;
    want.LaneBase = 15;
    want.Anim[kAnimStep] = 26;
    want.Anim[kScrollStep] = 3;
    for (int i = 0; i < kChasers; ++i) want.ChaserKind[i] = kChaserSheets[i], want.ChaserY[i] = 231;

    std::string music;
    std::int32_t musicLength = -1;
    man->vamo.onMusic = [&](const std::string& name, std::int32_t len) {
        music = name;
        musicLength = len;
    };
    GameRecord seen;
    man->hooks.onStart = [&] {
        // Copied inside the hook, so the comparison sees the record as the poll left it, before a
        // frame of the game could move anything.
        seen = man->v;
        throw StopGame{};
    };
    ScriptDraws();
    Hold(Key::Space, true);
    be->Advance(1);
    EXPECT_THROW(man->Pump(), StopGame);

    ExpectRecord(want, seen);
    EXPECT_EQ(draw, static_cast<size_t>(kChasers));
    EXPECT_EQ(man->ALL->Interval(), 0u);
    EXPECT_EQ(man->MAS[1].Height(), 400);
    EXPECT_EQ(man->MAS[2].Height(), 400);
    EXPECT_TRUE(man->LIFE.visible);
    EXPECT_EQ(man->LIFE.width, 353);
    EXPECT_FALSE(man->Star.visible);
    EXPECT_EQ(music, "VamoM");
    EXPECT_EQ(musicLength, 38621);
}

TEST_F(StartAndReset, StartPollWithNothingHeldChangesNothing) {
    LoadToTitle();
    man->v = Scribbled();
    const GameRecord before = man->v;
    ScriptDraws();
    for (int i = 0; i < 10; ++i) {
        be->Advance(1);
        man->Pump();
    }
    ExpectRecord(before, man->v);
    EXPECT_EQ(draw, 0u);
    EXPECT_EQ(man->ALL->Interval(), 1u);
    EXPECT_TRUE(man->Star.visible);
    // Guards against an empty success: with the poll never running, nothing would change either
    // and the checks above would pass.
    EXPECT_GE(be->keyReads, 5u) << "the start poll should have looked at Space";
}

TEST_F(StartAndReset, NewGameClearsTheGameAndKeepsTheBestDistance) {
    LoadToTitle();
    man->v = Scribbled();
    man->v.BestDist = 57;
    man->LIFE.width = 123;
    man->Star.visible = false;
    man->MAS[3].visible = true;
    man->Image1.visible = false;
    man->MAS[1].SetHeight(400);
    man->MAS[2].SetHeight(400);
    man->MAP.Set(3, 6, kMapHole);
    // Here the expectation starts from a fresh record, the reverse of the start test: what is not
    // listed below must be back at its default. The high-score slots and the best distance are
    // carried over from the scribbled record.
    GameRecord want;
    for (int i = 0; i < kHiSlots; ++i) want.HiSlots[i] = man->v.HiSlots[i];
    want.BestDist = 57;
    want.GameState = kBackAtTitle;
    for (int i = 0; i < kChasers; ++i) want.ChaserKind[i] = kChaserSheets[i], want.ChaserY[i] = 231;
    std::string music;
    std::int32_t musicLength = -1;
    man->vamo.onMusic = [&](const std::string& name, std::int32_t len) {
        music = name;
        musicLength = len;
    };
    const std::uint32_t allBefore = man->ALL->Interval();
    // LoadToTitle left the poll armed at 1, which allBefore records. Switching it off first means
    // that the 0 checked at the end proves NewGame did not arm it.
    man->loop.SetInterval(*man->ALL, 0);

    ScriptDraws();
    man->NewGame();

    ExpectRecord(want, man->v);
    EXPECT_EQ(draw, static_cast<size_t>(kChasers));
    EXPECT_EQ(be->caption, "Zorvath --- 最高逃亡距離 57 m");
    EXPECT_FALSE(man->MAS[3].visible);
    EXPECT_TRUE(man->Star.visible);
    EXPECT_TRUE(man->LIFE.visible);
    EXPECT_TRUE(man->Image1.visible);
    EXPECT_EQ(man->LIFE.width, 123) << "the reset leaves the gauge as the game left it";
    EXPECT_EQ(man->MAS[1].Height(), 400);
    EXPECT_EQ(man->MAS[2].Height(), 400);
    EXPECT_EQ(man->MAP.Get(3, 6), kMapHole) << "the reset leaves the map alone";
    EXPECT_EQ(music, "opening");
    EXPECT_EQ(musicLength, 45748);
    EXPECT_EQ(allBefore, 1u);
    EXPECT_EQ(man->ALL->Interval(), 0u) << "arming the start poll is the death sequence's job";
}

TEST_F(StartAndReset, CaptionShowsTheBestDistance) {
    const struct {
        i32 best;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {9999, "9999"},
        {123456, "123456"},
        {std::numeric_limits<i32>::max(), "2147483647"},
        // No distance anybody ran: the caption names the game alone.
        {-1, nullptr},
        {-2718, nullptr},
        {std::numeric_limits<i32>::min(), nullptr},
    };
    // The limits of i32 are there for the formatting: the largest must print all ten digits, and
    // the smallest has no positive counterpart. Zero still counts as a distance, so the bare name
    // begins at -1.
    for (const auto& c : cases) {
        man->v.BestDist = c.best;
        man->SetCaption();
        EXPECT_EQ(be->caption, c.shown == nullptr
                                   ? std::string("Zorvath")
                                   : std::string("Zorvath --- 最高逃亡距離 ") + c.shown + " m");
    }
}

TEST_F(StartAndReset, LoadCaptionComesFromTheBestDistanceFile) {
    // No file yet: the best distance is the file's offset below zero, which is no record.
    man->Load();
    EXPECT_EQ(man->v.BestDist, -BestDistanceFile::kOffset);
    EXPECT_EQ(be->caption, "Zorvath");
}

TEST_F(StartAndReset, LoadCaptionAfterASave) {
    {
        // Written by a separate object, in a block that ends before the load, so the caption has
        // to come from the file. The run's Distance of 4321 is read back as BestDist.
        BestDistanceFile file(dataDir.string(), "");
        GameRecord v;
        file.HISCORE(v);
        v.Distance = 4321;
        Rng rng;
        file.HISAVE(v, rng, [&rng] { rng.Seed(7); });
    }
    man->Load();
    EXPECT_EQ(man->v.BestDist, 4321);
    EXPECT_EQ(be->caption, "Zorvath --- 最高逃亡距離 4321 m");
}

// Closing the window ends the program wherever the pump is; nothing below it resumes.
enum class CloseIn { Title, Play, GameOverWait, Pause };

struct CloseCase {
    const char* name;
    CloseIn where;
};

class WindowClose : public ManFixture {};

TEST_F(WindowClose, EndsTheProgramWhereverThePumpIs) {
    const CloseCase cases[] = {
        {"title", CloseIn::Title},
        {"play", CloseIn::Play},
        {"game-over wait", CloseIn::GameOverWait},
        {"pause after the wait", CloseIn::Pause},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.where != CloseIn::Title) TearDown(), SetUp();
        // framesAtEnd starts at -1, a value frames never takes, so an end hook that did not run
        // cannot pass for one that ran at frame 0.
        int frames = 0, ends = 0, deaths = 0, titles = 0, framesAtEnd = -1;
        bool started = false;
        man->hooks.onStart = [&] {
            started = true;
            // A quick death by exhaustion: the gauge reaches 1 in the second frame.
            if (c.where != CloseIn::Play) man->LIFE.width = 3;
        };
        man->hooks.onFrame = [&] { ++frames; };
        man->hooks.onDie = [&] { ++deaths; };
        man->hooks.onTitle = [&] { ++titles; };
        man->hooks.onEnd = [&] {
            ++ends;
            framesAtEnd = frames;
        };
        const bool playing = c.where != CloseIn::Title;
        // Space is the one key ever held. Outside the title case it is down until the game starts,
        // which takes the program from the title into play unaided. After that it is down again
        // only in the Pause case, once the game is over.
        be->keySource = [&](Key k, std::uint32_t) {
            if (k != Key::Space) return false;
            if (!started) return playing;
            return c.where == CloseIn::Pause && man->v.GameState == kGameOver;
        };
        const std::uint32_t t0 = be->Ticks();
        // The title closes 50 ms after t0, by an unsigned difference that stays right if the tick
        // count wraps. Play closes once 20 frames are counted. Both death cases close as soon as
        // GameState is kGameOver and differ in whether Space is held then.
        be->closeSource = [&](std::uint32_t now) {
            switch (c.where) {
                case CloseIn::Title:
                    return now - t0 >= 50;
                case CloseIn::Play:
                    return frames >= 20;
                default:
                    return man->v.GameState == kGameOver;
            }
        };
        man->Load();
        EXPECT_THROW(man->Run(), ProgramEnd);

        EXPECT_EQ(ends, 1);
        EXPECT_EQ(framesAtEnd, frames) << "a frame ran after the close";
        EXPECT_EQ(titles, 0) << "the reset ran after the close";
        EXPECT_EQ(man->gamesEnded, 0);
        const fs::path file = man->hiFile.PathInUse();
        switch (c.where) {
            case CloseIn::Title:
                EXPECT_FALSE(started);
                EXPECT_FALSE(fs::exists(file));
                break;
            case CloseIn::Play:
                EXPECT_EQ(frames, 20);
                EXPECT_EQ(deaths, 0);
                EXPECT_EQ(man->v.GameState, kRunning);
                EXPECT_FALSE(fs::exists(file)) << "a game's distance is saved only at its death";
                break;
            case CloseIn::GameOverWait:
            case CloseIn::Pause: {
                EXPECT_EQ(frames, 1);
                EXPECT_EQ(deaths, 1);
                EXPECT_EQ(man->v.GameState, kGameOver);
                EXPECT_EQ(man->ALL->Interval(), 0u);
                ASSERT_TRUE(fs::exists(file)) << "the death saves before the wait";
                // A new object reads the file back, so the value is what was stored and not what
                // man still holds in memory. The one counted frame leaves a best distance of 1.
                BestDistanceFile fresh(dataDir.string(), "");
                GameRecord back;
                fresh.HISCORE(back);
                EXPECT_EQ(back.BestDist, 1);
                break;
            }
        }
    }
}

// A timer's event is not delivered inside another's, however often the running one pumps;
// the held-back timer comes at the first pump after it.
TEST(TimerNesting, HoldsTimersBackWhileOneRuns) {
    HeadlessBackend be(500);
    EventLoop loop(be);
    int inner = 0, innerInsideOuter = 0, outerRuns = 0;
    bool inOuter = false;
    Timer& outer = loop.AddTimer(
        [&] {
            ++outerRuns;
            inOuter = true;
            // The clock moves 50 * 3 = 150 ms inside the first timer, so both 1 ms timers fall due
            // again and again. Neither may run: inner stays at 0, and outerRuns at 1 shows that a
            // timer does not re-enter itself.
            for (int i = 0; i < 50; ++i) {
                be.Advance(3);
                loop.Pump();
            }
            inOuter = false;
        },
        1);
    loop.AddTimer(
        [&] {
            ++inner;
            innerInsideOuter += inOuter;
        },
        1);
    be.Advance(1);
    loop.Pump();
    EXPECT_EQ(outerRuns, 1);
    EXPECT_EQ(inner, 0);
    // With the first timer off, the next pump can deliver only the held-back one. It runs once,
    // not once for each millisecond missed.
    loop.SetInterval(outer, 0);
    be.Advance(1);
    loop.Pump();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(innerInsideOuter, 0);
}

TEST(TimerNesting, CloseInsideATimerEndsThroughIt) {
    HeadlessBackend be(0);
    EventLoop loop(be);
    int closes = 0, afterPump = 0, other = 0;
    loop.SetCloseHandler([&] { ++closes; });
    loop.AddTimer(
        [&] {
            // The close is seen by the inner Pump, whose ProgramEnd unwinds the timer's body and
            // then the outer Pump. So afterPump stays at 0, the second timer never gets its turn
            // though it is due, and the close handler runs once despite the two pumps.
            be.closeRequested = true;
            loop.Pump();
            ++afterPump;
        },
        1);
    loop.AddTimer([&] { ++other; }, 1);
    be.Advance(1);
    EXPECT_THROW(loop.Pump(), ProgramEnd);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(afterPump, 0);
    EXPECT_EQ(other, 0);
}

// Records each sleep's wake-up, then sleeps as the headless backend does.
class WatchedBackend : public HeadlessBackend {
   public:
    using HeadlessBackend::HeadlessBackend;
    std::vector<WakeUp> sleeps;

   protected:
    void SleepFor(const WakeUp& wake) override {
        // Recorded before the base class sleeps, so the list holds the request exactly as the loop
        // made it.
        sleeps.push_back(wake);
        HeadlessBackend::SleepFor(wake);
    }
};

// A timer that only polls the input, once it has read it, names its next tick as a time to
// look again, which a window (whose input changes only with events) skips while no event
// comes; its first tick, and every tick of other timers, are times to wake. On the
// headless clock every tick comes at its interval all the same.
TEST(TimerWakeUps, InputPollsWakeOnlyWhereInputCanHaveChanged) {
    struct Case {
        TimerKind kind;
        bool ticked;
        bool wakes;
    };
    const Case cases[] = {{TimerKind::Any, false, true},
                          {TimerKind::Any, true, true},
                          {TimerKind::PollsInput, false, true},
                          {TimerKind::PollsInput, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "polls input " << (c.kind == TimerKind::PollsInput)
                                          << ", ticked " << c.ticked);
        WatchedBackend be(100);
        EventLoop loop(be);
        int ticks = 0;
        loop.AddTimer([&] { ++ticks; }, 5, c.kind);
        if (c.ticked) {
            be.Advance(5);
            loop.Pump();
            ASSERT_EQ(ticks, 1);
        }
        const std::uint32_t now = be.Ticks();
        // Nothing is due at now, so this call just sleeps. Unticked cases start at 100, and wake
        // at 105 with a look at 110. A poll that has ticked starts at 105, names no wake time and
        // moves its next tick, 110, into look.
        loop.PumpAndSleep(10);
        ASSERT_EQ(be.sleeps.size(), 1u);
        const Backend::WakeUp& w = be.sleeps[0];
        EXPECT_TRUE(w.onEvent);
        if (c.wakes) {
            EXPECT_EQ(w.at, std::optional<std::uint32_t>(now + 5));
            EXPECT_EQ(w.look, std::optional<std::uint32_t>(now + 10));
        } else {
            EXPECT_EQ(w.at, std::nullopt);
            EXPECT_EQ(w.look, std::optional<std::uint32_t>(now + 5));
        }
        // Both forms of request end the headless sleep after 5 ms, at the wake time or at the
        // look, whichever comes first. The next Pump then finds the timer due, so skipping the
        // wake costs no tick here.
        EXPECT_EQ(be.Ticks(), now + 5);
        loop.Pump();
        EXPECT_EQ(ticks, c.ticked ? 2 : 1);
    }
}

}  // namespace
}  // namespace zv
