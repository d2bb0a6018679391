// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The best-distance file: reading any file safely, the exact format of a save, the folder it
// lives in, and saves that fail part-way.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "records/hiscore.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using File = BestDistanceFile;
// Slot kReal carries the best distance with kOff added, so the tests go from slot to distance by
// subtracting kOff and back by adding it. The other slots hold decoys.
constexpr int kReal = File::kRealSlot;
constexpr i32 kOff = File::kOffset;
constexpr i32 kMin = std::numeric_limits<i32>::min();
constexpr i32 kMax = std::numeric_limits<i32>::max();

using testing::Slurp;
using testing::TempDir;

// Binary mode matters on any platform that translates line ends, since the tests count exact
// bytes. The stream is a temporary that closes at the end of the statement, so the file is
// complete before the next line runs. An existing file is truncated first.
void Spit(const fs::path& p, const std::string& body) {
    std::ofstream(p, std::ios::binary) << body;
}

// Directory iteration has no defined order, so the names are sorted to let callers compare them
// with a fixed list.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Slot values before a read, all distinct from what the files hold, so a slot that was
// kept can be told from one that was read.
i32 Preset(int k) {
    return 9000 + k;
}
// No good file in these tests gives a best of -1, so finding it after a read means that BestDist
// was left alone.
constexpr i32 kPresetBest = -1;

// A record in which every slot and the best are marked. After a read, a slot still holding
// Preset(k) was skipped, and BestDist was either worked out again from the real slot or left at
// kPresetBest.
GameRecord PresetRecord() {
    GameRecord v;
    for (int k = 0; k < kHiSlots; ++k) v.HiSlots[k] = Preset(k);
    v.BestDist = kPresetBest;
    return v;
}

// The numbers of a good file whose best distance is 500.
i32 Good(int k) {
    // Away from the real slot the formula differs for each k and changes sign: k = 0 gives -1000,
    // k = 27 gives -1 and k = 28 gives 36. A line read into the wrong slot therefore shows up as a
    // wrong number.
    return k == kReal ? 500 + kOff : k * 37 - 1000;
}

std::vector<std::string> GoodLines() {
    std::vector<std::string> lines;
    lines.reserve(kHiSlots);
    for (int k = 0; k < kHiSlots; ++k) lines.push_back(std::to_string(Good(k)));
    return lines;
}

// The last line gets a line end too, so a case about a missing final line end has to cut it off
// afterwards.
std::string Join(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
    std::string s;
    for (const auto& l : lines) s += l + eol;
    return s;
}

using Want = std::array<std::optional<i32>, kHiSlots>;  // nullopt: the slot keeps its value

Want AllGood() {
    Want w;
    for (int k = 0; k < kHiSlots; ++k) w[k] = Good(k);
    return w;
}

// One file body and what a load must make of it. want covers the slots and best is the expected
// BestDist; they are separate because the slot can be read while the best worked out from it is
// refused.
struct ReadCase {
    const char* name;
    std::string body;
    Want want;
    i32 best;
};

