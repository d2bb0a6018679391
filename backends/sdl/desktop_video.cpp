// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/desktop_video.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/say.h"

namespace zv {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// The line a close signal ends the opening with, made before it can be needed, as a handler
// may only copy bytes out. Two, so that the one being made is never the one a handler on
// another thread reads.
struct Line {
    char text[512];
    std::size_t length;
};
Line unanswered[2];
std::atomic<int> unansweredShown{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

extern "C" void EndUnanswered(int) {
    const Line& line = unanswered[unansweredShown.load()];
    const ssize_t n = ::write(STDERR_FILENO, line.text, line.length);
    (void)n;  // nothing more could be said
    ::_exit(1);
}

// The display's library waits for the server's answer through any signal (it polls again
// after each), and SDL's handlers only note TERM and INT for a queue nobody reads until the
// video is up: a server that takes the connection and never answers would hold the game for
// ever, deaf to both. While this lives, a close signal ends the process at once with one line
// and exit code 1, as a display that refuses the game does; one ignored when the game started
// (nohup) stays ignored, and the handlers there were come back with the end.
class EndOnCloseSignal {
   public:
    EndOnCloseSignal() {
        struct sigaction ours {};
        ours.sa_handler = EndUnanswered;
        sigfillset(&ours.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], nullptr, &old_[i]);
            if (old_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &ours, nullptr);
        }
    }
    ~EndOnCloseSignal() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            if (old_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &old_[i], nullptr);
        }
    }
    EndOnCloseSignal(const EndOnCloseSignal&) = delete;
    EndOnCloseSignal& operator=(const EndOnCloseSignal&) = delete;

    // What the line names: the display being opened next.
    static void Naming(const std::string& what) {
        const std::string text = WithoutControls("zorvath: " + what + " does not answer") + "\n";
        const int spare = 1 - unansweredShown.load();
        Line& line = unanswered[spare];
        line.length = std::min(text.size(), sizeof line.text);
        std::memcpy(line.text, text.data(), line.length);
        unansweredShown.store(spare);
    }

   private:
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> old_{};
};

// The display a driver asked for by name opens, for the line about one that does not answer.
std::string DisplayOf(const std::string& driver) {
    if (driver == "x11") return "the display '" + Env("DISPLAY") + "'";
    if (driver == "wayland") return "the Wayland display '" + Env("WAYLAND_DISPLAY") + "'";
    return "the video driver '" + driver + "'";
}

// Brings up `driver` alone; false, with nothing left started, when it does not come up.
bool StartDriver(const char* driver) {
    // Over an SDL_VIDEODRIVER that is set but empty, which SDL would read before the hint.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // An SDL that went past the hint to another driver would still draw where nobody sees.
    const char* current = up ? SDL_GetCurrentVideoDriver() : nullptr;
    if (current != nullptr && std::string(current) == driver) return true;
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

// Left to itself, SDL goes on from a display that does not answer to a driver that draws off
// screen, or on the console of a machine the player may not be at, and the game would play
// where nobody sees it for ever. Only a driver asked for by name may do that.
void StartDesktopVideo() {
    const std::string named = Env("SDL_VIDEODRIVER");
    if (!named.empty()) {
        EndOnCloseSignal::Naming(DisplayOf(named));
        const EndOnCloseSignal closeEnds;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("cannot start the video system: ") +
                                     SDL_GetError());
        }
        return;
    }
    const std::string x11 = Env("DISPLAY");
    const std::string wayland = Env("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) {
        throw std::runtime_error("no display: set DISPLAY, or use --headless");
    }
    // X first, as SDL itself prefers it; each only for a display that is named.
    EndOnCloseSignal::Naming(DisplayOf(!x11.empty() ? "x11" : "wayland"));
    const EndOnCloseSignal closeEnds;
    std::vector<std::string> failed;
    if (!x11.empty()) {
        if (StartDriver("x11")) return;
        failed.push_back("the display '" + x11 +
                         "' (no X server answers there, or it turns the game away)");
    }
    if (!wayland.empty()) {
        // A socket named without a folder is in XDG_RUNTIME_DIR; without that, the Wayland
        // library would only add a complaint of its own.
        if (wayland[0] != '/' && Env("XDG_RUNTIME_DIR").empty()) {
            failed.push_back("the Wayland display '" + wayland +
                             "' (XDG_RUNTIME_DIR, the folder of its socket, is not set)");
        } else {
            EndOnCloseSignal::Naming(DisplayOf("wayland"));
            if (StartDriver("wayland")) return;
            failed.push_back("the Wayland display '" + wayland +
                             "' (no compositor answers there, or it turns the game away)");
        }
    }
    std::string line = "cannot open " + failed[0];
    if (failed.size() > 1) line += " nor " + failed[1];
    throw std::runtime_error(line);
}

}  // namespace zv
