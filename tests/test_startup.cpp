// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Start-up of the real program: a missing picture stops it with one line naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/audio.h"
#include "man_fixture.h"
#include "platform/audio.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string err;
};

// Runs a copy of the program from `dir` (it finds its assets beside itself).
Outcome RunFrom(const fs::path& dir, const std::string& args) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            (dir / "zorvath").string() + " " + args + " 2>" + errFile.string();
    Outcome r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

class Startup : public ::testing::TestWithParam<const char*> {};

TEST_P(Startup, MissingPictureStopsWithOneLineNamingIt) {
    const fs::path dir = zv::testing::FreshTempDir("startup");
    fs::copy_file(ZORVATH_BINARY, dir / "zorvath");
    fs::copy(ZORVATH_ASSET_DIR, dir / "assets");
    fs::remove(dir / "assets" / GetParam());
    for (const char* mode : {"--headless --games 1", "--scale 1"}) {
        const Outcome r = RunFrom(dir, std::string(mode) + " --data-dir " + dir.string());
        EXPECT_EQ(r.exitCode, 1) << mode;
        EXPECT_NE(r.err.find(GetParam()), std::string::npos) << mode << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << mode << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "Pelto.HDat")) << "nothing is saved by a failed start";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Startup,
                         ::testing::Values("sky.bmp", "TITL.bmp", "B1_1.bmp", "icon.bmp"),
                         [](const auto& p) {
                             std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });

// A damaged picture header is caught before anything is decoded, with one line that names the
// file and what is wrong.
TEST(Startup, DamagedPictureHeaderStopsWithOneLine) {
    const struct {
        const char* file;
        std::size_t at;
        std::vector<unsigned char> bytes;  // written over the file at `at`; empty: cut to `at`
        const char* says;
    } cases[] = {
        {"sky.bmp", 18, {0, 0, 0, 16}, "claims 268435456 x 257 at 8 bits"},
        {"road.bmp", 22, {0, 0, 0, 240}, "claims 419 x 268435456"},
        {"C1.bmp", 18, {41, 0, 0, 0}, "is 41 x 78 at 8 bits; the game wants 40 x 78 at 8 bits"},
        {"MET.bmp", 28, {8, 0}, "the game wants 53 x 22 at 4 bits"},
        {"TITL.bmp", 0, {'X'}, "is not a BMP file"},
        {"SC.bmp", 4000, {}, "is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path dir = zv::testing::FreshTempDir("header");
        fs::copy_file(ZORVATH_BINARY, dir / "zorvath");
        fs::copy(ZORVATH_ASSET_DIR, dir / "assets");
        const fs::path pic = dir / "assets" / c.file;
        if (c.bytes.empty()) {
            fs::resize_file(pic, c.at);
        } else {
            std::fstream f(pic, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(c.at));
            f.write(reinterpret_cast<const char*>(c.bytes.data()),
                    static_cast<std::streamsize>(c.bytes.size()));
        }
        const Outcome r = RunFrom(dir, "--headless --games 1 --data-dir " + dir.string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(pic.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        fs::remove_all(dir);
    }
}

TEST(Startup, WindowWithoutADisplayIsRefusedUnlessADriverIsAskedFor) {
    const fs::path dir = zv::testing::FreshTempDir("nodisplay");
    const std::string err = (dir / "err.txt").string();
    const std::string game = std::string(ZORVATH_BINARY) + " --data-dir " + dir.string();
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    int status = std::system((bare + game + " 2>" + err).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_EQ(said.str(), "zorvath: no display: set DISPLAY, or use --headless\n");
    // Asked for by name, a driver without a display opens the video system.
    status = std::system(
        (bare + "SDL_VIDEODRIVER=dummy " + game + " --list-pads >/dev/null 2>" + err).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::remove_all(dir);
}

TEST(Startup, BadCommandLineIsRefusedWithAReason) {
    const fs::path dir = zv::testing::FreshTempDir("args");
    fs::copy_file(ZORVATH_BINARY, dir / "zorvath");
    for (const char* args : {"--scale 0", "--scale x", "--games", "--frobnicate"}) {
        const Outcome r = RunFrom(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args;  // a wrong command line
        EXPECT_NE(r.err.find("zorvath:"), std::string::npos) << args << ": " << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// No audio device: the game says why once, and plays a whole game in silence.
TEST(Startup, WithoutAnAudioDeviceAGameStillRunsToItsEnd) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const fs::path dir = zv::testing::FreshTempDir("silent");
    zv::HeadlessBackend be(1000);
    std::string why;
    auto audio = zv::MakeSdlAudio(be, why);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line: " << why;
    zv::ManOptions o;
    o.assetDir = ZORVATH_ASSET_DIR;
    o.programDir = dir.string();
    o.seed = 3;
    {
        zv::Man man(be, *audio, o);
        man.Load();
        man.SabTimer();
        be.held[static_cast<int>(zv::Key::Space)] = true;  // start, jump all the way, leave
        man.StartPoll();
        EXPECT_EQ(man.gamesEnded, 1);
        EXPECT_EQ(man.v.GameState, zv::kBackAtTitle);
        EXPECT_TRUE(man.Star.visible);
        EXPECT_TRUE(fs::exists(dir / "Pelto.HDat")) << "the game's end was saved";
    }
    audio.reset();
    fs::remove_all(dir);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