// GoogleTest finds this overload by argument-dependent lookup. Printing just the name keeps bodies
// of several megabytes out of the failure output.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the table for ReadFixture. Several blocks reuse the same lines vector for a second case,
// so the order of edits and push_back calls within a block matters.
std::vector<ReadCase> ReadCases() {
    std::vector<ReadCase> cases;
    const i32 keptBest = Preset(kReal) - kOff;  // the real slot kept its preset

    cases.push_back({"crlf", Join(GoodLines()), AllGood(), 500});
    cases.push_back({"lf", Join(GoodLines(), "\n"), AllGood(), 500});
    {
        std::string body = Join(GoodLines());
        // Drops the two bytes of the final CR LF, leaving the last number ended by the end of the
        // file.
        body.resize(body.size() - 2);
        cases.push_back({"last_line_without_line_end", body, AllGood(), 500});
    }
    {
        auto lines = GoodLines();
        for (auto& l : lines) l = "  \t" + l + " \t ";
        cases.push_back({"blanks_around_numbers", Join(lines), AllGood(), 500});
        // This pads the lines already padded above, so each number now sits among more than 2000
        // blanks. A reader with a small fixed line buffer would lose it.
        for (auto& l : lines) l = std::string(1000, ' ') + l + std::string(1000, '\t');
        cases.push_back({"long_blank_padding", Join(lines), AllGood(), 500});
    }
    {
        const auto lines = GoodLines();
        Want w;
        for (int k = 0; k < 30; ++k) w[k] = Good(k);
        cases.push_back({"thirty_lines", Join({lines.begin(), lines.begin() + 30}), w,
                         kReal < 30 ? 500 : keptBest});
    }
    {
        // Several entries begin with a valid number, such as "12x", "1 2", "3.5" and "1e3". They
        // must be refused whole, not read as 12, 1, 3 and 1. A refused line still uses up its
        // slot, so the lines after it stay aligned.
        const std::vector<std::string> junk = {"abc", "12x",  "",    "   ", "1 2",     "--5",
                                               "+-3", "0x10", "3.5", "1e3", "\xd9\xa3"};
        auto lines = GoodLines();
        Want w = AllGood();
        for (std::size_t i = 0; i < junk.size(); ++i) {
            // The entries go to slots 10 to 20. The real slot must lie outside that range, since
            // the case still expects a best of 500.
            const int k = 10 + static_cast<int>(i);
            lines[k] = junk[i];
            w[k] = std::nullopt;
        }
        cases.push_back({"garbage_lines_in_the_middle", Join(lines), w, 500});
    }
    {
        auto lines = GoodLines();
        Want w = AllGood();
        // The first two are one past each end of the i32 range, the other two are too long for 64
        // bits as well. They must be skipped, neither clamped nor wrapped, while the exact limits
        // put in slots 7 and 8 below must be read.
        const std::vector<std::string> outside = {"2147483648", "-2147483649",
                                                  "99999999999999999999", std::string(200, '9')};
        for (std::size_t i = 0; i < outside.size(); ++i) {
            lines[3 + i] = outside[i];
            w[3 + i] = std::nullopt;
        }
        lines[7] = "2147483647";
        w[7] = kMax;
        lines[8] = "-2147483648";
        w[8] = kMin;
        cases.push_back({"numbers_outside_32_bits", Join(lines), w, 500});
    }
    {
        auto lines = GoodLines();
        Want w = AllGood();
        // The explicit lengths keep the NUL bytes in the strings; without them construction would
        // stop at the first NUL. "12\0" must not pass as 12, which a parser working on C strings
        // would allow.
        const std::vector<std::string> junk = {std::string("\0", 1), std::string("12\0", 3),
                                               std::string("1\0"
                                                           "2",
                                                           3),
                                               "\xff\xfe\x01", "\x7f\x1b[2J"};
        for (std::size_t i = 0; i < junk.size(); ++i) {
            lines[i] = junk[i];
            w[i] = std::nullopt;
        }
        cases.push_back({"binary_junk", Join(lines), w, 500});
    }
    {
        std::string body = Join(GoodLines());
        // The extra lines hold a valid number on purpose: a reader that ran past the last slot or
        // started over would leave a 7 where AllGood expects something else.
        for (int i = kHiSlots; i < 1'000'000; ++i) body += "7\r\n";
        cases.push_back({"a_million_lines", body, AllGood(), 500});
    }
    // With no lines at all the slots stay as they were, yet the best is still worked out from the
    // preset real slot, so it is keptBest and not kPresetBest.
    cases.push_back({"empty_file", "", Want{}, keptBest});
    {
        auto lines = GoodLines();
        Want w = AllGood();
        // kMin is a valid slot value, so the slot takes it, but kMin - kOff lies below the i32
        // range and the best keeps its earlier value.
        lines[kReal] = std::to_string(kMin);
        w[kReal] = kMin;
        cases.push_back({"best_below_32_bits_after_offset", Join(lines), w, kPresetBest});
        // The lowest slot value that still gives a best: kMin + kOff less kOff is exactly kMin.
        lines[kReal] = std::to_string(kMin + kOff);
        w[kReal] = kMin + kOff;
        cases.push_back({"best_at_lowest_32_bit_value", Join(lines), w, kMin});
    }
    return cases;
}

class ReadFixture : public ::testing::TestWithParam<ReadCase> {};

// Starts from marked values, so one loop checks both the slots that must change and those that
// must not.
TEST_P(ReadFixture, FillsTheSlotsItCanRead) {
    const ReadCase& c = GetParam();
    TempDir dir;
    Spit(dir.path / "Pelto.HDat", c.body);
    GameRecord v = PresetRecord();
    File(dir.path, "").HISCORE(v);
    for (int k = 0; k < kHiSlots; ++k) {
        EXPECT_EQ(v.HiSlots[k], c.want[k].value_or(Preset(k))) << "slot " << k;
    }
    EXPECT_EQ(v.BestDist, c.best);
}

