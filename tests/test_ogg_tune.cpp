// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune played from its Ogg Vorbis file a block at a time, as the mixer asks: blocks of any
// size give what one read of the whole gives, at every play from the first frame; it lasts as
// long as its source and starts on its first sample; what cannot be played is refused, in
// the words of a refused WAV where the cause is the same; a file cut short or damaged under a play
// ends the tune with one line; the mixer plays it to its end and lets it go.
//
// tests/fixtures/chord.ogg is Signal() below for 3 s, written as 16-bit stereo WAV at 44100 Hz
// and encoded by `oggenc -q 2 --serial 1` (vorbis-tools 1.4.2): two pages of headers, then
// four of sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "mixer/mixer.h"
#include "mixer/ogg_tune.h"
#include "temp_dir.h"
#include "wav_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

constexpr int kRate = 44100;
constexpr std::size_t kSourceFrames = 3 * 44100;

const fs::path& Fixture() {
    static const fs::path path = fs::path(ZORVATH_SOURCE_DIR) / "tests/fixtures/chord.ogg";
    return path;
}

// The chord the fixture was encoded from: two tones on each side.
double Signal(std::size_t frame, std::size_t channel) {
    const double t = 2 * std::numbers::pi * static_cast<double>(frame) / kRate;
    return channel == 0 ? 6000 * std::sin(440 * t) + 4000 * std::sin(1250 * t)
                        : 6000 * std::sin(660 * t) + 4000 * std::sin(2900 * t);
}

// Where each Ogg page begins.
std::vector<std::size_t> PageStarts(const std::string& bytes) {
    std::vector<std::size_t> at;
    for (std::size_t p = bytes.find("OggS"); p != std::string::npos;
         p = bytes.find("OggS", p + 1)) {
        at.push_back(p);
    }
    return at;
}

// The page at `page` given its right checksum again after a change, so that only the change
// is wrong with it.
void Recheck(std::string& bytes, std::size_t page) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t end = page + 27 + byte(page + 26);
    for (std::size_t s = 0; s < byte(page + 26); ++s) end += byte(page + 27 + s);
    WriteLe(&bytes[page + 22], 0, 4);
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < end; ++i) {
        crc ^= std::uint32_t{byte(i)} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    WriteLe(&bytes[page + 22], crc, 4);
}

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A play to its end in blocks of `block` frames, as the mixer asks for them.
Samples PlayedWhole(const std::shared_ptr<const OggTune>& tune, std::size_t block) {
    Mixer::MusicStream play = OggTune::Play(tune);
    Samples heard, buf(block * 2);
    for (;;) {
        const std::size_t got = play(buf.data(), block);
        heard.insert(heard.end(), buf.begin(), buf.begin() + static_cast<long>(got * 2));
        if (got < block) return heard;
    }
}

// Nothing when both are the same; else where they part (a whole dump would be unreadable).
std::string Parting(const Samples& got, const Samples& want) {
    if (got == want) return "";
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return std::to_string(got.size()) + " samples where " + std::to_string(want.size()) +
           " were wanted, parting at sample " + std::to_string(i);
}

std::shared_ptr<const OggTune> OpenFixture() {
    std::string why;
    std::shared_ptr<const OggTune> tune = OggTune::Open(Fixture().string(), kRate, why);
    EXPECT_NE(tune, nullptr) << why;
    return tune;
}

