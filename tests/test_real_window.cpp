// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game in a real X window under Xvfb: the title is on screen with its caption; F12
// saves what the window shows; a lost focus pauses play under a dimmed picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "man_fixture.h"
#include "platform/picture_file.h"
#include "png_file.h"
#include "raster/picture.h"
#include "records/hiscore.h"
#include "trace_lines.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using zv::testing::Grab;
using zv::testing::LoadPng;
using zv::testing::Spawn;
using zv::testing::WaitExit;

// Each case has an X server of its own.
class RealWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!zv::testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server.emplace();
        ASSERT_TRUE(server->Ok()) << "Xvfb did not start";
        display = server->Name();
        d = server->D();
    }

    // The game's window once it has appeared, and its caption; 0 when none does in 10 s.
    Window AwaitGameWindow(std::string& title) {
        Window w = 0;
        for (int i = 0; i < 100 && w == 0; ++i) {
            std::this_thread::sleep_for(100ms);
            w = zv::testing::FindWindowTitled(d, "Zorvath", title);
        }
        return w;
    }

    std::optional<zv::testing::XvfbServer> server;
    std::string display;
    Display* d = nullptr;
};

TEST_F(RealWindow, ShowsTheTitleWithItsCaptionAndSpaceStartsAGame) {
    const auto dataDir = zv::testing::FreshTempDir("xvfb");
    const pid_t game = Spawn({ZORVATH_BINARY, "--scale", "1", "--data-dir", dataDir.string()},
                             {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                              "HOME=" + dataDir.string(), "XDG_CONFIG_HOME=" + dataDir.string(),
                              "LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"});
    std::string title;
    const Window w = AwaitGameWindow(title);
    ASSERT_NE(w, 0u) << "no game window appeared";
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(d, w, &a), 0);
    EXPECT_EQ(a.width, 409);
    EXPECT_EQ(a.height, 253);
    // The title is on screen once the first picture reaches the server.
    int skyTop = 0, white = 0;
    for (int i = 0; i < 100 && skyTop <= 300; ++i) {
        std::this_thread::sleep_for(50ms);
        XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        auto rgb = [&](int x, int y) { return XGetPixel(img, x, y) & 0xFFFFFF; };
        // The sky's first band (the title's border takes the first two rows and columns).
        skyTop = white = 0;
        for (int x = 2; x < 407; ++x) skyTop += rgb(x, 3) == 0x0005FF ? 1 : 0;
        for (int y = 2; y < 251; ++y)
            for (int x = 2; x < 407; ++x) white += rgb(x, y) == 0xFFFFFF ? 1 : 0;
        XDestroyImage(img);
    }
    EXPECT_GT(skyTop, 300) << "top rows should show the sky's first band";
    EXPECT_GT(white, 2000) << "the title artwork should be white over the sky";

    // Space pressed on the real keyboard path (X server, SDL, scancode) starts a game: the
    // title goes and the full gauge shows.
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    const KeyCode space = XKeysymToKeycode(d, XK_space);
    XTestFakeKeyEvent(d, space, True, CurrentTime);
    XFlush(d);
    // Held until the game shows (a loaded machine may take a while), then let go.
    unsigned long gauge = 0, top = 0;
    for (int i = 0; i < 100 && gauge != 0x00FF00ul; ++i) {
        std::this_thread::sleep_for(50ms);
        XImage* play = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                                 static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        ASSERT_NE(play, nullptr);
        gauge = XGetPixel(play, 49 + 100, 241 + 3) & 0xFFFFFF;
        top = XGetPixel(play, 200, 3) & 0xFFFFFF;
        XDestroyImage(play);
    }
    XTestFakeKeyEvent(d, space, False, CurrentTime);
    XFlush(d);
    EXPECT_EQ(gauge, 0x00FF00ul) << "the gauge bar of a running game";
    EXPECT_NE(top, 0x0005FFul) << "the title is gone";

    // No file yet: no record to show, so the caption names the game alone.
    EXPECT_EQ(title, "Zorvath");

    kill(game, SIGTERM);  // SDL turns it into a close of the window
    EXPECT_EQ(WaitExit(game), 0);
    std::filesystem::remove_all(dataDir);
}

