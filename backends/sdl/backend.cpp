// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The real backend: an SDL2 window (its picture drawn by window_picture.cpp), the keyboard by
// scancode, joystick 0 (stick.cpp), and SDL's millisecond clock; and what a desktop window owes its
// player: resizing, fullscreen, screenshots and the pause.
#include "backends/sdl/backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "backends/sdl/bare_x_fullscreen.h"
#include "backends/sdl/desktop_video.h"
#include "backends/sdl/environment.h"
#include "backends/sdl/screenshot.h"
#include "backends/sdl/sdl_surface.h"
#include "backends/sdl/stick.h"
#include "backends/sdl/window_picture.h"
#include "base/say.h"
#include "platform/backend.h"
#include "platform/pause_requests.h"
#include "platform/real_clock.h"
#include "platform/signals.h"
#include "raster/composition.h"
#include "raster/mute_sign.h"
#include "raster/pause_picture.h"
#include "raster/placement.h"

namespace zv {
namespace {

constexpr int kLongestEventWaitMs = 200;

class SdlBackend : public Backend {
   public:
    explicit SdlBackend(const SdlOptions& options)
        : clock_(options.clockStart),
          keys_(options.keys),
          fullscreen_(options.fullscreen),
          pause_(options.pauseOnFocusLoss) {
        PrepareSdlEnvironment();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // A 409 x 253 picture needs no graphics card, and bringing one up (a software GL
        // above all) costs more than the rest of start-up. SDL_RENDER_DRIVER overrides it.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
            throw std::runtime_error(std::string("cannot start SDL's events: ") + SDL_GetError());
        }
        StartDesktopVideo();
        // A missing joystick subsystem only means keyboard play; without the gamepad layer
        // every joystick is read raw.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        // SDL makes TERM and INT a quit event; a closed terminal must close the window too.
        CloseOnHangUp();
        int scale = options.scale;
        if (scale <= 0) {
            SDL_Rect desk{0, 0, 0, 0};
            scale = SDL_GetDisplayUsableBounds(0, &desk) == 0 ? OpeningScale(desk.w, desk.h) : 1;
        }
        const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                             (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kClientWidth * scale, kClientHeight * scale, flags);
        if (window_ == nullptr) {
            throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        }
        // Smaller than the picture it could show no whole scale of it.
        SDL_SetWindowMinimumSize(window_, kClientWidth, kClientHeight);
        if (fullscreen_ && !ManagerTakesFullscreen(window_)) {
            SDL_SetWindowFullscreen(window_, 0);
            bare_.Enter(window_);
        }
        picture_ = std::make_unique<WindowPicture>(window_, options.integerScaling);
    }

    ~SdlBackend() override {
        stick_.Close();
        picture_.reset();
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK |
                          SDL_INIT_GAMECONTROLLER);
    }

    std::uint32_t Ticks() override { return clock_.Ticks(); }

    std::uint64_t ClockSeed() override { return SDL_GetPerformanceCounter(); }

    std::int16_t AsyncKeyState(Key key) override {
        // Bring the keyboard state up to date without delivering anything to the game;
        // the events that arrive are remembered for the next pump.
        Drain();
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        const bool held =
            keys_.HeldOn(key, Playing(), [state](int code) { return state[code] != 0; });
        return held ? static_cast<std::int16_t>(-32768) : static_cast<std::int16_t>(0);
    }

    int JoyCount() override { return stick_.Count(); }
    bool JoyRead(int id, JoyReading& out) override { return stick_.Read(id, out); }

    bool PollClose() override {
        Drain();
        ActOnRequests();
        // A hang-up is no event of SDL's; it is seen here, where TERM's quit event is.
        if (CloseSignalled()) closeRequested_ = true;
        return closeRequested_;
    }

    void Present(Picture& frame) override {
        // Kept for a screenshot and for the pause, which show it again.
        std::swap(shown_, frame);
        Show(shown_);
    }

    void SetCaption(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }

    void SetIcon(const Picture& icon) override {
        SDL_Surface* s = ToSdlSurface(icon);
        if (s == nullptr) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

    void ShowWindow() override {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void SetPlaying(bool on) override {
        Backend::SetPlaying(on);
        pause_.Forget();
    }

    // Shows the frame dimmed under the sign and sleeps on the window's events until the
    // player resumes or closes the window; then the clock skips the time it stood still.
    void HoldIfPaused() override {
        if (!Playing() || shown_.pixels.empty() || !pause_.Begin()) return;
        const auto began = std::chrono::steady_clock::now();
        TellPause(true);
        paused_ = PausedPicture(shown_, PauseSign());
        Show(paused_);
        while (!pause_.Resumed() && !closeRequested_ && !CloseSignalled()) {
            SDL_Event e;
            // Woken by events alone; the timeout only lets a lost wake-up cost a second.
            if (SDL_WaitEventTimeout(&e, 1000) == 1) Note(e);
            ActOnRequests();
        }
        pause_.End();
        TellPause(false);
        clock_.Skip(std::chrono::steady_clock::now() - began);
        Show(shown_);
    }

   protected:
    // Keys, the joystick and the close all come as events here, so `look` is not needed.
    // A wait without events must begin its millisecond on time (the frame loop, a sound);
    // the clock's sleep ends as it begins.
    void SleepFor(const WakeUp& wake) override {
        if (!wake.onEvent) {
            if (wake.at) clock_.SleepUntil(*wake.at);
            return;
        }
        // The caller has just pumped; what was queued since wakes it at once.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        if (!wake.at) {
            // SDL turns a close signal into an event only when it next looks at the queue,
            // and its wait for the display does not end for a signal: it looks now and then.
            SDL_WaitEventTimeout(nullptr, kLongestEventWaitMs);
            return;
        }
        clock_.SleepUntil(*wake.at + wake.slackMs,
                          [](int ms) { return SDL_WaitEventTimeout(nullptr, ms) == 1; });
    }

   private:
    void Drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) Note(e);
    }

    // What an event asks of the window itself; the game never hears of these.
    void Note(const SDL_Event& e) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            const Uint8 what = e.window.event;
            if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) {
                needsRedraw_ = true;
            }
            if (what == SDL_WINDOWEVENT_FOCUS_LOST) pause_.FocusLost(Playing());
        }
        if (IsMuteKey(e)) {
            MuteKeyPressed();
            muteSign_.Changed(MuteSign::Clock::now());
            needsRedraw_ = true;
        }
        if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return;
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            toggleFullscreen_ = true;
        } else if (key == SDLK_F12) {
            screenshotAsked_ = true;
        } else if (key == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) != 0) {
            // Quits from any screen, paused or not, as the close box does.
            closeRequested_ = true;
        } else if (key == SDLK_p || key == SDLK_PAUSE || key == SDLK_ESCAPE) {
            pause_.PauseKey(Playing());
        } else if (key == SDLK_SPACE) {
            pause_.Space();
        }
    }

    void ActOnRequests() {
        if (muteSign_.Expired(MuteSign::Clock::now())) needsRedraw_ = true;
        if (toggleFullscreen_) {
            toggleFullscreen_ = false;
            fullscreen_ = !fullscreen_;
            if (bare_.On() || (fullscreen_ && !ManagerTakesFullscreen(window_))) {
                // SDL's request would go unanswered and the picture be cut at the window.
                SDL_SetWindowFullscreen(window_, 0);
                if (fullscreen_) {
                    bare_.Enter(window_);
                } else {
                    bare_.Leave(window_);
                }
            } else {
                SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            needsRedraw_ = true;
        }
        if (screenshotAsked_) {
            screenshotAsked_ = false;
            TakeScreenshot();
        }
        if (needsRedraw_) {
            needsRedraw_ = false;
            Redraw();
        }
    }

    void TakeScreenshot() {
        if (shown_.pixels.empty()) return;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const SavedShot shot = SaveScreenshot(shown_, ScreenshotDir(), local);
        if (shot.why.empty()) {
            const std::string line = WithoutControls("zorvath: screenshot saved as " + shot.path);
            std::puts(line.c_str());
            std::fflush(stdout);
        } else {
            Say("zorvath: cannot save the screenshot " + shot.path + ": " + shot.why);
        }
    }

    // `picture` stays where it is until the next Show; a redraw shows it again.
    void Show(const Picture& picture) {
        onScreen_ = &picture;
        Redraw();
    }

    // M by its label, whatever the layout, and not as part of a shortcut.
    static bool IsMuteKey(const SDL_Event& e) {
        return e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_m &&
               (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
    }

    void Redraw() {
        if (onScreen_ == nullptr) return;
        if (!muteSign_.Shows()) {
            picture_->Show(*onScreen_);
            return;
        }
        signed_ = *onScreen_;
        muteSign_.Paint(signed_);
        picture_->Show(signed_);
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPicture> picture_;
    SdlStick stick_;
    RealClock clock_;
    KeyBindings keys_;
    MuteSign muteSign_;
    bool closeRequested_ = false;
    bool needsRedraw_ = false;
    bool toggleFullscreen_ = false;
    bool fullscreen_ = false;
    BareFullscreen bare_;  // fullscreen where no window manager would give it
    bool screenshotAsked_ = false;
    Picture shown_;   // the last picture the game presented
    Picture paused_;  // what the pause shows instead
    Picture signed_;  // what is on the screen with the mute sign over it
    const Picture* onScreen_ = nullptr;
    PauseRequests pause_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options) {
    return std::make_unique<SdlBackend>(options);
}

}  // namespace zv
