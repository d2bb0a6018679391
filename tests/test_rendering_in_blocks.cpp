// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune's rendering goes to its part file one block at a time, with the very bytes of a
// rendering made whole in memory; it stops at the block after it is told to, and a close
// while it runs leaves nothing in the cache folder. Where the folder cannot be written the
// rendering is kept in memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/tune_render.h"
#include "temp_dir.h"
#include "tune_fixtures.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::kHeader;
using testing::kRate;
using testing::kSoundfont;
using testing::OneNote;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlock = 1024 * 4;  // one synth write: 1024 stereo frames

std::vector<char> Asset(const std::string& name) {
    return Bytes(fs::path(ZORVATH_ASSET_DIR) / name);
}

std::uint32_t Le32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The size of the file at `p`; 0 when there is none.
std::uintmax_t SizeOf(const fs::path& p) {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename());
    return names;
}

// What a renderer hands its sink, call by call; it sets `stop` at its `stopAt`th append.
struct RecordingSink : TuneSink {
    bool Append(const char* bytes, std::size_t n) override {
        appends.push_back(n);
        if (appends.size() == 1) first.assign(bytes, bytes + n);
        whole.insert(whole.end(), bytes, bytes + n);
        if (appends.size() == stopAt) stop = true;
        return true;
    }
    bool RewriteHeader(const char* header, std::size_t n) override {
        ++rewrites;
        if (n > whole.size()) return false;
        std::memcpy(whole.data(), header, n);
        return true;
    }
    std::vector<std::size_t> appends;
    std::vector<char> first;
    std::vector<char> whole;
    int rewrites = 0;
    std::size_t stopAt = 0;  // 0: never
    std::atomic<bool> stop{false};
};

class RenderingInBlocks : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " missing";
    }
    fs::path Folder() const { return dir.path / "tunes"; }
    fs::path PathOf(const std::vector<char>& midi) const {
        return Folder() / RenderingName(kSoundfont, midi, kRate);
    }

    testing::TempDir dir{"zv_blocks"};
};