// Without a driver named, the window opens on the X server of DISPLAY (an empty
// SDL_VIDEODRIVER names none).
TEST_F(RealWindow, OpensOnTheDisplayWhenNoDriverIsNamed) {
    const auto dataDir = zv::testing::FreshTempDir("xvfb");
    const pid_t game = Spawn({ZORVATH_BINARY, "--scale", "1", "--data-dir", dataDir.string()},
                             {"DISPLAY=" + display, "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy",
                              "HOME=" + dataDir.string(), "XDG_CONFIG_HOME=" + dataDir.string()});
    std::string title;
    const Window w = AwaitGameWindow(title);
    EXPECT_NE(w, 0u) << "no game window appeared";
    kill(game, SIGTERM);
    EXPECT_EQ(WaitExit(game), 0);
    std::filesystem::remove_all(dataDir);
}

// The title waits for events alone while nothing happens; a close signal, which SDL turns
// into a close of the window only at its next look at the queue, still ends the game.
TEST_F(RealWindow, CloseSignalEndsTheGameWaitingOnTheTitle) {
    const auto dataDir = zv::testing::FreshTempDir("xvfb");
    const pid_t game = Spawn({ZORVATH_BINARY, "--scale", "1", "--data-dir", dataDir.string()},
                             {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                              "HOME=" + dataDir.string(), "XDG_CONFIG_HOME=" + dataDir.string(),
                              "XDG_CACHE_HOME=" + dataDir.string()});
    std::string title;
    const Window w = AwaitGameWindow(title);
    ASSERT_NE(w, 0u) << "no game window appeared";
    std::this_thread::sleep_for(1s);  // well into the title's wait
    kill(game, SIGTERM);
    EXPECT_EQ(WaitExit(game), 0) << "the signal did not end the game within 10 s";
    std::filesystem::remove_all(dataDir);
}

