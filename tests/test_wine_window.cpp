// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows program's real window under Wine and Xvfb, beside the Linux window: the same
// title pixel for pixel, every key of the window (Space, Left and Right, P, Pause and Esc,
// M, F11 and Alt+Enter, F12, Ctrl+Q) and the close box, the console it is started from, and
// the record kept in the Wine user's AppData. scripts/windows-test.sh runs it with
// ZORVATH_WINDOWS_EXE (the cross-built program) and WINEPREFIX (a prefix of its own) set; without
// them it is skipped.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pty.h>

#include <algorithm>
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
#include "platform/picture_file.h"
#include "png_file.h"
#include "raster/composition.h"
#include "raster/picture.h"
#include "records/hiscore.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zv::testing::Grab;
using zv::testing::LoadPng;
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

// A press held for a few of the game's frames, so that a frame reads it, and too short for
// a second lane change; with `modifier` held around it.
void Tap(Display* d, KeySym key, KeySym modifier = NoSymbol) {
    if (modifier != NoSymbol) Key(d, modifier, true);
    Key(d, key, true);
    std::this_thread::sleep_for(100ms);
    Key(d, key, false);
    if (modifier != NoSymbol) Key(d, modifier, false);
}

// Where the runner stands: its CharX, found by its own pixels (the cells of its sheet where
// the mask is black), whichever of its steps it shows; empty when it is nowhere.
std::optional<int> RunnerAt(const zv::Picture& p) {
    static const zv::Picture sheet = zv::LoadPicture(std::string(ZORVATH_ASSET_DIR) + "/C1.bmp");
    constexpr int kCell = 20, kRows = 26, kDrawnAt = 7;  // CharX + 7, as the frame draws it
    struct Dot {
        int x, y;
        zv::Pixel colour;
    };
    static const auto steps = [] {
        std::vector<std::vector<Dot>> all;
        for (int row = 0; row + kRows <= sheet.height; row += kRows) {
            std::vector<Dot>& dots = all.emplace_back();
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kCell; ++x)
                    if (sheet.At(kCell + x, row + y) == 0) {
                        dots.push_back({x, y, sheet.At(x, row + y)});
                    }
        }
        return all;
    }();
    if (p.width != zv::kClientWidth || p.height != zv::kClientHeight) return std::nullopt;
    for (int y = 0; y + kRows <= p.height; ++y)
        for (int x = 0; x + kCell <= p.width; ++x)
            for (const auto& dots : steps) {
                const bool all = std::all_of(dots.begin(), dots.end(), [&](const Dot& dot) {
                    return p.At(x + dot.x, y + dot.y) == dot.colour;
                });
                if (all) return x - kDrawnAt;
            }
    return std::nullopt;
}

// Starts `argv` with `env` added on a terminal of its own, as from a console; `master` is
// the terminal's other end.
pid_t SpawnOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      int& master) {
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) zv::testing::ExecWith(argv, env);
    return pid;
}

// What the terminal showed until the program let go of it, without the console's escape
// sequences and carriage returns.
std::string TerminalText(int master) {
    std::string raw;
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        raw.append(buf, static_cast<std::size_t>(n));
    close(master);
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
            i += 2;
            while (i < raw.size() && (raw[i] < '@' || raw[i] > '~')) ++i;
        } else if (raw[i] != '\r') {
            text += raw[i];
        }
    }
    return text;
}

