// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The death sequence: the game-over screen, the save, the wait for Space and the way back
// to the title.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "asset_sets.h"
#include "field/occupancy.h"
#include "game/die.h"
#include "man_fixture.h"
#include "platform/picture_file.h"
#include "raster/picture.h"
#include "records/hiscore.h"

namespace zv {
namespace {

using testing::ManFixture;
namespace fs = std::filesystem;

// The rectangle on MAS(3) where the cause line is drawn. Its height, 22, is also the step between
// the lines in the SERI sheet, which start at rows 0, 22 and 44.
constexpr int kCauseX = 130, kCauseY = 180, kCauseW = 148, kCauseH = 22;
// The time between the wait's end and the return from Die, as the timing tests below measure it on
// the backend's clock.
constexpr int kPauseMs = 200;

std::string AssetPath(const char* file) {
    return std::string(ZORVATH_ASSET_DIR) + "/" + file;
}

// How long the death sound lasts, from its own header.
std::uint32_t SoundMs(const char* file) {
    // Only the length and the header's format are needed, so the samples are freed before the sum.
    // With 16-bit stereo at 44100 Hz a frame is 4 bytes, and 176400 bytes give 1000 ms. The
    // product is taken in 64 bits because len * 1000 would overflow 32 bits from about 4.3 MB on.
    // A file that does not load gives 0.
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(AssetPath(file).c_str(), &wav, &buf, &len) == nullptr) return 0;
    SDL_FreeWAV(buf);
    const std::uint64_t frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    return static_cast<std::uint32_t>(std::uint64_t{len} * 1000 / (frameBytes * wav.freq));
}

// Binary mode keeps the bytes as they are on disk, so two results can be compared for an untouched
// file. A file that cannot be opened reads as an empty string, which is why the caller asserts
// that it exists first.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DeathSequence : public ManFixture {
   protected:
    // The record as the start poll leaves it, with the start poll stopped as during play.
    void StartGame(i32 distance, i16 cause) {
        // The two fields are written after the set-up, so nothing it stores there can replace the
        // test's values. Only `music` is cleared here; `effects` keeps growing over several games
        // in one test.
        SetUpGame();
        music.clear();  // the play music of the set-up; these tests look at the death's
        man->v.Distance = distance;
        man->v.DeathRow = cause;
    }
    void SetUp() override {
        ManFixture::SetUp();
        LoadToTitle();
        // The recorders are attached after the title has loaded, so music started by the loading
        // is not in the list.
        man->vamo.onMusic = [this](const std::string& name, std::int32_t) {
            music.push_back(name);
        };
        // A sound that holds the game is marked by its suffix: "ite" with a nonzero wait is
        // recorded as "ite/wait", with a zero wait as plain "ite".
        man->vamo.onEffect = [this](const std::string& name, std::int16_t wait) {
            effects.push_back(name + (wait != 0 ? "/wait" : ""));
        };
    }
    // The cause line as the sheet has it.
    bool CauseLineIs(const Surface& over, const Picture& seri, int row) const {
        // The match is exact, pixel for pixel. The value kept in DeathRow is itself the sheet row
        // at which the line starts, so the callers pass the cause as `row`.
        for (int y = 0; y < kCauseH; ++y) {
            for (int x = 0; x < kCauseW; ++x) {
                if (over.Get(kCauseX + x, kCauseY + y) != seri.At(x, row + y)) return false;
            }
        }
        return true;
    }
    std::vector<std::string> music, effects;
};

// The game-over screen of each language's set.
class DeathIn : public DeathSequence, public ::testing::WithParamInterface<const char*> {
   protected:
    // The language is chosen before the base set-up loads the title, so that the program and
    // Sheet() use the same set.
    void SetUp() override {
        language = GetParam();
        DeathSequence::SetUp();
    }
    Picture Sheet(const char* file) const {
        return LoadPicture(testing::PicturePath(file, language));
    }
};

TEST_P(DeathIn, EachCauseShowsItsLine) {
    const Picture seri = Sheet("SERI.bmp");
    // Every two lines differ, so showing the wrong one cannot pass.
    const Surface& sheet = man->pic.SERI;
    // The three pairs cover every combination of the three lines. More than 50 of the 148 x 22 =
    // 3256 pixels must differ in each.
    for (const auto& [a, b] : {std::pair{0, 22}, std::pair{22, 44}, std::pair{0, 44}}) {
        int differ = 0;
        for (int y = 0; y < kCauseH; ++y) {
            for (int x = 0; x < kCauseW; ++x) differ += sheet.Get(x, a + y) != sheet.Get(x, b + y);
        }
        ASSERT_GT(differ, 50) << "rows " << a << " and " << b;
    }
    const struct {
        const char* name;
        i16 row;
    } cases[] = {{"fall", kFall}, {"crash", kCrash}, {"overwork", kExhaustion}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three games run one after another on the same Man, so each screen must also cover
        // the line left by the one before. Space is held so that the wait ends by itself.
        StartGame(321, c.row);
        Hold(Key::Space, true);
        Die(*man);
        EXPECT_TRUE(CauseLineIs(man->MAS[3], seri, c.row));
        for (const auto& other : cases) {
            if (other.row != c.row) {
                EXPECT_FALSE(CauseLineIs(man->MAS[3], seri, other.row));
            }
        }
    }
}

