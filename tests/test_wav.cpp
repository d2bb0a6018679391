// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Damaged effects: a sound whose header claims what its data does not hold is refused with
// one line, plays as silence, and never holds the game for longer than it really lasts; one
// the judge takes holds it as long with a sound device as without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "man_fixture.h"
#include "platform/audio.h"
#include "platform/wav.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where a chunk's body starts.
size_t Chunk(const Bytes& b, const char* id) {
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 |
                                   static_cast<std::uint32_t>(b[at + 7]) << 24;
        if (std::memcmp(&b[at], id, 4) == 0) return at + 8;
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no " << id << " chunk";
    return 0;
}

void Put32(Bytes& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(DamagedEffect, IsRefusedOnceAndHoldsTheGameNoTime) {
    const fs::path dir = testing::FreshTempDir("wav");
    const Bytes good = Read(fs::path(ZORVATH_ASSET_DIR) / "ite.wav");
    const size_t fmt = Chunk(good, "fmt "), data = Chunk(good, "data");
    const struct {
        const char* name;
        void (*damage)(Bytes&, size_t fmt, size_t data);
        const char* says;
    } cases[] = {
        {"rate of 1 Hz",
         [](Bytes& b, size_t f, size_t) {
             Put32(b, f + 4, 1);
             Put32(b, f + 8, 2);
         },
         "longer than any effect"},
        {"data claims more than the file holds",
         [](Bytes& b, size_t, size_t d) { Put32(b, d - 4, 0x7ffffff0); }, "cut short"},
        {"no channels", [](Bytes& b, size_t f, size_t) { b[f + 2] = b[f + 3] = 0; }, "no channels"},
        {"cut short", [](Bytes& b, size_t, size_t d) { b.resize(d + 100); }, "cut short"},
        // Offsets of 32 bits wrap from 20 + 0xFFFFFFF8 back to 12, the first chunk again.
        {"a chunk claims nearly 4 GiB",
         [](Bytes& b, size_t, size_t) {
             const unsigned char chunk[8] = {'L', 'I', 'S', 'T', 0xF8, 0xFF, 0xFF, 0xFF};
             b.insert(b.begin() + 12, std::begin(chunk), std::end(chunk));
         },
         "no format or no data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        c.damage(bad, fmt, data);
        const fs::path path = dir / (std::string(c.name) + ".wav");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bad.data()),
                   static_cast<std::streamsize>(bad.size()));
        const WavCheck check = CheckWav(path.string());
        EXPECT_FALSE(check.ok);
        EXPECT_NE(check.why.find(c.says), std::string::npos) << check.why;
        // The bytes alone are judged alike, as the page judges them.
        const WavCheck page =
            JudgeWavBytes(std::string_view(reinterpret_cast<const char*>(bad.data()), bad.size()));
        EXPECT_EQ(page.why, check.why);

        HeadlessBackend be(1000);
        const auto audio = MakeSilentAudio(be);
        ::testing::internal::CaptureStderr();
        audio->PlayEffect(path.string(), true);
        audio->PlayEffect(path.string(), true);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(be.Ticks(), 1000u) << "the game waited for a sound that is not there";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path.string()), std::string::npos) << err;

        // Through a sound device the refused sound is silence too, not a huge conversion.
        std::string whySilent;
        const auto device = MakeSdlAudio(be, whySilent);
        device->PlayEffect(path.string(), true);
        EXPECT_EQ(be.Ticks(), 1000u);
    }
    // The sound as made waits its whole second.
    const WavCheck fine = CheckWav((fs::path(ZORVATH_ASSET_DIR) / "ite.wav").string());
    EXPECT_TRUE(fine.ok) << fine.why;
    EXPECT_EQ(fine.lengthMs, 1000u);
    for (const char* name : {"ite.wav", "paku.wav"}) {
        const Bytes b = Read(fs::path(ZORVATH_ASSET_DIR) / name);
        const WavCheck desktop = CheckWav((fs::path(ZORVATH_ASSET_DIR) / name).string());
        const WavCheck page =
            JudgeWavBytes(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        EXPECT_TRUE(page.ok) << name << ": " << page.why;
        EXPECT_EQ(page.lengthMs, desktop.lengthMs) << name;
    }
    fs::remove_all(dir);
}

// Damage the game's judge takes: the sound plays on a device for its length, so without a
// device the game must wait as long, or a run's timing would hang on the sound card.
TEST(TakenEffect, WaitsAsLongWithADeviceOrWithout) {
    const fs::path dir = testing::FreshTempDir("wav");
    const Bytes good = Read(fs::path(ZORVATH_ASSET_DIR) / "paku.wav");  // the short one
    const size_t fmt = Chunk(good, "fmt ");
    const struct {
        const char* name;
        void (*damage)(Bytes&, size_t fmt);
    } cases[] = {
        {"as made", [](Bytes&, size_t) {}},
        {"a RIFF size too large", [](Bytes& b, size_t) { Put32(b, 4, 0x7ffffff0); }},
        {"a RIFF size too small", [](Bytes& b, size_t) { Put32(b, 4, 20); }},
        {"a block alignment that does not fit", [](Bytes& b, size_t f) { b[f + 12] = 7; }},
        {"a byte rate that does not fit", [](Bytes& b, size_t f) { Put32(b, f + 8, 12345); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes taken = good;
        c.damage(taken, fmt);
        const fs::path path = dir / (std::string(c.name) + ".wav");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(taken.data()),
                   static_cast<std::streamsize>(taken.size()));
        const WavCheck judged = JudgeWavBytes(
            std::string_view(reinterpret_cast<const char*>(taken.data()), taken.size()));
        ASSERT_TRUE(judged.ok) << judged.why;
        HeadlessBackend silentClock(1000), deviceClock(1000);
        MakeSilentAudio(silentClock)->PlayEffect(path.string(), true);
        std::string whySilent;
        const auto device = MakeSdlAudio(deviceClock, whySilent);
        ASSERT_EQ(whySilent.rfind("no sound", 0), std::string::npos) << whySilent;
        device->PlayEffect(path.string(), true);
        EXPECT_EQ(silentClock.Ticks(), 1000u + judged.lengthMs);
        EXPECT_EQ(deviceClock.Ticks(), 1000u + judged.lengthMs);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
