// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The real backend's window on a private X server: the picture scaled into a resized
// window, fullscreen, and the pause a key asks for, with the clock held through it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "backends/sdl/backend.h"
#include "man_fixture.h"
#include "platform/backend.h"
#include "platform/key_names.h"
#include "raster/pause_picture.h"
#include "raster/placement.h"
#include "xvfb_server.h"

namespace zv::testing {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr int kW = 409, kH = 253;

// No two neighbours alike and no pixel black, so a blend or a border shows.
Picture Pattern() {
    Picture p;
    p.width = kW;
    p.height = kH;
    p.bitsPerPixel = 32;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p.pixels.push_back(Rgb(x * 37, y * 53, 64 + ((x + y) & 1) * 191));
    return p;
}

void Tap(::Display* d, KeySym key, bool withAlt = false) {
    const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
    if (withAlt) XTestFakeKeyEvent(d, alt, True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, CurrentTime);
    if (withAlt) XTestFakeKeyEvent(d, alt, False, CurrentTime);
    XFlush(d);
}

SDL_Window* TheSdlWindow() {
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
}

class DesktopWindowTest : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<XvfbServer>("1600x1000x24");
        ASSERT_TRUE(server->Ok()) << "Xvfb did not start";
        home = FreshTempDir("desktop");
        setenv("DISPLAY", server->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    }
    void TearDown() override {
        be.reset();
        server.reset();
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    // The window open and shown with the pattern in it.
    void Open(const SdlOptions& options) {
        be = MakeSdlBackend(options);
        be->SetCaption("Zorvath window test");
        be->ShowWindow();
        std::string title;
        for (int i = 0; i < 100 && win == 0; ++i) {
            std::this_thread::sleep_for(20ms);
            be->PollClose();
            win = FindWindowTitled(server->D(), "Zorvath window test", title);
        }
        ASSERT_NE(win, 0u) << "no window appeared";
        Picture pattern = Pattern();
        be->Present(pattern);
    }

    // Pumps the window until `done` holds of what it shows, two seconds at most.
    bool PumpUntil(const std::function<bool(const Picture&)>& done) {
        for (int i = 0; i < 100; ++i) {
            be->PollClose();
            if (done(Grab(server->D(), win))) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    void Focus() {
        XSetInputFocus(server->D(), win, RevertToParent, CurrentTime);
        XSync(server->D(), False);
        for (int i = 0; i < 100 && SDL_GetKeyboardFocus() == nullptr; ++i) {
            be->PollClose();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_NE(SDL_GetKeyboardFocus(), nullptr) << "the window never got the focus";
    }

    std::unique_ptr<XvfbServer> server;
    std::filesystem::path home;
    std::unique_ptr<Backend> be;
    ::Window win = 0;
};

// The picture is drawn onto the window's own surface unless a renderer is named; the
// placement and the mute sign must come out the same either way.
class DesktopWindowDrawn : public DesktopWindowTest, public ::testing::WithParamInterface<bool> {
   protected:
    void SetUp() override {
        DesktopWindowTest::SetUp();
        if (GetParam()) {
            setenv("SDL_RENDER_DRIVER", "software", 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
    }
    void TearDown() override {
        unsetenv("SDL_RENDER_DRIVER");
        DesktopWindowTest::TearDown();
    }
    void Open(const SdlOptions& options) {
        DesktopWindowTest::Open(options);
        ASSERT_EQ(SDL_GetRenderer(TheSdlWindow()) != nullptr, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, DesktopWindowDrawn, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Renderer" : "Surface"; });

TEST_P(DesktopWindowDrawn, AResizedWindowShowsThePictureCentredAtTheLargestWholeScale) {
    Open(SdlOptions{.scale = 1});
    const Picture frame = Pattern();
    const struct {
        int w, h;
    } cases[] = {{1000, 600}, {900, 900}, {409, 253}, {1600, 1000}, {818, 506}, {1300, 253}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Wholly on the screen, where the server can read it back.
        XMoveResizeWindow(server->D(), win, 0, 0, static_cast<unsigned>(c.w),
                          static_cast<unsigned>(c.h));
        XSync(server->D(), False);
        const int s = std::min(c.w / kW, c.h / kH);
        const int ox = (c.w - kW * s) / 2, oy = (c.h - kH * s) / 2;
        Picture want;
        want.width = c.w;
        want.height = c.h;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const bool in = x >= ox && y >= oy && x < ox + kW * s && y < oy + kH * s;
                want.pixels.push_back(in ? frame.At((x - ox) / s, (y - oy) / s) : kBlack);
            }
        }
        EXPECT_TRUE(PumpUntil([&want](const Picture& p) { return p.pixels == want.pixels; }));
    }
}

// Where the picture lies in the window: the box of every pixel that is not black.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box Lit(const Picture& p) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != kBlack) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST_P(DesktopWindowDrawn,
       WithoutWholeScalesThePictureFillsTheWindowKeepingItsShapeAndSharpPixels) {
    Open(SdlOptions{.scale = 1, .integerScaling = false});
    const Picture frame = Pattern();
    const struct { int w, h; } cases[] = {{1000, 600}, {700, 700}, {1500, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Wholly on the screen, where the server can read it back.
        XMoveResizeWindow(server->D(), win, 0, 0, static_cast<unsigned>(c.w),
                          static_cast<unsigned>(c.h));
        XSync(server->D(), False);
        const double s = std::min(double(c.w) / kW, double(c.h) / kH);
        const double pw = kW * s, ph = kH * s;
        // It reaches two edges of the window, is centred between the other two, and keeps
        // its shape to a pixel.
        auto placed = [&](const Picture& p) {
            if (p.width != c.w || p.height != c.h) return false;
            const Box b = Lit(p);
            return std::abs(b.right - b.left + 1 - pw) <= 1.0 &&
                   std::abs(b.bottom - b.top + 1 - ph) <= 1.0 &&
                   std::abs(b.left - (c.w - pw) / 2) <= 1.0 &&
                   std::abs(b.top - (c.h - ph) / 2) <= 1.0;
        };
        ASSERT_TRUE(PumpUntil(placed));
        // Every pixel is one of the picture's own near where it maps to: none is a blend.
        const Picture shown = Grab(server->D(), win);
        const Box b = Lit(shown);
        int blended = 0;
        for (int y = b.top; y <= b.bottom; ++y) {
            for (int x = b.left; x <= b.right; ++x) {
                const int sx = (x - b.left) * kW / (b.right - b.left + 1);
                const int sy = (y - b.top) * kH / (b.bottom - b.top + 1);
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int fx = std::clamp(sx + dx, 0, kW - 1),
                                  fy = std::clamp(sy + dy, 0, kH - 1);
                        found = frame.At(fx, fy) == shown.At(x, y);
                    }
                blended += found ? 0 : 1;
            }
        }
        EXPECT_EQ(blended, 0);
    }
}

TEST_F(DesktopWindowTest, F11AndAltEnterToggleFullscreenAndTheOptionStartsThere) {
    const struct {
        const char* what;
        bool startFull;
        KeySym key;
        bool alt;
    } cases[] = {
        {"F11 from a window", false, XK_F11, false},
        {"Alt+Enter from a window", false, XK_Return, true},
        {"F11 from fullscreen", true, XK_F11, false},
    };
    // The X server has no window manager: what the window really covers is asked of it, and
    // a full screen must show the whole picture at its largest whole scale.
    const int sw = 1600, sh = 1000;
    const Rect place = PicturePlace(sw, sh, true);
    const Picture pattern = Pattern();
    const int scale = place.w / kW;
    auto showsWhole = [&](const Picture& p) {
        if (p.width != sw || p.height != sh) return false;
        for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}}) {
            if (p.At(place.x + x * scale + 1, place.y + y * scale + 1) != pattern.At(x, y)) {
                return false;
            }
        }
        return p.At(place.x - 1, place.y) == kBlack;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        win = 0;
        Open(SdlOptions{.scale = 1, .fullscreen = c.startFull});
        auto full = [&] {
            XWindowAttributes a;
            return XGetWindowAttributes(server->D(), win, &a) != 0 && a.width == sw &&
                   a.height == sh;
        };
        for (int i = 0; i < 100 && full() != c.startFull; ++i) {
            be->PollClose();
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(full(), c.startFull);
        Focus();
        for (const bool expect : {!c.startFull, c.startFull}) {
            Tap(server->D(), c.key, c.alt);
            for (int i = 0; i < 100 && full() != expect; ++i) {
                be->PollClose();
                std::this_thread::sleep_for(10ms);
            }
            EXPECT_EQ(full(), expect);
            Picture again = Pattern();
            be->Present(again);
            if (expect) {
                EXPECT_TRUE(PumpUntil(showsWhole))
                    << "the full screen does not show the whole picture";
            } else {
                EXPECT_TRUE(PumpUntil([](const Picture& p) {
                    return p.width == kW && p.height == kH;
                })) << "the window is not back at its size";
            }
        }
        be.reset();
    }
}

// With jump bound to J, J jumps in play and Space does not; off play (the title and the
// game-over screen, which say PRESS SPACE KEY) Space starts and leaves as well.
TEST_F(DesktopWindowTest, SpaceStartsAndLeavesWhateverJumpsButJumpsOnlyWhenBound) {
    KeyBindings keys;
    keys.For(Key::Space) = {*ScancodeFromName("J")};
    Open(SdlOptions{.scale = 1, .keys = keys});
    Focus();
    const struct {
        const char* what;
        KeySym key;
        SDL_Scancode code;
        bool playing;
        bool jumps;
    } cases[] = {
        {"Space off play", XK_space, SDL_SCANCODE_SPACE, false, true},
        {"J off play", XK_j, SDL_SCANCODE_J, false, true},
        {"Space in play", XK_space, SDL_SCANCODE_SPACE, true, false},
        {"J in play", XK_j, SDL_SCANCODE_J, true, true},
        {"Left off play", XK_Left, SDL_SCANCODE_LEFT, false, false},
    };
    // Until the window has heard the key go down or up, two seconds at most.
    auto await = [this](SDL_Scancode code, bool down) {
        for (int i = 0; i < 100; ++i) {
            be->PollClose();
            if ((SDL_GetKeyboardState(nullptr)[code] != 0) == down) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        be->SetPlaying(c.playing);
        EXPECT_EQ(be->AsyncKeyState(Key::Space), 0) << "before the press";
        const KeyCode code = XKeysymToKeycode(server->D(), c.key);
        XTestFakeKeyEvent(server->D(), code, True, CurrentTime);
        XSync(server->D(), False);
        ASSERT_TRUE(await(c.code, true)) << "the press never came";
        EXPECT_EQ(be->AsyncKeyState(Key::Space) != 0, c.jumps);
        XTestFakeKeyEvent(server->D(), code, False, CurrentTime);
        XSync(server->D(), False);
        ASSERT_TRUE(await(c.code, false)) << "the release never came";
    }
    be->SetPlaying(false);
}

// M shows a sign in the window's corner: a muted one for as long as the sound is muted, the
// sound's own for a moment after it comes back. The game's picture never has it.
TEST_P(DesktopWindowDrawn, MShowsTheMuteSignOnTheScreenOnly) {
    Open(SdlOptions{.scale = 1});
    Focus();
    const Picture frame = Pattern();
    constexpr int kPlateX = 385, kPlateY = 5;  // a corner of the sign's dark plate
    const Pixel plate = Rgb(16, 24, 72);
    auto signShown = [&](const Picture& p) { return p.At(kPlateX, kPlateY) == plate; };
    auto signGone = [&](const Picture& p) { return p.pixels == frame.pixels; };
    ASSERT_TRUE(PumpUntil(signGone)) << "the picture before M";
    Tap(server->D(), XK_m);
    ASSERT_TRUE(PumpUntil(signShown)) << "no sign after M";
    // Still there well past the moment a change shows for: the sound is muted.
    std::this_thread::sleep_for(1800ms);
    EXPECT_TRUE(PumpUntil(signShown)) << "the muted sign went while muted";
    Tap(server->D(), XK_m);
    // Back: the waves, then nothing after about 1.5 s.
    ASSERT_TRUE(PumpUntil([&](const Picture& p) {
        return signShown(p) && p.At(384 + 12, 4 + 9) == kWhite;
    })) << "no sound sign after the second M";
    const auto since = std::chrono::steady_clock::now();
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() - since < 4s) gone = PumpUntil(signGone);
    EXPECT_TRUE(gone) << "the sign stayed after the sound came back";
}

// While paused the window shows the frame dimmed under the sign, and the clock stands still:
// it moves by no more than the time outside the pause.
TEST_F(DesktopWindowTest, POrPauseOrEscPausesPlayOnlyAndSpaceDoesNotResumeIt) {
    const struct {
        const char* what;
        bool playing;
        KeySym key;
        bool pauses;
    } cases[] = {
        {"P in play", true, XK_p, true},
        {"Pause in play", true, XK_Pause, true},
        {"Esc in play", true, XK_Escape, true},
        {"P on the title", false, XK_p, false},
    };
    Picture sign;
    sign.width = 20;
    sign.height = 10;
    sign.pixels.assign(200, Rgb(1, 2, 250));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        win = 0;
        Open(SdlOptions{.scale = 1});
        be->SetPauseSign(sign);
        std::atomic<int> told{0};
        be->OnPause([&told](bool paused) { told += paused ? 1 : 10; });
        be->SetPlaying(c.playing);
        Focus();
        const Picture want = PausedPicture(Pattern(), sign);
        // A second connection, as Xlib's is not to be shared between threads.
        std::atomic<bool> sawPause{false}, stillPausedAfterSpace{false};
        std::atomic<long long> observedUs{0};
        std::thread player([&] {
            ::Display* d = XOpenDisplay(server->Name().c_str());
            Tap(d, c.key);
            Picture p;
            for (int i = 0; i < 150 && !(sawPause = (p = Grab(d, win)).pixels == want.pixels);
                 ++i) {
                std::this_thread::sleep_for(20ms);
            }
            if (sawPause) {
                const auto from = Steady::now();
                Tap(d, XK_space);
                std::this_thread::sleep_for(300ms);
                stillPausedAfterSpace = Grab(d, win).pixels == want.pixels;
                observedUs =
                    std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - from)
                        .count();
                Tap(d, c.key);
            }
            // Whatever happened, the loop below must come to its end.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            if (!sawPause) std::this_thread::sleep_for(300ms);
            SDL_PushEvent(&quit);
            XCloseDisplay(d);
        });
        const auto began = Steady::now();
        const std::uint32_t ticks = be->Ticks();
        bool closed = false;
        while (!closed && told < 11) {
            closed = be->PollClose();
            be->HoldIfPaused();
            std::this_thread::sleep_for(5ms);
        }
        const auto elapsedUs =
            std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - began).count();
        const std::uint32_t moved = be->Ticks() - ticks;
        player.join();
        // The loop may have ended on the resume before the close was pushed: a close left
        // in the queue would end the next case's loop before its pause.
        SDL_FlushEvent(SDL_QUIT);
        EXPECT_EQ(sawPause.load(), c.pauses);
        EXPECT_EQ(told.load(), c.pauses ? 11 : 0) << "told of the pause and of its end";
        if (c.pauses) {
            EXPECT_TRUE(stillPausedAfterSpace.load()) << "Space resumes only after a lost focus";
            EXPECT_LE(static_cast<long long>(moved) * 1000, elapsedUs - observedUs + 1000)
                << "the clock ran on through the pause";
            EXPECT_TRUE(PumpUntil([](const Picture& p) { return p.pixels == Pattern().pixels; }))
                << "the frame again, at full strength";
        }
        be.reset();
    }
}

TEST_F(DesktopWindowTest, ALostFocusDoesNotPauseWhenTheOptionSaysSo) {
    Open(SdlOptions{.scale = 1, .pauseOnFocusLoss = false});
    int told = 0;
    be->OnPause([&told](bool) { ++told; });
    be->SetPlaying(true);
    Focus();
    const ::Window other =
        XCreateSimpleWindow(server->D(), DefaultRootWindow(server->D()), 0, 0, 20, 20, 0, 0, 0);
    XMapWindow(server->D(), other);
    XSync(server->D(), False);
    for (int i = 0; i < 100 && SDL_GetKeyboardFocus() != nullptr; ++i) {
        XSetInputFocus(server->D(), other, RevertToParent, CurrentTime);
        XSync(server->D(), False);
        be->PollClose();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr) << "the focus never left";
    // Were a pause asked, this would hold until the close pushed here ends it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    be->HoldIfPaused();
    EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace zv::testing