// The colour of one pixel of the window; 0xFFFFFFFF when it cannot be read.
unsigned long PixelAt(Display* d, Window w, int x, int y) {
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return 0xFFFFFFFFul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

void Tap(Display* d, KeySym key) {
    const KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

std::vector<std::filesystem::path> Pngs(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Waits until the folder holds `n` files; their names, sorted.
std::vector<std::filesystem::path> AwaitPngs(const std::filesystem::path& dir, size_t n) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 100 && (files = Pngs(dir)).size() < n; ++i) {
        std::this_thread::sleep_for(50ms);
    }
    // A file appears as it is opened: give the writer the moment it needs to finish.
    std::this_thread::sleep_for(100ms);
    return files;
}

bool Inside(int x, int y, int left, int top, int w, int h) {
    return x >= left && y >= top && x < left + w && y < top + h;
}

TEST_F(RealWindow, F12SavesTheWindowsPictureAndALostFocusPausesPlayUntilSpace) {
    const auto home = zv::testing::FreshTempDir("shots");
    // The player's pictures folder has another name here.
    std::filesystem::create_directories(home / "config");
    std::ofstream(home / "config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const auto shots = home / "Bilder" / "Zorvath";
    const std::string out = (home / "stdout.txt").string();
    // This seed's waves leave a runner that does not move alive for some 6 s.
    const pid_t game =
        Spawn({ZORVATH_BINARY, "--scale", "1", "--seed", "29", "--language", "en", "--data-dir",
               (home / "data").string()},
              {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
               "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string()},
              out);
    std::string title;
    const Window w = AwaitGameWindow(title);
    ASSERT_NE(w, 0u) << "no game window appeared";
    // The title, once it is whole (the sky, then PRESS SPACE KEY in black on white).
    zv::Picture titleShown;
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(50ms);
        titleShown = Grab(d, w);
        if (titleShown.width == 409 && titleShown.At(200, 3) == 0x0005FF &&
            titleShown.At(270, 215) == zv::kWhite) {
            break;
        }
    }
    std::this_thread::sleep_for(200ms);
    titleShown = Grab(d, w);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    Tap(d, XK_F12);
    auto files = AwaitPngs(shots, 1);
    ASSERT_EQ(files.size(), 1u) << "no screenshot in " << shots;
    EXPECT_EQ(files[0].filename().string().rfind("zorvath-", 0), 0u) << files[0];
    const zv::Picture saved = LoadPng(files[0].string());
    ASSERT_EQ(saved.width, 409);
    ASSERT_EQ(saved.height, 253);
    EXPECT_TRUE(saved.pixels == titleShown.pixels) << "the PNG is the window's picture at 1x";
    // Another press within the same second does not write over the first.
    Tap(d, XK_F12);
    files = AwaitPngs(shots, 2);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(LoadPng(files[1].string()).pixels == titleShown.pixels);

    // A game, then the focus goes to another window: play stops under the dimmed frame.
    const KeyCode space = XKeysymToKeycode(d, XK_space);
    XTestFakeKeyEvent(d, space, True, CurrentTime);
    XFlush(d);
    for (int i = 0; i < 100 && Grab(d, w).At(149, 244) != 0x00FF00; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    XTestFakeKeyEvent(d, space, False, CurrentTime);
    XFlush(d);
    ASSERT_EQ(Grab(d, w).At(149, 244), 0x00FF00u) << "the gauge of a running game";
    // In a corner of the screen, clear of the game's window in its middle.
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(d, other);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
    XSetInputFocus(d, other, RevertToParent, CurrentTime);
    XSync(d, False);

    const zv::Picture sign = zv::LoadPicture(std::string(ZORVATH_ASSET_DIR) + "/en/pause.bmp");
    const int left = (409 - sign.width) / 2, top = (253 - sign.height) / 2;
    auto showsSign = [&](const zv::Picture& p) {
        for (int y = 0; y < sign.height; ++y)
            for (int x = 0; x < sign.width; ++x)
                if (p.At(left + x, top + y) != sign.At(x, y)) return false;
        return true;
    };
    zv::Picture paused;
    for (int i = 0; i < 100 && !showsSign(paused = Grab(d, w)); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(showsSign(paused)) << "the pause sign in the middle of the window";
    int bright = 0;
    for (int y = 0; y < 253; ++y)
        for (int x = 0; x < 409; ++x)
            if (!Inside(x, y, left, top, sign.width, sign.height) &&
                (zv::Red(paused.At(x, y)) > 127 || zv::Green(paused.At(x, y)) > 127 ||
                 zv::Blue(paused.At(x, y)) > 127)) {
                ++bright;
            }
    EXPECT_EQ(bright, 0) << "around the sign the frame is dimmed";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Grab(d, w).pixels == paused.pixels) << "nothing moves while paused";

    // Back in the window, F12 saves the frame itself, which the paused picture dims.
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    Tap(d, XK_F12);
    files = AwaitPngs(shots, 3);
    ASSERT_EQ(files.size(), 3u);
    zv::Picture frame;
    for (const auto& f : files) {
        const zv::Picture p = LoadPng(f.string());
        if (p.pixels != titleShown.pixels) frame = p;
    }
    ASSERT_EQ(frame.width, 409);
    EXPECT_EQ(frame.At(149, 244), 0x00FF00u) << "the game's frame, not the dimmed one";
    int differ = 0;
    for (int y = 0; y < 253; ++y)
        for (int x = 0; x < 409; ++x)
            if (!Inside(x, y, left, top, sign.width, sign.height) &&
                ((frame.At(x, y) >> 1) & 0x7F7F7F) != paused.At(x, y)) {
                ++differ;
            }
    EXPECT_EQ(differ, 0) << "the paused picture is the frame at half strength";

    // Space goes on with the game.
    Tap(d, XK_space);
    zv::Picture again;
    for (int i = 0; i < 100 && (again = Grab(d, w)).At(149, 244) != 0x00FF00; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(again.At(149, 244), 0x00FF00u) << "the game goes on at full strength";
    EXPECT_FALSE(showsSign(again));

    kill(game, SIGTERM);
    EXPECT_EQ(WaitExit(game), 0);
    // One line for each screenshot, naming its file.
    const auto lines = zv::testing::Lines(zv::testing::ReadAll(out));
    ASSERT_EQ(lines.size(), 3u) << zv::testing::ReadAll(out);
    for (const auto& f : files) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&f](const std::string& l) {
                                    return l.find(f.string()) != std::string::npos;
                                }),
                  1)
            << f;
    }
    std::filesystem::remove_all(home);
}