// Whether `p` is a whole picture with the (English) pause sign in its middle.
bool ShowsPauseSign(const zv::Picture& p) {
    static const zv::Picture sign =
        zv::LoadPicture(std::string(ZORVATH_ASSET_DIR) + "/en/pause.bmp");
    const int left = (zv::kClientWidth - sign.width) / 2;
    const int top = (zv::kClientHeight - sign.height) / 2;
    if (p.width != zv::kClientWidth || p.height != zv::kClientHeight) return false;
    for (int y = 0; y < sign.height; ++y) {
        for (int x = 0; x < sign.width; ++x) {
            if (p.At(left + x, top + y) != sign.At(x, y)) return false;
        }
    }
    return true;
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
    pid_t StartLinux(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {ZORVATH_BINARY, "--scale", "1", "--language", "en", "--data-dir",
                                   (home / "linux").string()});
        return Spawn(args,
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

    void Focus(Window w) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
    }
    // The runner once it stands in a lane other than `from` (the same place in two
    // pictures in a row, whole lanes away); empty when it never does in 5 s.
    std::optional<int> AwaitLane(Window w, std::optional<int> from) {
        constexpr int kLane = 30;
        int last = -1;  // no place yet
        for (int i = 0; i < 100; ++i) {
            const std::optional<int> at = RunnerAt(Grab(d, w));
            if (at && at != from && (!from || (*at - *from) % kLane == 0)) {
                if (*at == last) return at;
                last = *at;
            } else {
                last = -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }
    // Ends the run with the close box, as it must: with 0.
    void Close(Window w, pid_t game) {
        AskToClose(d, w);
        EXPECT_EQ(WaitExit(game), 0);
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
    EXPECT_EQ(caption, "Zorvath") << "a fresh record names no distance";

    StartAGame(w);
    Key(d, XK_p, true);
    Key(d, XK_p, false);
    const zv::Picture paused = AwaitPicture(w, ShowsPauseSign);
    ASSERT_TRUE(ShowsPauseSign(paused)) << "P did not pause";
    EXPECT_EQ(paused.At(kGaugeX, kGaugeY), (kGauge >> 1) & 0x7F7F7F) << "the frame is dimmed";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Grab(d, w).pixels == paused.pixels) << "nothing moves while paused";
    Key(d, XK_p, true);
    Key(d, XK_p, false);
    const zv::Picture again = AwaitPicture(w, [&](const zv::Picture& p) {
        return Shows(p, kGaugeX, kGaugeY, kGauge) && !ShowsPauseSign(p);
    });
    EXPECT_TRUE(Shows(again, kGaugeX, kGaugeY, kGauge) && !ShowsPauseSign(again))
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
    EXPECT_EQ(caption, "Zorvath") << "a fresh record names no distance";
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

// Left and Right move the runner a lane a press, through the same places as on Linux.
TEST_F(WineWindow, LeftAndRightChangeTheRunnersLaneAsOnLinux) {
    const KeySym keys[] = {XK_Right, XK_Left, XK_Left};
    // The lanes the runner stands in: at the start, then after each key.
    auto lanes = [&](pid_t game) {
        std::vector<std::optional<int>> seen;
        std::string caption;
        const Window w = AwaitWindow(caption);
        if (w == 0) {
            ADD_FAILURE() << "no window appeared";
            return seen;
        }
        AwaitTitle(w);
        StartAGame(w);
        seen.push_back(AwaitLane(w, std::nullopt));
        for (const KeySym key : keys) {
            Tap(d, key);
            seen.push_back(AwaitLane(w, seen.back()));
        }
        Close(w, game);
        return seen;
    };
    // This seed's waves leave the runner alive for these few steps.
    const auto linuxLanes = lanes(StartLinux({"--seed", "29"}));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(linuxLanes.size(), 4u);
    ASSERT_TRUE(linuxLanes[0].has_value()) << "no runner on Linux";
    const int start = *linuxLanes[0];
    const std::vector<std::optional<int>> expected = {start, start + 30, start, start - 30};
    ASSERT_EQ(linuxLanes, expected) << "the Linux runner's lanes";
    const auto windowsLanes =
        lanes(StartWindows({"--seed", "29", "--data-dir", WinePath(home / "windows")}));
    EXPECT_EQ(windowsLanes, linuxLanes) << "the runner's lanes under Wine";
}

// M shows the same sign as on Linux, in the same pixels: the crossed speaker while muted,
// the one with waves for a moment after, then the picture alone.
TEST_F(WineWindow, MShowsTheMuteSignAsOnLinux) {
    constexpr int kPlateX = 385, kPlateY = 5, kSignX = 396;
    const zv::Pixel plate = zv::Rgb(16, 24, 72), cross = zv::Rgb(255, 80, 80);
    auto signs = [&](pid_t game) {
        std::vector<zv::Picture> seen;
        std::string caption;
        const Window w = AwaitWindow(caption);
        if (w == 0) {
            ADD_FAILURE() << "no window appeared";
            return seen;
        }
        const zv::Picture title = AwaitTitle(w);
        Focus(w);
        Tap(d, XK_m);
        seen.push_back(AwaitPicture(w, [&](const zv::Picture& p) {
            return Shows(p, kPlateX, kPlateY, plate) && p.At(kSignX, 11) == cross;
        }));
        Tap(d, XK_m);
        seen.push_back(AwaitPicture(w, [&](const zv::Picture& p) {
            return Shows(p, kPlateX, kPlateY, plate) && p.At(kSignX, 13) == zv::kWhite;
        }));
        seen.push_back(
            AwaitPicture(w, [&](const zv::Picture& p) { return p.pixels == title.pixels; }));
        EXPECT_TRUE(seen.back().pixels == title.pixels) << "the sign stayed";
        Close(w, game);
        return seen;
    };
    const auto linuxSigns = signs(StartLinux());
    ASSERT_EQ(linuxSigns.size(), 3u);
    const auto windowsSigns = signs(StartWindows({"--data-dir", WinePath(home / "windows")}));
    ASSERT_EQ(windowsSigns.size(), 3u);
    const char* what[] = {"muted", "the sound back", "the sign gone"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(windowsSigns[i].pixels == linuxSigns[i].pixels) << what[i];
    }
}

// Esc and Pause pause a game as P does, and go on with it; Ctrl+Q ends the run at once, with
// 0, a game in progress or not.
TEST_F(WineWindow, EscAndPausePauseAndCtrlQEndsTheRun) {
    for (const bool inPlay : {true, false}) {
        SCOPED_TRACE(inPlay ? "in play" : "on the title");
        const pid_t game = StartWindows({"--data-dir", WinePath(home / "windows")});
        std::string caption;
        const Window w = AwaitWindow(caption);
        ASSERT_NE(w, 0u) << "no window appeared under Wine";
        AwaitTitle(w);
        Focus(w);
        if (inPlay) {
            StartAGame(w);
            for (const KeySym key : {XK_Escape, XK_Pause}) {
                SCOPED_TRACE(XKeysymToString(key));
                Tap(d, key);
                EXPECT_TRUE(ShowsPauseSign(AwaitPicture(w, ShowsPauseSign))) << "it did not pause";
                Tap(d, key);
                EXPECT_FALSE(ShowsPauseSign(AwaitPicture(w, [&](const zv::Picture& p) {
                    return Shows(p, kGaugeX, kGaugeY, kGauge) && !ShowsPauseSign(p);
                }))) << "it did not go on";
            }
        }
        Tap(d, XK_q, XK_Control_L);
        EXPECT_EQ(WaitExit(game), 0);
    }
}

// F12 saves the picture shown as a PNG in the Wine user's Pictures\Zorvath; F11 and
// Alt+Enter make the window the whole screen, the picture at its largest whole scale in
// black borders, and the same key again gives the window back.
TEST_F(WineWindow, F12SavesThePictureAndF11AndAltEnterFillTheScreen) {
    const fs::path shots =
        fs::path(Env("WINEPREFIX")) / "drive_c/users" / Env("USER") / "Pictures/Zorvath";
    fs::remove_all(shots);
    const pid_t game = StartWindows({"--data-dir", WinePath(home / "windows")});
    std::string caption;
    const Window w = AwaitWindow(caption);
    ASSERT_NE(w, 0u) << "no window appeared under Wine";
    const zv::Picture title = AwaitTitle(w);
    ASSERT_TRUE(ShowsTitle(title));
    Focus(w);

    Tap(d, XK_F12);
    std::vector<fs::path> pngs;
    for (int i = 0; i < 100 && pngs.empty(); ++i) {
        std::this_thread::sleep_for(50ms);
        std::error_code e;
        for (const auto& f : fs::directory_iterator(shots, e)) pngs.push_back(f.path());
    }
    ASSERT_EQ(pngs.size(), 1u) << "no screenshot in " << shots;
    std::this_thread::sleep_for(200ms);  // the file shows as it is opened
    EXPECT_EQ(pngs[0].extension(), ".png");
    const zv::Picture saved = LoadPng(pngs[0].string());
    ASSERT_EQ(saved.width, zv::kClientWidth) << pngs[0];
    ASSERT_EQ(saved.height, zv::kClientHeight);
    EXPECT_TRUE(saved.pixels == title.pixels) << "the PNG is not the picture shown";

    const Screen* screen = DefaultScreenOfDisplay(d);
    const int sw = WidthOfScreen(screen), sh = HeightOfScreen(screen);
    const int scale = std::min(sw / zv::kClientWidth, sh / zv::kClientHeight);
    const int x0 = (sw - zv::kClientWidth * scale) / 2, y0 = (sh - zv::kClientHeight * scale) / 2;
    // The title at `scale` in the middle of the screen, and black around it.
    auto fillsTheScreen = [&](const zv::Picture& p) {
        if (p.width != sw || p.height != sh) return false;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const int px = x - x0, py = y - y0;
                const bool inside = px >= 0 && py >= 0 && px < zv::kClientWidth * scale &&
                                    py < zv::kClientHeight * scale;
                const zv::Pixel want = inside ? title.At(px / scale, py / scale) : zv::kBlack;
                if (p.At(x, y) != want) return false;
            }
        return true;
    };
    const struct {
        const char* what;
        KeySym key, modifier;
    } cases[] = {{"F11", XK_F11, NoSymbol}, {"Alt+Enter", XK_Return, XK_Alt_L}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Focus(w);
        Tap(d, c.key, c.modifier);
        EXPECT_TRUE(fillsTheScreen(AwaitPicture(w, fillsTheScreen)))
            << "not the whole " << sw << " x " << sh << " screen at scale " << scale;
        Tap(d, c.key, c.modifier);
        EXPECT_TRUE(AwaitPicture(w, [&](const zv::Picture& p) { return p.pixels == title.pixels; })
                        .pixels == title.pixels)
            << "the window did not come back";
    }
    Close(w, game);
}

// Started from a console (here Wine's, on a terminal of its own), the windowed program's lines
// show there, and Ctrl+C there ends the run as the close box does.
TEST_F(WineWindow, FromAConsoleItsLinesShowThereAndCtrlCEndsTheRun) {
    const std::vector<std::string> env = {"DISPLAY=" + server->Name(), "WINEDEBUG=-all",
                                          "HOME=" + home.string()};
    int master = -1;
    const pid_t refused = SpawnOnTerminal({kWine, exe, "--no-such-option"}, env, master);
    ASSERT_GT(refused, 0);
    const std::string said = TerminalText(master);
    EXPECT_EQ(WaitExit(refused), 2);
    EXPECT_NE(said.find("zorvath: unknown option --no-such-option (zorvath --help lists them)"),
              std::string::npos)
        << said;

    const pid_t game = SpawnOnTerminal(
        {kWine, exe, "--scale", "1", "--data-dir", WinePath(home / "windows")}, env, master);
    ASSERT_GT(game, 0);
    std::string caption;
    const Window w = AwaitWindow(caption);
    ASSERT_NE(w, 0u) << "no window appeared under Wine";
    AwaitTitle(w);
    ASSERT_EQ(write(master, "\x03", 1), 1);
    EXPECT_EQ(WaitExit(game), 0) << "Ctrl+C did not end the run as a close";
    close(master);
}

}  // namespace
