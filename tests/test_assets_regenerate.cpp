// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Regenerating the pictures from their text sources gives the committed files byte for
// byte, so assets/ never drifts from tools/makeart/art and the tool's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifndef MAKEART_FONT
#define MAKEART_FONT "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"
#endif
#ifndef MAKEART_ENGLISH_FONT
#define MAKEART_ENGLISH_FONT "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf"
#endif
#ifndef MAKEART_ART_DIR
#define MAKEART_ART_DIR ZORVATH_SOURCE_DIR "/tools/makeart/art"
#endif

// The tool as the build names it, or else where the build puts it beside the tests.
fs::path ToolPath() {
#ifdef MAKEART_BINARY
    return MAKEART_BINARY;
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path() / "tools" / "makeart" / "makeart";
#endif
}

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(AssetsRegenerate, PicturesAreByteIdenticalToTheCommittedOnes) {
    const fs::path tool = ToolPath();
    if (tool.empty() || !fs::exists(tool)) GTEST_SKIP() << "the picture tool makeart is not built";
    for (const char* font : {MAKEART_FONT, MAKEART_ENGLISH_FONT})
        if (!fs::exists(font)) GTEST_SKIP() << "the font " << font << " is not installed";

    const fs::path out = fs::temp_directory_path() / ("makeart_test_" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string command = "\"" + tool.string() + "\" --out \"" + out.string() +
                                "\" --art \"" MAKEART_ART_DIR "\" --font \"" MAKEART_FONT
                                "\" --english-font \"" MAKEART_ENGLISH_FONT "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The shared pictures, then each language's set in its own folder, and no other file:
    // every picture the tool writes is committed, and every committed picture is written.
    const fs::path assets = fs::path(ZORVATH_SOURCE_DIR) / "assets";
    const struct {
        const char* folder;
        size_t pictures;
    } folders[] = {{"", 13}, {"ja", 7}, {"en", 7}};
    for (const auto& f : folders) {
        SCOPED_TRACE(std::string("assets/") + f.folder);
        std::vector<std::string> made, kept;
        for (const auto& e : fs::directory_iterator(out / f.folder))
            if (e.is_regular_file()) made.push_back(e.path().filename().string());
        for (const auto& e : fs::directory_iterator(assets / f.folder))
            if (e.path().extension() == ".bmp") kept.push_back(e.path().filename().string());
        std::sort(made.begin(), made.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(made, kept) << "the committed pictures are not the ones the tool makes";
        EXPECT_EQ(made.size(), f.pictures);
        for (const auto& name : made) {
            EXPECT_TRUE(Slurp(out / f.folder / name) == Slurp(assets / f.folder / name))
                << name << " differs from its sources: run the assets target";
        }
    }
    fs::remove_all(out);
}

// The desktop's icons and the web page's, each set against its committed folder.
TEST(AssetsRegenerate, IconsAreByteIdenticalToTheCommittedOnes) {
    const fs::path tool = ToolPath();
    if (tool.empty() || !fs::exists(tool)) GTEST_SKIP() << "the picture tool makeart is not built";

    const struct {
        const char* option;
        const char* folder;
        size_t count;  // the icon theme's every size; the page's two and the maskable one
    } sets[] = {{"--icons", "desktop/icons", 7}, {"--web-icons", "web/icons", 3}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.option);
        const fs::path out =
            fs::temp_directory_path() / ("makeart_icons_" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
        const std::string command = "\"" + tool.string() + "\" " + set.option + " \"" +
                                    out.string() + "\" --art \"" MAKEART_ART_DIR "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        const fs::path committed = fs::path(ZORVATH_SOURCE_DIR) / set.folder;
        std::vector<std::string> made, kept;
        for (const auto& e : fs::directory_iterator(out))
            made.push_back(e.path().filename().string());
        for (const auto& e : fs::directory_iterator(committed))
            kept.push_back(e.path().filename().string());
        std::sort(made.begin(), made.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(made, kept) << "the committed icons are not the ones the tool makes";
        EXPECT_EQ(made.size(), set.count);
        for (const auto& name : made) {
            EXPECT_TRUE(Slurp(out / name) == Slurp(committed / name))
                << name << " differs from its sources: run the assets target";
        }
        fs::remove_all(out);
    }
}

}  // namespace