TEST_F(DeathSequence, DieSavesShowsWaitsAndResets) {
    StartGame(777, kCrash);
    // The map is filled with all three obstacle pixels, so the check for white further down passes
    // only if Die has cleared it.
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
            const Pixel kinds[] = {kMapHole, kMapBlock, kMapHeal};
            man->MAP.Set(x, y, kinds[(x + y) % 3]);
        }
    }
    bool checkedWait = false;
    // The screen has to be checked from inside the wait, because Die hides MAS(3) and resets the
    // record before it returns. The flag makes the checks run at the first look only, and proves
    // afterwards that the wait was reached. Returning true then ends the wait.
    be->keySource = [&](Key k, std::uint32_t) {
        if (k != Key::Space || man->v.GameState != kGameOver) return false;
        if (!checkedWait) {
            checkedWait = true;
            EXPECT_TRUE(man->MAS[3].visible);
            EXPECT_EQ(man->MAS[3].Left(), man->MAS[0].Left());
            EXPECT_EQ(man->MAS[3].Top(), man->MAS[0].Top());
            EXPECT_EQ(man->MAS[3].Height(), man->MAS[2].Height());
            EXPECT_FALSE(man->LIFE.visible);
            EXPECT_FALSE(man->Image1.visible);
            EXPECT_EQ(man->v.BestDist, 777) << "saved before the wait";
            EXPECT_TRUE(fs::exists(man->hiFile.PathInUse()));
        }
        return true;
    };
    Die(*man);
    EXPECT_TRUE(checkedWait);

    // The record label and the four digits of 0777, opaque from their sheets.
    const Surface& over = man->MAS[3];
    // MAS(3) is hidden by now but still holds its drawing. Digits are 16 pixels wide on screen and
    // in the sheet: the first 7 of 0777 stands at x = 204 + 16 = 220 and comes from x = 112 of
    // SC2.
    int wrong = 0;
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 68; ++x) wrong += over.Get(129 + x, 202 + y) != man->pic.KRK.Get(x, y);
        const int digits[] = {0, 7, 7, 7};
        for (int i = 0; i < 4; ++i) {
            for (int x = 0; x < 16; ++x) {
                wrong +=
                    over.Get(204 + 16 * i + x, 202 + y) != man->pic.SC2.Get(16 * digits[i] + x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);

    int notWhite = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) notWhite += man->MAP.Get(x, y) != kWhite;
    }
    EXPECT_EQ(notWhite, 0);
    const GameRecord& v = man->v;
    EXPECT_EQ(v.GameState, kBackAtTitle);
    EXPECT_EQ(man->ALL->Interval(), 1u);
    EXPECT_EQ(v.BestDist, 777);
    EXPECT_EQ(be->caption, "Zorvath --- 最高逃亡距離 777 m");
    EXPECT_EQ(v.CharX, 0);
    EXPECT_EQ(v.CharY, 0);
    EXPECT_EQ(v.LaneBase, 0);
    EXPECT_EQ(v.Anim[kScrollStep], 0);
    EXPECT_EQ(v.Distance, 0);
    EXPECT_EQ(v.DeathRow, 0);
    EXPECT_EQ(v.WaveDue, 0);
    EXPECT_FALSE(man->MAS[3].visible);
    EXPECT_TRUE(man->Star.visible);
    EXPECT_TRUE(man->Image1.visible);
    // Both lists are compared whole, so an extra, missing or reordered sound fails as well.
    EXPECT_EQ(music, (std::vector<std::string>{" ", "opening"}));
    EXPECT_EQ(effects, (std::vector<std::string>{"ite/wait"}));

    // A second reader on the same folder takes the distance from disk, not from the record in
    // memory.
    BestDistanceFile fresh(dataDir.string(), "");
    GameRecord back;
    fresh.HISCORE(back);
    EXPECT_EQ(back.BestDist, 777);
}