// The caption speaks the locale's language, the settings' over it and the option's over both;
// the number is the record's own.
TEST_F(RealWindow, TheCaptionFollowsTheChosenLanguage) {
    const std::string fresh = "89 m";  // the record each case starts from
    const struct {
        const char* what;
        const char* lang;
        const char* setting;  // the settings file's line
        std::vector<std::string> options;
        std::string caption;
    } cases[] = {
        {"an English locale", "en_GB.UTF-8", "", {}, "Zorvath --- Best distance " + fresh},
        {"a Japanese locale", "ja_JP.UTF-8", "", {}, "Zorvath --- 最高逃亡距離 " + fresh},
        {"the setting over the locale",
         "ja_JP.UTF-8",
         "language = en",
         {},
         "Zorvath --- Best distance " + fresh},
        {"the option over the setting",
         "C",
         "language = en",
         {"--language", "ja"},
         "Zorvath --- 最高逃亡距離 " + fresh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto home = zv::testing::FreshTempDir("xvfb-lang");
        std::filesystem::create_directories(home / "config/zorvath");
        std::ofstream(home / "config/zorvath/zorvath.ini") << c.setting << "\n";
        std::filesystem::create_directories(home / "data");
        {
            zv::BestDistanceFile record((home / "data").string(), "");
            zv::GameRecord v;
            record.HISCORE(v);
            v.Distance = 89;
            zv::Rng rng;
            record.HISAVE(v, rng, nullptr);
        }
        std::vector<std::string> argv = {ZORVATH_BINARY, "--scale", "1", "--data-dir",
                                         (home / "data").string()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const pid_t game =
            Spawn(argv, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                         "LC_ALL=", "LC_MESSAGES=", std::string("LANG=") + c.lang});
        std::string title;
        const Window w = AwaitGameWindow(title);
        EXPECT_NE(w, 0u) << "no game window appeared";
        EXPECT_EQ(title, c.caption);
        kill(game, SIGTERM);
        EXPECT_EQ(WaitExit(game), 0);
        std::filesystem::remove_all(home);
    }
}

// The player's settings file binds jump to J: J starts a game on the real keyboard path, and
// so does Space, which the title names whatever key jumps.
TEST_F(RealWindow, AKeyBoundInTheSettingsFileStartsAGameAndSoDoesSpace) {
    for (const KeySym key : {XK_j, XK_space}) {
        SCOPED_TRACE(key == XK_j ? "J" : "Space");
        const auto home = zv::testing::FreshTempDir("xvfb-keys");
        std::filesystem::create_directories(home / "config/zorvath");
        std::ofstream(home / "config/zorvath/zorvath.ini") << "jump = J   # and not Space\n";
        const pid_t game =
            Spawn({ZORVATH_BINARY, "--scale", "1", "--data-dir", (home / "data").string()},
                  {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                   "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string()});
        std::string title;
        const Window w = AwaitGameWindow(title);
        ASSERT_NE(w, 0u) << "no game window appeared";
        // The title's sky, then the gauge of a running game, at two points of the window.
        constexpr int kSkyX = 200, kSkyY = 3, kGaugeX = 49 + 100, kGaugeY = 241 + 3;
        for (int i = 0; i < 100 && PixelAt(d, w, kSkyX, kSkyY) != 0x0005FFul; ++i) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_EQ(PixelAt(d, w, kSkyX, kSkyY), 0x0005FFul) << "the title never showed";
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, CurrentTime);
        XFlush(d);
        unsigned long gauge = 0;
        for (int i = 0; i < 100 && gauge != 0x00FF00ul; ++i) {
            std::this_thread::sleep_for(50ms);
            gauge = PixelAt(d, w, kGaugeX, kGaugeY);
        }
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, CurrentTime);
        XFlush(d);
        EXPECT_EQ(gauge, 0x00FF00ul) << "the key did not start a game";
        kill(game, SIGTERM);
        EXPECT_EQ(WaitExit(game), 0);
        std::filesystem::remove_all(home);
    }
}

}  // namespace
