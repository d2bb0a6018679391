// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The web backend: keys by KeyboardEvent.code, the Gamepad API, performance.now() and the
// pause; the page's canvas and the rest of the page are page.cpp's. The page's own listeners keep
// the key states, so a read sees a key as it is at that moment; every sleep hands the page its turn
// through Asyncify.
#include "backends/web/backend.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/page.h"
#include "platform/gamepad.h"
#include "platform/pause_requests.h"
#include "platform/timer_naps.h"
#include "raster/pause_picture.h"

// clang-format off
EM_JS(void, zv_keys_start, (), {
    var z = window.zorvath;
    // The keyboard and the page's touch controls each hold keys of their own; a key is down
    // while either holds it, so a finger let go never lifts a key still pressed.
    var by = { keyboard: {}, touch: {} };
    z.hold = function(source, code, down) {
        if (!(code in z.keys)) return false;
        by[source][code] = down;
        z.keys[code] = !!(by.keyboard[code] || by.touch[code]);
        if (z.wake) z.wake(1);
        return true;
    };
    // What a hidden page or a lost focus still holds never sends its keyup or pointerup.
    function letAllGo() {
        by = { keyboard: {}, touch: {} };
        for (var k in z.keys) z.keys[k] = false;
    }
    function ask(what) {
        z.asks[what] += 1;
        if (z.wake) z.wake(1);
    }
    z.ask = ask;
    // M's sign over the canvas's corner: crossed while muted, the sound's own for a moment
    // after it comes back. It is the page's, never part of the game's picture.
    z.muted = false;
    function showMute() {
        z.muted = !z.muted;
        var s = document.getElementById('mute-sign');
        if (!s) {
            s = document.createElement('div');
            s.id = 'mute-sign';
            s.style.cssText = 'position:absolute;pointer-events:none;font:bold 14px sans-serif;' +
                'color:#fff;background:#101848;padding:2px 6px;border-radius:3px;z-index:2';
            document.body.appendChild(s);
        }
        var c = document.getElementById('screen').getBoundingClientRect();
        s.style.left = (window.scrollX + c.right - 44) + 'px';
        s.style.top = (window.scrollY + c.top + 8) + 'px';
        s.textContent = String.fromCodePoint(z.muted ? 0x1F507 : 0x1F50A);
        s.dataset.muted = z.muted ? '1' : '0';
        var button = document.getElementById('touch-mute');
        if (button) button.textContent = String.fromCodePoint(z.muted ? 0x1F507 : 0x1F50A);
        s.style.display = 'block';
        clearTimeout(z.muteTimer);
        if (!z.muted) z.muteTimer = setTimeout(function() { s.style.display = 'none'; }, 1500);
    }
    // M, or the page's mute button.
    z.mute = function() {
        ask('mute');
        showMute();
    };
    function set(e, down) {
        if (z.hold('keyboard', e.code, down)) e.preventDefault();
    }
    window.addEventListener('keydown', function(e) {
        if (z.onGesture) z.onGesture();
        if (!e.repeat) {
            if (e.code === 'KeyP' || e.code === 'Pause' || e.code === 'Escape') {
                ask('pause');
                e.preventDefault();
            }
            // M by its label, as on the desktop, and not as part of a shortcut.
            if (e.key && e.key.toLowerCase() === 'm' && !e.ctrlKey && !e.altKey && !e.metaKey) {
                z.mute();
            }
            if (e.code === 'Space') ask('space');
        }
        set(e, true);
    }, true);
    window.addEventListener('keyup', function(e) { set(e, false); }, true);
    // A touch counts as the gesture that lets the page sound only once it ends (Chromium,
    // Safari); a call before that would spend the unlock on a refusal.
    function gesture() {
        var ua = navigator.userActivation;
        if (z.onGesture && (!ua || ua.isActive)) z.onGesture();
    }
    ['pointerdown', 'pointerup', 'touchstart', 'touchend'].forEach(function(type) {
        window.addEventListener(type, gesture, true);
    });
    window.addEventListener('blur', function() {
        letAllGo();
        ask('blur');
    });
    // A phone switching apps or locking hides the page, often with no blur at all: the
    // game pauses as on a lost focus, so Space or a tap goes on when the page is back.
    function hidden() {
        letAllGo();
        ask('hide');
    }
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') hidden();
    });
    window.addEventListener('pagehide', hidden);
});

// How many times `what` was asked since the last take.
EM_JS(int, zv_take_ask, (const char* what), {
    var asks = window.zorvath.asks;
    var key = UTF8ToString(what);
    var n = asks[key];
    asks[key] = 0;
    return n;
});

