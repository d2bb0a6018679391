// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows build names keys without SDL: its table must give every key the name SDL gives
// it on Linux, so one settings file binds the same keys on both systems, and its scan codes
// must tell apart the keys that share one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "backends/win32/scan_codes.h"

namespace zv {
namespace {

TEST(WindowsKeys, EveryNameIsTheDesktopsNameAndFindsItsKey) {
    std::set<int> seen;
    for (const NamedKey& k : WindowsKeyNames()) {
        EXPECT_TRUE(seen.insert(k.code).second) << "named twice: " << k.code;
        EXPECT_STREQ(k.name, SDL_GetScancodeName(static_cast<SDL_Scancode>(k.code)));
        EXPECT_EQ(SDL_GetScancodeFromName(k.name), k.code) << k.name;
    }
}

// A key Windows reports that has a name on Linux must have it on Windows too.
TEST(WindowsKeys, EveryReportedKeyWithADesktopNameIsNamed) {
    std::set<int> named;
    for (const NamedKey& k : WindowsKeyNames()) named.insert(k.code);
    for (unsigned scan = 0; scan < 0x80; ++scan) {
        for (const bool extended : {false, true}) {
            const std::optional<int> usage = UsageFromScanCode(scan, extended);
            if (!usage) continue;
            const std::string sdl = SDL_GetScancodeName(static_cast<SDL_Scancode>(*usage));
            if (!sdl.empty()) {
                EXPECT_TRUE(named.count(*usage)) << sdl;
            }
        }
    }
}

TEST(WindowsKeys, ScanCodesReachTheirKeys) {
    struct Case {
        unsigned scan;
        bool extended;
        const char* name;
    };
    // The arrows and the keypad share codes, and so do the two Ctrl, Alt and Enter keys.
    const Case cases[] = {
        {0x4B, true, "Left"},         {0x4B, false, "Keypad 4"},  {0x4D, true, "Right"},
        {0x4D, false, "Keypad 6"},    {0x39, false, "Space"},     {0x1C, false, "Return"},
        {0x1C, true, "Keypad Enter"}, {0x1D, false, "Left Ctrl"}, {0x1D, true, "Right Ctrl"},
        {0x38, true, "Right Alt"},    {0x1E, false, "A"},         {0x2C, false, "Z"},
        {0x10, false, "Q"},           {0x02, false, "1"},         {0x0B, false, "0"},
        {0x57, false, "F11"},         {0x58, false, "F12"},       {0x35, true, "Keypad /"},
        {0x35, false, "/"},           {0x53, true, "Delete"},     {0x53, false, "Keypad ."},
    };
    for (const Case& c : cases) {
        const std::optional<int> usage = UsageFromScanCode(c.scan, c.extended);
        ASSERT_TRUE(usage) << c.name;
        EXPECT_STREQ(SDL_GetScancodeName(static_cast<SDL_Scancode>(*usage)), c.name);
    }
    EXPECT_FALSE(UsageFromScanCode(0x7F, true));
}

}  // namespace
}  // namespace zv
