// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Which best-distance file an ordinary player's game reads and where it saves, with the
// program's folder and file as an install leaves them: read-only, or not readable at all.
// Runs as an unprivileged user, since root ignores the permission bits under test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "as_player.h"
#include "records/hiscore.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using File = BestDistanceFile;
using zv::testing::ReadAll;

// A best-distance file whose best is `best`, every decoy 0.
std::string FileWithBest(i32 best) {
    std::string s;
    for (int k = 0; k < kHiSlots; ++k) {
        s += std::to_string(k == File::kRealSlot ? best + File::kOffset : 0) + "\r\n";
    }
    return s;
}

i32 BestIn(const fs::path& file) {
    GameRecord v;
    File(file.parent_path(), "").HISCORE(v);
    return v.BestDist;
}

struct Case {
    const char* name;
    std::optional<i32> inProgramDir;  // the file beside the program, if any
    fs::perms programFileMode;
    fs::perms programDirMode;
    bool saveInProgramDir;  // false for an installed game
    std::optional<i32> inDataDir;
    i32 readBest;      // after start-up
    bool savedInData;  // where the save after a short game lands
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

constexpr auto kRead = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr auto kReadOnlyDir =
    kRead | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
constexpr auto kWritableDir = kReadOnlyDir | fs::perms::owner_write;

const Case kCases[] = {
    {"ReadOnlyCopyCarriesOver", 500, kRead, kReadOnlyDir, true, std::nullopt, 500, true},
    {"EarlierInstallCarriesOver", 500, kRead, kWritableDir, false, std::nullopt, 500, true},
    {"DataFolderFileWins", 500, kRead, kReadOnlyDir, true, 300, 300, true},
    {"UnreadableProgramFileGivesNoRecord", 500, fs::perms::none, kReadOnlyDir, true, std::nullopt,
     -File::kOffset, true},
    {"NoFileAnywhere", std::nullopt, kRead, kReadOnlyDir, true, std::nullopt, -File::kOffset, true},
    {"WritableProgramFolderKeepsItsFile", 500, kRead | fs::perms::owner_write, kWritableDir, true,
     300, 500, false},
};

class RecordAsPlayer : public ::testing::TestWithParam<Case> {};

TEST_P(RecordAsPlayer, ReadsAndSavesWhereThePlayerCan) {
    if (const std::string why = zv::testing::CannotBecomePlayer(); !why.empty()) {
        GTEST_SKIP() << "cannot run as an ordinary player: " << why;
    }
    if (!zv::testing::RunningAsPlayer()) return;
    const Case& c = GetParam();

    std::string t = (fs::temp_directory_path() / "zv_record_XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t, program = root / "games", data = root / "data";
    fs::create_directories(program);
    fs::create_directories(data);
    const fs::path programFile = program / "Pelto.HDat", dataFile = data / "Pelto.HDat";
    if (c.inProgramDir) {
        std::ofstream(programFile, std::ios::binary) << FileWithBest(*c.inProgramDir);
        fs::permissions(programFile, c.programFileMode);
    }
    if (c.inDataDir) std::ofstream(dataFile, std::ios::binary) << FileWithBest(*c.inDataDir);
    fs::permissions(program, c.programDirMode);

    File f(program.string(), data.string(), c.saveInProgramDir);
    GameRecord v;
    f.HISCORE(v);
    EXPECT_EQ(v.BestDist, c.readBest);

    Rng rng;
    v.Distance = 10;
    ::testing::internal::CaptureStderr();
    f.HISAVE(v, rng, [&] { rng.Seed(1); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the save failed";
    const i32 saved = std::max(c.readBest, 10);
    if (c.savedInData) {
        EXPECT_EQ(BestIn(dataFile), saved) << "the record did not reach the data folder";
    } else {
        EXPECT_EQ(BestIn(programFile), saved);
    }
    if (c.inProgramDir && c.savedInData) {
        fs::permissions(programFile, kRead);
        EXPECT_EQ(ReadAll(programFile), FileWithBest(*c.inProgramDir))
            << "the file beside the program changed";
    }

    fs::permissions(program, kWritableDir);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Installs, RecordAsPlayer, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zv
