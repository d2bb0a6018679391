// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// An X server or a Wayland compositor that takes the connection and never answers: a close
// signal while the window's display is being opened ends the game at once, with one line
// naming the display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "trace_lines.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A server that takes every connection, reads what its clients send and answers nothing.
class SilentServer {
   public:
    // Where an X client looks first for display :N, the abstract socket "@/tmp/.X11-unix/XN",
    // on a number no server holds.
    SilentServer() {
        for (int n = 200; n < 400 && listener_ < 0; ++n) {
            const std::string x = std::to_string(n);
            if (fs::exists("/tmp/.X11-unix/X" + x) || fs::exists("/tmp/.X" + x + "-lock")) continue;
            if (Listen('\0' + ("/tmp/.X11-unix/X" + x))) display_ = ":" + x;
        }
        if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
    }
    // At the socket file `path`, as a Wayland compositor's.
    explicit SilentServer(const fs::path& path) {
        if (Listen(path.string())) display_ = path.string();
        if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
    }
    ~SilentServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const Client& c : clients_) ::close(c.fd);
        if (listener_ >= 0) ::close(listener_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Ok() const { return listener_ >= 0; }
    // What DISPLAY or WAYLAND_DISPLAY names it by.
    const std::string& Display() const { return display_; }
    // How many clients have connected and sent their first bytes, the start of a handshake.
    int Greeted() const { return greeted_; }

   private:
    struct Client {
        int fd;
        bool spoke;
    };

    // `name` starts with a zero byte for an abstract socket.
    bool Listen(const std::string& name) {
        sockaddr_un addr{};
        if (name.size() >= sizeof addr.sun_path) return false;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, name.data(), name.size());
        const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return false;
        }
        listener_ = fd;
        return true;
    }

    void Serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if ((fds[0].revents & POLLIN) != 0) {
                const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) clients_.push_back({c, false});
            }
            for (std::size_t i = fds.size() - 1; i >= 1; --i) {
                if (fds[i].revents == 0) continue;
                Client& c = clients_[i - 1];
                char buf[256];
                if (::read(c.fd, buf, sizeof buf) > 0) {
                    if (!c.spoke) ++greeted_;
                    c.spoke = true;
                } else {  // gone
                    ::close(c.fd);
                    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i - 1));
                }
            }
        }
    }

    int listener_ = -1;
    std::string display_;
    std::vector<Client> clients_;  // held open, never answered
    std::atomic<bool> stop_{false};
    std::atomic<int> greeted_{0};
    std::thread thread_;
};

// The game with a window, `env` added, its folders in `dir` and its stderr in `err`, started
// from the default dispositions, whatever the test runner ignores.
pid_t StartGame(const fs::path& dir, const std::vector<std::string>& env, const fs::path& err) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(v);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const std::string data = (dir / "data").string();
    const char* argv[] = {ZORVATH_BINARY, "--scale", "1", "--data-dir", data.c_str(), nullptr};
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
}

TEST(UnansweredDisplay, ACloseSignalWhileItOpensEndsTheGameAtOnceNamingIt) {
    TempDir dir("unanswered");
    const SilentServer x, wayland(dir.path / "wayland-0");
    ASSERT_TRUE(x.Ok()) << "no free display number for the silent X server";
    ASSERT_TRUE(wayland.Ok()) << "no socket for the silent compositor";
    const std::string xSays = "the display '" + x.Display() + "'";
    const struct {
        const char* name;
        int sig;
        const SilentServer& server;
        std::vector<std::string> env;
        std::string says;
    } cases[] = {
        {"TERM, X asked for by name",
         SIGTERM,
         x,
         {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"},
         xSays},
        {"INT, X asked for by name",
         SIGINT,
         x,
         {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"},
         xSays},
        {"HUP, X chosen for DISPLAY", SIGHUP, x, {"DISPLAY=" + x.Display()}, xSays},
        {"TERM, X chosen for DISPLAY", SIGTERM, x, {"DISPLAY=" + x.Display()}, xSays},
        {"TERM, Wayland chosen for WAYLAND_DISPLAY",
         SIGTERM,
         wayland,
         {"WAYLAND_DISPLAY=" + wayland.Display(), "XDG_RUNTIME_DIR=" + dir.path.string()},
         "the Wayland display '" + wayland.Display() + "'"},
    };
    const fs::path err = dir.path / "err.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = c.server.Greeted();
        const pid_t game = StartGame(dir.path, c.env, err);
        ASSERT_GT(game, 0);
        // Once it has sent its greeting, the game waits on the server's answer.
        const auto until = Clock::now() + 20s;
        while (c.server.Greeted() == before && Clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        const bool greeted = c.server.Greeted() > before;
        std::this_thread::sleep_for(1s);
        ::kill(game, c.sig);
        const auto sent = Clock::now();
        int status = 0;
        bool ended = false;
        while (!(ended = ::waitpid(game, &status, WNOHANG) == game) && Clock::now() < sent + 10s) {
            std::this_thread::sleep_for(5ms);
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (!ended) {
            ::kill(game, SIGKILL);
            ::waitpid(game, &status, 0);
        }
        std::printf("%s: ended %.0f ms after the signal\n", c.name, ms);
        EXPECT_TRUE(greeted) << "the game never reached the server: " << ReadAll(err);
        EXPECT_TRUE(ended) << "still running 10 s after the signal";
        if (!ended) continue;
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), 1);
        EXPECT_EQ(ReadAll(err), "zorvath: " + c.says + " does not answer\n");
    }
}

}  // namespace
}  // namespace zv::testing
