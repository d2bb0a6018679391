// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Tunes rendered ahead of time: the rendering sounds as the live synth does, a run plays it
// from the cache folder, a first run fills that folder, and a damaged file there is never
// played but rendered again; what killed runs left half written is removed. Heard through
// SDL's disk audio driver.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/tune_render.h"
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
using testing::OneNote;
using testing::Samples;
using Clock = std::chrono::steady_clock;

// The largest difference of two outputs over their first `n` samples; -1 when either is
// shorter.
int LargestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                      std::size_t n) {
    if (a.size() < n || b.size() < n) return -1;
    int most = 0;
    for (std::size_t i = 0; i < n; ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// The same, where `a` is not silent: a rendering that falls behind (a loaded machine) is
// heard with silence for the gap, on time. -1 also when most of `a` is such silence.
int LargestDifferenceWhereHeard(const std::vector<std::int16_t>& a,
                                const std::vector<std::int16_t>& b, std::size_t n) {
    if (a.size() < n || b.size() < n) return -1;
    int most = 0;
    std::size_t silent = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == 0 && b[i] != 0) {
            ++silent;
            continue;
        }
        most = std::max(most, std::abs(a[i] - b[i]));
    }
    return silent * 2 > n ? -1 : most;
}

class RenderedTunesTest : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " missing";
        ::setenv("XDG_CACHE_HOME", (dir.path / "cache").c_str(), 1);
        ::unsetenv("ZORVATH_SOUNDFONT");
        midiPath = (fs::path(ZORVATH_ASSET_DIR) / "opening.mid").string();
        midi = Bytes(midiPath);
    }

    fs::path Folder() const { return dir.path / "cache" / "zorvath"; }
    fs::path CachePath() const { return Folder() / RenderingName(kSoundfont, midi, kRate); }

    // Plays the tune on the disk driver, runs `act` while it sounds (its `wait(ms)` returns
    // once the device has written `ms` more), and gives what the device wrote.
    using Act = std::function<void(Audio&, const std::function<void(int)>& wait)>;
    std::vector<std::int16_t> Played(const std::string& tag, const Act& act) {
        const fs::path disk = dir.path / (tag + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
        std::string why;
        std::unique_ptr<Audio> audio = MakeSdlAudio(be, why);
        EXPECT_EQ(why, "");
        EXPECT_TRUE(audio->OpenMusic(midiPath));
        EXPECT_TRUE(audio->PlayMusic());
        auto wait = [&disk](int ms) {
            std::error_code ec;
            const std::uintmax_t from = fs::exists(disk, ec) ? fs::file_size(disk, ec) : 0;
            const std::uintmax_t want = from + static_cast<std::uintmax_t>(ms) * kRate / 1000 * 4;
            const auto start = Clock::now();
            while ((fs::file_size(disk, ec) < want || ec) &&
                   Clock::now() - start < std::chrono::seconds(30)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        act(*audio, wait);
        audio.reset();
        return Samples(Bytes(disk), 0);
    }
    // What the device plays in the first `ms` after the tune is opened and played.
    std::vector<std::int16_t> Heard(int ms, const std::string& tag) {
        return Played(tag, [ms](Audio&, const std::function<void(int)>& wait) { wait(ms); });
    }

    // As a run that rendered `wav` keeps it: with its checksum.
    void CacheTheRendering(const std::vector<char>& wav) {
        ASSERT_TRUE(KeepRendering(Folder().string(), CachePath().filename().string(), wav));
    }

    testing::TempDir dir{"zv_rendered"};
    HeadlessBackend be;
    std::string midiPath;
    std::vector<char> midi;
};

// Two and a half seconds of the title tune, sample for sample, from the live synth and
// from its rendering: the same settings, the same blocks, the same notes.
TEST_F(RenderedTunesTest, RenderingSoundsAsTheLiveSynth) {
    const std::vector<char> wav = RenderTune(kSoundfont, midi, kRate);
    ASSERT_TRUE(LooksLikeRendering(wav.data(), wav.size(), wav.size(), kRate));
    // The tune lasts 45.7 s before its loop restarts it; its rendering runs to its end.
    EXPECT_GT(wav.size() - kHeader, std::size_t{45} * kRate * 4);
    const std::vector<std::int16_t> live = FromFirstSound(Heard(4000, "live"));
    const std::vector<std::int16_t> rendered = FromFirstSound(Samples(wav, kHeader));
    const int most = LargestDifference(live, rendered, 2500 * kRate / 1000 * 2);
    EXPECT_GE(most, 0) << "too little was heard";
    EXPECT_LE(most, 1) << "the rendering differs from the live synth by " << most;
}

// The cache folder's file is what plays, as long as it is whole and matches its checksum; a
// damaged one is rendered again, and that rendering is what plays.
TEST_F(RenderedTunesTest, CachedRenderingPlaysUnlessDamaged) {
    const std::vector<char> wav = RenderTune(kSoundfont, midi, kRate);
    ASSERT_FALSE(wav.empty());
    // Halved, the cached copy is told apart from the live synth by ear.
    std::vector<char> halved = wav;
    for (std::size_t i = kHeader; i + 1 < halved.size(); i += 2) {
        std::int16_t s;
        std::memcpy(&s, &halved[i], 2);
        s = static_cast<std::int16_t>(s / 2);
        std::memcpy(&halved[i], &s, 2);
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        bool fromCache;
    };
    const Case cases[] = {
        {"whole", [](std::vector<char>&) {}, true},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 1000); }, false},
        {"not a WAV", [](std::vector<char>& b) { std::memcpy(b.data(), "RIFX", 4); }, false},
        {"another rate",
         [](std::vector<char>& b) {
             b[24] = 0x22;
             b[25] = 0x56;
         },
         false},
        {"a sample changed", [](std::vector<char>& b) { b[kHeader + 20001] ^= 0x40; }, false},
    };
    const std::vector<std::int16_t> full = FromFirstSound(Samples(wav, kHeader));
    const std::vector<std::int16_t> half = FromFirstSound(Samples(halved, kHeader));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> file = halved;
        c.damage(file);
        CacheTheRendering(halved);
        {
            std::ofstream out(CachePath(), std::ios::binary | std::ios::trunc);
            out.write(file.data(), static_cast<std::streamsize>(file.size()));
        }
        const std::vector<std::int16_t> heard = FromFirstSound(Heard(2500, c.what));
        const std::size_t n = 1500 * kRate / 1000 * 2;
        const int toHalf = LargestDifference(heard, half, n);
        const int toFull = LargestDifferenceWhereHeard(heard, full, n);
        ASSERT_GE(toHalf, 0) << "too little was heard";
        if (c.fromCache) {
            EXPECT_EQ(toHalf, 0) << "the cached rendering was not what played";
        } else {
            EXPECT_LE(toFull, 1) << "the damaged file was played";
        }
        fs::remove_all(Folder());
    }
}