// GoogleTest builds test names from these strings, so a case name must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ReadFixture, ::testing::ValuesIn(ReadCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Read, NoFileLeavesProgramStartValues) {
    TempDir dir;
    // A plain GameRecord, not the preset one, because the values a program starts with are what is
    // checked here. The zero in the real slot is still turned into a best, which gives 0 - kOff.
    GameRecord v;
    File(dir.path, "").HISCORE(v);
    EXPECT_EQ(v.BestDist, 0 - kOff);
    for (int k = 0; k < kHiSlots; ++k) EXPECT_EQ(v.HiSlots[k], 0) << "slot " << k;

    // A folder where the file should be cannot be read either.
    fs::create_directory(dir.path / "Pelto.HDat");
    GameRecord w = PresetRecord();
    File(dir.path, "").HISCORE(w);
    EXPECT_EQ(w.HiSlots[0], Preset(0));
    EXPECT_EQ(w.BestDist, Preset(kReal) - kOff);
}

// Linux reports ru_maxrss in KiB. It is the peak of the whole process and never falls, so a
// difference between two calls shows growth beyond the highest earlier use.
long MaxRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(Read, HundredMegabytesWithoutLineEndUseLittleMemory) {
    TempDir dir;
    const fs::path p = dir.path / "Pelto.HDat";
    Spit(p, "");
    fs::resize_file(p, std::uintmax_t{100} << 20);  // sparse: 100 MB of zero bytes
    const long before = MaxRssKiB();
    GameRecord v = PresetRecord();
    File(dir.path, "").HISCORE(v);
    // The limit is 32 MiB for a file of 100 MiB, so a reader that gathers the whole line before
    // judging it goes over. The line is all NUL bytes and no number, so the slots keep their
    // presets.
    EXPECT_LT(MaxRssKiB() - before, 32 * 1024) << "the file was held in memory";
    for (int k = 0; k < kHiSlots; ++k) EXPECT_EQ(v.HiSlots[k], Preset(k)) << "slot " << k;
}

TEST(Read, LongJunkLineDoesNotStopLaterLines) {
    TempDir dir;
    auto lines = GoodLines();
    // A junk line of 2 MiB costs its own slot and no other: the reader has to skip to its end and
    // go on with slot 1.
    lines[0] = std::string(std::size_t{2} << 20, 'x');
    Spit(dir.path / "Pelto.HDat", Join(lines));
    GameRecord v = PresetRecord();
    File(dir.path, "").HISCORE(v);
    EXPECT_EQ(v.HiSlots[0], Preset(0));
    EXPECT_EQ(v.HiSlots[1], Good(1));
    EXPECT_EQ(v.HiSlots[60], Good(60));
    EXPECT_EQ(v.BestDist, 500);
}

TEST(Read, StopsScanningFarPastAnyRealFile) {
    TempDir dir;
    auto lines = GoodLines();
    // The same file as in the test above but with 40 MiB of junk. The good lines behind it must
    // now stay unread, so the reader's limit lies somewhere between the two sizes.
    lines[0] = std::string(std::size_t{40} << 20, 'x');
    Spit(dir.path / "Pelto.HDat", Join(lines));
    GameRecord v = PresetRecord();
    File(dir.path, "").HISCORE(v);
    for (int k = 0; k < kHiSlots; ++k) EXPECT_EQ(v.HiSlots[k], Preset(k)) << "slot " << k;
}

// The decoy formula, with ties landing on both sides.
struct DecoyCase {
    double r;
    i32 want;
};

void PrintTo(const DecoyCase& c, std::ostream* os) {
    *os << "r = " << c.r;
}

class DecoyFormula : public ::testing::TestWithParam<DecoyCase> {};

// The wanted values fit 15000 * r - 5001 rounded as a whole. For r = 0.0625 that is -4063.5, which
// goes to -4064; for r = 0.1875 it is -2188.5, which goes to -2188. Rounding the product first
// would turn 937.5 into 938 and give -4063, so the order of the steps counts.
TEST_P(DecoyFormula, RoundsToNearestTiesToEven) {
    EXPECT_EQ(File::Decoy(GetParam().r), GetParam().want) << "r = " << GetParam().r;
}

// The first and last draws mark the ends of the range: 0.0, and the largest double below 1.0.
INSTANTIATE_TEST_SUITE_P(Draws, DecoyFormula,
                         ::testing::Values(DecoyCase{0.0, -5001}, DecoyCase{0.0625, -4064},
                                           DecoyCase{0.1875, -2188}, DecoyCase{0.5, 2499},
                                           DecoyCase{std::nextafter(1.0, 0.0), 9999}));

