// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tunes' files in a folder set by someone else: a pipe or a folder where a cached tune, its
// checksum or the soundfont belongs is said in one line and holds up neither the start nor a
// close; a link planted where a part file used to be named is never followed, and a part file
// is ours alone while it is written; a rendering that runs out of memory is one line and
// silence, never an abort.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/fluid_calls.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/tune_render.h"
#include "temp_dir.h"
#include "tune_fixtures.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::kRate;
using testing::kSoundfont;
using Clock = std::chrono::steady_clock;

void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t Lines(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

class TuneFiles : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " missing";
        fs::create_directories(Folder());
    }
    fs::path Folder() const { return dir.path / "cache" / "zorvath"; }
    fs::path CachePath(const std::vector<char>& midi, const std::string& font = kSoundfont) const {
        return Folder() / RenderingName(font, midi, kRate);
    }

    testing::TempDir dir{"zv_tune_files"};
    const std::vector<char> note = testing::OneNote();
};

// Each in a child, which a frozen open would hold past its limit: the line names the file and
// what it is, and the tune is rendered anew where a file of the cache was in the way.
TEST_F(TuneFiles, APipeOrAFolderInPlaceOfATunesFileIsSaidInOneLineAndHoldsNothingUp) {
    const fs::path wav = CachePath(note), sum = ChecksumPath(wav.string());
    const fs::path fifoFont = dir.path / "font.sf2";
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string font;
        fs::path named;    // the file the line names
        const char* kind;  // what the line says it is
        bool rendered;     // the tune plays all the same
    } cases[] = {
        {"a pipe as the cached tune",
         [&] {
             ASSERT_EQ(::mkfifo(wav.c_str(), 0600), 0);
             Spit(sum, "0123456789abcdef\n");
         },
         kSoundfont, wav, "a pipe", true},
        {"a folder as the cached tune",
         [&] {
             fs::create_directories(wav / "in the way");
             Spit(sum, "0123456789abcdef\n");
         },
         kSoundfont, wav, "a folder", true},
        {"a pipe as its checksum",
         [&] {
             Spit(wav, "RIFF");
             ASSERT_EQ(::mkfifo(sum.c_str(), 0600), 0);
         },
         kSoundfont, sum, "a pipe", true},
        {"a pipe as the soundfont", [&] { ASSERT_EQ(::mkfifo(fifoFont.c_str(), 0600), 0); },
         fifoFont.string(), fifoFont, "a pipe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        fs::remove(fifoFont);
        fs::create_directories(Folder());
        c.plant();
        const testing::ChildEnd end = testing::InChild(
            dir.path / "err.txt",
            [&] {
                RenderedTunes tunes(c.font, kRate, Folder().string());
                tunes.Follow(note);
                tunes.WaitUntilIdle();
                return (tunes.Find(note) != nullptr) == c.rendered ? 0 : 1;
            },
            std::chrono::seconds(20));
        std::printf("%s: %s after %.2f s, said: %s", c.what, end.how.c_str(), end.seconds,
                    end.err.c_str());
        EXPECT_EQ(end.how, "exit 0");
        EXPECT_LT(end.seconds, 10);
        EXPECT_EQ(Lines(end.err), 1u) << end.err;
        EXPECT_EQ(end.err.rfind("zorvath: ", 0), 0u) << end.err;
        EXPECT_NE(end.err.find(c.named.string() + ": it is " + c.kind), std::string::npos)
            << end.err;
    }
}