TEST_F(DeathSequence, EnteredDuringTheGameOverScreenDrawsAndSavesNothing) {
    // This first game is played to the end to leave a saved best of 50 and a drawn screen for the
    // second call to disturb.
    StartGame(50, kFall);
    Hold(Key::Space, true);
    Die(*man);
    const fs::path file = man->hiFile.PathInUse();
    ASSERT_TRUE(fs::exists(file));
    const std::string saved = Slurp(file);
    const auto savedTime = fs::last_write_time(file);

    // 5000 beats the saved 50, so a save would show in the file and in BestDist. The state is set
    // after StartGame and before Die, which is what makes Die skip the sound, the drawing and the
    // save.
    StartGame(5000, kCrash);
    man->v.GameState = kGameOver;
    const Surface over = man->MAS[3];
    const int height = man->MAS[3].Height();
    music.clear();
    effects.clear();
    const std::uint32_t t0 = be->Ticks();
    Die(*man);

    EXPECT_EQ(Slurp(file), saved);
    // The time stamp catches a rewrite with the same bytes, which the comparison of contents would
    // miss.
    EXPECT_EQ(fs::last_write_time(file), savedTime);
    EXPECT_EQ(man->v.BestDist, 50);
    EXPECT_EQ(man->MAS[3].Height(), height);
    int changed = 0;
    for (int y = 0; y < over.DrawHeight(); ++y) {
        for (int x = 0; x < over.DrawWidth(); ++x)
            changed += over.Get(x, y) != man->MAS[3].Get(x, y);
    }
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(effects.empty()) << "no death sound";
    EXPECT_EQ(music, (std::vector<std::string>{"opening"}));
    // With no sound to sit through and Space still held from the first game, only the closing
    // pause moves the clock.
    EXPECT_EQ(be->Ticks() - t0, static_cast<std::uint32_t>(kPauseMs));
    // The rest runs as usual.
    EXPECT_EQ(man->v.GameState, kBackAtTitle);
    EXPECT_EQ(man->ALL->Interval(), 1u);
    EXPECT_TRUE(man->Star.visible);
}

TEST_F(DeathSequence, SpaceHeldThroughTheDeathEndsTheWaitRightAfterTheSound) {
    const std::uint32_t sound = SoundMs("ite.wav");
    ASSERT_GT(sound, 100u);
    StartGame(10, kCrash);
    const std::uint32_t t0 = be->Ticks();
    std::uint32_t firstLook = 0;
    be->keySource = [&](Key k, std::uint32_t now) {
        // Zero stands for "not looked yet". That is unambiguous here, as a look after the sound
        // comes at a clock value above 100.
        if (k == Key::Space && man->v.GameState == kGameOver && firstLook == 0) firstLook = now;
        return k == Key::Space;
    };
    Die(*man);
    EXPECT_EQ(firstLook - t0, sound) << "the wait looks at the key only once the sound is over";
    const std::uint32_t took = be->Ticks() - t0;
    EXPECT_GE(took, sound + kPauseMs);
    EXPECT_LE(took, sound + kPauseMs + 1);
}

TEST_F(DeathSequence, APressDuringTheSoundIsNotSeen) {
    const std::uint32_t sound = SoundMs("ite.wav");
    ASSERT_GT(sound, 100u);
    StartGame(10, kFall);
    const std::uint32_t t0 = be->Ticks();
    constexpr std::uint32_t kLater = 300;  // the real press, well after the sound
    // The first press lies wholly inside the sound and is released before its end. For a sound of
    // 1000 ms, Space is down from 251 to 749 and again from 1300, so Die should take 1500 or 1501
    // ms; had the early press counted, it would take about 1200.
    be->keySource = [&](Key k, std::uint32_t now) {
        const std::uint32_t t = now - t0;
        return k == Key::Space && ((t > sound / 4 && t < sound * 3 / 4) || t >= sound + kLater);
    };
    Die(*man);
    const std::uint32_t took = be->Ticks() - t0;
    EXPECT_GE(took, sound + kLater + kPauseMs);
    EXPECT_LE(took, sound + kLater + kPauseMs + 1);
}

TEST_F(DeathSequence, JoystickButtonEndsTheWait) {
    // The fixture has already loaded a title without a joystick, so that game is taken down and a
    // new one built. The music and effect recorders are not attached to the new one.
    TearDown();
    // The base's set-up alone: the joystick must be in place before the title loads.
    ManFixture::SetUp();  // NOLINT(bugprone-parent-virtual-call)
    std::uint32_t pressFrom = 0;
    be->joyCount = 1;
    be->joySource = [&pressFrom](int, JoyReading& out, std::uint32_t now) {
        out.x = 32767;
        // The button stays up while pressFrom is 0, through loading and set-up, and goes down 500
        // ms after the sound should end.
        out.buttons = pressFrom != 0 && now >= pressFrom ? 1 : 0;
        return true;
    };
    LoadToTitle();
    StartGame(10, kFall);
    const std::uint32_t t0 = be->Ticks();
    pressFrom = t0 + SoundMs("ite.wav") + 500;
    Die(*man);
    EXPECT_EQ(be->Ticks() - pressFrom, static_cast<std::uint32_t>(kPauseMs));
    EXPECT_EQ(man->v.GameState, kBackAtTitle);
}

