// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The size the real window opens at under Xvfb: on a desktop of the common sizes it takes
// most of the screen rather than a small picture in the middle, and --scale still wins.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "man_fixture.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;

TEST(OpeningWindow, TakesTheLargestWholeScaleThatFitsMostOfTheScreen) {
    if (!zv::testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const struct {
        const char* screen;
        const char* scale;  // --scale, or "" for none
        int width, height;
    } cases[] = {
        {"1280x800x24", "", 818, 506},
        {"1920x1080x24", "", 1227, 759},
        {"1920x1080x24", "1", 409, 253},
        {"800x600x24", "", 409, 253},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " --scale " + c.scale);
        zv::testing::XvfbServer server(c.screen);
        ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
        const auto home = zv::testing::FreshTempDir("opening");
        std::vector<std::string> argv = {ZORVATH_BINARY, "--data-dir", (home / "data").string()};
        if (*c.scale != '\0') argv.insert(argv.end(), {"--scale", c.scale});
        const pid_t game = zv::testing::Spawn(
            argv, {"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                   "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string()});
        Window w = 0;
        std::string title;
        for (int i = 0; i < 100 && w == 0; ++i) {
            std::this_thread::sleep_for(100ms);
            w = zv::testing::FindWindowTitled(server.D(), "Zorvath", title);
        }
        ASSERT_NE(w, 0u) << "no game window appeared";
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(server.D(), w, &a), 0);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        kill(game, SIGTERM);
        EXPECT_EQ(zv::testing::WaitExit(game), 0);
        std::filesystem::remove_all(home);
    }
}

}  // namespace
