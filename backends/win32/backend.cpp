// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window on Windows: the picture drawn by GDI at the largest whole scale that fits, in
// black borders; keys by scan code; and what a desktop window owes its player: resizing,
// borderless fullscreen, screenshots and the pause.
#include "backends/win32/backend.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "backends/win32/gdi_picture.h"
#include "backends/win32/message_pump.h"
#include "backends/win32/pads.h"
#include "backends/win32/scan_codes.h"
#include "backends/win32/screenshot.h"
#include "backends/win32/wide.h"
#include "backends/win32/win_clock.h"
#include "base/say.h"
#include "platform/key_names.h"
#include "platform/pause_requests.h"
#include "platform/signals.h"
#include "raster/composition.h"
#include "raster/mute_sign.h"
#include "raster/pause_picture.h"
#include "raster/placement.h"

namespace zv {
namespace {

constexpr wchar_t kClass[] = L"Zorvath";
constexpr DWORD kWindowed = WS_OVERLAPPEDWINDOW;
constexpr DWORD kBorderless = WS_POPUP;
// A wait on events alone looks at the console's Ctrl+C this often.
constexpr std::uint32_t kLongestEventWaitMs = 200;
constexpr std::uint32_t kLongestPauseWaitMs = 1000;
// Inside the system's own loops (a drag of the frame, its menu) a frame due sooner than
// this is waited for there and then, so frames keep their period: the ticks that give the
// game its turns may come late by as much as their spacing.
constexpr std::int32_t kLoopWaitMs = 2 * MessagePump::kTickMs;
// The usages of the keys the window itself answers.
constexpr int kSpaceUsage = 44;

class Win32Backend : public Backend {
   public:
    explicit Win32Backend(const DesktopOptions& options)
        : clock_(options.clockStart),
          keys_(options.keys),
          fullscreen_(options.fullscreen),
          integerScaling_(options.integerScaling),
          pause_(options.pauseOnFocusLoss) {
        const HINSTANCE self = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &Win32Backend::Proc;
        wc.hInstance = self;
        wc.hIcon = LoadIconW(self, MAKEINTRESOURCEW(1));
        wc.hIconSm = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = kClass;
        if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            throw std::runtime_error("cannot open the window: " + SystemReason(GetLastError()));
        }
        const int scale = options.scale > 0 ? options.scale : FittingScale();
        RECT r{0, 0, kClientWidth * scale, kClientHeight * scale};
        AdjustWindowRectEx(&r, kWindowed, FALSE, 0);
        window_ = CreateWindowExW(0, kClass, L"", kWindowed, CW_USEDEFAULT, CW_USEDEFAULT,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, self, this);
        if (window_ == nullptr) {
            throw std::runtime_error("cannot open the window: " + SystemReason(GetLastError()));
        }
        CentreOnItsMonitor();
        CloseOnSignals();
    }

    ~Win32Backend() override {
        if (window_ != nullptr) DestroyWindow(window_);
    }

    std::uint32_t Ticks() override { return clock_.Ticks(); }
    std::uint64_t ClockSeed() override {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<std::uint64_t>(now.QuadPart);
    }

    std::int16_t AsyncKeyState(Key key) override {
        // The keyboard as the messages so far left it; they are handled, not delivered.
        Pump();
        const bool held = keys_.HeldOn(key, Playing(), [this](int code) {
            return code >= 0 && code < kScancodeCount && down_[static_cast<std::size_t>(code)];
        });
        return held ? static_cast<std::int16_t>(-32768) : static_cast<std::int16_t>(0);
    }

    int JoyCount() override { return pads_.Count(); }
    bool JoyRead(int id, JoyReading& out) override { return pads_.Read(id, out); }

    bool PollClose() override {
        Pump();
        ActOnRequests();
        if (CloseSignalled() || ConsoleBreak()) closeRequested_ = true;
        return closeRequested_;
    }

    void Present(Picture& frame) override {
        // Kept for a screenshot, a repaint and the pause, which show it again.
        std::swap(shown_, frame);
        Draw(shown_);
    }
    void SetCaption(const std::string& utf8) override {
        SetWindowTextW(window_, Wide(utf8).c_str());
    }
    // The window has the program's own icon, drawn from the same picture.
    void SetIcon(const Picture&) override {}
    void ShowWindow() override {
        ::ShowWindow(window_, SW_SHOW);
        if (fullscreen_) ApplyFullscreen();
        SetForegroundWindow(window_);
        UpdateWindow(window_);
    }