// The sink gets the header with no samples counted, then one block at a time, then the
// header again with the sizes; together they are the rendering made whole in memory.
TEST_F(RenderingInBlocks, TheSinkGetsOneBlockAtATimeAndTheBytesOfTheWholeRendering) {
    const struct {
        const char* what;
        std::vector<char> midi;
    } cases[] = {{"one note", OneNote()}, {"the play tune", Asset("VamoM.mid")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        ASSERT_TRUE(RenderTune(kSoundfont, c.midi, kRate, sink));
        ASSERT_GE(sink.appends.size(), 2u);
        EXPECT_EQ(sink.appends.front(), kHeader);
        EXPECT_EQ(Le32(&sink.first[4]), 36u) << "the first header counts samples";
        EXPECT_EQ(Le32(&sink.first[40]), 0u) << "the first header counts samples";
        for (std::size_t i = 1; i < sink.appends.size(); ++i) {
            ASSERT_EQ(sink.appends[i], kBlock) << "append " << i << " is not one block";
        }
        EXPECT_EQ(sink.rewrites, 1);
        ASSERT_TRUE(
            LooksLikeRendering(sink.whole.data(), sink.whole.size(), sink.whole.size(), kRate));
        EXPECT_TRUE(sink.whole == RenderTune(kSoundfont, c.midi, kRate))
            << "the blocks differ from the rendering made in memory";
    }
}

// Set before a rendering begins, `stop` keeps it from writing anything; set during one, no
// block follows, and the header is never finished.
TEST_F(RenderingInBlocks, ARenderingWritesNoBlockAfterItIsStopped) {
    const std::vector<char> midi = Asset("opening.mid");
    const struct {
        const char* what;
        bool before;
        std::size_t stopAt;  // the append during which `stop` is set
    } cases[] = {
        {"before it begins", true, 0},
        {"with the header", false, 1},
        {"in the first block", false, 2},
        {"a hundred blocks in", false, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        sink.stop = c.before;
        sink.stopAt = c.stopAt;
        EXPECT_FALSE(RenderTune(kSoundfont, midi, kRate, sink, &sink.stop));
        EXPECT_EQ(sink.appends.size(), c.stopAt);
        EXPECT_EQ(sink.rewrites, 0);
    }
}

// The file a run renders into its cache folder holds the bytes of the rendering made whole
// in memory, with the checksum a rendering written from memory gets; the next run plays it.
TEST_F(RenderingInBlocks, TheRenderedFileIsTheRenderingMadeInMemory) {
    const std::vector<std::vector<char>> tunes = {OneNote(), Asset("VamoM.mid")};
    {
        RenderedTunes first(kSoundfont, kRate, Folder().string());
        for (const auto& midi : tunes) EXPECT_EQ(first.Find(midi), nullptr);
        first.WaitUntilIdle();
    }
    const fs::path fromMemory = dir.path / "from-memory";
    for (const auto& midi : tunes) {
        const std::vector<char> whole = RenderTune(kSoundfont, midi, kRate);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(Bytes(PathOf(midi)) == whole) << "the file differs from the rendering";
        const std::string name = PathOf(midi).filename();
        ASSERT_TRUE(KeepRendering(fromMemory.string(), name, whole));
        EXPECT_EQ(testing::Slurp(ChecksumPath(PathOf(midi).string())),
                  testing::Slurp(ChecksumPath((fromMemory / name).string())));
    }
    {
        RenderedTunes later(kSoundfont, kRate, Folder().string());
        for (const auto& midi : tunes) EXPECT_NE(later.Find(midi), nullptr) << "not played";
    }
}

// A close while the soundfont loads, while a tune renders, or with the next tune waiting its
// turn leaves no part file and no rendering behind. How long each close took is printed.
TEST_F(RenderingInBlocks, ACloseDuringARenderingLeavesNothingInTheFolder) {
    const std::vector<char> title = Asset("opening.mid"), play = Asset("VamoM.mid");
    const struct {
        const char* what;
        std::uintmax_t writtenFirst;  // bytes of the part file to wait for; 0 for none
        bool both;                    // the play tune asked for too
    } cases[] = {
        {"at once", 0, false},
        {"a few blocks in", kHeader + 4 * kBlock, false},
        {"well under way", kHeader + 200 * kBlock, false},
        {"with the next tune waiting", kHeader + 4 * kBlock, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        const auto part = [&] { return testing::PartFileOf(PathOf(title)); };
        std::optional<RenderedTunes> tunes;
        tunes.emplace(kSoundfont, kRate, Folder().string());
        ASSERT_EQ(tunes->Find(title), nullptr);
        if (c.both) {
            ASSERT_EQ(tunes->Find(play), nullptr);
        }
        // The rendering runs at a low priority, so a loaded machine takes a while.
        const auto start = Clock::now();
        while (SizeOf(part()) < c.writtenFirst && Clock::now() - start < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (c.writtenFirst > 0) {
            ASSERT_GE(SizeOf(part()), c.writtenFirst) << "the rendering never began";
            ASSERT_FALSE(fs::exists(PathOf(title))) << "the rendering ended too soon";
        }
        const auto closing = Clock::now();
        tunes.reset();
        const Clock::duration took = Clock::now() - closing;
        std::printf("[ figures  ] a close %s took %.1f ms\n", c.what,
                    std::chrono::duration<double, std::milli>(took).count());
        EXPECT_EQ(Entries(Folder()), std::set<std::string>{}) << "left in the cache folder";
    }
}

// Where the cache folder cannot be made, the rendering is kept in memory and still plays.
TEST_F(RenderingInBlocks, AFolderThatCannotBeMadeKeepsTheRenderingInMemory) {
    std::ofstream(dir.path / "a-file") << "in the way";
    const fs::path folder = dir.path / "a-file" / "tunes";
    {
        RenderedTunes tunes(kSoundfont, kRate, folder.string());
        EXPECT_EQ(tunes.Find(OneNote()), nullptr);
        tunes.WaitUntilIdle();
        EXPECT_NE(tunes.Find(OneNote()), nullptr) << "the rendering in memory does not play";
    }
    EXPECT_EQ(Entries(dir.path), std::set<std::string>{"a-file"});
}

}  // namespace
}  // namespace zv
