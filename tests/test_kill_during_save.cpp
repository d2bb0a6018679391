// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Saves killed at random moments: a child process saves the best distance in a loop with
// rising distances and is killed with SIGKILL, hundreds of times. The file must always be
// the old save or the new one, whole, and the best must never go down.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/parse_number.h"
#include "records/hiscore.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using File = BestDistanceFile;

using testing::Slurp;
using testing::TempDir;

// Saves distance d as the child does, so the whole file of that save can be compared.
void SaveAsTheChildDoes(const fs::path& dir, i32 d) {
    File file(dir.string(), "");
    GameRecord v;
    v.BestDist = d;
    v.Distance = d;
    Rng rng;
    file.HISAVE(v, rng, [&] { rng.Seed(static_cast<std::uint64_t>(v.BestDist)); });
}

// The best distance of a whole file: 61 CR LF lines, each an integer; empty otherwise.
std::optional<i32> WholeFileBest(const std::string& text) {
    std::vector<i32> slots;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) return {};
        const auto n = ParseNumber<i32>(std::string_view(text).substr(pos, end - pos));
        if (!n) return {};
        slots.push_back(*n);
        pos = end + 2;
    }
    if (slots.size() != static_cast<std::size_t>(kHiSlots)) return {};
    return slots[File::kRealSlot] - File::kOffset;
}

std::vector<std::string> TempFiles(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename();
        if (name.starts_with("Pelto.HDat.") && name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
}

class KillDuringSave : public ::testing::Test {
   protected:
    void SetUp() override {
        seed_ = std::random_device{}();
        random_.seed(seed_);
        std::cout << "kill timings seeded with " << seed_ << "\n";
        SaveAsTheChildDoes(dir_.path, 1000);
        best_ = 1000;
    }

    struct Round {
        i32 lastReported;  // the last save the child said was done, or the best before
        i32 onDisk;
        std::string text;
    };

    // Starts the child, waits until it has read the file, lets it save for a random few
    // milliseconds (none at times), kills it and reads what it reported.
    Round KillOnce() {
        int out = -1;
        const pid_t pid = StartLoop(out);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random_)));
        Round r{StopLoop(pid, out, best_), 0, {}};
        r.text = Slurp(dir_.path / "Pelto.HDat");
        const auto best = WholeFileBest(r.text);
        r.onDisk = best.value_or(std::numeric_limits<i32>::min());
        if (best) {
            EXPECT_EQ(r.text, Expected(*best)) << "the file is not the whole save of " << *best;
        } else {
            ADD_FAILURE() << "not a whole best-distance file:\n" << r.text;
        }
        return r;
    }

    // Starts a save loop on the folder; its pipe gives its reports. Returns once it has read
    // the file.
    pid_t StartLoop(int& out) const {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execl(ZORVATH_SAVE_LOOP, ZORVATH_SAVE_LOOP, dir_.path.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char ready = 0;
        if (::read(fds[0], &ready, 1) != 1) {
            StopLoop(pid, fds[0], 0);
            throw std::runtime_error("the save loop did not start");
        }
        out = fds[0];
        return pid;
    }

    // Kills the loop and gives the last distance it said it saved, or `none`.
    static i32 StopLoop(pid_t pid, int out, i32 none) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::int32_t saved = 0;
        i32 last = none;
        while (::read(out, &saved, sizeof saved) == sizeof saved) last = saved;
        ::close(out);
        return last;
    }

    std::string Expected(i32 d) {
        TempDir ref;
        SaveAsTheChildDoes(ref.path, d);
        return Slurp(ref.path / "Pelto.HDat");
    }

    TempDir dir_;
    unsigned seed_ = 0;
    std::mt19937 random_;
    i32 best_ = 0;
};

TEST_F(KillDuringSave, FileIsTheOldOrTheNewOneWholeAndTheBestNeverGoesDown) {
    constexpr int kKills = 500;
    int kills = 0, kept = 0, replaced = 0, interrupted = 0;
    const auto start = std::chrono::steady_clock::now();
    for (; kills < kKills && !HasFailure(); ++kills) {
        const Round r = KillOnce();
        // The save under way when the kill came either renamed its file over the old or not.
        EXPECT_TRUE(r.onDisk == r.lastReported || r.onDisk == r.lastReported + 1)
            << "kill " << kills << ": the child last reported " << r.lastReported
            << " saved, the file holds " << r.onDisk;
        EXPECT_GE(r.onDisk, best_) << "kill " << kills << ": the best went down";
        if (r.onDisk == best_)
            ++kept;
        else
            ++replaced;
        if (r.onDisk == r.lastReported + 1) ++interrupted;
        best_ = std::max(best_, r.onDisk);
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << kills << " kills in " << secs << " s: " << kept << " left the file as it was, "
              << replaced << " after a new save (" << interrupted
              << " between a rename and its report), best 1000 -> " << best_ << "; "
              << TempFiles(dir_.path).size() << " temp files left behind\n";
}

// Two copies of the game saving in the same folder at once, each from the best it read at
// its start: whatever order their saves come in, none drops a better best the other saved.
TEST_F(KillDuringSave, TwoCopiesSavingAtOnceNeverDropTheOthersBest) {
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        int outA = -1, outB = -1;
        const pid_t a = StartLoop(outA);
        const pid_t b = StartLoop(outB);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 30000)(random_)));
        const i32 lastA = StopLoop(a, outA, best_);
        const i32 lastB = StopLoop(b, outB, best_);
        const auto onDisk = WholeFileBest(Slurp(dir_.path / "Pelto.HDat"));
        ASSERT_TRUE(onDisk) << "round " << round << ": not a whole best-distance file";
        EXPECT_GE(*onDisk, std::max(lastA, lastB))
            << "round " << round << ": one copy saved " << lastA << ", the other " << lastB
            << ", and the file holds " << *onDisk;
        best_ = std::max(best_, *onDisk);
    }
}

// A save killed before its rename leaves its temporary file behind; the next start must
// clear what a dead save left.
TEST_F(KillDuringSave, NoTempFileLingersAfterTheNextStart) {
    int kills = 0;
    while (TempFiles(dir_.path).empty() && kills < 1000 && !HasFailure()) {
        best_ = std::max(best_, KillOnce().onDisk);
        ++kills;
    }
    if (TempFiles(dir_.path).empty()) {
        GTEST_SKIP() << "no kill in " << kills << " left a temporary file to clear";
    }
    std::cout << "a temp file was left after " << kills << " kills\n";

    File file(dir_.path.string(), "");
    GameRecord v;
    file.HISCORE(v);
    EXPECT_EQ(v.BestDist, best_);
    v.Distance = v.BestDist + 1;
    Rng rng;
    file.HISAVE(v, rng, {});
    EXPECT_EQ(TempFiles(dir_.path), std::vector<std::string>{})
        << "temp files of killed saves are still there after a fresh read and save";
}

}  // namespace
}  // namespace zv