    void SetPlaying(bool on) override {
        Backend::SetPlaying(on);
        pause_.Forget();
    }
    // Shows the frame dimmed under the sign and waits on the window's messages until the
    // player resumes or closes the window; then the clock skips the time it stood still.
    void HoldIfPaused() override {
        if (!Playing() || shown_.pixels.empty() || !pause_.Begin()) return;
        const std::uint32_t began = clock_.Ticks();
        TellPause(true);
        paused_ = PausedPicture(shown_, PauseSign());
        Draw(paused_);
        while (!pause_.Resumed() && !closeRequested_ && !CloseSignalled() && !ConsoleBreak()) {
            AwaitMessage(kLongestPauseWaitMs);
            Pump();
            ActOnRequests();
        }
        pause_.End();
        TellPause(false);
        clock_.Skip(clock_.Ticks() - began);
        Draw(shown_);
    }

   protected:
    void SleepFor(const WakeUp& wake) override {
        if (pump_.InSystemLoop()) {
            SleepInSystemLoop(wake);
            return;
        }
        if (!wake.onEvent) {
            // Messages are answered meanwhile, so the window stays alive; they end nothing
            // but a drag of the frame, whose loop then gives the game its turns.
            if (wake.at) {
                clock_.SleepUntil(*wake.at, [this] { return Pump(), pump_.InSystemLoop(); });
            }
            return;
        }
        if (HasMessages()) return;
        if (!wake.at) {
            AwaitMessage(kLongestEventWaitMs);
            return;
        }
        clock_.SleepUntil(*wake.at + wake.slackMs, [this] { return Pump(), true; });
    }

   private:
    // Inside the system's loops only their timer's tick wakes the game (an event, too, wakes
    // it no sooner); a wait shorter than the ticks' spacing is slept through at once.
    void SleepInSystemLoop(const WakeUp& wake) {
        if (wake.at) {
            const auto left = static_cast<std::int32_t>(*wake.at - clock_.Ticks());
            if (left <= 0) return;
            if (left <= kLoopWaitMs) {
                clock_.SleepQuietly(*wake.at);
                return;
            }
        }
        pump_.AwaitTick();
    }

    // Waits for a message at most `ms`; inside the system's loops, until their next tick.
    void AwaitMessage(std::uint32_t ms) {
        if (pump_.InSystemLoop()) {
            pump_.AwaitTick();
        } else {
            WinClock::WaitMessage(ms);
        }
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr) {
            LRESULT result = 0;
            if (self->pump_.Handle(hwnd, msg, wp) || self->Handle(msg, wp, lp, result)) {
                return result;
            }
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    // What a message asks of the window itself; the game hears of none of it.
    bool Handle(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
        switch (msg) {
            case WM_CLOSE:
                closeRequested_ = true;
                return true;
            case WM_QUERYENDSESSION:
                result = TRUE;
                return true;
            case WM_ENDSESSION:
                if (wp) closeRequested_ = true;
                return true;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                BeginPaint(window_, &ps);
                EndPaint(window_, &ps);
                Draw(pause_.Holding() ? paused_ : shown_);
                return true;
            }
            case WM_ERASEBKGND:
                result = 1;  // Draw paints every pixel, borders too
                return true;
            case WM_KILLFOCUS:
                down_.fill(false);
                pause_.FocusLost(Playing());
                return false;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_KEYUP:
            case WM_SYSKEYUP:
                return Key(msg, wp, lp);
            case WM_SYSCOMMAND:
                // Alt alone would open the window menu and hold the game while it is open.
                if ((wp & 0xFFF0) == SC_KEYMENU) return true;
                return false;
            case WM_DEVICECHANGE:
                pads_.DevicesChanged();
                return false;
            default:
                return false;
        }
    }