// A first run renders the tune into the cache folder while the live synth plays it.
double Rms(const std::vector<std::int16_t>& s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < std::min(n, s.size()); ++i) sum += static_cast<double>(s[i]) * s[i];
    return n == 0 ? 0 : std::sqrt(sum / static_cast<double>(n));
}

// A pause holds the tune where it stands, whether the live synth plays it or its rendering:
// the device hears silence meanwhile, and then the tune goes on from the sample it stopped
// at, as if the pause had not been.
TEST_F(RenderedTunesTest, APauseHoldsTheTuneWhereItStands) {
    const std::vector<char> wav = RenderTune(kSoundfont, midi, kRate);
    const std::vector<std::int16_t> want = FromFirstSound(Samples(wav, kHeader));
    for (const bool rendered : {false, true}) {
        SCOPED_TRACE(rendered ? "rendered" : "live");
        fs::remove_all(Folder());
        if (rendered) CacheTheRendering(wav);
        const std::vector<std::int16_t> heard =
            FromFirstSound(Played(rendered ? "paused-rendered" : "paused-live",
                                  [](Audio& audio, const std::function<void(int)>& wait) {
                                      wait(2000);  // the live synth loads its soundfont first
                                      audio.PauseSound(true);
                                      wait(800);
                                      audio.PauseSound(false);
                                      wait(1500);
                                  }));
        // The pause is the longest stretch of silence, whole stereo frames of it.
        std::size_t best = 0, bestAt = 0;
        for (std::size_t i = 0; i < heard.size();) {
            std::size_t j = i;
            while (j < heard.size() && heard[j] == 0) ++j;
            if (j - i > best) best = j - i, bestAt = i;
            i = j + 1;
        }
        ASSERT_GT(best, std::size_t{500} * kRate / 1000 * 2) << "no silence while paused";
        ASSERT_GT(bestAt, std::size_t{200} * kRate / 1000 * 2) << "too little heard before it";
        // Without the silence the output is the tune itself; its edges may hold zeros of the
        // tune's own, so the cut is tried a few samples either way.
        const std::size_t n = std::min<std::size_t>(heard.size() - best, 2000 * kRate / 1000 * 2);
        int most = -1;
        for (std::size_t trim = 0; trim <= 8 && trim <= best; trim += 2) {
            for (const bool atStart : {true, false}) {
                std::vector<std::int16_t> joined(
                    heard.begin(),
                    heard.begin() + static_cast<std::ptrdiff_t>(bestAt + (atStart ? trim : 0)));
                joined.insert(joined.end(),
                              heard.begin() +
                                  static_cast<std::ptrdiff_t>(bestAt + best - (atStart ? 0 : trim)),
                              heard.end());
                const int d = LargestDifference(joined, want, n);
                if (d >= 0 && (most < 0 || d < most)) most = d;
            }
        }
        EXPECT_GE(most, 0) << "too little was heard";
        EXPECT_LE(most, 1) << "after the pause the tune did not go on where it stopped";
    }
}