// A fixture holding one folder, one record and one generator. The record lives on between saves,
// so v.BestDist carries from one SaveAt to the next, even when a new File object is used.
class Save : public ::testing::Test {
   protected:
    // Plays the end of one game. HISAVE calls the lambda to reseed, so a fixed seed makes the
    // decoys of that save repeatable.
    void SaveAt(File& f, i32 distance, std::uint64_t seed) {
        v.Distance = distance;
        f.HISAVE(v, rng, [&] { rng.Seed(seed); });
    }
    // Splits on CR LF alone. A bare LF or CR stays inside its line and makes the caller's
    // comparison fail, and bytes after the last CR LF fail here.
    std::vector<std::string> FileLines(const fs::path& p) {
        const std::string body = Slurp(p);
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t end; (end = body.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.push_back(body.substr(at, end - at));
        }
        EXPECT_EQ(at, body.size()) << "bytes after the last CR LF";
        return lines;
    }

    TempDir dir;
    GameRecord v;
    Rng rng;
};

TEST_F(Save, FreshLoadGivesTheSameBest) {
    File f(dir.path, "");
    f.HISCORE(v);
    // The load of a missing file left the best at 0 - kOff, which a distance of 0 beats.
    SaveAt(f, 0, 1);
    EXPECT_EQ(v.BestDist, 0) << "the first game beats the missing file's best";
    SaveAt(f, 1234, 2);
    EXPECT_EQ(v.BestDist, 1234);

    GameRecord fresh;
    File(dir.path, "").HISCORE(fresh);
    EXPECT_EQ(fresh.BestDist, 1234);
    // Compares all slots and not just the best, so the decoys must also come back from the file as
    // they stood in memory.
    for (int k = 0; k < kHiSlots; ++k) EXPECT_EQ(fresh.HiSlots[k], v.HiSlots[k]) << "slot " << k;
}

TEST_F(Save, WritesTheExactFormat) {
    File f(dir.path, "");
    // The distance grows with the seed, from 1000 to 50000, so each round sets a new best while
    // the decoys are drawn from another seed.
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        SaveAt(f, static_cast<i32>(seed * 1000), seed);
        const auto lines = FileLines(dir.path / "Pelto.HDat");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kHiSlots));
        for (int k = 0; k < kHiSlots; ++k) {
            // The canonical decimal form: no blanks, no leading zeros, no plus sign.
            EXPECT_EQ(lines[k], std::to_string(v.HiSlots[k])) << "line " << k;
            if (k == kReal) {
                EXPECT_EQ(v.HiSlots[k], v.BestDist + kOff);
            } else {
                // The bounds are Decoy's results for the smallest and the largest draw.
                EXPECT_GE(v.HiSlots[k], -5001) << "line " << k;
                EXPECT_LE(v.HiSlots[k], 9999) << "line " << k;
            }
        }
    }
}

// Fixes the order inside HISAVE: first the new best, then the reseed callback, then one draw for
// each decoy in rising slot order. Changing that order would change which numbers a given seed
// produces.
TEST_F(Save, DrawsDecoysInSlotOrderAfterTheReseed) {
    File f(dir.path, "");
    std::vector<double> draws;
    rng.onDraw = [&](double r) { draws.push_back(r); };
    int reseeds = 0;
    // Starts at a value other than the expected 0, so the check below cannot pass if the callback
    // never ran.
    std::size_t drawsAtReseed = 99;
    i32 bestAtReseed = 0;
    v.Distance = 4321;
    f.HISAVE(v, rng, [&] {
        ++reseeds;
        drawsAtReseed = draws.size();
        bestAtReseed = v.BestDist;
        rng.Seed(7);
    });
    EXPECT_EQ(reseeds, 1);
    EXPECT_EQ(drawsAtReseed, 0u);
    EXPECT_EQ(bestAtReseed, 4321);
    // The real slot uses up no draw, which is why i moves on only for decoys in the loop below.
    ASSERT_EQ(draws.size(), static_cast<std::size_t>(kHiSlots - 1));
    std::size_t i = 0;
    for (int k = 0; k < kHiSlots; ++k) {
        if (k != kReal) {
            EXPECT_EQ(v.HiSlots[k], File::Decoy(draws[i++])) << "slot " << k;
        }
    }
}

