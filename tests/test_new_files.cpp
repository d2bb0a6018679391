// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The files we read and write by any name someone else may have planted: a read never waits
// on a pipe and takes only a regular file; a write is made under a name nobody can guess,
// ours alone until it is whole, and then put in its place without following a link there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "temp_dir.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0644 & ~mask;
}

// What a read makes of each kind of name; a pipe with no writer is refused at once, where a
// plain open would wait for one for ever.
TEST(NewFiles, AReadTakesOnlyARegularFileAndNeverWaits) {
    TempDir dir;
    const fs::path file = dir.path / "file", pipe = dir.path / "pipe", folder = dir.path / "folder",
                   link = dir.path / "link";
    std::ofstream(file) << "bytes";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink(file, link);
    const struct {
        fs::path path;
        const char* why;  // "" when it is read
    } cases[] = {
        {file, ""},
        {link, ""},
        {pipe, "it is a pipe, not a regular file"},
        {folder, "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {dir.path / "missing", "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        const std::optional<std::string> bytes = ReadWholeFile(c.path.string(), &why);
        EXPECT_EQ(bytes.has_value(), std::string(c.why).empty());
        if (bytes) {
            EXPECT_EQ(*bytes, "bytes");
        } else {
            EXPECT_EQ(why, c.why);
        }
    }
    std::string why;
    EXPECT_FALSE(ReadWholeFile(file.string(), &why, 4));
    EXPECT_EQ(why, "it is larger than 4 bytes");
}

// A file while it is written and once it is in place.
TEST(NewFiles, AWriteIsOursAloneUntilItReplacesWhatIsThereWithoutFollowingIt) {
    TempDir dir;
    const fs::path target = dir.path / "out.txt", victim = dir.path / "victim";
    std::ofstream(victim) << "the victim's";
    fs::create_symlink(victim, target);
    // The name an older game wrote its part under, planted beforehand.
    fs::create_symlink(victim, dir.path / ("out.txt.part" + std::to_string(::getpid())));

    NewFile out;
    std::string why;
    ASSERT_TRUE(out.Open(target, why)) << why;
    const fs::path temp = out.TemporaryPath();
    EXPECT_EQ(temp.parent_path(), dir.path);
    EXPECT_EQ(temp.filename().string().rfind("out.txt." + std::to_string(::getpid()) + ".", 0), 0u)
        << temp;
    EXPECT_EQ(ModeOf(temp), 0600u);
    std::fputs("new", out.Stream());
    ASSERT_TRUE(out.Commit(why)) << why;
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::is_symlink(target)) << "the link is replaced";
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(ModeOf(target), NewFileMode());
    EXPECT_EQ(Slurp(victim), "the victim's");

    // Given up, or gone out of scope unfinished: the target stays as it was.
    for (const bool abandon : {true, false}) {
        fs::path left;
        {
            NewFile again;
            ASSERT_TRUE(again.Open(target, why)) << why;
            left = again.TemporaryPath();
            std::fputs("half", again.Stream());
            if (abandon) again.Abandon();
        }
        EXPECT_FALSE(fs::exists(left)) << abandon;
        EXPECT_EQ(Slurp(target), "new") << abandon;
    }
}

// Every file a run writes, with a link to another's file planted at its name: the file is
// written all the same, and the link's target keeps its bytes.
TEST(NewFiles, NoOutputOfARunWritesThroughALink) {
    TempDir dir;
    const fs::path victim = dir.path / "victim";
    const struct {
        const char* name;
        std::string args;
        fs::path planted;
    } cases[] = {
        {"a trace", "--trace " + (dir.path / "t.jsonl").string(), dir.path / "t.jsonl"},
        {"a recording", "--record " + (dir.path / "r.rec").string(), dir.path / "r.rec"},
        {"a shot", "--shot-at 2 --shot-dir " + (dir.path / "shots").string(),
         dir.path / "shots/frame-000002.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(victim) << "the victim's";
        fs::create_directories(c.planted.parent_path());
        fs::create_symlink(victim, c.planted);
        const Outcome o =
            RunZorvath(dir.path / "data", "--headless --games 1 --input random:3 " + c.args);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(Slurp(victim), "the victim's");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.planted))) << "not written";
        EXPECT_GT(fs::file_size(c.planted), 0u);
        EXPECT_EQ(ModeOf(c.planted), NewFileMode());
        fs::remove(c.planted);
    }
}

}  // namespace
}  // namespace zv::testing
