// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Signals from outside: TERM, INT and HUP end a run, headless or in a window, as a close does,
// with its trace and recording whole; a closed pipe on stdout or stderr ends nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "man_fixture.h"
#include "trace_lines.h"
#include "xvfb_server.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts the program with `env` added and its stdout and stderr on the descriptors given.
// The child starts from the default dispositions, whatever the test runner ignores.
pid_t StartZorvath(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   int out, int err) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv = {const_cast<char*>(ZORVATH_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// How the child ended, in words; one still running after `limit` is killed.
std::string Ended(pid_t pid, std::chrono::seconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return "still running after " + std::to_string(limit.count()) + " s";
        }
        std::this_thread::sleep_for(20ms);
    }
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// Waits until `file` holds `text`; false when the child ends first or it takes too long.
bool AwaitText(const fs::path& file, const std::string& text, pid_t child) {
    for (int i = 0; i < 1500; ++i) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        if (::waitpid(child, nullptr, WNOHANG) == child) return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// A trace of whole records, the last of them the end of the run.
void ExpectWholeTrace(const std::string& trace) {
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "the last record is cut";
    const auto lines = Lines(trace);
    for (const auto& l : lines) {
        ASSERT_TRUE(l.rfind("{\"ev\":\"", 0) == 0 && l.back() == '}') << "a cut record: " << l;
    }
    EXPECT_EQ(Ev(lines.back()), "end");
}

// A recording closed by its end line.
void ExpectWholeRecording(const std::string& rec) {
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.back(), '\n');
    const auto lines = Lines(rec);
    EXPECT_EQ(lines.back().rfind("end ", 0), 0u) << lines.back();
}

class Signals : public ::testing::Test {
   protected:
    void SetUp() override { dir = FreshTempDir("signals"); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path P(const std::string& name) const { return dir / name; }
    // Every folder of the player's in the test's own.
    std::vector<std::string> Env() const {
        return {"HOME=" + dir.string(),
                "XDG_CONFIG_HOME=" + P("config").string(),
                "XDG_DATA_HOME=" + P("share").string(),
                "XDG_CACHE_HOME=" + P("cache").string(),
                "SDL_VIDEODRIVER=dummy",
                "SDL_AUDIODRIVER=dummy"};
    }
    int Open(const std::string& name) const {
        return ::open(P(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Exit code of a headless replay of `rec`, with its trace in `trace`.
    int Replay(const fs::path& rec, const fs::path& trace) const {
        const std::string cmd = std::string(ZORVATH_BINARY) + " --headless --replay " +
                                rec.string() + " --trace " + trace.string() + " --data-dir " +
                                P("replay-data").string() + " 2>" + P("replay-err.txt").string();
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

// How a run to be ended by a signal is started, and how long it runs first.
struct SignalledRun {
    const char* mode;
    std::vector<std::string> args;
    std::chrono::milliseconds settle;  // after the title is on screen
};

class EndedBySignal : public Signals {
   protected:
    // Starts the run, sends `sig` once it is under way, and checks what it left behind.
    void Check(const SignalledRun& run, int sig) {
        for (const char* f : {"data", "replay-data", "run.rec", "t.jsonl", "replayed.jsonl"}) {
            fs::remove_all(P(f));
        }
        std::vector<std::string> args = run.args;
        args.insert(args.end(), {"--startup-time", "--data-dir", P("data").string(), "--record",
                                 P("run.rec").string(), "--trace", P("t.jsonl").string()});
        const int out = Open("out.txt"), err = Open("err.txt");
        const pid_t child = StartZorvath(args, Env(), out, err);
        ::close(out);
        ::close(err);
        ASSERT_TRUE(AwaitText(P("err.txt"), "title on screen", child)) << ReadAll(P("err.txt"));
        std::this_thread::sleep_for(run.settle);
        ::kill(child, sig);
        ASSERT_EQ(Ended(child), "exit 0") << ReadAll(P("err.txt"));
        const std::string trace = ReadAll(P("t.jsonl"));
        ExpectWholeTrace(trace);
        ExpectWholeRecording(ReadAll(P("run.rec")));
        ASSERT_EQ(Replay(P("run.rec"), P("replayed.jsonl")), 0) << ReadAll(P("replay-err.txt"));
        const std::string replayed = ReadAll(P("replayed.jsonl"));
        ExpectWholeTrace(replayed);
        // A headless run's replay is the same run, record for record.
        if (std::string(run.mode) == "headless") {
            EXPECT_TRUE(replayed == trace);
        }
    }
};

// The terminal closing (HUP) ends a run as TERM and INT do: at its next pump, exit code 0,
// the trace whole up to its end record, the recording closed and replayable.
TEST_F(EndedBySignal, TermInterruptAndHangUpEndTheRunAsACloseDoes) {
    const SignalledRun runs[] = {
        // Hundreds of games a second: the signal finds any screen.
        {"headless",
         {"--headless", "--games", "100000000", "--input", "random:1", "--seed", "5"},
         300ms},
        {"window", {"--scale", "1", "--seed", "5"}, 0ms},
    };
    const struct {
        const char* name;
        int number;
    } signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
    for (const auto& run : runs) {
        for (const auto& s : signals) {
            SCOPED_TRACE(std::string(run.mode) + ", " + s.name);
            Check(run, s.number);
        }
    }
}

// A write to a pipe nobody reads fails; the game goes on and ends as it would have.
TEST_F(Signals, AClosedPipeOnStdoutOrStderrEndsNothing) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool traced;
    } cases[] = {
        {"the version", {"--version"}, false},
        {"the options", {"--help"}, false},
        {"the joysticks", {"--list-pads"}, false},
        {"a headless run's summary",
         {"--headless", "--games", "1", "--input", "random:2", "--seed", "4", "--data-dir",
          P("data").string()},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(P("t.jsonl"));
        std::vector<std::string> args = c.args;
        if (c.traced) {
            args.push_back("--trace");
            args.push_back(P("t.jsonl").string());
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);  // closed before the child writes a byte
        const pid_t child = StartZorvath(args, Env(), fds[1], fds[1]);
        ::close(fds[1]);
        EXPECT_EQ(Ended(child), "exit 0");
        if (c.traced) ExpectWholeTrace(ReadAll(P("t.jsonl")));
    }
}

// In a real window: F12's line to a closed stdout costs the game nothing, and a hang-up
// during a pause ends it as a closed window does.
TEST_F(Signals, InAWindowAScreenshotLineToAClosedPipeAndAHangUpInAPause) {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
    ::Display* d = server.D();
    std::vector<std::string> env = Env();
    env.push_back("DISPLAY=" + server.Name());
    env.push_back("SDL_VIDEODRIVER=x11");  // later entries win over the dummy driver
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const int err = Open("err.txt");
    // This seed's waves leave a runner that does not move alive for some 6 s.
    const pid_t game = StartZorvath(
        {"--startup-time", "--scale", "1", "--seed", "29", "--data-dir", P("data").string(),
         "--record", P("run.rec").string(), "--trace", P("t.jsonl").string()},
        env, fds[1], err);
    ::close(fds[1]);
    ::close(err);
    std::string title;
    ::Window w = 0;
    for (int i = 0; i < 200 && w == 0; ++i) {
        std::this_thread::sleep_for(50ms);
        w = FindWindowTitled(d, "Zorvath", title);
    }
    ASSERT_NE(w, 0u) << "no game window appeared: " << ReadAll(P("err.txt"));
    ASSERT_TRUE(AwaitText(P("err.txt"), "title on screen", game)) << ReadAll(P("err.txt"));
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    auto press = [d](KeySym key, bool down) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), down ? True : False, CurrentTime);
        XFlush(d);
    };
    press(XK_F12, true);
    press(XK_F12, false);
    const fs::path shots = P("Pictures") / "Zorvath";
    for (int i = 0; i < 200 && (!fs::exists(shots) || fs::is_empty(shots)); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(fs::exists(shots) && !fs::is_empty(shots)) << "no screenshot in " << shots;
    std::this_thread::sleep_for(300ms);  // the line to stdout follows the file
    ASSERT_EQ(::waitpid(game, nullptr, WNOHANG), 0) << "the screenshot's line ended the game";

    // A game, held by P: the gauge shows dimmed under the pause.
    auto gauge = [d, w] {
        XImage* img = XGetImage(d, w, 149, 244, 1, 1, AllPlanes, ZPixmap);
        if (img == nullptr) return 0ul;
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    };
    press(XK_space, true);
    for (int i = 0; i < 200 && gauge() != 0x00FF00ul; ++i) std::this_thread::sleep_for(20ms);
    press(XK_space, false);
    ASSERT_EQ(gauge(), 0x00FF00ul) << "the gauge of a running game";
    press(XK_p, true);
    press(XK_p, false);
    for (int i = 0; i < 200 && gauge() != 0x007F00ul; ++i) std::this_thread::sleep_for(20ms);
    ASSERT_EQ(gauge(), 0x007F00ul) << "the gauge dimmed by the pause";
    std::this_thread::sleep_for(300ms);
    ::kill(game, SIGHUP);
    EXPECT_EQ(Ended(game), "exit 0") << ReadAll(P("err.txt"));
    ExpectWholeTrace(ReadAll(P("t.jsonl")));
    ExpectWholeRecording(ReadAll(P("run.rec")));
}

}  // namespace
}  // namespace zv::testing