// A rendered tune follows the music volume and the mute as the live synth does.
TEST_F(RenderedTunesTest, ARenderedTuneFollowsTheMusicVolumeAndTheMute) {
    const std::vector<char> wav = RenderTune(kSoundfont, midi, kRate);
    const std::vector<std::int16_t> want = FromFirstSound(Samples(wav, kHeader));
    const std::size_t n = std::size_t{1000} * kRate / 1000 * 2;
    const double full = Rms(want, n);
    ASSERT_GT(full, 300.0);
    const struct {
        int volume;
        bool muted;
        double share;
    } cases[] = {{100, false, 1.0}, {25, false, 0.25}, {100, true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + (c.muted ? " muted" : ""));
        CacheTheRendering(wav);
        const std::vector<std::int16_t> heard =
            Played("volume", [&c](Audio& audio, const std::function<void(int)>& wait) {
                audio.SetVolumes(c.volume, 100);
                if (c.muted) audio.ToggleMute();
                wait(1500);
            });
        // Measured from where the tune begins in the output; a muted one never begins.
        std::size_t from = 0;
        while (from < heard.size() && heard[from] == 0) ++from;
        const std::vector<std::int16_t> tune(heard.begin() + static_cast<std::ptrdiff_t>(from),
                                             heard.end());
        EXPECT_NEAR(Rms(tune, n) / full, c.share, 0.02);
    }
}

TEST_F(RenderedTunesTest, FirstPlayFillsTheCacheFolder) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    std::unique_ptr<Audio> audio = MakeSdlAudio(be, why);
    ASSERT_EQ(why, "");
    ASSERT_TRUE(audio->OpenMusic(midiPath));
    ASSERT_TRUE(audio->PlayMusic());
    // The rendering runs only on an idle processor, so a loaded machine takes a while.
    const auto start = Clock::now();
    while (!fs::exists(CachePath()) && Clock::now() - start < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    audio.reset();
    ASSERT_TRUE(fs::exists(CachePath())) << "nothing was rendered into " << Folder();
    const std::vector<char> cached = Bytes(CachePath());
    EXPECT_EQ(cached, RenderTune(kSoundfont, midi, kRate));
    // Nothing half written is left beside it and its checksum.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(Folder())) files.insert(e.path().filename());
    const std::string name = CachePath().filename();
    EXPECT_EQ(files, (std::set<std::string>{name, name + ".sum"}));
}

void Spit(const fs::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
    return names;
}

