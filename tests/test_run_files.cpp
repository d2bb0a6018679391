// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The files a run touches: a headless run keeps no best distance unless --data-dir names a
// folder, the data folder follows the XDG rules, and no output may write over an input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "man_fixture.h"
#include "platform/paths.h"
#include "records/hiscore.h"
#include "trace_lines.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// A best-distance file whose best is `best`, as the game writes it.
std::string RecordOf(int best) {
    std::string s;
    for (int k = 0; k < 61; ++k) {
        s += std::to_string(k == BestDistanceFile::kRealSlot ? best + BestDistanceFile::kOffset
                                                             : 1000 + k);
        s += "\r\n";
    }
    return s;
}

void Spit(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Every file under `dir`, with its bytes.
std::vector<std::pair<std::string, std::string>> Files(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file()) out.emplace_back(e.path().string(), ReadAll(e.path().string()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Sets an environment variable for one scope, or unsets it (nullopt).
class ScopedEnv {
   public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* had = std::getenv(name)) had_ = had;
        Set(value);
    }
    ~ScopedEnv() { Set(had_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

   private:
    void Set(const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name_, v->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> had_;
};

class RunFiles : public ::testing::Test {
   protected:
    void SetUp() override { dir = FreshTempDir("files"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path P(const std::string& name) const { return dir / name; }

    fs::path dir;
};

// The XDG rules: a relative or empty XDG_DATA_HOME is ignored, as if it were not set.
TEST_F(RunFiles, TheDataFolderIgnoresARelativeOrEmptyDataHome) {
    const fs::path home = P("home"), cwd = P("cwd");
    fs::create_directories(home);
    fs::create_directories(cwd);
    const fs::path fallback = home / ".local/share/zorvath/zorvath";
    const struct {
        const char* name;
        std::string value;
        fs::path want;
    } cases[] = {
        {"absolute", P("data").string(), P("data") / "zorvath/zorvath"},
        {"relative", "rel/data", fallback},
        {"empty", "", fallback},
    };
    const fs::path was = fs::current_path();
    fs::current_path(cwd);  // where a relative folder would land
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv h("HOME", home.string()), x("XDG_DATA_HOME", c.value);
        const std::string pref = PrefDir();
        EXPECT_TRUE(fs::path(pref).is_absolute()) << pref;
        EXPECT_EQ(fs::weakly_canonical(pref), fs::weakly_canonical(c.want)) << pref;
        EXPECT_TRUE(fs::is_directory(c.want)) << "the folder is made";
        EXPECT_TRUE(fs::is_empty(cwd)) << "nothing is made in the current folder";
        fs::remove_all(home / ".local");
    }
    fs::current_path(was);
}

// A headless run plays the same on every machine, and the random player's best is not the
// player's: without --data-dir it reads no record and saves none. With it, the folder's
// record is read and saved as ever.
TEST_F(RunFiles, AHeadlessRunKeepsABestOnlyInTheFolderNamed) {
    // A copy of the program with a record beside it, and one in the player's data folder.
    const fs::path program = P("prog/zorvath");
    fs::create_directories(program.parent_path());
    fs::copy_file(ZORVATH_BINARY, program);
    Spit(P("prog/Pelto.HDat"), RecordOf(500));
    Spit(P("share/zorvath/zorvath/Pelto.HDat"), RecordOf(400));
    const struct {
        const char* name;
        std::string args;
        int best;    // at the load
        bool named;  // the folder named holds a record of 300, which the run saves over
    } cases[] = {
        {"without --data-dir", "", -BestDistanceFile::kOffset, false},
        {"with --data-dir", "--data-dir " + P("named").string(), 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(P("named"));
        fs::remove_all(P("tmp"));
        fs::create_directories(P("tmp"));
        if (c.named) Spit(P("named/Pelto.HDat"), RecordOf(300));
        const auto before = Files(P("prog")), share = Files(P("share"));
        const std::string cmd =
            "env HOME=" + P("home").string() + " XDG_DATA_HOME=" + P("share").string() +
            " XDG_CONFIG_HOME=" + P("config").string() + " TMPDIR=" + P("tmp").string() +
            " ZORVATH_DATA_DIR=" + ZORVATH_ASSET_DIR + " " + program.string() +
            " --headless --games 1 --input random:2 --seed 4 --trace " + P("t.jsonl").string() +
            " " + c.args + " 2>" + P("err.txt").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(P("err.txt"));
        const auto lines = Lines(ReadAll(P("t.jsonl")));
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(Ev(lines.front()), "load");
        EXPECT_EQ(Int(lines.front(), "BestDist"), c.best);
        EXPECT_TRUE(Files(P("prog")) == before) << "the record beside the program changed";
        EXPECT_TRUE(Files(P("share")) == share) << "the player's record changed";
        EXPECT_FALSE(fs::exists(P("home"))) << "something was made in the home folder";
        EXPECT_TRUE(fs::is_empty(P("tmp"))) << "the run left something in the temporary folder";
        if (c.named) {
            EXPECT_NE(ReadAll(P("named/Pelto.HDat").string()), RecordOf(300)) << "not saved";
        }
    }
}

// A run killed before its end leaves its folder behind; the next headless run removes it, and
// leaves alone a folder of a run that goes on and whatever else is there.
TEST_F(RunFiles, TheFolderOfAKilledRunIsRemovedByTheNext) {
    fs::create_directories(P("tmp/zorvath-run-1x"));  // not a folder of ours by its name
    fs::create_directories(P("tmp/other"));
    const std::string env = "env HOME=" + P("home").string() + " TMPDIR=" + P("tmp").string();
    const std::string run = " " + std::string(ZORVATH_BINARY) + " --headless --games 100000000" +
                            " --input random:1 2>/dev/null";
    // Killed once its folder is there, or after 20 s without one.
    const std::string killed = "sh -c '" + env + run +
                               " & p=$!; i=0; while [ $i -lt 400 ] && [ -z \"$(ls " +
                               P("tmp").string() + " | grep zorvath-run-$p-)\" ]; do sleep 0.05;" +
                               " i=$((i+1)); done; kill -KILL $p; wait $p; exit 0' 2>/dev/null";
    ASSERT_EQ(std::system(killed.c_str()), 0);
    auto left = [this] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(P("tmp"))) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = left();
    ASSERT_EQ(before.size(), 3u) << "the killed run left no folder";
    // One that goes on: the test itself holds this process id.
    const std::string alive = "zorvath-run-" + std::to_string(::getpid()) + "-abc";
    fs::create_directories(P("tmp") / alive);
    const std::string next = env + " " + ZORVATH_BINARY + " --headless --games 1 --input random:2";
    ASSERT_EQ(std::system((next + " 2>/dev/null").c_str()), 0);
    std::vector<std::string> want = {"other", alive, "zorvath-run-1x"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left(), want);
}

// An output that names an input's file, by any name, would destroy it: the command line is
// refused before anything is written. So are two outputs on one file.
TEST_F(RunFiles, AnOutputNamingAnInputOrAnotherOutputIsRefused) {
    const Outcome made =
        RunZorvath(P("data"), "--headless --games 1 --input random:2 --seed 4 --record " +
                                  P("made.rec").string());
    ASSERT_EQ(made.code, 0) << made.err;
    // The inputs afresh for each case, as one that fails may have destroyed them.
    const auto prepare = [this] {
        for (const char* f : {"run.rec", "in.txt", "in-hard.txt", "in-sym.txt", "shots", "s.ini",
                              "new.rec", "out.rec", "out.jsonl"}) {
            fs::remove_all(P(f));
        }
        fs::copy_file(P("made.rec"), P("run.rec"));
        Spit(P("in.txt"), "0 space down\n");
        Spit(P("shots/frame-000001.bmp"), "0 space down\n");  // a timeline, whatever its name
        Spit(P("s.ini"), "scale = 2\n");
        fs::create_hard_link(P("in.txt"), P("in-hard.txt"));
        fs::create_symlink(P("in.txt"), P("in-sym.txt"));
        fs::create_directories(P("sub"));
    };
    const auto in = [this](const char* name) { return P(name).string(); };
    const std::string base = "--headless --games 1 ";
    const struct {
        const char* name;
        std::string args;
        std::vector<std::string> unchanged;  // inputs that must keep their bytes
        int code;
    } cases[] = {
        {"replay and trace",
         "--headless --replay " + in("run.rec") + " --trace " + in("run.rec"),
         {in("run.rec")},
         2},
        {"input and record",
         base + "--input " + in("in.txt") + " --record " + in("in.txt"),
         {in("in.txt")},
         2},
        {"input and trace",
         base + "--input " + in("in.txt") + " --trace " + in("in.txt"),
         {in("in.txt")},
         2},
        {"settings and trace",
         base + "--settings " + in("s.ini") + " --trace " + in("s.ini"),
         {in("s.ini")},
         2},
        {"a hard link",
         base + "--input " + in("in.txt") + " --trace " + in("in-hard.txt"),
         {in("in.txt")},
         2},
        {"a symlink",
         base + "--input " + in("in-sym.txt") + " --record " + in("in.txt"),
         {in("in.txt")},
         2},
        {"another spelling",
         base + "--input " + in("in.txt") + " --trace " + in("sub/../in.txt"),
         {in("in.txt")},
         2},
        {"a shot",
         base + "--input " + in("shots/frame-000001.bmp") + " --shot-at 1 --shot-dir " +
             in("shots"),
         {in("shots/frame-000001.bmp")},
         2},
        {"two outputs on a new file",
         base + "--input random:1 --record " + in("new.rec") + " --trace " + in("sub/../new.rec"),
         {},
         2},
        {"different files",
         base + "--input " + in("in.txt") + " --settings " + in("s.ini") + " --record " +
             in("out.rec") + " --trace " + in("out.jsonl"),
         {in("in.txt"), in("s.ini")},
         0},
        {"a replay traced elsewhere",
         "--headless --replay " + in("run.rec") + " --trace " + in("out.jsonl"),
         {in("run.rec")},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        std::vector<std::string> bytes;
        for (const auto& f : c.unchanged) bytes.push_back(ReadAll(f));
        const Outcome o = RunZorvath(P("data"), c.args);
        EXPECT_EQ(o.code, c.code) << o.err;
        for (size_t i = 0; i < bytes.size(); ++i) {
            EXPECT_TRUE(ReadAll(c.unchanged[i]) == bytes[i]) << c.unchanged[i] << " was changed";
        }
        if (c.code != 2) continue;
        EXPECT_EQ(o.err.rfind("zorvath: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find("name the same file"), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_FALSE(fs::exists(P("new.rec"))) << "an output was made";
    }
}

// The best-distance file and the settings are the player's: no output may replace them, by
// whatever name it reaches them (another spelling, a hard link, a symbolic link), and a record
// not yet saved is kept from being made by an output too.
TEST_F(RunFiles, NoOutputReplacesTheRecordOrTheSettings) {
    const ScopedEnv config("XDG_CONFIG_HOME", P("config").string());
    const std::string record = P("data/Pelto.HDat").string(),
                      settings = P("config/zorvath/zorvath.ini").string();
    const auto prepare = [&](bool withRecord) {
        for (const char* f : {"data", "config", "shots", "hard", "sym", "sub"})
            fs::remove_all(P(f));
        fs::create_directories(P("data"));
        fs::create_directories(P("sub"));
        if (withRecord) {
            Spit(record, RecordOf(1234));
            fs::create_hard_link(record, P("hard"));
            Spit(P("shots/x"), "");
            fs::create_hard_link(record, P("shots/frame-000001.bmp"));
        }
        Spit(settings, "# mine\nscale = 2\n");
        fs::create_symlink(settings, P("sym"));
    };
    const std::string base = "--headless --games 1 --input random:1 ";
    const struct {
        const char* name;
        bool withRecord;
        std::string args;
        const char* says;
    } cases[] = {
        {"the record by its name", true, "--record " + record,
         "--record names the best-distance file"},
        {"another spelling", true, "--trace " + P("sub/../data/Pelto.HDat").string(),
         "--trace names the best-distance file"},
        {"a relative spelling", true, "--trace data/../data/Pelto.HDat",
         "--trace names the best-distance file"},
        {"a hard link", true, "--trace " + P("hard").string(),
         "--trace names the best-distance file"},
        {"a shot", true, "--shot-at 1 --shot-dir " + P("shots").string(),
         "--shot-at names the best-distance file"},
        {"a record not saved yet", false, "--record " + record,
         "--record names the best-distance file"},
        {"the settings", true, "--trace " + settings, "--trace names the settings file"},
        {"a link to the settings", true, "--record " + P("sym").string(),
         "--record names the settings file"},
    };
    const fs::path was = fs::current_path();
    fs::current_path(dir);  // where the relative spelling starts
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.withRecord);
        const Outcome o = RunZorvath(P("data"), base + c.args);
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_EQ(o.err.rfind(std::string("zorvath: ") + c.says, 0), 0u) << o.err;
        EXPECT_NE(o.err.find("; choose another"), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        if (c.withRecord) {
            EXPECT_TRUE(ReadAll(record) == RecordOf(1234)) << "the record was changed";
        } else {
            EXPECT_FALSE(fs::exists(record)) << "an output made the record";
        }
        EXPECT_EQ(ReadAll(settings), "# mine\nscale = 2\n");
    }
    fs::current_path(was);
    // The same options on other files play as ever.
    prepare(true);
    const Outcome fine = RunZorvath(P("data"), base + "--trace " + P("out.jsonl").string());
    EXPECT_EQ(fine.code, 0) << fine.err;
}

}  // namespace
}  // namespace zv::testing