// The game itself, its title tune's rendering a pipe: the title comes up, and TERM ends the
// run at once, as it does any other.
TEST_F(TuneFiles, APipeInPlaceOfTheTitleTuneFreezesNeitherTheStartNorTerm) {
    const fs::path wav = CachePath(Bytes(fs::path(ZORVATH_ASSET_DIR) / "opening.mid"));
    ASSERT_EQ(::mkfifo(wav.c_str(), 0600), 0);
    Spit(ChecksumPath(wav.string()), "0123456789abcdef\n");
    const fs::path err = dir.path / "err.txt";
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
        if (std::freopen(err.c_str(), "w", stderr) == nullptr) ::_exit(126);
        ::setenv("HOME", dir.path.c_str(), 1);
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            ::setenv(v, (dir.path / v).c_str(), 1);
        }
        ::setenv("XDG_CACHE_HOME", (dir.path / "cache").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("ZORVATH_SOUNDFONT");
        ::execl(ZORVATH_BINARY, ZORVATH_BINARY, "--startup-time", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Up to the title, where the title tune is opened; a frozen start never gets there.
    bool titled = false;
    for (int i = 0; i < 1000 && !titled; ++i) {
        titled = testing::Slurp(err).find("title on screen") != std::string::npos;
        if (::waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double toTitle = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto term = Clock::now();
    ::kill(child, SIGTERM);
    int status = 0;
    bool ended = false;
    while (!(ended = ::waitpid(child, &status, WNOHANG) == child) &&
           Clock::now() - term < std::chrono::seconds(15)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double toEnd = std::chrono::duration<double>(Clock::now() - term).count();
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    const std::string said = testing::Slurp(err);
    std::printf("[ figures  ] the title after %.2f s; TERM ended the run after %.3f s%s\n", toTitle,
                toEnd, ended ? "" : " (it was still running: killed)");
    EXPECT_TRUE(titled) << said;
    ASSERT_TRUE(ended) << said;
    EXPECT_LT(toEnd, 5.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("zorvath: cannot read the cached tune " + wav.string() +
                        ": it is a pipe, not a regular file\n"),
              std::string::npos)
        << said;
}

// Links planted at the names part files had before, to a file of the player's: the rendering
// is made beside them and the file is left as it was. The part file being written is a
// regular file of ours alone.
TEST_F(TuneFiles, ALinkPlantedAtAPartFilesOldNameIsNotFollowed) {
    const std::vector<char> title = Bytes(fs::path(ZORVATH_ASSET_DIR) / "opening.mid");
    const fs::path wav = CachePath(title), victim = dir.path / "precious.txt";
    const std::string pid = std::to_string(::getpid());
    Spit(victim, "the player's own words\n");
    const fs::path links[] = {wav.string() + ".part" + pid, wav.string() + ".sum.part" + pid};
    for (const fs::path& link : links) fs::create_symlink(victim, link);
    {
        RenderedTunes tunes(kSoundfont, kRate, Folder().string());
        ASSERT_NE(tunes.Follow(title), nullptr);
        const fs::path part = testing::PartFileOf(wav);
        struct stat st {};
        EXPECT_EQ(part.empty() ? -1 : ::lstat(part.c_str(), &st), 0)
            << "no part file of ours is being written";
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "the part file is readable by others";
        tunes.WaitUntilIdle();
        EXPECT_NE(tunes.Find(title), nullptr) << "the tune was not rendered";
    }
    EXPECT_EQ(testing::Slurp(victim), "the player's own words\n");
    for (const fs::path& link : links) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    EXPECT_TRUE(Bytes(wav) == RenderTune(kSoundfont, title, kRate));
    EXPECT_TRUE(fs::exists(ChecksumPath(wav.string())));
}

// This process's address space, in bytes.
std::uint64_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// A tune whose part of the soundfont takes 64 MB, rendered where only 40 MB more can be had:
// the rendering thread meets the want of memory, which ends the music with one line and the
// part file gone, and the game goes on.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(TuneFiles, ARenderingThatRunsOutOfMemoryIsOneLineAndSilence) {
    // Its shadow memory and allocator need room no capped address space leaves them.
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer ends a run short of memory itself";
    const fs::path font = dir.path / "large.sf2";
    const std::uint32_t half = 32u << 20;  // points of each of the two samples
    testing::WriteSoundfont(font, {2 * half, 2, half, half - 46, 1, true});
    ASSERT_NE(Fluid(), nullptr);
    const testing::ChildEnd end = testing::InChild(dir.path / "err.txt", [&] {
        const rlimit most{AddressSpace() + (40u << 20), RLIM_INFINITY};
        if (most.rlim_cur <= (40u << 20) || ::setrlimit(RLIMIT_AS, &most) != 0) return 2;
        RenderedTunes tunes(font.string(), kRate, Folder().string());
        tunes.Follow(note);
        tunes.WaitUntilIdle();
        return tunes.Find(note) == nullptr ? 0 : 1;
    });
    std::printf("%s after %.2f s, said: %s", end.how.c_str(), end.seconds, end.err.c_str());
    EXPECT_EQ(end.how, "exit 0");
    EXPECT_EQ(Lines(end.err), 1u) << end.err;
    EXPECT_EQ(end.err, "zorvath: no music: out of memory while rendering a tune\n");
    EXPECT_TRUE(fs::is_empty(Folder())) << "a part file was left";
}

}  // namespace
}  // namespace zv