TEST(OggTune, BlocksOfAnySizeGiveWhatOneReadOfTheWholeGivesAtEveryPlay) {
    const std::shared_ptr<const OggTune> tune = OpenFixture();
    ASSERT_NE(tune, nullptr);
    const Samples whole = PlayedWhole(tune, kSourceFrames + 1);
    ASSERT_EQ(whole.size(), 2 * kSourceFrames);
    ::testing::internal::CaptureStderr();
    // Blocks far smaller than a Vorbis packet, the mixer's own, about a page, the whole tune
    // and past it; each play, on the one decoder, begins at the first frame.
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{7}, std::size_t{441}, std::size_t{1024}, std::size_t{4096},
          std::size_t{65536}, kSourceFrames, kSourceFrames + 5000}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        EXPECT_EQ(Parting(PlayedWhole(tune, block), whole), "");
    }
    // A play given up halfway, as the game restarts a tune: the next begins at the first frame.
    Mixer::MusicStream halfway = OggTune::Play(tune);
    Samples buf(2 * 1000);
    std::size_t halfHeard = 0;
    for (int i = 0; i < 60; ++i) halfHeard += halfway(buf.data(), 1000);
    EXPECT_EQ(halfHeard, 60000u);
    EXPECT_EQ(Parting(PlayedWhole(tune, 1024), whole), "") << "after a play given up halfway";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "whole plays say nothing";
}

TEST(OggTune, LastsAsLongAsItsSourceAndStartsOnItsFirstSample) {
    const std::shared_ptr<const OggTune> tune = OpenFixture();
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->Frames(), kSourceFrames);
    const Samples heard = PlayedWhole(tune, 1024);
    ASSERT_EQ(heard.size(), 2 * kSourceFrames);
    // The sound lies best on its source unshifted, and close: a tune begun a few frames late
    // or early would lie best that far off, one begun further off would not lie on it at all.
    std::vector<double> source(2 * kSourceFrames);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = Signal(i / 2, i % 2);
    const auto snr = [&](std::ptrdiff_t shift) {
        double signal = 0, noise = 0;
        for (std::size_t i = 2 * 256; i < source.size() - 2 * 256; ++i) {
            const double got =
                heard[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + 2 * shift)];
            signal += source[i] * source[i];
            noise += (got - source[i]) * (got - source[i]);
        }
        return 10 * std::log10(signal / noise);
    };
    std::ptrdiff_t best = 0;
    double bestSnr = snr(0);
    for (std::ptrdiff_t shift = -64; shift <= 64; ++shift) {
        const double s = snr(shift);
        if (s > bestSnr) {
            best = shift;
            bestSnr = s;
        }
    }
    EXPECT_EQ(best, 0);
    EXPECT_GT(snr(0), 25.0) << "the chord is not what was decoded";
    // Its very first frames are the chord's too, not silence or a packet's worth of noise.
    double first = 0;
    for (std::size_t i = 0; i < 2 * 64; ++i)
        first = std::max(first, std::abs(heard[i] - source[i]));
    EXPECT_LT(first, 1000.0);
}

TEST(OggTune, RefusesWhatItCannotPlayInOneLine) {
    const testing::TempDir dir("zv_ogg_tune");
    const std::string good = testing::Slurp(Fixture());
    const std::vector<std::size_t> pages = PageStarts(good);
    ASSERT_EQ(pages.size(), 6u) << "the fixture is not the one described above";
    const std::size_t id = pages[0] + 27 + static_cast<unsigned char>(good[26]);
    ASSERT_EQ(good.substr(id, 7), "\x01vorbis");
    const auto changed = [&](std::size_t page, const std::function<void(std::string&)>& change) {
        std::string b = good;
        change(b);
        Recheck(b, page);
        return b;
    };
    const std::string notVorbis = changed(pages[0], [&](std::string& b) { b[id + 6] = 'z'; });
    const std::string otherRate =
        changed(pages[0], [&](std::string& b) { WriteLe(&b[id + 12], 22050, 4); });
    const std::string badSetup =
        changed(pages[1], [&](std::string& b) { b[good.find("BCV", pages[1]) + 2] = 'X'; });
    const std::string refused = "is refused: not a sound the game can read (";
    const struct {
        const char* what;
        std::optional<std::string> bytes;  // none: no file at all
        std::string says;                  // the whole of it, or how it begins (...)
    } cases[] = {
        {"missing", std::nullopt, "cannot be read (no such file)"},
        {"empty", std::string(), refused + "not an Ogg Vorbis file)"},
        {"a WAV file", testing::Wav(16, 2, kRate, 100), refused + "not an Ogg Vorbis file)"},
        {"Ogg but not Vorbis", notVorbis, refused + "not an Ogg Vorbis file)"},
        {"another rate", otherRate, refused + "its rate is 22050 Hz, not the mixer's 44100 Hz)"},
        {"a damaged codebook", badSetup, refused + "its Vorbis headers are damaged)"},
        {"cut in its headers", good.substr(0, 100), refused + "its data is cut short)"},
        {"cut inside its last page", good.substr(0, pages[5] + 300),
         refused + "its data is cut short)"},
        {"cut where a page ends", good.substr(0, pages[5]), refused + "its data is cut short)"},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir.path / (std::string(c.what) + ".ogg");
        if (c.bytes) Write(p, *c.bytes);
        std::string why;
        EXPECT_EQ(OggTune::Open(p.string(), kRate, why), nullptr);
        EXPECT_EQ(why, c.says);
    }
    std::string why;
    EXPECT_EQ(OggTune::Open(dir.path.string(), kRate, why), nullptr) << "a folder";
    EXPECT_EQ(why, "cannot be read (it is a folder, not a regular file)");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the caller says it, in one line";
}

