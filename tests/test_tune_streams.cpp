// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Renderings streamed from their files: a whole one plays the file's samples from its first
// frame at every play, and plays on when the file is removed but ends, with one line, when it
// is cut short; one still being written is followed, waiting at its start and keeping its
// time after; and on a first run the tune is heard from the renderer's own file, which is the
// rendering made in memory byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/tune_render.h"
#include "backends/sdl/tune_stream.h"
#include "base/little_endian.h"
#include "platform/audio.h"
#include "temp_dir.h"
#include "tune_fixtures.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FromFirstSound;
using testing::kHeader;
using testing::kRate;
using testing::kSoundfont;
using testing::PlayedThrough;
using testing::Samples;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlock = 256;  // frames asked for at a time

// A rendering of `frames` stereo frames whose every sample tells where it is.
std::vector<char> RampWav(std::size_t frames) {
    std::vector<char> wav(kHeader + frames * 4);
    const auto data = static_cast<std::uint32_t>(frames * 4);
    std::memcpy(wav.data(), "RIFFxxxxWAVEfmt ", 16);
    WriteLe(&wav[4], data + 36, 4);
    WriteLe(&wav[16], 16, 4);
    WriteLe(&wav[20], 1, 2);
    WriteLe(&wav[22], 2, 2);
    WriteLe(&wav[24], kRate, 4);
    WriteLe(&wav[28], kRate * 4, 4);
    WriteLe(&wav[32], 4, 2);
    WriteLe(&wav[34], 16, 2);
    std::memcpy(&wav[36], "data", 4);
    WriteLe(&wav[40], data, 4);
    for (std::size_t i = 0; i < frames * 2; ++i) {
        WriteLe(&wav[kHeader + 2 * i], static_cast<std::uint32_t>(i % 30000 + 1), 2);
    }
    return wav;
}

std::vector<std::int16_t> SamplesOf(const std::vector<char>& wav, std::size_t fromFrame,
                                    std::size_t frames) {
    std::vector<std::int16_t> s(frames * 2);
    std::memcpy(s.data(), wav.data() + kHeader + fromFrame * 4, frames * 4);
    return s;
}

// The checksum beside each rendering in a player's cache folder: the same file must give the
// same line from one build to the next, or every cached tune is rendered again. The values
// were taken before the sum read whole words at a time, on a little-endian machine.
TEST(RenderingChecksum, KeepsTheValuesOfTheCachedFilesAtEveryLength) {
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "words are summed in the machine's own order";
    }
    std::vector<char> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131 + 7) ^ (i >> 8));
    }
    const struct {
        std::size_t length;
        const char* sum;
    } cases[] = {
        {0, "f8bb92c9e384ce09"},     {1, "9a5d480477190aac"},     {7, "a7dcd92196b83c82"},
        {8, "2cc778821a43d019"},     {9, "79d450674673a508"},     {23, "8bae2a4fc4c51406"},
        {65536, "3d880bd0e455d57a"}, {70000, "01fe856674682584"},
    };
    for (const auto& c : cases) {
        Checksum sum;
        sum.Add(bytes.data(), c.length);
        EXPECT_EQ(sum.Text(), std::string(c.sum) + "\n") << c.length << " bytes";
    }
    // As a file is read: whole pieces, then the short last one.
    Checksum pieces;
    pieces.Add(bytes.data(), 65536);
    pieces.Add(bytes.data() + 65536, bytes.size() - 65536);
    EXPECT_EQ(pieces.Text(), "01fe856674682584\n");
}

