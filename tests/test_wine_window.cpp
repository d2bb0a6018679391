// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows program's real window under Wine and Xvfb, beside the Linux window: the same
// title pixel for pixel, Space, P and the close box, and the record kept in the Wine user's
// AppData. scripts/windows-test.sh runs it with ZORVATH_WINDOWS_EXE (the cross-built
// program) and WINEPREFIX (a prefix of its own) set; without them it is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/game_record.h"
#include "common/language.h"
#include "man_fixture.h"
#include "raster/composition.h"
#include "raster/picture.h"
#include "records/hiscore.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zv::testing::Spawn;
using zv::testing::WaitExit;

constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr const char* kWineServer = "/usr/lib/wine/wineserver";
constexpr zv::Pixel kSky = 0x0005FF;
constexpr zv::Pixel kGauge = 0x00FF00;
constexpr int kGaugeX = 149, kGaugeY = 244;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// A Unix path as Wine's programs name it, on the drive Z: that is the whole file system.
std::string WinePath(const fs::path& p) {
    std::string s = "Z:" + fs::absolute(p).string();
    for (char& c : s) {
        if (c == '/') c = '\\';
    }
    return s;
}

zv::Picture Grab(Display* d, Window w) {
    XWindowAttributes a;
    zv::Picture p;
    if (XGetWindowAttributes(d, w, &a) == 0) return p;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (img == nullptr) return p;
    p.width = a.width;
    p.height = a.height;
    p.bitsPerPixel = 32;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            p.pixels.push_back(static_cast<zv::Pixel>(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    return p;
}

bool Shows(const zv::Picture& p, int x, int y, zv::Pixel colour) {
    return p.width == zv::kClientWidth && p.height == zv::kClientHeight && p.At(x, y) == colour;
}

// The title's sky at the top, clear of its words.
bool ShowsTitle(const zv::Picture& p) {
    return Shows(p, 200, 3, kSky);
}

void Key(Display* d, KeySym key, bool down) {
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), down ? True : False, CurrentTime);
    XFlush(d);
}

// What the close box sends: the window manager's request to close the window.
void AskToClose(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

class WineWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        exe = Env("ZORVATH_WINDOWS_EXE");
        if (exe.empty() || Env("WINEPREFIX").empty()) {
            GTEST_SKIP() << "scripts/windows-test.sh runs these with a Windows build and Wine";
        }
        if (!zv::testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        // Wine's desktop is made by the first program that needs one, on that program's
        // display, and outlives it a while: one left by a program without a display (or on
        // a server now gone) would refuse this case's window. Its prefix goes idle first.
        ASSERT_EQ(WaitExit(Spawn({kWineServer, "-w"}, {})), 0);
        server.emplace();
        ASSERT_TRUE(server->Ok()) << "Xvfb did not start";
        d = server->D();
        home = zv::testing::FreshTempDir("wine-window");
        // Wine's sound goes to ALSA's null device, so the game plays with a device.
        std::ofstream(home / ".asoundrc") << "pcm.!default {\n  type null\n}\n";
    }
    void TearDown() override {
        if (!home.empty()) fs::remove_all(home);
    }

    pid_t StartWindows(std::vector<std::string> args) {
        args.insert(args.begin(), {kWine, exe, "--scale", "1", "--language", "en"});
        return Spawn(args, {"DISPLAY=" + server->Name(), "WINEDEBUG=-all", "HOME=" + home.string()},
                     (home / "wine-stdout.txt").string());
    }
    pid_t StartLinux() {
        return Spawn({ZORVATH_BINARY, "--scale", "1", "--language", "en", "--data-dir",
                      (home / "linux").string()},
                     {"DISPLAY=" + server->Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                      "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string()});
    }

    // The game's window and its caption; 0 when none shows in 30 s (Wine starts slowly).
    Window AwaitWindow(std::string& caption) {
        Window w = 0;
        for (int i = 0; i < 300 && w == 0; ++i) {
            std::this_thread::sleep_for(100ms);
            w = zv::testing::FindWindowTitled(d, "Zorvath", caption);
        }
        return w;
    }
    // What the window shows once `ok` holds, or at the end of 10 s.
    template <typename Ok>
    zv::Picture AwaitPicture(Window w, Ok&& ok) {
        zv::Picture p;
        for (int i = 0; i < 200 && !ok(p = Grab(d, w)); ++i) std::this_thread::sleep_for(50ms);
        return p;
    }
    // The title once it stands still.
    zv::Picture AwaitTitle(Window w) {
        zv::Picture before = AwaitPicture(w, ShowsTitle);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(300ms);
            zv::Picture now = Grab(d, w);
            if (now.pixels == before.pixels) break;
            before = std::move(now);
        }
        return before;
    }
    // Space held until a game's gauge shows.
    void StartAGame(Window w) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
        Key(d, XK_space, true);
        const zv::Picture playing = AwaitPicture(
            w, [](const zv::Picture& p) { return Shows(p, kGaugeX, kGaugeY, kGauge); });
        Key(d, XK_space, false);
        ASSERT_TRUE(Shows(playing, kGaugeX, kGaugeY, kGauge)) << "Space did not start a game";
    }

    std::optional<zv::testing::XvfbServer> server;
    Display* d = nullptr;
    std::string exe;
    fs::path home;
};

