// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Screenshots: the pictures folder read from user-dirs.dirs (a small regular file, or the
// default folder), the names by date and time, and a save that never writes over a file and
// says why it failed; F12 on the window, whose lines show a path's control bytes escaped.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "backends/sdl/backend.h"
#include "backends/sdl/screenshot.h"
#include "man_fixture.h"
#include "raster/composition.h"
#include "trace_lines.h"

namespace zv::testing {
namespace {

TEST(PicturesDir, FromUserDirsOrTheHomesPictures) {
    const struct {
        const char* what;
        std::string text;
        const char* home;
        std::string want;
    } cases[] = {
        {"under home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p", "/home/p/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/data/pics/\"\n", "/home/p", "/data/pics"},
        {"among others, commented, indented",
         "# XDG_PICTURES_DIR=\"$HOME/no\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "  XDG_PICTURES_DIR=\"$HOME/Images\"  \n",
         "/home/p", "/home/p/Images"},
        {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"pics\\\"\"\n", "/home/p",
         "/home/p/My \"pics\""},
        {"the last line wins", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n",
         "/home/p", "/home/p/b"},
        {"no line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/p", "/home/p/Pictures"},
        {"no file", "", "/home/p", "/home/p/Pictures"},
        {"the home itself: none", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/p", "/home/p/Pictures"},
        {"relative", "XDG_PICTURES_DIR=\"pics\"\n", "/home/p", "/home/p/Pictures"},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/x\n", "/home/p", "/home/p/Pictures"},
        {"another variable", "XDG_PICTURES_DIR=\"$HOMEX/x\"\n", "/home/p", "/home/p/Pictures"},
        {"no home", "XDG_PICTURES_DIR=\"/data\"\n", "", ""},
        {"relative home", "", "p", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PicturesDirFrom(c.text, c.home), c.want);
    }
}

TEST(PicturesDir, TheScreenshotFolderFollowsTheEnvironment) {
    const auto home = FreshTempDir("pics");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    EXPECT_EQ(ScreenshotDir(), (home / "Pictures" / "Zorvath").string());
    std::filesystem::create_directories(home / "cfg");
    std::ofstream(home / "cfg" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(ScreenshotDir(), (home / "Fotos" / "Zorvath").string());
    // A relative XDG_CONFIG_HOME is ignored for ~/.config.
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    EXPECT_EQ(ScreenshotDir(), (home / "Pictures" / "Zorvath").string());
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
}

// A pipe or a device where user-dirs.dirs belongs used to hang F12 in the open or fill the
// memory; such a file, or one far too large for its few lines, is named in one line and the
// default folder is used.
TEST(PicturesDir, AUserDirsThatIsNoSmallFileGivesTheDefaultFolderAndOneLine) {
    namespace fs = std::filesystem;
    const auto home = FreshTempDir("userdirs");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    fs::create_directories(home / "cfg");
    const std::string file = (home / "cfg" / "user-dirs.dirs").string();
    const std::string pictures = (home / "Pictures" / "Zorvath").string();
    const std::string line = "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    const struct {
        const char* what;
        std::function<void()> make;
        bool pipe;
        std::string want;
        std::string why;  // "" for no line
    } cases[] = {
        {"a good file", [&] { std::ofstream(file) << line; }, false,
         (home / "Fotos" / "Zorvath").string(), ""},
        {"no file", [] {}, false, pictures, ""},
        {"over 1 MiB",
         [&] { std::ofstream(file) << line << "#" << std::string(std::size_t{1} << 20, ' '); },
         false, pictures, "it is larger than 1 MiB"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true, pictures,
         "it is a pipe, not a regular file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, false, pictures,
         "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        c.make();
        // A writer stands ready, so that a reader that opened the pipe for good would find the
        // good line in it rather than wait for ever; the game must refuse the pipe all the same.
        std::thread feeder;
        if (c.pipe) {
            std::signal(SIGPIPE, SIG_IGN);  // the game's glance at the pipe closes it at once
            feeder = std::thread([&] {
                const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0) return;
                [[maybe_unused]] const ssize_t wrote = ::write(fd, line.data(), line.size());
                ::close(fd);
            });
        }
        ::testing::internal::CaptureStderr();
        const std::string dir = ScreenshotDir();
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (feeder.joinable()) {
            // Lets the feeder's open through when the game never opened the pipe.
            const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            feeder.join();
            if (fd >= 0) ::close(fd);
        }
        EXPECT_EQ(dir, c.want);
        EXPECT_EQ(said, c.why.empty() ? ""
                                      : "zorvath: cannot read the user folders " + file + ": " +
                                            c.why + "; screenshots go to " + pictures + "\n");
    }
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

std::tm At(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

TEST(Screenshot, NamedByDateAndTimeWithASuffixForTheSameSecond) {
    const struct {
        std::tm when;
        int n;
        const char* want;
    } cases[] = {
        {At(2026, 12, 20, 8, 15, 30), 1, "zorvath-2026-12-20-081530.png"},
        {At(2026, 1, 2, 23, 4, 5), 1, "zorvath-2026-01-02-230405.png"},
        {At(2026, 1, 2, 23, 4, 5), 2, "zorvath-2026-01-02-230405-2.png"},
        {At(1999, 12, 31, 0, 0, 0), 12, "zorvath-1999-12-31-000000-12.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenshotName(c.when, c.n), c.want);
}

Picture Little() {
    Picture p;
    p.width = 3;
    p.height = 2;
    p.bitsPerPixel = 32;
    p.pixels = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), kWhite, kBlack, Rgb(1, 2, 3)};
    return p;
}

Picture ReadPng(const std::string& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    p.width = s->w;
    p.height = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            p.pixels.push_back(reinterpret_cast<const Uint32*>(
                                   static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] &
                               0xFFFFFF);
    SDL_FreeSurface(s);
    return p;
}

TEST(Screenshot, SavedIntoItsFolderNeverOverAnotherFile) {
    const auto root = FreshTempDir("shot");
    const std::string dir = (root / "Pictures" / "Zorvath").string();
    const std::tm when = At(2026, 12, 20, 8, 15, 30);
    const SavedShot first = SaveScreenshot(Little(), dir, when);
    ASSERT_EQ(first.why, "");
    EXPECT_EQ(first.path, dir + "/zorvath-2026-12-20-081530.png");
    const SavedShot second = SaveScreenshot(Little(), dir, when);
    ASSERT_EQ(second.why, "");
    EXPECT_EQ(second.path, dir + "/zorvath-2026-12-20-081530-2.png");
    // A link planted at the next name is left alone, and so is the file it points at.
    const std::string victim = (root / "victim").string();
    std::ofstream(victim) << "the victim's";
    std::filesystem::create_symlink(victim, dir + "/zorvath-2026-12-20-081530-3.png");
    const SavedShot third = SaveScreenshot(Little(), dir, when);
    ASSERT_EQ(third.why, "");
    EXPECT_EQ(third.path, dir + "/zorvath-2026-12-20-081530-4.png");
    EXPECT_EQ(ReadAll(victim), "the victim's");
    for (const auto& shot : {first, second, third}) {
        const Picture back = ReadPng(shot.path);
        EXPECT_EQ(back.width, 3);
        EXPECT_EQ(back.pixels, Little().pixels);
    }
    std::filesystem::remove_all(root);
}

TEST(Screenshot, AFailureNamesTheFileOrFolderAndItsCause) {
    const auto root = FreshTempDir("shotfail");
    std::ofstream(root / "file") << "not a folder";
    const std::tm when = At(2026, 12, 20, 8, 15, 30);
    const std::string missing = "libzorvath-no-such-png-writer.so.0";
    const std::string pictures = (root / "Pictures").string();
    const struct {
        const char* what;
        std::string dir;
        std::string library;
        std::string path;
        std::string why;  // a part of it
    } cases[] = {
        {"a file where the folder goes", (root / "file" / "Zorvath").string(), kPngLibrary,
         (root / "file" / "Zorvath").string(), "cannot make the folder"},
        {"no home", "", kPngLibrary, "zorvath-2026-12-20-081530.png", "no home folder"},
        {"no PNG writer", pictures, missing, pictures + "/zorvath-2026-12-20-081530.png",
         "cannot load " + missing + " (SDL2_image)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SavedShot shot = SaveScreenshot(Little(), c.dir, when, c.library);
        EXPECT_NE(shot.why.find(c.why), std::string::npos) << shot.why;
        EXPECT_EQ(shot.path, c.path);
    }
    EXPECT_FALSE(std::filesystem::exists(pictures)) << "nothing is made for a shot not taken";
    // The writer found afterwards still writes.
    EXPECT_EQ(SaveScreenshot(Little(), pictures, when).why, "");
    std::filesystem::remove_all(root);
}

// F12 on the window names the file it saved, or the folder it could not: a home folder whose
// name holds a line end or an escape sequence shows it as \xNN in that one line.
TEST(Screenshot, F12sLinesShowAPathsControlBytesEscaped) {
    namespace fs = std::filesystem;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const auto root = FreshTempDir("shotnames");
    fs::create_directories(root / "esc\x1b]2;x\a" / "Pictures");
    fs::create_directories(root / "new\nline");
    std::ofstream(root / "new\nline" / "Pictures") << "not a folder";
    fs::create_directories(root / "cfg\n" / "user-dirs.dirs");
    const std::string r = root.string();
    const struct {
        const char* what;
        fs::path home;
        const char* config;    // under `root`; nullptr for none there
        std::string out, err;  // what each line starts with; "" for no line
    } cases[] = {
        {"saved", root / "esc\x1b]2;x\a", nullptr,
         "zorvath: screenshot saved as " + r + "/esc\\x1b]2;x\\x07/Pictures/Zorvath/zorvath-", ""},
        {"no folder for it", root / "new\nline", nullptr, "",
         "zorvath: cannot save the screenshot " + r +
             "/new\\x0aline/Pictures/Zorvath: cannot make the folder: "},
        {"no user-dirs.dirs to read", root / "plain", "cfg\n",
         "zorvath: screenshot saved as " + r + "/plain/Pictures/Zorvath/zorvath-",
         "zorvath: cannot read the user folders " + r +
             "/cfg\\x0a/user-dirs.dirs: it is a folder, not a regular file; screenshots go to " +
             r + "/plain/Pictures/Zorvath"},
    };
    Picture frame;
    frame.width = kClientWidth;
    frame.height = kClientHeight;
    frame.bitsPerPixel = 32;
    frame.pixels.assign(static_cast<std::size_t>(kClientWidth) * kClientHeight, kWhite);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("HOME", c.home.c_str(), 1);
        if (c.config != nullptr) {
            setenv("XDG_CONFIG_HOME", (root / c.config).c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        const auto be = MakeSdlBackend(SdlOptions{});
        Picture shown = frame;
        be->Present(shown);
        SDL_Event f12{};
        f12.type = f12.key.type = SDL_KEYDOWN;
        f12.key.state = SDL_PRESSED;
        f12.key.keysym.sym = SDLK_F12;
        f12.key.keysym.scancode = SDL_SCANCODE_F12;
        ASSERT_EQ(SDL_PushEvent(&f12), 1) << SDL_GetError();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        be->PollClose();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        for (const auto& [said, want] : {std::pair{out, c.out}, std::pair{err, c.err}}) {
            if (want.empty()) {
                EXPECT_EQ(said, "");
                continue;
            }
            EXPECT_EQ(said.rfind(want, 0), 0u) << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
            EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
        }
    }
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
}

}  // namespace
}  // namespace zv::testing
