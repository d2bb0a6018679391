// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's mixer and its WAV reader: music and an effect summed without wrapping round,
// each at its own loudness; a mute that keeps time, a pause that holds both, an effect that
// cuts the one before, a tune that ends, a live source; WAV files of every kind the game
// takes at its rate, and the damaged ones refused in the words of the page's judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "mixer/mixer.h"
#include "mixer/pcm.h"
#include "platform/wav.h"
#include "wav_fixture.h"

namespace zv {
namespace {

using testing::Wav;

constexpr int kRate = 44100;

std::shared_ptr<const Pcm> Sound(std::vector<std::int16_t> samples) {
    return std::make_shared<const Pcm>(Pcm{std::move(samples)});
}

std::vector<std::int16_t> Mixed(Mixer& m, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 12345);  // what the device's buffer held
    m.Mix(out.data(), frames);
    return out;
}

using Samples = std::vector<std::int16_t>;

TEST(Mixer, SumsMusicAndEffectWithoutWrappingRound) {
    Mixer m(kRate);
    EXPECT_EQ(m.Rate(), kRate);
    EXPECT_EQ(Mixed(m, 2), Samples(4, 0)) << "nothing sounds: silence";
    m.PlayMusic(Sound({1000, -1000, 30000, -30000, 7, 8}));
    m.PlayEffect(Sound({500, -500, 10000, -10000}));
    EXPECT_EQ(Mixed(m, 3), (Samples{1500, -1500, 32767, -32768, 7, 8}));
}

TEST(Mixer, VolumesAndTheMuteScaleEachAlone) {
    const struct {
        int music, effects;
        bool muted;
        Samples want;
    } cases[] = {
        {100, 100, false, {3000, -1000}}, {50, 100, false, {2000, -500}},
        {100, 25, false, {2250, -1000}},  {0, 0, false, {0, 0}},
        {100, 100, true, {0, 0}},         {250, -5, false, {2000, -1000}},  // held to 0..100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.effects) +
                     (c.muted ? " muted" : ""));
        Mixer m(kRate);
        m.SetVolumes(c.music, c.effects);
        m.SetMuted(c.muted);
        m.PlayMusic(Sound({2000, -1000}));
        m.PlayEffect(Sound({1000, 0}));
        EXPECT_EQ(Mixed(m, 1), c.want);
        EXPECT_EQ(m.EffectsLevel(), c.muted ? 0 : std::clamp(c.effects, 0, 100));
        EXPECT_EQ(m.MusicLevel(), c.muted ? 0 : std::clamp(c.music, 0, 100));
    }
}

// Muted, a sound runs its course silently: unmuted again, it goes on from where it would be.
TEST(Mixer, AMutedSoundKeepsItsTime) {
    Mixer m(kRate);
    m.PlayMusic(Sound({1, 1, 2, 2, 3, 3}));
    m.PlayEffect(Sound({10, 10, 20, 20}));
    m.SetMuted(true);
    EXPECT_EQ(Mixed(m, 1), Samples(2, 0));
    EXPECT_TRUE(m.EffectSounding());
    m.SetMuted(false);
    EXPECT_EQ(Mixed(m, 2), (Samples{22, 22, 3, 3}));
    EXPECT_FALSE(m.EffectSounding());
}

// A stream of the samples 1, 2, 3 ... `frames` frames long, counting the samples it gave.
Mixer::MusicStream Counting(int& given, std::size_t frames) {
    return [&given, frames](std::int16_t* out, std::size_t asked) {
        const std::size_t left = frames - static_cast<std::size_t>(given) / 2;
        const std::size_t n = std::min(asked, left);
        for (std::size_t i = 0; i < n * 2; ++i) out[i] = static_cast<std::int16_t>(++given);
        return n;
    };
}