// The same title as Linux's, pixel for pixel; Space plays, P pauses under the dimmed frame
// and P again goes on; the close box ends the run with 0.
TEST_F(WineWindow, TheTitleIsLinuxsAndTheKeysAndTheCloseBoxWork) {
    const pid_t linux = StartLinux();
    std::string caption;
    const Window lw = AwaitWindow(caption);
    ASSERT_NE(lw, 0u) << "no Linux window appeared";
    const zv::Picture linuxTitle = AwaitTitle(lw);
    ASSERT_TRUE(ShowsTitle(linuxTitle)) << "the Linux title never showed";
    kill(linux, SIGTERM);
    ASSERT_EQ(WaitExit(linux), 0);

    const pid_t game = StartWindows({"--data-dir", WinePath(home / "windows")});
    const Window w = AwaitWindow(caption);
    ASSERT_NE(w, 0u) << "no window appeared under Wine";
    const zv::Picture title = AwaitTitle(w);
    ASSERT_EQ(title.width, zv::kClientWidth);
    ASSERT_EQ(title.height, zv::kClientHeight);
    int differ = 0;
    for (std::size_t i = 0; i < title.pixels.size(); ++i) {
        differ += title.pixels[i] != linuxTitle.pixels[i];
    }
    EXPECT_EQ(differ, 0) << "pixels of the title that differ from Linux's";
    EXPECT_EQ(caption,
              zv::BestDistanceCaption(zv::Language::English, -zv::BestDistanceFile::kOffset));

    StartAGame(w);
    const zv::Picture sign = zv::LoadPicture(std::string(ZORVATH_ASSET_DIR) + "/en/pause.bmp");
    const int left = (zv::kClientWidth - sign.width) / 2;
    const int top = (zv::kClientHeight - sign.height) / 2;
    auto showsSign = [&](const zv::Picture& p) {
        if (p.width != zv::kClientWidth || p.height != zv::kClientHeight) return false;
        for (int y = 0; y < sign.height; ++y)
            for (int x = 0; x < sign.width; ++x)
                if (p.At(left + x, top + y) != sign.At(x, y)) return false;
        return true;
    };
    Key(d, XK_p, true);
    Key(d, XK_p, false);
    const zv::Picture paused = AwaitPicture(w, showsSign);
    ASSERT_TRUE(showsSign(paused)) << "P did not pause";
    EXPECT_EQ(paused.At(kGaugeX, kGaugeY), (kGauge >> 1) & 0x7F7F7F) << "the frame is dimmed";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Grab(d, w).pixels == paused.pixels) << "nothing moves while paused";
    Key(d, XK_p, true);
    Key(d, XK_p, false);
    const zv::Picture again = AwaitPicture(w, [&](const zv::Picture& p) {
        return Shows(p, kGaugeX, kGaugeY, kGauge) && !showsSign(p);
    });
    EXPECT_TRUE(Shows(again, kGaugeX, kGaugeY, kGauge) && !showsSign(again))
        << "P again did not go on";

    AskToClose(d, w);
    EXPECT_EQ(WaitExit(game), 0);
}

// With no data folder named the record goes to the Wine user's AppData; a game that ends
// writes it, and the next start's caption shows the distance it holds.
TEST_F(WineWindow, ADeathKeepsTheRecordInAppDataForTheNextCaption) {
    const std::string user = Env("USER");
    ASSERT_NE(user, "");
    const fs::path roaming =
        fs::path(Env("WINEPREFIX")) / "drive_c/users" / user / "AppData/Roaming/Zorvath";
    fs::remove(roaming / "Pelto.HDat");

    // This seed's waves leave a runner that does not move alive for some 6 s, then not.
    const pid_t game = StartWindows({"--seed", "29"});
    std::string caption;
    const Window w = AwaitWindow(caption);
    ASSERT_NE(w, 0u) << "no window appeared under Wine";
    EXPECT_EQ(caption,
              zv::BestDistanceCaption(zv::Language::English, -zv::BestDistanceFile::kOffset));
    AwaitTitle(w);
    StartAGame(w);
    for (int i = 0; i < 600 && !fs::exists(roaming / "Pelto.HDat"); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(fs::exists(roaming / "Pelto.HDat")) << "no record in " << roaming;
    std::this_thread::sleep_for(500ms);  // the save's rename is its last step
    AskToClose(d, w);
    EXPECT_EQ(WaitExit(game), 0);

    zv::GameRecord kept;
    zv::BestDistanceFile(roaming.string(), "").HISCORE(kept);
    EXPECT_GT(kept.BestDist, -zv::BestDistanceFile::kOffset) << "the record holds no game";
    const pid_t next = StartWindows({});
    const Window again = AwaitWindow(caption);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(caption, zv::BestDistanceCaption(zv::Language::English, kept.BestDist));
    AskToClose(d, again);
    EXPECT_EQ(WaitExit(next), 0);
}

}  // namespace
