// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows sound, run under Wine by scripts/windows-test.sh with a copy of the build's
// data folder in a folder named ゆき: on a device when Wine has one, else silent; the game's
// timing is the same either way; the tunes' Ogg renderings decode whole.
//   test_win32_audio.exe DATA_DIR
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/win32/audio.h"
#include "base/utf8_path.h"
#include "mixer/mixed_audio.h"
#include "mixer/mixer.h"
#include "mixer/ogg_tune.h"
#include "platform/audio.h"
#include "sound/vamo.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string dataDir;  // UTF-8, as the game keeps paths

std::string Data(const std::string& file) {
    return TextOf(PathOf(dataDir) / file);
}

// A plain WAV file's length from its header (these are 44-byte headers).
std::uint32_t LengthMs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(44, '\0');
    in.read(head.data(), 44);
    auto le = [&](int at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    if (!in || head.substr(36, 4) != "data" || le(28, 4) == 0) {
        ADD_FAILURE() << path << " cannot be read or has more than a plain header";
        return 0;
    }
    return static_cast<std::uint32_t>(std::uint64_t{le(40, 4)} * 1000 / le(28, 4));
}

class Win32AudioTest : public ::testing::Test {
   protected:
    void SetUp() override {
        tmp = fs::temp_directory_path() /
              ("zorvath_win32_audio_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        audio = MakeWin32Audio(be, why);
        vamo = std::make_unique<Vamo>(be, *audio, dataDir);
    }
    void TearDown() override {
        vamo.reset();
        audio.reset();
        fs::remove_all(tmp);
    }
    const Mixer* MixerUsed() const { return MixerOf(*audio); }

    fs::path tmp;
    std::string why;
    HeadlessBackend be;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Vamo> vamo;
};

// Whatever Wine offers, the run says once why it is silent or plays on the device.
TEST_F(Win32AudioTest, EitherADeviceOrOneLineWhyNot) {
    if (MixerUsed() == nullptr) {
        EXPECT_NE(why, "");
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        std::printf("no device under this Wine: %s\n", why.c_str());
    } else {
        EXPECT_EQ(why, "");
        EXPECT_EQ(MixerUsed()->Rate(), 44100);
        std::printf("playing on Wine's default device\n");
    }
}

// A waiting effect holds the game for the sound's length on the game's clock, with a device
// or without, muted or not; one that does not wait holds it not at all.
TEST_F(Win32AudioTest, AWaitingEffectWaitsItsLengthOnTheGamesClock) {
    const std::uint32_t ite = LengthMs(Data("ite.wav"));
    ASSERT_GT(ite, 0u);
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "heard");
        if (muted) audio->ToggleMute();
        be.waitedMs = 0;
        vamo->PlayEffect("paku", 0);
        EXPECT_EQ(be.waitedMs, 0u);
        vamo->PlayEffect("ite", 1);
        EXPECT_EQ(be.waitedMs, ite);
        if (MixerUsed() != nullptr) {
            EXPECT_FALSE(MixerUsed()->EffectSounding()) << "the wait ended before the sound";
        }
    }
}