// A later game's game-over screen is that of a game played alone: nothing of the earlier
// cause or distance shows through.
TEST_F(DeathSequence, ASecondGameShowsOnlyItsOwnCauseAndDistance) {
    // 9876 and 0012 differ in all four digits and the causes differ too, so anything left of the
    // first game would show.
    StartGame(9876, kExhaustion);
    Hold(Key::Space, true);
    Die(*man);
    StartGame(12, kFall);
    Die(*man);

    // The same game alone, in a second window with its own folder.
    auto dir = testing::FreshTempDir("alone");
    HeadlessBackend be2(1000);
    auto audio2 = MakeSilentAudio(be2);
    ManOptions o;
    o.assetDir = ZORVATH_ASSET_DIR;
    o.programDir = dir.string();
    o.seed = 1;
    Man other(be2, *audio2, o);
    other.Load();
    // StartGame works on the fixture's own Man, so the set-up is repeated by hand here. The height
    // of MAS(2) matters to the comparison, since the game-over screen takes its height from it.
    other.SabTimer();
    other.loop.SetInterval(*other.ALL, 0);
    other.MAS[2].SetHeight(400);
    other.v.Distance = 12;
    other.v.DeathRow = kFall;
    be2.held[static_cast<int>(Key::Space)] = true;
    Die(other);
    // With the error code, a folder that cannot be removed does not throw and fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);

    const Surface& mine = man->MAS[3];
    const Surface& theirs = other.MAS[3];
    // Sizes are asserted first, so that the loop below reads both surfaces within the same bounds.
    ASSERT_EQ(mine.DrawWidth(), theirs.DrawWidth());
    ASSERT_EQ(mine.DrawHeight(), theirs.DrawHeight());
    int differ = 0;
    for (int y = 0; y < mine.DrawHeight(); ++y) {
        for (int x = 0; x < mine.DrawWidth(); ++x) differ += mine.Get(x, y) != theirs.Get(x, y);
    }
    EXPECT_EQ(differ, 0);
}

// What the player sees while the game-over screen waits: MAS(3) over the whole client area,
// the gauge included, with the set's word, cause line and distance label in place.
TEST_P(DeathIn, GameOverScreenCoversTheWindow) {
    StartGame(4321, kCrash);
    be->keepFrames = true;
    Picture seen;
    be->keySource = [&](Key k, std::uint32_t) {
        if (k != Key::Space || man->v.GameState != kGameOver) return false;
        // The window is composed once, at the first look of the wait, while MAS(3) is still
        // visible; a width of 0 means no picture has been taken yet.
        if (seen.width == 0) seen = man->win.Compose();
        return true;
    };
    Die(*man);
    ASSERT_EQ(seen.width, 409);
    const Surface& over = man->MAS[3];
    // MAS(3) stands at (0, -24) with a 2-pixel border: drawable (x, y) is client (x+2, y-22).
    int wrong = 0;
    for (int y = 0; y < seen.height; ++y) {
        // The two border columns on each side are left out, as they are not part of the drawable.
        for (int x = 2; x < seen.width - 2; ++x) wrong += seen.At(x, y) != over.Get(x - 2, y + 22);
    }
    EXPECT_EQ(wrong, 0);
    // Pixels of the w x h area at (x, y) of MAS(3) that do not show `sheet` from (sx, sy).
    auto unlike = [&seen](const Picture& sheet, int sx, int sy, int x, int y, int w, int h) {
        int n = 0;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i)
                n += seen.At(x + i + 2, y + j - 22) != sheet.At(sx + i, sy + j);
        }
        return n;
    };
    // Sheet and screen coordinates are the same here: the word must appear exactly where it lies
    // in its own picture.
    EXPECT_EQ(unlike(Sheet("gameover.bmp"), 162, 73, 162, 73, 89, 78), 0) << "the big word";
    EXPECT_EQ(unlike(Sheet("SERI.bmp"), 0, kCrash, kCauseX, kCauseY, kCauseW, kCauseH), 0)
        << "the cause";
    EXPECT_EQ(unlike(Sheet("KRK.bmp"), 0, 0, 129, 202, 68, 26), 0) << "the distance's label";
}

// Each DeathIn test runs once per language; the plain DeathSequence tests run once, in the
// fixture's own.
INSTANTIATE_TEST_SUITE_P(Languages, DeathIn, ::testing::ValuesIn(testing::kLanguages));

}  // namespace
}  // namespace zv
