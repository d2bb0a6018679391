// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A record's folder that another program keeps locked: anyone who can read a shared folder
// can lock it, so a save waits for it only so long, and a close while it waits ends the run
// with the record as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "records/hiscore.h"
#include "temp_dir.h"
#include "trace_lines.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The folder's lock, held by this process through a descriptor of its own, as another copy
// of the game or a stranger would hold it.
class HeldFolder {
   public:
    explicit HeldFolder(const fs::path& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldFolder() { ::close(fd_); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

   private:
    int fd_;
};

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The save itself: with the folder held it gives up, saying so once, or stops at a close;
// with the folder free it saves and never asks whether the run is closing, so a game whose
// folder is free reads its input exactly as before.
TEST(HeldFolder, ASaveWaitsBoundedAndAClosingRunStopsIt) {
    const struct {
        const char* name;
        bool held, closing;
        bool returns, saves, says, asks;
    } cases[] = {
        {"held, the run goes on", true, false, true, false, true, true},
        {"held, the run is closing", true, true, false, false, false, true},
        {"free, the run is closing", false, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path record = dir.path / BestDistanceFile::kName;
        BestDistanceFile first(dir.path.string(), "");
        GameRecord v;
        Rng rng;
        first.HISCORE(v);
        v.Distance = 500;
        first.HISAVE(v, rng, nullptr);
        const std::string before = Slurp(record);

        BestDistanceFile file(dir.path.string(), "");
        GameRecord w;
        file.HISCORE(w);
        w.Distance = 900;
        std::optional<HeldFolder> lock;
        if (c.held) lock.emplace(dir.path);
        int asked = 0;
        ::testing::internal::CaptureStderr();
        const auto started = Clock::now();
        const bool went = file.HISAVE(w, rng, nullptr, [&] {
            ++asked;
            return c.closing;
        });
        const double took = SecondsSince(started);
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::printf("[ figure ] %s: the save returned after %.2f s\n", c.name, took);
        EXPECT_EQ(went, c.returns);
        EXPECT_EQ(Slurp(record) != before, c.saves);
        EXPECT_EQ(asked > 0, c.asks) << asked;
        if (c.says) {
            EXPECT_EQ(said, "zorvath: best distance not saved: another program holds " +
                                dir.path.string() +
                                " (its lock); the record there is left as it was\n");
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_LT(took, 20.0) << "a save waits for ever";
        EXPECT_EQ(w.BestDist, 900) << "the best is raised in memory all the same";
    }
}

// The real game: a headless run whose data folder is held. Without a signal it ends on its
// own after the bounded wait; TERM or INT during the wait end it at once, and nothing of the
// record moves.
TEST(HeldFolder, TheGameEndsWhetherOrNotItIsToldTo) {
    const struct {
        const char* name;
        int signal;  // 0: none
    } cases[] = {{"no signal", 0}, {"TERM", SIGTERM}, {"INT", SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.path / "data", err = dir.path / "err.txt";
        fs::create_directories(data);
        {
            BestDistanceFile seed(data.string(), "");
            GameRecord v;
            Rng rng;
            seed.HISCORE(v);
            v.Distance = 4321;
            seed.HISAVE(v, rng, nullptr);
        }
        const std::string before = Slurp(data / BestDistanceFile::kName);
        const HeldFolder lock(data);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> args = {ZORVATH_BINARY, "--headless", "--games",    "1",
                                         "--input",      "random:1",   "--data-dir", data.string()};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const auto started = Clock::now();
        ASSERT_EQ(::posix_spawn(&pid, ZORVATH_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        if (c.signal != 0) {
            // The random player's one game lasts a blink of its virtual clock; by now the
            // run is waiting for the lock.
            std::this_thread::sleep_for(500ms);
            ::kill(pid, c.signal);
        }
        int status = 0;
        bool ended = false;
        while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && SecondsSince(started) < 20) {
            std::this_thread::sleep_for(10ms);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        const double took = SecondsSince(started);
        std::printf("[ figure ] %s: the run ended after %.2f s\n", c.name, took);
        ASSERT_TRUE(ended) << "still running after 20 s";
        const std::string said = ReadAll(err.string());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        const bool gaveUp = said.find("another program holds") != std::string::npos;
        // A signal ends the wait before the save gives up of its own accord.
        EXPECT_EQ(gaveUp, c.signal == 0) << said;
        EXPECT_EQ(Slurp(data / BestDistanceFile::kName), before) << "the record moved";
    }
}

}  // namespace
}  // namespace zv::testing
