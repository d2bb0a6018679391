// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune played from its WAV file: streamed in the mixer's own format, decoded whole in any
// other, the same samples either way and from the first frame at every play; refused in the
// words effects are refused in; a file cut short under a play ends the tune with one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mixer/mixer.h"
#include "mixer/pcm.h"
#include "mixer/wav_tune.h"
#include "temp_dir.h"
#include "wav_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::Wav;

constexpr int kRate = 44100;

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A play to its end in blocks of `block` frames, as the mixer asks for them.
std::vector<std::int16_t> PlayedWhole(const std::shared_ptr<const WavTune>& tune,
                                      std::size_t block) {
    Mixer::MusicStream play = WavTune::Play(tune);
    std::vector<std::int16_t> heard, buf(block * 2);
    for (;;) {
        const std::size_t got = play(buf.data(), block);
        heard.insert(heard.end(), buf.begin(), buf.begin() + static_cast<long>(got * 2));
        if (got < block) return heard;
    }
}

TEST(WavTune, PlaysTheSamplesDecodeWavGivesStreamedOnlyInTheMixersFormat) {
    const testing::TempDir dir("zv_wav_tune");
    const struct {
        int bits, channels, rate;
        bool streamed;
    } cases[] = {
        {16, 2, kRate, true},
        {16, 2, 22050, false},
        {16, 1, kRate, false},
        {8, 2, kRate, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bit, " + std::to_string(c.channels) +
                     " channels, " + std::to_string(c.rate) + " Hz");
        const std::string bytes = Wav(c.bits, c.channels, c.rate, 2500);
        const fs::path p = dir.path / "tune.wav";
        Write(p, bytes);
        std::string why;
        const std::optional<Pcm> want = DecodeWav(bytes, kRate, why);
        ASSERT_TRUE(want.has_value()) << why;
        const std::shared_ptr<const WavTune> tune = WavTune::Open(p.string(), kRate, why);
        ASSERT_NE(tune, nullptr) << why;
        EXPECT_EQ(tune->Streamed(), c.streamed);
        EXPECT_EQ(tune->Frames(), want->Frames());
        // Blocks that end short of the tune's end, on it, and past it; each play begins at
        // the first frame.
        for (const std::size_t block : {std::size_t{1000}, std::size_t{2500}, std::size_t{4096}}) {
            SCOPED_TRACE("blocks of " + std::to_string(block));
            EXPECT_EQ(PlayedWhole(tune, block), want->samples);
        }
    }
}

TEST(WavTune, RefusesInTheWordsOfTheEffectsJudge) {
    const testing::TempDir dir("zv_wav_tune");
    std::string cut = Wav(16, 2, kRate, 100);
    cut.resize(cut.size() - 8);
    std::string notRiff = Wav(16, 2, kRate, 100);
    notRiff[0] = 'X';
    const struct {
        const char* what;
        std::optional<std::string> bytes;  // none: no file at all
        const char* says;
    } cases[] = {
        {"missing", std::nullopt, "cannot be read ("},
        {"not RIFF", notRiff, "is refused: not a sound the game can read (not a RIFF WAVE file)"},
        {"cut short", cut, "is refused: not a sound the game can read (its data is cut short)"},
        {"empty", std::string(), "is refused: not a sound the game can read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir.path / (std::string(c.what) + ".wav");
        if (c.bytes) Write(p, *c.bytes);
        std::string why;
        EXPECT_EQ(WavTune::Open(p.string(), kRate, why), nullptr);
        EXPECT_EQ(why.rfind(c.says, 0), 0u) << why;
    }
    std::string why;
    EXPECT_EQ(WavTune::Open(dir.path.string(), kRate, why), nullptr) << "a folder";
    EXPECT_NE(why, "");
}

TEST(WavTune, AFileCutShortUnderAPlayEndsTheTuneWithOneLine) {
    const testing::TempDir dir("zv_wav_tune");
    const fs::path p = dir.path / "tune.wav";
    Write(p, Wav(16, 2, kRate, 3000));
    std::string why;
    const std::shared_ptr<const WavTune> tune = WavTune::Open(p.string(), kRate, why);
    ASSERT_NE(tune, nullptr) << why;
    ASSERT_TRUE(tune->Streamed());
    Mixer::MusicStream play = WavTune::Play(tune);
    std::vector<std::int16_t> buf(2 * 1000);
    ASSERT_EQ(play(buf.data(), 1000), 1000u);
    fs::resize_file(p, 44 + 4 * 1500);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(play(buf.data(), 1000), 0u) << "the part past the cut was played";
    EXPECT_EQ(play(buf.data(), 1000), 0u);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "zorvath: the music stopped: its rendering " + p.string() + " was cut short\n");
}

}  // namespace
}  // namespace zv