TEST(OggTune, AFileCutShortOrDamagedUnderAPlayEndsTheTuneWithOneLine) {
    const testing::TempDir dir("zv_ogg_tune");
    const std::string good = testing::Slurp(Fixture());
    const std::vector<std::size_t> pages = PageStarts(good);
    ASSERT_EQ(pages.size(), 6u);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> harm;
        const char* says;
    } cases[] = {
        {"cut short", [&](const fs::path& p) { fs::resize_file(p, pages[4]); }, " was cut short"},
        {"a page damaged",
         [&](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(pages[4]));
             f.put('X');
         },
         " is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir.path / "tune.ogg";
        Write(p, good);
        std::string why;
        const std::shared_ptr<const OggTune> tune = OggTune::Open(p.string(), kRate, why);
        ASSERT_NE(tune, nullptr) << why;
        Mixer::MusicStream play = OggTune::Play(tune);
        Samples buf(2 * 1000);
        ASSERT_EQ(play(buf.data(), 1000), 1000u);
        c.harm(p);
        ::testing::internal::CaptureStderr();
        std::size_t heard = 1000, got = 0;
        while ((got = play(buf.data(), 1000)) == 1000) heard += got;
        heard += got;
        EXPECT_LT(heard, kSourceFrames) << "the part past the harm was played";
        EXPECT_EQ(play(buf.data(), 1000), 0u);
        // A play after it plays as far again, and says nothing more.
        EXPECT_EQ(PlayedWhole(tune, 1000).size(), 2 * heard);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "zorvath: the music stopped: its rendering " + p.string() + c.says + "\n");
    }
}

TEST(OggTune, TheMixerPlaysItToItsEndAndLetsItGo) {
    const std::shared_ptr<const OggTune> tune = OpenFixture();
    ASSERT_NE(tune, nullptr);
    const Samples whole = PlayedWhole(tune, kSourceFrames + 1);
    Mixer m(kRate);
    m.StreamMusic(OggTune::Play(tune));
    Samples heard;
    while (m.MusicSounding()) {
        Samples out(2 * 1024, 12345);
        m.Mix(out.data(), 1024);
        heard.insert(heard.end(), out.begin(), out.end());
        ASSERT_LT(heard.size(), 4 * whole.size()) << "the tune never ended";
    }
    // Whole blocks to the one the tune ends in, silence after its end.
    ASSERT_EQ(heard.size(), 2 * 1024 * ((kSourceFrames + 1023) / 1024));
    EXPECT_EQ(
        Parting(Samples(heard.begin(), heard.begin() + static_cast<long>(whole.size())), whole),
        "");
    EXPECT_EQ(std::count(heard.begin() + static_cast<long>(whole.size()), heard.end(), 0),
              static_cast<long>(heard.size() - whole.size()));
}

}  // namespace
}  // namespace zv