TEST_F(Save, EqualDistanceKeepsBestButRewritesDecoys) {
    File f(dir.path, "");
    const fs::path p = dir.path / "Pelto.HDat";
    SaveAt(f, 500, 1);
    const auto first = FileLines(p);
    SaveAt(f, 500, 2);
    const auto second = FileLines(p);
    EXPECT_EQ(v.BestDist, 500);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second[kReal], std::to_string(500 + kOff));
    EXPECT_EQ(second[kReal], first[kReal]);
    // The real lines were just found equal, so any difference between the two files must come from
    // the decoys.
    EXPECT_NE(second, first) << "the decoys were not drawn afresh";

    SaveAt(f, 499, 3);
    EXPECT_EQ(v.BestDist, 500) << "a shorter game lowered the best";
    EXPECT_EQ(FileLines(p)[kReal], std::to_string(500 + kOff));
}

TEST_F(Save, BestNearTheTopDoesNotWrap) {
    File f(dir.path, "");
    // kMax + kOff does not fit in an i32. The slot has to stop at kMax, while BestDist in memory
    // keeps the full distance.
    SaveAt(f, kMax, 1);
    EXPECT_EQ(v.BestDist, kMax);
    EXPECT_EQ(v.HiSlots[kReal], kMax);
}

TEST_F(Save, WritableProgramFolderKeepsTheFile) {
    fs::create_directory(dir.path / "game");
    File f(dir.path / "game", dir.path / "data");
    SaveAt(f, 42, 1);
    EXPECT_TRUE(fs::exists(dir.path / "game" / "Pelto.HDat"));
    // The data folder is not even created when the program folder will do.
    EXPECT_FALSE(fs::exists(dir.path / "data"));
}

TEST_F(Save, UnwritableProgramFolderUsesTheDataFolder) {
    // A regular file standing where the program folder should be: nobody, root included,
    // can make a file inside it.
    Spit(dir.path / "game", "");
    // Neither level of this path exists yet, so the game has to create both before it can save
    // there.
    const fs::path data = dir.path / "share" / "zorvath";
    File f(dir.path / "game", data);
    // Asking for the path is enough to settle the place; no load or save has to come first.
    EXPECT_EQ(fs::path(f.PathInUse()), data / "Pelto.HDat");
    f.HISCORE(v);
    SaveAt(f, 321, 1);
    EXPECT_TRUE(fs::exists(data / "Pelto.HDat"));

    GameRecord fresh;
    File(dir.path / "game", data).HISCORE(fresh);
    EXPECT_EQ(fresh.BestDist, 321);
}

TEST_F(Save, PlaceIsDecidedOnceAndQueriesMakeNoFiles) {
    // The program folder cannot be written at first, then can: the record stays in the data
    // folder where it was first looked for.
    Spit(dir.path / "game", "");
    const fs::path data = dir.path / "data";
    File f(dir.path / "game", data);
    EXPECT_EQ(fs::path(f.PathInUse()), data / "Pelto.HDat");
    // Swaps the blocking file for a writable folder after f has made its choice. A second probe
    // would now pick the program folder.
    fs::remove(dir.path / "game");
    fs::create_directory(dir.path / "game");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fs::path(f.PathInUse()), data / "Pelto.HDat");
    SaveAt(f, 55, 1);
    EXPECT_TRUE(fs::exists(data / "Pelto.HDat"));
    EXPECT_TRUE(Entries(dir.path / "game").empty()) << "a query or save probed the folder again";
}

TEST_F(Save, NeitherFolderWritableSaysSoOnceAndPlaysOn) {
    Spit(dir.path / "game", "");
    // This path runs through the regular file "game", so the data folder cannot be created either.
    const fs::path data = dir.path / "game" / "data";
    File f(dir.path / "game", data);
    ::testing::internal::CaptureStderr();
    SaveAt(f, 77, 1);
    SaveAt(f, 78, 2);  // the same cause: not said again
    const std::string err = ::testing::internal::GetCapturedStderr();
    // One newline stands for one message. The second save fails for the same cause and must add
    // nothing.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(data.string()), std::string::npos) << err;
    EXPECT_EQ(v.BestDist, 78);
    // No temporary or probe file may be left behind by the failed saves.
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"game"});
}

