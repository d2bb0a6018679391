// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows build asks the system about an empty pad slot only now and then (asking costs
// it about a millisecond), about a pad at every count, and forgets an unplugged pad at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/win32/pad_slots.h"

namespace zv {
namespace {

constexpr std::uint32_t kRecheck = PadSlots::kEmptyRecheckMs;

// One count over the slots at `now`: which slots it asked, each answering as `plugged`
// says; returns them as a string of 'a' (asked) and '-' (not asked).
std::string Count(PadSlots& slots, std::uint32_t now, const std::vector<bool>& plugged) {
    std::string asked;
    for (std::size_t s = 0; s < slots.Size(); ++s) {
        const bool ask = slots.Ask(s, now);
        asked += ask ? 'a' : '-';
        if (ask) slots.Found(s, plugged[s], now);
    }
    return asked;
}

TEST(WindowsPadSlots, AsksAboutEmptySlotsOnlyNowAndThen) {
    // A pad in slot 1 throughout; each step is one count at its time.
    const std::vector<bool> pad{false, true, false, false};
    const struct {
        const char* what;
        std::uint32_t at;
        bool devicesChanged;
        const char* asked;
    } steps[] = {
        {"the first count asks every slot", 100, false, "aaaa"},
        {"the next frame asks the pad alone", 140, false, "-a--"},
        {"still within the second", 100 + kRecheck - 1, false, "-a--"},
        {"a second after, the empty slots again", 100 + kRecheck, false, "aaaa"},
        {"then the pad alone again", 140 + kRecheck, false, "-a--"},
        {"a device came or went: every slot", 180 + kRecheck, true, "aaaa"},
        {"and the pad alone after it", 220 + kRecheck, false, "-a--"},
    };
    PadSlots slots(4);
    for (const auto& s : steps) {
        if (s.devicesChanged) slots.DevicesChanged();
        EXPECT_EQ(Count(slots, s.at, pad), s.asked) << s.what;
        EXPECT_TRUE(slots.Plugged(1)) << s.what;
        EXPECT_FALSE(slots.Plugged(0) || slots.Plugged(2) || slots.Plugged(3)) << s.what;
    }
}

TEST(WindowsPadSlots, APadPluggedInShowsWithinTheRecheckAndOneUnpluggedGoesAtOnce) {
    PadSlots slots(2);
    EXPECT_EQ(Count(slots, 0, {false, false}), "aa");
    // Plugged in now: not seen before the empty slot is asked again, then seen.
    EXPECT_EQ(Count(slots, kRecheck - 1, {true, false}), "--");
    EXPECT_FALSE(slots.Plugged(0));
    EXPECT_EQ(Count(slots, kRecheck, {true, false}), "aa");
    EXPECT_TRUE(slots.Plugged(0));
    // A read that fails (unplugged between counts) drops it before the next count, which
    // then leaves the slot alone as any empty one.
    slots.Found(0, false, kRecheck + 20);
    EXPECT_FALSE(slots.Plugged(0));
    EXPECT_EQ(Count(slots, kRecheck + 40, {true, false}), "--");
    EXPECT_EQ(Count(slots, 2 * kRecheck + 20, {true, false}), "aa");
    EXPECT_TRUE(slots.Plugged(0));
}

TEST(WindowsPadSlots, KeepsItsSecondAcrossTheClocksWrapAndOnAResize) {
    PadSlots slots(1);
    const std::uint32_t nearWrap = 0xFFFFFF00u;
    EXPECT_EQ(Count(slots, nearWrap, {false}), "a");
    // 0x100 ms later the clock has wrapped; the second is not up yet.
    EXPECT_EQ(Count(slots, nearWrap + 0x100, {false}), "-");
    EXPECT_EQ(Count(slots, nearWrap + kRecheck, {false}), "a");
    // A changed number of joysticks is a new set of slots, each asked at once.
    slots.Resize(3);
    EXPECT_EQ(Count(slots, nearWrap + kRecheck + 1, {false, false, false}), "aaa");
    EXPECT_FALSE(slots.Ask(3, 0)) << "a slot past the end";
}

}  // namespace
}  // namespace zv