EM_JS(double, zv_now_ms, (), {
    return performance.now() - window.zorvath.origin;
});

EM_JS(double, zv_seed, (), {
    return Math.floor(performance.now() * 1000) + Date.now() * 1048576;
});

EM_JS(int, zv_key_down, (int key), {
    var k = window.zorvath.keys;
    return (key == 0 ? k.ArrowLeft : key == 1 ? k.ArrowRight : k.Space) ? 1 : 0;
});

// Resolves with 1 when a key changes before `ms` has passed (when `onEvent`), else with 0.
EM_ASYNC_JS(int, zv_nap, (int ms, int onEvent), {
    var z = window.zorvath;
    return await new Promise(function(resolve) {
        var timer = 0;
        function done(woken) {
            clearTimeout(timer);
            if (z.wake === done) z.wake = null;
            resolve(woken ? 1 : 0);
        }
        timer = setTimeout(done, ms, 0);
        if (onEvent) z.wake = done;
    });
});

EM_JS(int, zv_pads_exist, (), {
    return navigator.getGamepads ? 1 : 0;
});

// The first pad plugged in: 0 none, 1 a pad in the standard layout (out: button bits in the
// order of PadButton, the left stick's X on -32768..32767), 2 any other (out: X on 0..65535,
// buttons held).
EM_JS(int, zv_pad_read, (int* out), {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = null;
    for (var i = 0; i < pads.length; ++i) {
        if (pads[i] && pads[i].connected) { pad = pads[i]; break; }
    }
    if (!pad) return 0;
    function down(i) { return i < pad.buttons.length && pad.buttons[i].pressed; }
    var stick = pad.axes.length > 0 ? pad.axes[0] : 0;
    if (pad.mapping === 'standard') {
        // A, B, X, Y, Back, Guide, Start, the stick clicks, the shoulders, the d-pad.
        var order = [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15];
        var bits = 0;
        for (var b = 0; b < order.length; ++b) if (down(order[b])) bits |= 1 << b;
        HEAP32[out >> 2] = bits;
        HEAP32[(out >> 2) + 1] = Math.max(-32768, Math.min(32767, Math.round(stick * 32767)));
        return 1;
    }
    var held = 0;
    for (var j = 0; j < pad.buttons.length; ++j) if (down(j)) ++held;
    HEAP32[out >> 2] = Math.max(0, Math.min(65535, Math.round((stick + 1) * 32767.5)));
    HEAP32[(out >> 2) + 1] = held;
    return 2;
});

// The window's icon becomes the page's.
EM_JS(void, zv_icon, (const std::uint8_t* rgba, int w, int h), {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
    var image = g.createImageData(w, h);
    image.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    g.putImageData(image, 0, 0);
    var link = document.querySelector('link[rel=icon]') || document.createElement('link');
    link.rel = 'icon';
    link.href = c.toDataURL('image/png');
    document.head.appendChild(link);
});

// clang-format on

namespace zv {
namespace {

std::vector<std::uint8_t> Rgba(const Picture& p) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(p.width) * p.height * 4);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        out[i * 4] = static_cast<std::uint8_t>(Red(p.pixels[i]));
        out[i * 4 + 1] = static_cast<std::uint8_t>(Green(p.pixels[i]));
        out[i * 4 + 2] = static_cast<std::uint8_t>(Blue(p.pixels[i]));
        out[i * 4 + 3] = 255;
    }
    return out;
}

// A sleep with nothing to wait for but events still looks again now and then.
constexpr int kIdleNapMs = 1000;

class WebBackend : public Backend {
   public:
    WebBackend() {
        InitPage();
        zv_keys_start();
    }

    // The page's clock, less the time spent paused, which the game never sees.
    std::uint32_t Ticks() override { return TicksOf(Now()); }
    std::uint64_t ClockSeed() override { return static_cast<std::uint64_t>(zv_seed()); }

    std::int16_t AsyncKeyState(Key key) override {
        return zv_key_down(static_cast<int>(key)) != 0 ? static_cast<std::int16_t>(-32768)
                                                       : static_cast<std::int16_t>(0);
    }

    // A page learns of a pad only once a button of it is pressed, after the game has long
    // started: slot 0 is always there, read as a pad at rest until one shows itself.
    int JoyCount() override { return zv_pads_exist(); }