    bool Key(UINT msg, WPARAM wp, LPARAM lp) {
        const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        const bool repeat = (lp & (1 << 30)) != 0 && down;
        const auto scan = static_cast<unsigned>((lp >> 16) & 0xFF);
        const bool extended = (lp & (1 << 24)) != 0;
        std::optional<int> usage = UsageFromScanCode(scan, extended);
        // Pause and Num Lock share a scan code; the key's own code tells them apart.
        if (wp == VK_PAUSE) usage = 72;
        if (wp == VK_NUMLOCK) usage = 83;
        if (usage) down_[static_cast<std::size_t>(*usage)] = down;
        // Alt+F4 closes through the system's own way, as a close box does.
        if (msg == WM_SYSKEYDOWN && wp == VK_F4) return false;
        if (!down || repeat) return true;
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool alt = (lp & (1 << 29)) != 0;
        if (wp == VK_F11 || (alt && wp == VK_RETURN)) {
            toggleFullscreen_ = true;
        } else if (wp == VK_F12) {
            screenshotAsked_ = true;
        } else if (wp == 'Q' && ctrl) {
            // Quits from any screen, paused or not, as the close box does.
            closeRequested_ = true;
        } else if (wp == 'M' && !ctrl && !alt) {
            MuteKeyPressed();
            muteSign_.Changed(MuteSign::Clock::now());
            Draw(pause_.Holding() ? paused_ : shown_);
        } else if (wp == 'P' || wp == VK_PAUSE || wp == VK_ESCAPE) {
            pause_.PauseKey(Playing());
        } else if (usage == kSpaceUsage) {
            pause_.Space();
        }
        return true;
    }

    static bool HasMessages() { return GetQueueStatus(QS_ALLINPUT) != 0; }

    void Pump() {
        if (pump_.Pump()) closeRequested_ = true;
        if (muteSign_.Expired(MuteSign::Clock::now())) Draw(pause_.Holding() ? paused_ : shown_);
    }

    void ActOnRequests() {
        if (toggleFullscreen_) {
            toggleFullscreen_ = false;
            fullscreen_ = !fullscreen_;
            ApplyFullscreen();
        }
        if (screenshotAsked_) {
            screenshotAsked_ = false;
            if (!shown_.pixels.empty()) {
                bool failed = false;
                const std::string line = SaveWin32Screenshot(shown_, failed);
                if (failed) {
                    Say(line);
                } else {
                    std::puts(WithoutControls(line).c_str());
                    std::fflush(stdout);
                }
            }
        }
    }

    // The scale the window opens at on the work area of the primary monitor.
    int FittingScale() const {
        RECT work{0, 0, 0, 0};
        const POINT origin{0, 0};
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &mi)) {
            work = mi.rcWork;
        }
        return OpeningScale(work.right - work.left, work.bottom - work.top);
    }

    void CentreOnItsMonitor() {
        RECT r;
        GetWindowRect(window_, &r);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &mi)) return;
        const RECT& w = mi.rcWork;
        const int x = w.left + ((w.right - w.left) - (r.right - r.left)) / 2;
        const int y = w.top + ((w.bottom - w.top) - (r.bottom - r.top)) / 2;
        SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Borderless over the whole monitor, or back to the window as it was.
    void ApplyFullscreen() {
        if (fullscreen_) {
            placement_.length = sizeof placement_;
            GetWindowPlacement(window_, &placement_);
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &mi);
            const RECT& m = mi.rcMonitor;
            SetWindowLongPtrW(window_, GWL_STYLE, kBorderless | WS_VISIBLE);
            SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                         SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        } else {
            SetWindowLongPtrW(window_, GWL_STYLE, kWindowed | WS_VISIBLE);
            if (placement_.length != 0) SetWindowPlacement(window_, &placement_);
            SetWindowPos(
                window_, nullptr, 0, 0, 0, 0,
                SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
        }
        InvalidateRect(window_, nullptr, FALSE);
    }

    // The picture, and the mute sign over it while it shows.
    void Draw(const Picture& given) {
        if (given.pixels.empty()) return;
        const Picture* shown = &given;
        if (muteSign_.Shows()) {
            signed_ = given;
            muteSign_.Paint(signed_);
            shown = &signed_;
        }
        DrawPicture(window_, *shown, integerScaling_);
    }

    HWND window_ = nullptr;
    MessagePump pump_;
    WinClock clock_;
    KeyBindings keys_;
    Pads pads_;
    std::array<bool, kScancodeCount> down_{};
    bool closeRequested_ = false;
    bool toggleFullscreen_ = false;
    bool fullscreen_ = false;
    bool integerScaling_ = true;
    bool screenshotAsked_ = false;
    WINDOWPLACEMENT placement_{};
    Picture shown_;   // the last picture the game presented
    Picture paused_;  // it dimmed under the sign, while the pause holds
    MuteSign muteSign_;
    Picture signed_;  // what is drawn, with the mute sign over it
    PauseRequests pause_;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend(const DesktopOptions& options) {
    return std::make_unique<Win32Backend>(options);
}

std::vector<std::string> DescribeWin32Joysticks() {
    Pads pads;
    return pads.Describe();
}

}  // namespace zv