// Repeats a save with the fault one step later each time, until a save runs through without
// meeting it. After each failed save the old bytes must still be there, no temporary may be left,
// and one message must have been printed.
TEST_F(Save, InterruptedAtAnyWriteLeavesTheOldFileWhole) {
    File f(dir.path, "");
    const fs::path p = dir.path / "Pelto.HDat";
    SaveAt(f, 100, 1);
    const std::string old = Slurp(p);

    int step = 0;
    for (;; ++step) {
        bool failed = false;
        File g(dir.path, "");  // a fresh run each time: a run says a lasting fault only once
        // Once the chosen step is reached, failed stays true and later steps fail as well, like a
        // disk that stays full. With step = 3, steps 0 to 2 pass and everything from 3 on fails.
        g.writeFault = [&](int s) { return failed = failed || s == step; };
        ::testing::internal::CaptureStderr();
        // The distance rises with the step, so each try is a new best even though v already holds
        // the one from the failed try before.
        SaveAt(g, 200 + step, static_cast<std::uint64_t>(step) + 2);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // No step matched, so step has passed the last one and this save went through. The file
        // therefore holds 200 + step, as checked after the loop.
        if (!failed) break;
        EXPECT_EQ(Slurp(p), old) << "step " << step;
        EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"Pelto.HDat"}) << "step " << step;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_GT(step, kHiSlots) << "not every line write was interrupted";

    GameRecord fresh;
    File(dir.path, "").HISCORE(fresh);
    EXPECT_EQ(fresh.BestDist, 200 + step);
}

// A file that is there but cannot be read may hold a better best than the run knows: the
// run says so once and never saves over it.
class Unreadable : public Save {
   protected:
    // Loads and saves twice in `dir`; returns what was said on stderr.
    std::string LoadAndSave() {
        // One File object for the load and both saves, because the message is limited to one for
        // each run, not for each call. Both distances beat the best in memory, so both saves have
        // a reason to write.
        File f(dir.path, "");
        ::testing::internal::CaptureStderr();
        f.HISCORE(v);
        SaveAt(f, 105, 1);
        SaveAt(f, 106, 2);
        return ::testing::internal::GetCapturedStderr();
    }
    // The base class part is built first, so dir already exists when this path is formed.
    const fs::path p = dir.path / "Pelto.HDat";
};

TEST_F(Unreadable, FolderOrPipeInItsPlaceIsLeftAlone) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        fs::file_type stays;
    } cases[] = {
        {"a folder", [](const fs::path& at) { fs::create_directory(at); },
         fs::file_type::directory},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         fs::file_type::fifo},
    };
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a load
    // that did a plain open would hang in the second case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(p);
        c.make(p);
        const std::string err = LoadAndSave();
        // symlink_status looks at the entry itself, so the check sees what really stands at that
        // name.
        EXPECT_EQ(fs::symlink_status(p).type(), c.stays) << "saved over it";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(p.string()), std::string::npos) << err;
    }
}

TEST_F(Unreadable, FileWithoutReadPermissionKeepsItsBest) {
    Spit(p, "");
    {
        File f(dir.path, "");
        SaveAt(f, 5000, 1);
    }
    const std::string before = Slurp(p);
    ASSERT_EQ(::chmod(p.c_str(), 0), 0);
    // Lets any user create and rename files in the folder. The child could therefore replace the
    // record, and an unchanged file shows that the game chose not to.
    ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
    // Root reads any file, so the run goes to a player who cannot.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Failed expectations in a forked child do not reach the parent's test result, so the child
    // reports by exit code. It leaves through _exit, which runs no destructors and so leaves the
    // fixture's folder to the parent.
    if (child == 0) {
        // The group has to change first, since a process that has given up root may no longer
        // change it. When the tests do not run as root the child stays the same user, and mode 0
        // keeps the owner out as well.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string err = LoadAndSave();
        const bool said = std::count(err.begin(), err.end(), '\n') == 1 &&
                          err.find(p.string()) != std::string::npos;
        ::_exit(said ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become another player, 4: no one line";
    // The parent needs read permission again before it can compare the bytes.
    ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
    EXPECT_EQ(Slurp(p), before) << "a lower best replaced the file it could not read";
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"Pelto.HDat"});
}

TEST_F(Save, StartRemovesTemporariesOfRunsThatAreGone) {
    // A child that has exited and been waited for leaves a process number that belongs to no
    // running process, which is how a leftover of an ended run is imitated.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const std::vector<std::string> stale = {"Pelto.HDat." + dead + ".tmp",
                                            ".Pelto.HDat." + dead + ".probe"};
    // These must survive: a temporary of a process still running (this one), two names without a
    // process number where one belongs, and an unrelated file.
    const std::vector<std::string> kept = {"Pelto.HDat." + alive + ".tmp", "Pelto.HDat.x.tmp",
                                           "Pelto.HDat.tmp", "notes.txt"};
    for (const auto& n : stale) Spit(dir.path / n, "12\r\n");
    for (const auto& n : kept) Spit(dir.path / n, "12\r\n");
    // A load alone does the clearing, and it does so even though the folder holds no record.
    File(dir.path, "").HISCORE(v);
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(dir.path), want);
}