    bool JoyRead(int id, JoyReading& out) override {
        if (id != 0 || zv_pads_exist() == 0) return false;
        int raw[2] = {0, 0};
        const int kind = zv_pad_read(raw);
        if (kind == 1) {
            PadState pad;
            pad.held = decltype(pad.held)(static_cast<unsigned long long>(raw[0]));
            pad.leftX = static_cast<std::int16_t>(raw[1]);
            out = PadReading(pad);
        } else if (kind == 2) {
            out = {static_cast<std::uint32_t>(raw[0]), static_cast<std::uint32_t>(raw[1])};
        } else {
            out = PadReading(PadState{});
        }
        return true;
    }

    // A page is closed with its tab, which ends everything at once.
    bool PollClose() override {
        TakeAsks();
        return false;
    }
    void Present(Picture& frame) override {
        std::swap(shown_, frame);
        ShowOnCanvas(shown_);
    }
    void SetCaption(const std::string& utf8) override { SetPageTitle(utf8); }
    void SetIcon(const Picture& icon) override {
        const std::vector<std::uint8_t> rgba = Rgba(icon);
        zv_icon(rgba.data(), icon.width, icon.height);
    }
    void ShowWindow() override { ShowPage(); }

    void SetPlaying(bool on) override {
        Backend::SetPlaying(on);
        pause_.Forget();
    }

    // As on the desktop: the frame dimmed under the sign until P or Pause (or Space, after a
    // lost focus); then the clock leaves out the time it stood still.
    void HoldIfPaused() override {
        TakeAsks();
        if (!Playing() || shown_.pixels.empty() || !pause_.Begin()) return;
        const double began = zv_now_ms();
        TellPause(true);
        ShowOnCanvas(PausedPicture(shown_, PauseSign()));
        TellPage("pause", 1);
        zv_take_ask("space");
        while (!pause_.Resumed()) {
            zv_nap(kIdleNapMs, 1);
            for (int n = zv_take_ask("mute"); n > 0; --n) MuteKeyPressed();
            zv_take_ask("blur");
            zv_take_ask("hide");
            if (zv_take_ask("space") > 0) pause_.Space();
            if (zv_take_ask("pause") > 0) pause_.PauseKey(true);
        }
        pause_.End();
        TellPause(false);
        pausedMs_ += zv_now_ms() - began;
        ShowOnCanvas(shown_);
        TellPage("pause", 0);
    }

   protected:
    // Keys change only with the page's events, so `look` is not needed; a wait on events
    // ends as soon as a key goes down or up.
    // A timed wait naps to the start of its due millisecond, reckoned on the exact clock,
    // and the page's timer wakes a little into it (never before; in Chromium 0.3 to 1 ms
    // late); watching the clock instead would hold the page's only thread. Aiming any
    // later costs frames their millisecond; aiming sooner costs a second nap, which the
    // browser stretches to 4 ms once timers nest as ours do. The timer takes whole
    // milliseconds, so TimerNaps picks the one that lands inside the due millisecond.
    void SleepFor(const WakeUp& wake) override {
        if (!wake.at) {
            if (wake.onEvent) zv_nap(kIdleNapMs, 1);
            return;
        }
        const std::uint32_t until = *wake.at + (wake.onEvent ? wake.slackMs : 0);
        for (;;) {
            const double now = Now();
            const std::int32_t ahead = static_cast<std::int32_t>(until - TicksOf(now));
            if (ahead <= 0) return;
            // The due millisecond begins `ahead` less the part of this one gone already.
            const double left = ahead - (now - std::floor(now));
            const int nap = naps_.NapMs(left);
            if (zv_nap(nap, wake.onEvent ? 1 : 0) != 0) return;
            naps_.Woke(Now() - now - nap);
        }
    }

   private:
    double Now() const { return zv_now_ms() - pausedMs_; }
    static std::uint32_t TicksOf(double now) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now));
    }

    // The page's own keys: M at any time; P, Pause, Esc, a lost focus or a hidden page pause
    // a game in play.
    void TakeAsks() {
        for (int n = zv_take_ask("mute"); n > 0; --n) MuteKeyPressed();
        const bool key = zv_take_ask("pause") > 0;
        const bool blur = zv_take_ask("blur") > 0;
        const bool hide = zv_take_ask("hide") > 0;
        zv_take_ask("space");
        if (hide) TellPage("hidden", Playing() ? 1 : 0);
        if (key) pause_.PauseKey(Playing());
        if (blur || hide) pause_.FocusLost(Playing());
    }

    Picture shown_;
    double pausedMs_ = 0;
    PauseRequests pause_;
    TimerNaps naps_;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() {
    return std::make_unique<WebBackend>();
}

void YieldToPage(int ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
}

}  // namespace zv