// With a device the mixer is pulled along: an effect sounds and then ends by itself, and a
// tune found beside its MIDI file sounds until it is stopped.
TEST_F(Win32AudioTest, TheDevicePlaysEffectsAndTunes) {
    if (MixerUsed() == nullptr) GTEST_SKIP() << "no device: " << why;
    audio->PlayEffect(Data("paku.wav"), false);
    EXPECT_TRUE(MixerUsed()->EffectSounding());
    for (int i = 0; i < 3000 && MixerUsed()->EffectSounding(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(MixerUsed()->EffectSounding()) << "the device never took the effect";

    for (const char* tune : {"opening", "VamoM"}) {
        SCOPED_TRACE(tune);
        audio->CloseAll();
        ASSERT_TRUE(audio->OpenMusic(Data(std::string(tune) + ".mid")));
        EXPECT_TRUE(audio->PlayMusic());
        EXPECT_TRUE(MixerUsed()->MusicSounding());
        audio->PauseSound(true);
        audio->PauseSound(false);
        EXPECT_TRUE(MixerUsed()->MusicSounding());
    }
    audio->CloseAll();
    EXPECT_FALSE(MixerUsed()->MusicSounding());
}

// No tune, no wait and no hang for what cannot be played: no MIDI file, a folder, the
// game's blank tune, a MIDI file without its rendering, a rendering that is no sound; no
// effect from a file that is none.
TEST_F(Win32AudioTest, WhatCannotBePlayedIsSilent) {
    std::ofstream(tmp / "unrendered.mid") << "MThd";
    std::ofstream(tmp / "broken.mid") << "MThd";
    std::ofstream(tmp / "broken.ogg") << "OggS but not really an Ogg Vorbis file";
    std::ofstream(tmp / "broken.wav") << "RIFF but not really a wave file";
    for (const fs::path& p :
         {tmp / "missing.mid", tmp, tmp / " .mid", tmp / "unrendered.mid", tmp / "broken.mid"}) {
        SCOPED_TRACE(TextOf(p));
        audio->CloseAll();
        EXPECT_FALSE(audio->OpenMusic(TextOf(p)));
        EXPECT_FALSE(audio->PlayMusic());
        if (MixerUsed() != nullptr) {
            EXPECT_FALSE(MixerUsed()->MusicSounding());
        }
    }
    for (const fs::path& p : {tmp / "missing.wav", tmp / "broken.wav", tmp}) {
        SCOPED_TRACE(TextOf(p));
        be.waitedMs = 0;
        audio->PlayEffect(TextOf(p), true);
        EXPECT_EQ(be.waitedMs, 0u);
        if (MixerUsed() != nullptr) {
            EXPECT_FALSE(MixerUsed()->EffectSounding());
        }
    }
}

TEST(RenderedTunePath, IsTheMidiFilesNameEndingInOgg) {
    const struct {
        const char* midi;
        const char* ogg;
    } cases[] = {
        {"data\\opening.mid", "data\\opening.ogg"},
        {"C:/ゆき/data/VamoM.mid", "C:/ゆき/data/VamoM.ogg"},
        {"data\\ .mid", "data\\ .ogg"},
        {"tune", "tune.ogg"},
        {"tune.midi", "tune.midi.ogg"},
    };
    for (const auto& c : cases) EXPECT_EQ(RenderedTunePath(c.midi), c.ogg) << c.midi;
}

// The renderings of the data folder, decoded here as the device would have them, a block at
// a time: each gives every frame its last page promises, and lasts longer than the loop the
// game restarts it at (game/man.cpp), so no play falls silent before its restart.
TEST(RenderedTunes, DecodeToTheirLengthAndOutlastTheirLoop) {
    constexpr int kRate = 44100;
    const struct {
        const char* name;
        std::uint64_t loopMs;
    } tunes[] = {{"opening", 45748}, {"VamoM", 38621}};
    for (const auto& t : tunes) {
        SCOPED_TRACE(t.name);
        std::string why;
        const std::shared_ptr<const OggTune> tune =
            OggTune::Open(Data(std::string(t.name) + ".ogg"), kRate, why);
        ASSERT_NE(tune, nullptr) << why;
        EXPECT_GT(tune->Frames() * 1000 / kRate, t.loopMs);
        Mixer::MusicStream play = OggTune::Play(tune);
        std::vector<std::int16_t> block(2 * 1024);
        std::uint64_t frames = 0;
        for (std::size_t got = 0; (got = play(block.data(), 1024)) > 0;) frames += got;
        EXPECT_EQ(frames, tune->Frames());
    }
}

}  // namespace
}  // namespace zv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: test_win32_audio DATA_DIR\n");
        return 2;
    }
    zv::dataDir = argv[1];
    return RUN_ALL_TESTS();
}
