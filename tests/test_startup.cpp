// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Start-up of the real program: a missing picture stops it with one line naming the file, and
// so does a display that does not answer; --list-pads needs no display; and a path in a
// message shows its control bytes escaped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "harness/recording.h"
#include "man_fixture.h"
#include "platform/audio.h"
#include "temp_dir.h"
#include "trace_lines.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string err;
};

// Runs a copy of the program from `dir` (it finds its assets beside itself).
Outcome RunFrom(const fs::path& dir, const std::string& args) {
    const fs::path errFile = dir / "stderr.txt";
    // A start that goes on instead of failing is ended, and fails the test, within a minute.
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " +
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
    fs::copy(ZORVATH_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    fs::remove(dir / "assets" / GetParam());
    // A picture of a language's own is missed by a run in that language.
    const std::string language = std::string(GetParam()).rfind("en/", 0) == 0 ? "en" : "ja";
    for (const char* mode : {"--headless --games 1", "--scale 1"}) {
        const Outcome r = RunFrom(
            dir, std::string(mode) + " --language " + language + " --data-dir " + dir.string());
        EXPECT_EQ(r.exitCode, 1) << mode;
        EXPECT_NE(r.err.find(GetParam()), std::string::npos) << mode << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << mode << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "Pelto.HDat")) << "nothing is saved by a failed start";
    fs::remove_all(dir);
}