// A whole rendering in the cache folder, streamed while something happens to its file after
// the first three blocks: what the play gives, the next play, and what is said.
TEST(StreamedRendering, PlaysTheFileFromItsFirstFrameAndSurvivesItsFileGoing) {
    testing::TempDir dir("zv_streamed");
    const std::size_t frames = 10 * kBlock + 100;
    const std::vector<char> wav = RampWav(frames);
    const fs::path path = dir.path / "tune-0000000000000001.wav";
    const struct {
        const char* what;
        std::function<void()> act;
        std::size_t heard;  // frames the play gives in all
        bool said;          // a line names the file
    } cases[] = {
        {"left alone", [] {}, frames, false},
        {"removed mid-play",
         [&] {
             fs::remove(path);
             fs::remove(ChecksumPath(path.string()));
         },
         frames, false},
        {"cut short mid-play", [&] { fs::resize_file(path, kHeader + 3 * kBlock * 4 + 6); },
         3 * kBlock, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(KeepRendering(dir.path.string(), path.filename().string(), wav));
        const std::shared_ptr<const Rendering> r = Rendering::OpenWhole(path.string(), kRate);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->Whole());
        Mixer::MusicStream play = r->Play(r);
        std::vector<std::int16_t> heard, out(kBlock * 2);
        ::testing::internal::CaptureStderr();
        for (int b = 0; b < 20; ++b) {
            if (b == 3) c.act();
            const std::size_t got = play(out.data(), kBlock);
            heard.insert(heard.end(), out.begin(), out.begin() + static_cast<long>(got * 2));
            if (got < kBlock) break;
        }
        // A play after it begins at the first frame again, and says nothing more.
        const std::vector<std::int16_t> again = PlayedThrough(r, kBlock);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(heard, SamplesOf(wav, 0, c.heard));
        EXPECT_EQ(again, heard);
        if (c.said) {
            EXPECT_EQ(said, "zorvath: the music stopped: its rendering " + path.string() +
                                " was cut short\n");
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// The renderer writes the file while a play follows it: the play waits at the first frame
// until there is one, then keeps the tune's time through a gap, and ends where the rendering
// ends, whole or given up.
TEST(StreamedRendering, AFollowedRenderingWaitsAtItsStartAndKeepsItsTimeAfter) {
    testing::TempDir dir("zv_followed");
    const std::vector<char> wav = RampWav(600);
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "rendered whole" : "given up");
        const fs::path part = dir.path / "tune.part";
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::shared_ptr<Rendering> r = Rendering::Follow(part.string());
        ASSERT_NE(r, nullptr);
        Mixer::MusicStream play = r->Play(r);
        std::vector<std::int16_t> got(kBlock * 2);
        const std::vector<std::int16_t> silence(kBlock * 2, 0);
        auto writeUpTo = [&](std::size_t frames) {
            const std::size_t bytes = kHeader + frames * 4;
            out.seekp(0);
            out.write(wav.data(), static_cast<std::streamsize>(bytes));
            out.flush();
            r->Written(bytes);
        };
        auto part_of = [&](std::size_t from, std::size_t n) {
            return std::vector<std::int16_t>(got.begin() + static_cast<long>(from * 2),
                                             got.begin() + static_cast<long>((from + n) * 2));
        };
        // Nothing rendered yet: silence, and the tune stays at its first frame.
        writeUpTo(0);
        ASSERT_EQ(play(got.data(), kBlock), kBlock);
        EXPECT_EQ(got, silence);
        // 100 frames: they come first, then silence while the tune's time goes on.
        writeUpTo(100);
        ASSERT_EQ(play(got.data(), kBlock), kBlock);
        EXPECT_EQ(part_of(0, 100), SamplesOf(wav, 0, 100));
        EXPECT_EQ(part_of(100, kBlock - 100), std::vector<std::int16_t>((kBlock - 100) * 2, 0));
        // The play stands at frame 256 now, not at 100.
        writeUpTo(400);
        ASSERT_EQ(play(got.data(), kBlock), kBlock);
        EXPECT_EQ(part_of(0, 400 - kBlock), SamplesOf(wav, kBlock, 400 - kBlock));
        // The end: frames 512 to 599 if the rendering is whole, none if it was given up.
        writeUpTo(whole ? 600 : 400);
        r->Ended(whole);
        const std::size_t last = play(got.data(), kBlock);
        EXPECT_EQ(last, whole ? 600 - 2 * kBlock : 0);
        if (whole) {
            EXPECT_EQ(part_of(0, last), SamplesOf(wav, 2 * kBlock, last));
        }
    }
}

// The samples of the rendering at `path` once the renderer has put it there.
std::vector<std::int16_t> RenderedSamples(const fs::path& path) {
    const auto start = Clock::now();
    while (!fs::exists(path) && Clock::now() - start < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Samples(Bytes(path), kHeader);
}

class FirstRun : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " missing";
        ::setenv("XDG_CACHE_HOME", (dir.path / "cache").c_str(), 1);
        ::unsetenv("ZORVATH_SOUNDFONT");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
    }
    static std::string Asset(const char* name) {
        return (fs::path(ZORVATH_ASSET_DIR) / name).string();
    }
    fs::path CachePath(const std::string& midiPath) const {
        return dir.path / "cache" / "zorvath" / RenderingName(kSoundfont, Bytes(midiPath), kRate);
    }
    // Returns once the device has written `ms` more of sound.
    void Wait(int ms) const {
        std::error_code ec;
        const std::uintmax_t want =
            (fs::exists(disk) ? fs::file_size(disk, ec) : 0) + std::uintmax_t(ms) * kRate / 250;
        const auto start = Clock::now();
        while ((fs::file_size(disk, ec) < want || ec) &&
               Clock::now() - start < std::chrono::seconds(30)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<std::int16_t> Heard(std::size_t fromByte) const {
        const std::vector<char> b = Bytes(disk);
        std::vector<std::int16_t> s(b.size() > fromByte ? (b.size() - fromByte) / 2 : 0);
        if (!s.empty()) std::memcpy(s.data(), b.data() + fromByte, s.size() * 2);
        return s;
    }

    testing::TempDir dir{"zv_first_run"};
    fs::path disk = dir.path / "out.raw";
    HeadlessBackend be;
};

// On a first run the title tune is heard from its rendering as it is written, sample for
// sample; a play tune asked for while the title is still being rendered goes first and is
// heard the same way. Each file left in the cache is the rendering made in memory.
TEST_F(FirstRun, TheTuneIsHeardFromItsRenderingAsItIsWritten) {
    const std::string title = Asset("opening.mid"), play = Asset("VamoM.mid");
    std::string why;
    std::unique_ptr<Audio> audio = MakeSdlAudio(be, why);
    ASSERT_EQ(why, "");
    ASSERT_TRUE(audio->OpenMusic(title));
    ASSERT_TRUE(audio->PlayMusic());
    Wait(700);
    const std::vector<std::int16_t> titleHeard = FromFirstSound(Heard(0));
    // As when a game starts at once: the title's rendering, which takes a second or more of
    // a processor, is then still under way, and gives way to the play tune's.
    if (fs::exists(CachePath(title))) std::printf("[ note     ] the title was rendered first\n");
    audio->CloseAll();
    Wait(100);
    const std::uintmax_t playFrom = fs::file_size(disk) & ~std::uintmax_t{3};
    ASSERT_TRUE(audio->OpenMusic(play));
    ASSERT_TRUE(audio->PlayMusic());
    Wait(1500);
    const std::vector<std::int16_t> playHeard = FromFirstSound(Heard(playFrom));
    const std::vector<std::int16_t> titleFile = FromFirstSound(RenderedSamples(CachePath(title)));
    const std::vector<std::int16_t> playFile = FromFirstSound(RenderedSamples(CachePath(play)));
    audio.reset();
    const std::size_t second = std::size_t{kRate} * 2;
    ASSERT_GE(titleHeard.size(), second / 4);
    ASSERT_GE(playHeard.size(), second);
    ASSERT_GE(titleFile.size(), titleHeard.size());
    ASSERT_GE(playFile.size(), second);
    EXPECT_TRUE(std::equal(titleHeard.begin(), titleHeard.end(), titleFile.begin()))
        << "the title tune heard is not its rendering";
    EXPECT_TRUE(std::equal(playHeard.begin(), playHeard.begin() + second, playFile.begin()))
        << "the play tune heard is not its rendering";
    for (const std::string& midi : {title, play}) {
        EXPECT_TRUE(Bytes(CachePath(midi)) == RenderTune(kSoundfont, Bytes(midi), kRate))
            << midi << ": the cached file is not the rendering made in memory";
    }
}

}  // namespace
}  // namespace zv