TEST(Mixer, APauseHoldsMusicEffectAndLiveSourceWhereTheyAre) {
    for (const char* kind : {"tune", "live", "stream"}) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        Mixer m(kRate);
        int asked = 0;
        if (k == "live") {
            m.PlayMusic([&asked](std::int16_t* out, std::size_t frames) {
                for (std::size_t i = 0; i < frames * 2; ++i) {
                    out[i] = static_cast<std::int16_t>(++asked);
                }
            });
        } else if (k == "stream") {
            m.StreamMusic(Counting(asked, 3));
        } else {
            m.PlayMusic(Sound({1, 2, 3, 4, 5, 6}));
        }
        m.PlayEffect(Sound({100, 100, 200, 200, 300, 300}));
        EXPECT_EQ(Mixed(m, 1), (Samples{101, 102}));
        m.SetPaused(true);
        EXPECT_EQ(Mixed(m, 2), Samples(4, 0));
        EXPECT_TRUE(m.EffectSounding());
        m.SetPaused(false);
        EXPECT_EQ(Mixed(m, 2), (Samples{203, 204, 305, 306}));
        if (k != "tune") {
            EXPECT_EQ(asked, 6) << "the source was asked for more while paused";
        }
    }
}

TEST(Mixer, ANewEffectCutsTheOneStillSounding) {
    Mixer m(kRate);
    m.PlayEffect(Sound({1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(Mixed(m, 1), (Samples{1, 1}));
    m.PlayEffect(Sound({40, 40, 50, 50}));
    EXPECT_EQ(Mixed(m, 3), (Samples{40, 40, 50, 50, 0, 0}));
    EXPECT_FALSE(m.EffectSounding());
    m.PlayEffect(Sound({7, 7, 8, 8}));
    m.PlayEffect(nullptr);
    EXPECT_FALSE(m.EffectSounding());
    EXPECT_EQ(Mixed(m, 1), Samples(2, 0));
}

// A tune plays once from its first frame; played again it starts over, and then it ends.
TEST(Mixer, ATunePlaysOnceFromItsStart) {
    Mixer m(kRate);
    const auto tune = Sound({1, -1, 2, -2, 3, -3});
    m.PlayMusic(tune);
    EXPECT_EQ(Mixed(m, 2), (Samples{1, -1, 2, -2}));
    m.PlayMusic(tune);
    EXPECT_EQ(Mixed(m, 2), (Samples{1, -1, 2, -2}));
    EXPECT_TRUE(m.MusicSounding());
    EXPECT_EQ(Mixed(m, 3), (Samples{3, -3, 0, 0, 0, 0}));
    EXPECT_FALSE(m.MusicSounding());
    EXPECT_EQ(Mixed(m, 1), Samples(2, 0));
}

TEST(Mixer, ALiveSourceFillsWhatIsAskedUntilStopped) {
    Mixer m(kRate);
    std::vector<std::size_t> asked;
    m.PlayMusic([&asked](std::int16_t* out, std::size_t frames) {
        asked.push_back(frames);
        for (std::size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<std::int16_t>(i + 1);
    });
    m.SetVolumes(50, 100);
    EXPECT_EQ(Mixed(m, 2), (Samples{0, 1, 1, 2}));  // halved, rounded toward zero
    EXPECT_EQ(Mixed(m, 3).size(), 6u);
    EXPECT_EQ(asked, (std::vector<std::size_t>{2, 3}));
    m.StopMusic();
    EXPECT_FALSE(m.MusicSounding());
    EXPECT_EQ(Mixed(m, 2), Samples(4, 0));
    EXPECT_EQ(asked.size(), 2u) << "a stopped source was asked again";
    // A tune takes a live source's place.
    m.PlayMusic([&asked](std::int16_t*, std::size_t frames) { asked.push_back(frames); });
    m.PlayMusic(Sound({9, 9}));
    EXPECT_EQ(Mixed(m, 1), (Samples{4, 4}));
    EXPECT_EQ(asked.size(), 2u);
}

// A streamed tune plays until it gives fewer frames than asked, then is never asked again;
// stopped, or replaced by another play, it is not asked again either.
TEST(Mixer, AStreamedTuneEndsWhereItGivesOut) {
    Mixer m(kRate);
    int given = 0;
    m.StreamMusic(Counting(given, 3));
    EXPECT_EQ(Mixed(m, 2), (Samples{1, 2, 3, 4}));
    EXPECT_TRUE(m.MusicSounding());
    EXPECT_EQ(Mixed(m, 2), (Samples{5, 6, 0, 0}));
    EXPECT_FALSE(m.MusicSounding());
    EXPECT_EQ(Mixed(m, 1), Samples(2, 0));
    EXPECT_EQ(given, 6) << "an ended stream was asked again";
    const struct {
        const char* what;
        std::function<void(Mixer&)> then;
        Samples heard;
    } cases[] = {
        {"stopped", [](Mixer& mm) { mm.StopMusic(); }, {0, 0}},
        {"a tune played",
         [](Mixer& mm) {
             mm.PlayMusic(Sound({9, 9}));
         },
         {9, 9}},
        {"a live source played",
         [](Mixer& mm) {
             mm.PlayMusic([](std::int16_t* out, std::size_t frames) {
                 std::fill(out, out + frames * 2, std::int16_t{7});
             });
         },
         {7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        given = 0;
        m.StreamMusic(Counting(given, 100));
        EXPECT_EQ(Mixed(m, 1), (Samples{1, 2}));
        c.then(m);
        EXPECT_EQ(Mixed(m, 1), c.heard);
        EXPECT_EQ(given, 2) << "a replaced stream was asked again";
    }
}

// The sample the ramps of Wav() hold at frame `at` (a fraction of the file's frames).
double Ramp(int bits, int channel, double at) {
    if (bits == 8) return (channel == 0 ? 28 + at - 128 : 200 - at - 128) * 256;
    return channel == 0 ? -5000 + 37 * at : 3000 - 11 * at;
}

TEST(DecodeWav, EveryKindTheGameTakesComesAtTheMixersRate) {
    constexpr int kFrames = 90;
    for (const int bits : {8, 16}) {
        for (const int channels : {1, 2}) {
            for (const int rate : {11025, 22050, 44100, 48000}) {
                SCOPED_TRACE(std::to_string(bits) + " bit, " + std::to_string(channels) +
                             " channels, " + std::to_string(rate) + " Hz");
                std::string why;
                const std::optional<Pcm> pcm =
                    DecodeWav(Wav(bits, channels, rate, kFrames), kRate, why);
                ASSERT_TRUE(pcm.has_value()) << why;
                ASSERT_EQ(pcm->Frames(), std::size_t{kFrames} * kRate / rate);
                // Between the file's frames the samples lie on the line joining them.
                int off = 0;
                for (std::size_t j = 0; j < pcm->Frames(); ++j) {
                    const double at = static_cast<double>(j) * rate / kRate;
                    if (at > kFrames - 1) break;
                    for (int ch = 0; ch < 2; ++ch) {
                        const double want = Ramp(bits, channels == 1 ? 0 : ch, at);
                        if (std::abs(pcm->samples[2 * j + ch] - want) > 1.0) ++off;
                    }
                }
                EXPECT_EQ(off, 0) << "samples off the line between the file's frames";
            }
        }
    }
}

TEST(DecodeWav, RefusesWhatTheJudgeRefusesInItsWords) {
    const std::string good = Wav(16, 1, 22050, 100);
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* says;
    } cases[] = {
        {"not RIFF", [](std::string& b) { b[0] = 'X'; }, "not a RIFF WAVE file"},
        {"24-bit", [](std::string& b) { WriteLe(&b[34], 24, 2); }, "only 8- and 16-bit PCM"},
        {"float", [](std::string& b) { WriteLe(&b[20], 3, 2); }, "only 8- and 16-bit PCM"},
        {"cut short", [](std::string& b) { b.resize(b.size() - 10); }, "cut short"},
        {"no data chunk", [](std::string& b) { std::memcpy(&b[36], "junk", 4); },
         "no format or no data"},
        {"no channels", [](std::string& b) { WriteLe(&b[22], 0, 2); }, "no channels"},
        {"100 s long at 1 Hz", [](std::string& b) { WriteLe(&b[24], 1, 4); },
         "longer than any effect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        std::string why;
        EXPECT_FALSE(DecodeWav(bytes, kRate, why).has_value());
        EXPECT_EQ(why, JudgeWavBytes(bytes).why);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace zv