// A shared picture, or one of a language's own.
INSTANTIATE_TEST_SUITE_P(Pictures, Startup,
                         ::testing::Values("sky.bmp", "ja/TITL.bmp", "B1_1.bmp", "icon.bmp",
                                           "ja/pause.bmp", "en/SERI.bmp"),
                         [](const auto& p) {
                             std::string n = p.param;
                             n = n.substr(0, n.find('.'));
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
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
        {"ja/TITL.bmp", 0, {'X'}, "is not a BMP file"},
        {"SC.bmp", 4000, {}, "is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path dir = zv::testing::FreshTempDir("header");
        fs::copy_file(ZORVATH_BINARY, dir / "zorvath");
        fs::copy(ZORVATH_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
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
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    // The pictures are read while the window opens: a copy that misses one is refused for
    // the display alone, as it was when they were read after the window.
    fs::create_directories(dir / "copy");
    fs::copy_file(ZORVATH_BINARY, dir / "copy" / "zorvath");
    fs::copy(ZORVATH_ASSET_DIR, dir / "copy" / "assets", fs::copy_options::recursive);
    fs::remove(dir / "copy" / "assets" / "sky.bmp");
    for (const std::string& program :
         {std::string(ZORVATH_BINARY), (dir / "copy" / "zorvath").string()}) {
        SCOPED_TRACE(program);
        const std::string game = program + " --data-dir " + dir.string();
        const int status = std::system((bare + game + " 2>" + err).c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(zv::testing::Slurp(err), "zorvath: no display: set DISPLAY, or use --headless\n");
    }
    // Asked for by name, a driver without a display opens the video system.
    const std::string game = std::string(ZORVATH_BINARY) + " --data-dir " + dir.string();
    const int status = std::system(
        (bare + "SDL_VIDEODRIVER=dummy " + game + " --list-pads >/dev/null 2>" + err).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::remove_all(dir);
}

struct Child {
    int code = -1;
    bool hung = false;
    std::string out, err;
};

// Runs the program in `dir` as a player would, without the test's display, video driver or
// settings: DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset, HOME and XDG_CONFIG_HOME
// are in `dir`, then `env` is added. A child still running after 20 s is killed as hung.
Child RunBare(const fs::path& dir, const std::vector<std::string>& args,
              const std::vector<std::string>& env) {
    const std::string out = (dir / "stdout.txt").string();
    const std::string err = (dir / "stderr.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(v);
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        if (std::freopen(out.c_str(), "w", stdout) == nullptr ||
            std::freopen(err.c_str(), "w", stderr) == nullptr) {
            _exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(ZORVATH_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Child c;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            c.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!c.hung) c.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    c.out = zv::testing::ReadAll(out);
    c.err = zv::testing::ReadAll(err);
    return c;
}

// An X display number no server holds: neither its socket nor its lock file is there. The
// tests' own Xvfb servers take the first free numbers from 0.
std::string UnansweredDisplay() {
    for (int n = 55;; ++n) {
        const std::string x = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + x) && !fs::exists("/tmp/.X" + x + "-lock")) {
            return ":" + x;
        }
    }
}

// A recording that ends at once: a window opened for it closes by itself.
std::string ShortRecording(const fs::path& dir) {
    std::string rec = (dir / "short.rec").string();
    zv::HeadlessBackend below;
    zv::Recorder r(below, rec, {std::uint64_t{1}, 0});
    r.JoyCount();
    r.Finish();
    return rec;
}

// A DISPLAY left over from a session that is gone used to start the game on an invisible
// fallback driver, for ever, with a line of the Wayland library's about XDG_RUNTIME_DIR.
TEST(Startup, ADisplayThatDoesNotAnswerIsRefusedInOneLineNamingIt) {
    const fs::path dir = zv::testing::FreshTempDir("stale");
    const std::string x = UnansweredDisplay();
    fs::create_directories(dir / "runtime");
    const std::string noX =
        "the display '" + x + "' (no X server answers there, or it turns the game away)";
    const struct {
        const char* what;
        std::vector<std::string> env;
        std::string says;
    } cases[] = {
        {"an X display", {"DISPLAY=" + x}, "zorvath: cannot open " + noX + "\n"},
        {"a Wayland display without its runtime folder",
         {"WAYLAND_DISPLAY=zorvath-none", "XDG_RUNTIME_DIR="},
         "zorvath: cannot open the Wayland display 'zorvath-none' (XDG_RUNTIME_DIR, the folder "
         "of its socket, is not set)\n"},
        {"both, neither answering",
         {"DISPLAY=" + x, "WAYLAND_DISPLAY=zorvath-none",
          "XDG_RUNTIME_DIR=" + (dir / "runtime").string()},
         "zorvath: cannot open " + noX +
             " nor the Wayland display 'zorvath-none' (no compositor answers there, or it "
             "turns the game away)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Child r = RunBare(dir, {"--scale", "1", "--data-dir", dir.string()}, c.env);
        ASSERT_FALSE(r.hung) << "still running after 20 s";
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.says);
    }
    // Asked for by name, a driver without a screen still opens the window.
    const Child dummy = RunBare(dir, {"--replay", ShortRecording(dir), "--data-dir", dir.string()},
                                {"SDL_VIDEODRIVER=dummy", "DISPLAY=" + x});
    ASSERT_FALSE(dummy.hung);
    EXPECT_EQ(dummy.code, 0) << dummy.err;
    fs::remove_all(dir);
}

// Listing the joysticks opens no window, so it needs no display at all.
TEST(Startup, ListPadsNeedsNoDisplay) {
    const fs::path dir = zv::testing::FreshTempDir("listpads");
    const struct {
        const char* what;
        std::vector<std::string> env;
    } cases[] = {
        {"no display", {}},
        {"the dummy driver", {"SDL_VIDEODRIVER=dummy"}},
        {"a display that does not answer", {"DISPLAY=" + UnansweredDisplay()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Child r = RunBare(dir, {"--list-pads"}, c.env);
        ASSERT_FALSE(r.hung) << "still running after 20 s";
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // No joystick here as a rule; one plugged into the machine is listed instead.
        if (r.out != "no joystick found\n") {
            const auto lines = zv::testing::Lines(r.out);
            ASSERT_FALSE(lines.empty());
            for (const auto& l : lines) EXPECT_EQ(l.rfind("joystick ", 0), 0u) << l;
        }
    }
    fs::remove_all(dir);
}

// A folder name holding a line end or an escape sequence shows it as \xNN in every line
// that names it, so it can neither forge a second line nor drive the terminal.
TEST(Startup, APathInAMessageShowsItsControlBytesEscaped) {
    const fs::path dir = zv::testing::FreshTempDir("escaped");
    const fs::path nl = dir / "new\nline";
    const fs::path esc = dir / "esc\x1b[31m";
    const std::string nlShown = dir.string() + "/new\\x0aline";
    const std::string escShown = dir.string() + "/esc\\x1b[31m";
    fs::create_directories(esc / "config" / "zorvath");
    std::ofstream(esc / "bad.ini") << "scale = 99\n";
    std::ofstream(dir / "new\nfile") << "not a folder";
    const std::string guid = "03000000000000000000000000000000";
    auto mappings = [&](const std::string& sub, const std::string& line) {
        fs::create_directories(esc / sub / "zorvath");
        std::ofstream(esc / sub / "zorvath" / "gamecontrollerdb.txt") << line << "\n";
        return "XDG_CONFIG_HOME=" + (esc / sub).string();
    };
    const std::vector<std::string> play = {"--headless", "--games",    "1",         "--input",
                                           "random:1",   "--data-dir", dir.string()};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), play.begin(), play.end());
        return args;
    };
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int code;
        std::string line;
    } cases[] = {
        {"a settings file that is not there",
         with({"--settings", (nl / "zorvath.ini").string()}),
         {},
         0,
         "zorvath: cannot read the settings " + nlShown + "/zorvath.ini: no such file"},
        {"a line at fault in a settings file",
         with({"--settings", (esc / "bad.ini").string()}),
         {},
         0,
         "zorvath: " + escShown + "/bad.ini:1: scale wants a whole number from 1 to 16, not '99'"},
        {"a data folder under a file",
         {"--headless", "--games", "1", "--data-dir", (dir / "new\nfile" / "data").string()},
         {},
         1,
         "zorvath: cannot make the data folder " + dir.string() +
             "/new\\x0afile/data: Not a directory"},
        {"a recording that is not there",
         {"--headless", "--replay", (esc / "none.rec").string()},
         {},
         1,
         "zorvath: cannot read the recording " + escShown + "/none.rec: no such file"},
        {"a mapping of inputs no gamepad has",
         {"--list-pads"},
         {mappings("inputs", guid + ",Name,zzz:qqq,")},
         0,
         "zorvath: the gamepad mappings in " + escShown +
             "/inputs/zorvath/gamecontrollerdb.txt: line 1 is not a mapping line ('zzz' is no "
             "input of a gamepad) and was skipped"},
        {"a mapping with a platform in the pad's name",
         {"--list-pads"},
         {mappings("named", guid + ",platform:Linux pad,a:b0,")},
         0,
         "zorvath: the gamepad mappings in " + escShown +
             "/named/zorvath/gamecontrollerdb.txt: line 1 is not a mapping line (the name holds "
             "platform:, which belongs in a field of its own) and was skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Child r = RunBare(dir, c.args, c.env);
        ASSERT_FALSE(r.hung) << "still running after 20 s";
        EXPECT_EQ(r.code, c.code) << r.err;
        const auto lines = zv::testing::Lines(r.err);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << r.err;
        // Each line is one of ours, none of them forged by a name or holding a raw escape.
        for (const auto& l : lines) EXPECT_EQ(l.rfind("zorvath: ", 0), 0u) << l;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    }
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