// The renderings themselves, as the mixer's sounds.
class CachedRenderings : public RenderedTunesTest {
   protected:
    void SetUp() override {
        RenderedTunesTest::SetUp();
        folder = (dir.path / "tunes").string();
    }
    fs::path NotePath() const { return fs::path(folder) / RenderingName(kSoundfont, note, kRate); }

    std::string folder;
    const std::vector<char> note = OneNote();
};

// A rendering whose samples were damaged on the disk, its header whole, would play as noise
// at every start: it is never played, and rendered again in its place.
TEST_F(CachedRenderings, DamagedSamplesAreRenderedAgainAndAWholeRenderingIsUsedAsItIs) {
    {
        RenderedTunes first(kSoundfont, kRate, folder);
        ASSERT_EQ(first.Find(note), nullptr) << "a rendering was there before any was made";
        first.WaitUntilIdle();
        ASSERT_NE(first.Find(note), nullptr);
    }
    const std::vector<char> whole = Bytes(NotePath());
    ASSERT_TRUE(LooksLikeRendering(whole.data(), whole.size(), whole.size(), kRate));
    ASSERT_GT(whole.size(), kHeader + 1000);
    const struct {
        const char* what;
        std::size_t damaged;  // the byte whose lowest bit flips; 0 for none
        bool checksum;        // its checksum kept beside it
    } cases[] = {
        {"whole", 0, true},
        {"the first sample", kHeader, true},
        {"a sample in the middle", whole.size() / 2, true},
        {"the last sample", whole.size() - 1, true},
        {"whole again", 0, true},
        {"no checksum beside it", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> file = whole;
        if (c.damaged != 0) file[c.damaged] ^= 0x01;
        Spit(NotePath(), file);
        if (!c.checksum) fs::remove(ChecksumPath(NotePath().string()));
        const bool usable = c.damaged == 0 && c.checksum;
        RenderedTunes later(kSoundfont, kRate, folder);
        const std::shared_ptr<const Rendering> music = later.Find(note);
        later.WaitUntilIdle();
        if (usable) {
            ASSERT_NE(music, nullptr) << "a whole rendering was not used";
            // The file's samples, as they are, after its header.
            const std::vector<std::int16_t> played = testing::PlayedThrough(music);
            ASSERT_EQ(played.size() * 2, whole.size() - kHeader);
            EXPECT_EQ(std::memcmp(played.data(), whole.data() + kHeader, whole.size() - kHeader),
                      0);
        } else {
            EXPECT_EQ(music, nullptr) << "the damaged rendering was played";
            EXPECT_NE(later.Find(note), nullptr) << "the new rendering does not play";
        }
        // Either the file as it was, or the damaged one rendered anew.
        EXPECT_TRUE(Bytes(NotePath()) == whole) << "the damaged rendering was kept";
        EXPECT_TRUE(fs::exists(ChecksumPath(NotePath().string())));
    }
}

// A run killed while it wrote a rendering leaves its part files, named as they are now or as
// earlier runs named them; the next start removes them, unless the run that writes them is
// still there.
TEST_F(RenderedTunesTest, StartRemovesPartFilesOfRunsThatAreGone) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const std::string tune = "tune-0123456789abcdef.wav", tag = ".00c0ffee00c0ffee.part";
    const std::vector<std::string> stale = {tune + "." + dead + tag, tune + ".sum." + dead + tag,
                                            tune + ".part" + dead, tune + ".sum.part" + dead};
    const std::set<std::string> kept = {tune + "." + alive + tag,
                                        tune + ".part" + alive,
                                        tune,
                                        tune + ".sum",
                                        "tune-x.wav.partly",
                                        "tune-x.wav.part",
                                        "notes." + dead + tag,
                                        "notes.part" + dead};
    fs::create_directories(Folder());
    for (const auto& n : stale) Spit(Folder() / n, {'x'});
    for (const auto& n : kept) Spit(Folder() / n, {'x'});
    RenderedTunes tunes(kSoundfont, kRate, Folder().string());
    EXPECT_EQ(Entries(Folder()), kept);
}

}  // namespace
}  // namespace zv
