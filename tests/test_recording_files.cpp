// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The files of recordings and timelines: what is no regular file is refused by its kind, at
// once; a huge file costs neither memory nor time; and a recording is put in its place whole
// when its run ends well, never through a link, and never over the old one otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "harness/recording.h"
#include "harness/recording_codec.h"
#include "temp_dir.h"
#include "trace_lines.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Ended {
    int code = -1;
    bool hung = false;
    std::string err;
    double seconds = 0;
    long maxRssKb = 0;  // the program's own peak, not the test's
};

// Runs the program headless with `args`, its stderr in `dir`; one still running after 30 s
// is killed as hung.
Ended Headless(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path err = dir / "err.txt";
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        std::vector<char*> argv = {const_cast<char*>(ZORVATH_BINARY),
                                   const_cast<char*>("--headless")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Ended r;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, WNOHANG, &usage) != pid) {
        if (std::chrono::steady_clock::now() - started > 30s) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            r.hung = true;
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    r.maxRssKb = usage.ru_maxrss;
    if (!r.hung) r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadAll(err.string());
    return r;
}

// Given to --replay or to --input, a folder, a pipe with no writer, a device or a missing
// name is refused in one line that says which it is, at once: the pipe's open never waits.
TEST(RecordingFiles, WhatIsNoRegularFileIsRefusedAtOnceByItsKind) {
    TempDir dir("inputs");
    const fs::path folder = dir.path / "folder", pipe = dir.path / "pipe";
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* why;
    } kinds[] = {
        {folder, "it is a folder, not a regular file"},
        {pipe, "it is a pipe, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {dir.path / "missing", "no such file"},
    };
    const struct {
        const char* what;
        std::vector<std::string> args;
    } inputs[] = {
        {"the recording", {"--replay"}},
        {"the input timeline", {"--games", "1", "--input"}},
    };
    for (const auto& in : inputs) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(in.what) + " " + k.path.string());
            std::vector<std::string> args = in.args;
            args.push_back(k.path.string());
            args.insert(args.end(), {"--data-dir", (dir.path / "data").string()});
            const Ended r = Headless(dir.path, args);
            ASSERT_FALSE(r.hung) << "still running after 30 s";
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, "zorvath: cannot read " + std::string(in.what) + " " +
                                 k.path.string() + ": " + k.why + "\n");
        }
    }
}

// A sparse file of 1 GiB is one endless line: its length is measured as it is read, and it is
// refused at its first line without the game ever holding it. A reader that took the whole
// line before measuring it would hold more than the file's size.
TEST(RecordingFiles, AnEndlessLineIsRefusedAsItIsRead) {
    TempDir dir("endless");
    const fs::path rec = dir.path / "endless.rec";
    std::ofstream(rec).close();
    fs::resize_file(rec, std::uintmax_t{1} << 30);
    const Ended r =
        Headless(dir.path, {"--replay", rec.string(), "--data-dir", (dir.path / "data").string()});
    std::printf("a 1 GiB sparse recording: refused in %.2f s, at most %ld KiB in memory\n",
                r.seconds, r.maxRssKb);
    ASSERT_FALSE(r.hung) << "still running after 30 s";
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "zorvath: recording " + rec.string() +
                         " line 1: the line is longer than any recording writes\n");
    EXPECT_LT(r.maxRssKb, 256L << 10) << "a quarter of the file's size";
}

// Larger than every read the format allows could take, a file is refused by its size before
// a byte of it is read, with no line to name.
TEST(RecordingFiles, AFileLargerThanAnyRecordingNeedsIsRefusedUnread) {
    TempDir dir("largest");
    const fs::path rec = dir.path / "largest.rec";
    std::ofstream(rec).close();
    std::error_code ec;
    fs::resize_file(rec, recording_codec::kLargestRecording + 1, ec);
    if (ec) GTEST_SKIP() << "this file system holds no sparse file that large: " << ec.message();
    const Ended r =
        Headless(dir.path, {"--replay", rec.string(), "--data-dir", (dir.path / "data").string()});
    std::printf("a %.0f GiB sparse recording: refused in %.2f s, at most %ld KiB in memory\n",
                static_cast<double>(recording_codec::kLargestRecording + 1) / (1 << 30), r.seconds,
                r.maxRssKb);
    ASSERT_FALSE(r.hung) << "still running after 30 s";
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "zorvath: cannot read the recording " + rec.string() +
                         ": it is larger than 360 GiB, more than any recording needs\n");
}

// A recording of a few reads, ended well or not.
void Record(const fs::path& path, bool finish) {
    HeadlessBackend real;
    Recorder rec(real, path.string(), {std::uint64_t{4}, 0});
    rec.JoyCount();
    rec.AsyncKeyState(Key::Space);
    real.Advance(5);
    rec.PollClose();
    if (finish) rec.Finish();
}

// The recording is written beside its name and renamed into place by Finish: a link planted
// there is replaced, not followed, and a run that ends in a fault leaves the old file as it
// was, with no temporary file left behind either way.
TEST(RecordingFiles, ARecordingIsPutInPlaceWholeOnlyWhenItsRunEndsWell) {
    TempDir dir("recorder");
    const fs::path rec = dir.path / "run.rec", victim = dir.path / "victim.txt";
    const std::string old = "an older recording\n";
    const struct {
        const char* what;
        bool link;    // to `victim`, else an older recording of its own
        bool finish;  // the run ends well
    } cases[] = {
        {"a link to another file", true, true},
        {"a link, the run failing", true, false},
        {"an older recording", false, true},
        {"an older recording, the run failing", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(rec);
        std::ofstream(victim) << old;
        if (c.link) {
            fs::create_symlink(victim, rec);
        } else {
            std::ofstream(rec) << old;
        }
        Record(rec, c.finish);
        EXPECT_EQ(ReadAll(victim.string()), old) << "the link was followed";
        if (c.finish) {
            EXPECT_FALSE(fs::is_symlink(rec));
            EXPECT_EQ(Recording::Read(rec.string()).settings.seed, std::uint64_t{4});
        } else {
            EXPECT_EQ(fs::is_symlink(rec), c.link);
            EXPECT_EQ(ReadAll(rec.string()), old);
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path)) {
            names.push_back(e.path().filename().string());
        }
        EXPECT_EQ(names.size(), 2u)
            << "a temporary file is left: " << ::testing::PrintToString(names);
    }
    // A folder at the name is refused before the run, not by a rename after it.
    fs::remove(rec);
    fs::create_directory(rec);
    try {
        Record(rec, true);
        ADD_FAILURE() << "a recording was made over a folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot create the recording " + rec.string() + ": it is a folder");
    }
}

}  // namespace
}  // namespace zv::testing