TEST(Paths, ProgramDirIsTheRunningProgramsFolder) {
    // Compares the folders themselves, not their spelling, so a trailing slash or a link in the
    // path makes no difference.
    EXPECT_TRUE(fs::equivalent(ProgramDir(), fs::read_symlink("/proc/self/exe").parent_path()));
}

TEST(Paths, PrefDirIsMadeUnderTheDataHome) {
    TempDir dir;
    const char* had = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = had ? had : "";
    ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    const std::string pref = PrefDir();
    // The variable is restored before the checks, since a failed ASSERT returns at once and would
    // leave the changed value for later tests.
    if (had) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    ASSERT_FALSE(pref.empty());
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(pref.rfind(dir.path.string(), 0), 0u) << pref;
    EXPECT_TRUE(fs::is_directory(pref)) << pref;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Two copies of the game sharing a folder: each read the record at its start, and the one
// that saves last must not drop the other's better best.
TEST_F(Save, ALaterSaveKeepsTheBetterBestAnotherCopySaved) {
    // In the first case b has run 179 and loaded no record, so the 300 it ends with can come only
    // from the file that a saved in the meantime. HISAVE must therefore look at the file again and
    // raise its own best from it.
    const struct {
        const char* name;
        i32 first, second;  // the distances the first and then the second copy save
        i32 kept;
    } cases[] = {
        {"the second copy ran less far", 300, 179, 300},
        {"the second copy ran further", 179, 300, 300},
        {"both ran as far", 250, 250, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path / "Pelto.HDat");
        File a(dir.path, ""), b(dir.path, "");
        GameRecord va, vb;
        a.HISCORE(va);
        b.HISCORE(vb);  // both start from the same record
        va.Distance = c.first;
        // No reseed callback is given: null is allowed, and the draws simply go on from the
        // generator's present state.
        a.HISAVE(va, rng, nullptr);
        vb.Distance = c.second;
        b.HISAVE(vb, rng, nullptr);
        GameRecord fresh;
        File(dir.path, "").HISCORE(fresh);
        EXPECT_EQ(fresh.BestDist, c.kept);
        EXPECT_EQ(vb.BestDist, c.kept) << "the copy that saved last knows the best it saved";
    }
}

// Files another user of a shared folder planted under the names we use: nothing of ours
// is written through them, and the file they point at keeps its bytes.
TEST_F(Save, LinksPlantedInTheFolderAreNeverWrittenThrough) {
    const fs::path victim = dir.path / "victim";
    const std::string pid = std::to_string(::getpid());
    const std::string names[] = {"Pelto.HDat." + pid + ".tmp", ".Pelto.HDat." + pid + ".probe"};
    const fs::path game = dir.path / "game";
    fs::create_directories(game);
    // Tries one planted name at a time, the temporary's and then the probe's, with the process
    // number a save in this test would use.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Spit(victim, "not the game's\n");
        fs::create_symlink(victim, game / name);
        File f(game, dir.path / "data");  // a data folder too, so the game's folder is probed
        SaveAt(f, 120, 1);
        EXPECT_EQ(Slurp(victim), "not the game's\n");
        // The link must also still be there: the game may neither follow it nor clear it away.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(game / name)));
        GameRecord fresh;
        File(game, "").HISCORE(fresh);
        EXPECT_EQ(fresh.BestDist, 120) << "the save went to the game's folder all the same";
        fs::remove(game / name);
    }
}

TEST_F(Save, ARecordThatIsALinkIsReadButNeverReplaced) {
    const fs::path elsewhere = dir.path / "elsewhere";
    File first(dir.path, "");
    SaveAt(first, 90, 1);
    fs::rename(dir.path / "Pelto.HDat", elsewhere);
    // From here the record's name is a link to the moved file. Replacing the link would cut that
    // tie, and writing through it would change a file elsewhere, so the save has to refuse both.
    fs::create_symlink(elsewhere, dir.path / "Pelto.HDat");
    const std::string before = Slurp(elsewhere);

    File f(dir.path, "");
    GameRecord read;
    f.HISCORE(read);
    EXPECT_EQ(read.BestDist, 90) << "the record is read through the link";
    ::testing::internal::CaptureStderr();
    // 500 beats the 90 just read, so the save has a better best to write and its refusal is not
    // for lack of one.
    read.Distance = 500;
    f.HISAVE(read, rng, nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path / "Pelto.HDat")));
    EXPECT_EQ(Slurp(elsewhere), before);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
}

