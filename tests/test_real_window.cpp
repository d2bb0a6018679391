// The game in a real X window under Xvfb: the title is on screen with its caption.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "man_fixture.h"
#include "records/hiscore.h"

// Last, since Xlib's macros clash with ordinary names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(100ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string Title(Display* d, Window w) {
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

// The first top-level window whose title starts with the game's name.
Window FindGameWindow(Display* d, std::string& title) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &n) != 0) {
        for (unsigned int i = 0; i < n && found == 0; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable)
                continue;
            const std::string t = Title(d, children[i]);
            if (t.rfind("Zorvath", 0) == 0) {
                found = children[i];
                title = t;
            }
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

// A private X server for each case, on a display number it picks itself.
class RealWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        // Xvfb picks a free display itself and writes its number into the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                  "1024x768x24", "-nolisten", "tcp"},
                                 {});
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not say which display it took";
        display = ":" + number;
        for (int i = 0; i < 100 && d == nullptr; ++i) {
            std::this_thread::sleep_for(100ms);
            d = XOpenDisplay(display.c_str());
        }
        ASSERT_NE(d, nullptr) << "Xvfb did not start";
    }
    void TearDown() override {
        if (d != nullptr) XCloseDisplay(d);
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            WaitExit(xvfb);
        }
    }

    pid_t xvfb = 0;
    std::string display;
    Display* d = nullptr;
};

TEST_F(RealWindow, ShowsTheTitleWithItsCaptionAndSpaceStartsAGame) {
    const auto dataDir = zv::testing::FreshTempDir("xvfb");
    const pid_t game =
        Spawn({ZORVATH_BINARY, "--scale", "1", "--data-dir", dataDir.string()},
              {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    std::string title;
    Window w = 0;
    for (int i = 0; i < 100 && w == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        w = FindGameWindow(d, title);
    }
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

    // No file yet: the best distance is the one a missing file gives.
    EXPECT_EQ(title,
              "Zorvath --- 最高逃亡距離 " + std::to_string(-zv::BestDistanceFile::kOffset) + " m");

    kill(game, SIGTERM);  // SDL turns it into a close of the window
    EXPECT_EQ(WaitExit(game), 0);
    std::filesystem::remove_all(dataDir);
}

// The title waits for events alone while nothing happens; a close signal, which SDL turns
// into a close of the window only at its next look at the queue, still ends the game.
TEST_F(RealWindow, CloseSignalEndsTheGameWaitingOnTheTitle) {
    const auto dataDir = zv::testing::FreshTempDir("xvfb");
    const pid_t game =
        Spawn({ZORVATH_BINARY, "--scale", "1", "--data-dir", dataDir.string()},
              {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    std::string title;
    Window w = 0;
    for (int i = 0; i < 100 && w == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        w = FindGameWindow(d, title);
    }
    ASSERT_NE(w, 0u) << "no game window appeared";
    std::this_thread::sleep_for(1s);  // well into the title's wait
    kill(game, SIGTERM);
    EXPECT_EQ(WaitExit(game), 0) << "the signal did not end the game within 10 s";
    std::filesystem::remove_all(dataDir);
}

}  // namespace
