// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A private X server for the tests that need a real window: Xvfb on a display number it
// picks itself, a connection to it, and the game's window found on it by its title.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "raster/picture.h"

// Last, since Xlib's macros clash with ordinary names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zv::testing {

// In a child just forked: becomes `argv` with `env` added, or exits 127.
[[noreturn]] inline void ExecWith(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env) {
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Starts `argv` with `env` added; its stdout goes to the file `out` when one is named.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& out = "") {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!out.empty() && std::freopen(out.c_str(), "w", stdout) == nullptr) _exit(126);
        ExecWith(argv, env);
    }
    return pid;
}

// The exit code, or 128 + the signal; -1 after ten seconds, when it is killed.
inline int WaitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class XvfbServer {
   public:
    static bool Installed() { return access("/usr/bin/Xvfb", X_OK) == 0; }

    // Starts the server with one screen of `screen` (WxHxDEPTH); Ok() tells whether a
    // connection to it came up.
    explicit XvfbServer(const std::string& screen = "1024x768x24") {
        // An X error fails the request, not the whole test program, which would leave the
        // server running.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                      "-nolisten", "tcp"},
                     {});
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        for (int i = 0; i < 100 && d_ == nullptr; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            d_ = XOpenDisplay(display_.c_str());
        }
    }
    ~XvfbServer() {
        if (d_ != nullptr) XCloseDisplay(d_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            WaitExit(pid_);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ok() const { return d_ != nullptr; }
    const std::string& Name() const { return display_; }
    ::Display* D() const { return d_; }

   private:
    pid_t pid_ = -1;
    std::string display_;
    ::Display* d_ = nullptr;
};

inline std::string WindowTitle(::Display* d, ::Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) ==
            Success &&
        data != nullptr) {
        out.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
    }
    return out;
}

// The first viewable top-level window whose title starts with `prefix`; 0 when none is.
inline ::Window FindWindowTitled(::Display* d, const std::string& prefix, std::string& title) {
    ::Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned int n = 0;
    ::Window found = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &n) != 0) {
        for (unsigned int i = 0; i < n && found == 0; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable)
                continue;
            const std::string t = WindowTitle(d, children[i]);
            if (t.rfind(prefix, 0) == 0) {
                found = children[i];
                title = t;
            }
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

// What window `w` shows, read back from the server; empty when it cannot be read.
inline Picture Grab(::Display* d, ::Window w) {
    XWindowAttributes a;
    Picture p;
    if (XGetWindowAttributes(d, w, &a) == 0) return p;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (img == nullptr) return p;
    p.width = a.width;
    p.height = a.height;
    p.bitsPerPixel = 32;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            p.pixels.push_back(static_cast<Pixel>(XGetPixel(img, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(img);
    return p;
}

}  // namespace zv::testing