TEST_F(Save, ATemporaryFileIsOursAloneAndTheRecordKeepsItsMode) {
    // Sets a known mask so that the mode expected at the end is fixed: 0666 without the 022 bits
    // is 0644. It is put back before the first ASSERT, which could leave the test early.
    const mode_t mask = ::umask(022);
    File f(dir.path, "");
    std::vector<std::string> temporaries;
    std::vector<mode_t> modes;
    // The hook serves as a window into the middle of a save. It returns false at each step, so no
    // fault is raised and the save completes.
    f.writeFault = [&](int step) {
        if (step == 1) {  // made, nothing written yet
            for (const auto& e : fs::directory_iterator(dir.path)) {
                struct stat st {};
                // lstat describes the entry itself and not the target of a link. Entries other
                // than the temporary, such as the record from the first save, are passed over.
                if (::lstat(e.path().c_str(), &st) != 0 || e.path().extension() != ".tmp") continue;
                temporaries.push_back(e.path().filename().string());
                modes.push_back(st.st_mode & 0777);
            }
        }
        return false;
    };
    SaveAt(f, 42, 1);
    SaveAt(f, 43, 2);
    ::umask(mask);
    ASSERT_EQ(temporaries.size(), 2u);
    EXPECT_NE(temporaries[0], temporaries[1]) << "a name nobody can tell in advance";
    // The name still starts with the process number, followed by a part that differs between
    // saves.
    EXPECT_EQ(temporaries[0].rfind("Pelto.HDat." + std::to_string(::getpid()) + ".", 0), 0u);
    EXPECT_EQ(modes[0], 0600u);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path / "Pelto.HDat").c_str(), &st), 0);
    // The record ends up readable by others although its temporary was 0600, so a save must widen
    // the mode itself; a rename alone would carry 0600 over.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// An installed game whose player has no data folder (no HOME, or one it cannot write) has
// nowhere to save: it reads the record beside the program, writes nothing there, and says
// so once.
TEST_F(Save, AnInstalledGameWithoutADataFolderSavesNothingAndSaysSoOnce) {
    const fs::path program = dir.path / "games";
    fs::create_directories(program);
    // Without the third argument the program folder may be written, which is how the record gets
    // there in the first place.
    File earlier(program, "");
    SaveAt(earlier, 60, 1);
    const std::string before = Slurp(program / "Pelto.HDat");

    // The third argument, false, rules out saving beside the program, and the empty data folder
    // leaves no other place.
    File f(program, "", false);
    f.HISCORE(v);
    EXPECT_EQ(v.BestDist, 60) << "the record beside the program carries over";
    ::testing::internal::CaptureStderr();
    SaveAt(f, 75, 2);
    SaveAt(f, 80, 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("saves none"), std::string::npos) << err;
    EXPECT_EQ(Slurp(program / "Pelto.HDat"), before);
    EXPECT_EQ(Entries(program), std::vector<std::string>{"Pelto.HDat"});
    // An empty path means that the run has no place to save.
    EXPECT_EQ(f.PathInUse(), "");
    EXPECT_EQ(v.BestDist, 80) << "the run itself still knows its best";
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A folder name can hold any byte but the slash: in a message it must stay one line that
// cannot drive the terminal, while a name in UTF-8 reads as it is.
TEST_F(Save, AFolderNameWithControlsStaysOneHarmlessLine) {
    // The name mixes a newline, an escape byte and a two-byte UTF-8 letter. Printed raw, the
    // newline would start a second line that looks like a message of the game.
    const fs::path odd = dir.path / "a\nzorvath: forged\x1b[2Jgr\xc3\xbcn";
    // The folder in the record's place makes the load complain, and that message contains the
    // path.
    fs::create_directories(odd / "Pelto.HDat");  // a folder where the record should be
    File f(odd, "");
    ::testing::internal::CaptureStderr();
    f.HISCORE(v);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    // Each control byte is shown as four plain characters: the newline becomes \x0a and the escape
    // byte \x1b. The [2J after it is ordinary text and stays, as do the two bytes of the UTF-8
    // letter.
    EXPECT_NE(err.find("a\\x0azorvath: forged\\x1b[2Jgr\xc3\xbcn"), std::string::npos) << err;
}

}  // namespace
}  // namespace zv
