// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A game window on the headless backend with the committed pictures, silent sound and a
// best-distance file in a fresh temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "backends/headless/backend.h"
#include "game/man.h"
#include "platform/audio.h"

namespace zv::testing {

inline std::filesystem::path FreshTempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("zorvath-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A window on `backend` with the committed pictures (the set of `language` for those with
// words), silent sound and its best-distance file in `dir`.
struct HeadlessGame {
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Man> man;
};
inline HeadlessGame MakeHeadlessGame(HeadlessBackend& backend, const std::filesystem::path& dir,
                                     std::uint64_t seed, const std::string& language = "ja") {
    HeadlessGame g;
    g.audio = MakeSilentAudio(backend);
    ManOptions o;
    o.assetDir = ZORVATH_ASSET_DIR;
    o.language = LanguageNamed(language).value_or(Language::Japanese);
    o.programDir = dir.string();
    o.seed = seed;
    g.man = std::make_unique<Man>(backend, *g.audio, o);
    return g;
}

class ManFixture : public ::testing::Test {
   protected:
    void SetUp() override {
        dataDir = FreshTempDir("test");
        be = std::make_unique<HeadlessBackend>(1000);
        HeadlessGame g = MakeHeadlessGame(*be, dataDir, 12345, language);
        audio = std::move(g.audio);
        man = std::move(g.man);
    }
    void TearDown() override {
        man.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // The window loaded and the title finished, ready for a game.
    void LoadToTitle() {
        man->Load();
        man->SabTimer();
    }

    // Sets the game up as the start poll does, without entering the frame loop.
    void SetUpGame() { man->SetUpGame(); }

    void Hold(Key k, bool down) { be->held[static_cast<int>(k)] = down; }

    std::string language = "ja";  // whose pictures with words the window loads; set before SetUp
    std::filesystem::path dataDir;
    std::unique_ptr<HeadlessBackend> be;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Man> man;
};

}  // namespace zv::testing
