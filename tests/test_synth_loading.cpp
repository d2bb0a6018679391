// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// FluidSynth is loaded only when a tune must be synthesised: the window game at its title
// with the title tune rendered in the cache folder never maps the library, one that must
// synthesise it does, and without the library the music is silent with one line of ours
// while the effects still sound. Each start runs in a child process of its own, so that what
// one loads is not already there for the next.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "backends/sdl/audio.h"
#include "backends/sdl/backend.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/tune_render.h"
#include "game/man.h"
#include "temp_dir.h"
#include "tune_fixtures.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::kRate;
using testing::kSoundfont;

// Runs `body` in a child process whose stderr goes to `err`; its exit code.
int InChild(const fs::path& err, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen(err.c_str(), "w", stderr) == nullptr) ::_exit(90);
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool FluidSynthMapped() {
    return testing::Slurp("/proc/self/maps").find("libfluidsynth") != std::string::npos;
}

// What a start showed at its title.
struct Seen {
    bool mapped = false;  // libfluidsynth, once the synth's loading is over
    bool effect = false;  // an effect sounded meanwhile
    std::string err;      // what it said
};

class SynthLoading : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " missing";
        ::unsetenv("ZORVATH_SOUNDFONT");
        ::unsetenv("ZORVATH_FLUIDSYNTH");
        ASSERT_FALSE(FluidSynthMapped()) << "the test program itself maps FluidSynth";
    }

    // The title tune's rendering, made in a child, as an earlier run leaves it.
    void RenderTheTitleTune() {
        const int code = InChild(dir.path / "render.txt", [this] {
            const std::vector<char> midi = testing::Bytes(Asset("opening.mid"));
            const std::vector<char> wav = RenderTune(kSoundfont, midi, kRate);
            return !wav.empty() && KeepRendering(Folder().string(),
                                                 RenderingName(kSoundfont, midi, kRate), wav)
                       ? 0
                       : 1;
        });
        ASSERT_EQ(code, 0) << "the title tune could not be rendered";
    }

    // The window game's start on SDL's dummy drivers up to its title, which plays the title
    // tune; then an effect. Closing the sound waits for the synth's loading, so by the look
    // at the mappings whatever a start loads is loaded.
    Seen AtTheTitle(const char* library = nullptr) const {
        const fs::path err = dir.path / "err.txt", facts = dir.path / "facts.txt";
        const int code = InChild(err, [&] {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("XDG_CACHE_HOME", (dir.path / "cache").c_str(), 1);
            if (library != nullptr) ::setenv("ZORVATH_FLUIDSYNTH", library, 1);
            std::unique_ptr<Backend> be = MakeSdlBackend(SdlOptions{});
            if (!be) return 2;
            std::string why;
            std::unique_ptr<Audio> audio = MakeSdlAudio(*be, why);
            const std::unique_ptr<SdlAudioParts> parts = PartsOf(*audio);
            if (!parts) return 3;
            ManOptions o;
            o.assetDir = ZORVATH_ASSET_DIR;
            o.programDir = dir.path.string();
            bool effect = false;
            {
                Man man(*be, *audio, o);
                man.Load();
                audio->PlayEffect(Asset("paku.wav"), false);
                effect = parts->mixer->EffectSounding();
            }
            audio.reset();
            std::ofstream(facts) << FluidSynthMapped() << effect;
            return 0;
        });
        EXPECT_EQ(code, 0) << "the start failed: " << testing::Slurp(err);
        const std::string f = testing::Slurp(facts);
        Seen seen;
        seen.mapped = f.size() == 2 && f[0] == '1';
        seen.effect = f.size() == 2 && f[1] == '1';
        seen.err = testing::Slurp(err);
        return seen;
    }

    static std::string Asset(const std::string& file) {
        return (fs::path(ZORVATH_ASSET_DIR) / file).string();
    }
    fs::path Folder() const { return dir.path / "cache" / "zorvath"; }

    testing::TempDir dir{"zv_synth_loading"};
};

// A returning player's start plays the title tune from the cache and never loads FluidSynth;
// a first start, with nothing rendered, must.
TEST_F(SynthLoading, OnlyAStartThatMustSynthesiseMapsFluidSynth) {
    const Seen first = AtTheTitle();
    EXPECT_TRUE(first.mapped) << "a tune was synthesised without FluidSynth mapped";
    fs::remove_all(Folder());
    RenderTheTitleTune();
    const Seen warm = AtTheTitle();
    EXPECT_FALSE(warm.mapped) << "a start with its tune rendered loaded FluidSynth";
    EXPECT_TRUE(warm.effect);
    EXPECT_EQ(warm.err, "");
}

// Without the library the music is silent, one line of ours names it, and effects sound.
TEST_F(SynthLoading, WithoutTheLibraryOneLineNamesItAndEffectsStillSound) {
    const Seen seen = AtTheTitle("libzorvath-no-such-synth.so.3");
    EXPECT_FALSE(seen.mapped);
    EXPECT_TRUE(seen.effect) << "the effects went silent with the music";
    EXPECT_EQ(std::count(seen.err.begin(), seen.err.end(), '\n'), 1) << seen.err;
    EXPECT_NE(seen.err.find("zorvath: no music"), std::string::npos) << seen.err;
    EXPECT_NE(seen.err.find("libzorvath-no-such-synth.so.3"), std::string::npos) << seen.err;
}

}  // namespace
}  // namespace zv
