// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "backends/headless/backend.h"
#include "backends/headless/scratch_folder.h"
#include "base/parse_number.h"
#include "base/say.h"
#include "base/utf8_path.h"
#include "game/man.h"
#include "game/picture_set.h"
#include "harness/autoplay.h"
#include "harness/recording.h"
#include "harness/timeline.h"
#include "platform/audio.h"
#include "platform/paths.h"
#include "platform/picture_file.h"
#include "platform/signals.h"
#include "raster/picture.h"
#include "records/hiscore.h"
#include "shell/data_dir.h"
#include "shell/desktop.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/timeline_input.h"
#include "shell/trace.h"

namespace zv {
namespace {

using SteadyClock = std::chrono::steady_clock;

void CheckCombinations(const Options& o) {
    if (!o.replay.empty() && !o.input.empty()) {
        throw UsageError("--replay plays the recorded input; it takes no --input");
    }
    if (!o.replay.empty() && !o.record.empty()) {
        throw UsageError("--record and --replay cannot be used together");
    }
    if (!o.input.empty() && !o.headless) {
        throw UsageError("--input needs --headless");
    }
    if (o.headless && o.games <= 0 && o.replay.empty()) {
        throw UsageError("--headless wants --games N or --replay FILE to know when to end");
    }
    if (!o.shotAt.empty() && o.shotDir.empty()) {
        throw UsageError("--shot-at wants --shot-dir DIR");
    }
    CheckOutputs(o);
}

// A folder the command line named, made when it is missing; one that cannot be costs one
// line of ours naming it, where the library's exception would name its own call.
void MakeFolder(const std::string& dir, const char* what) {
    std::error_code ec;
    std::filesystem::create_directories(PathOf(dir), ec);
    if (ec) {
        throw std::runtime_error(std::string("cannot make ") + what + " " + dir + ": " +
                                 ec.message());
    }
}

// The player's own files, which no output of the run may replace: the record where this run
// reads and saves it and beside the program, and the player's settings.
std::vector<KeptFile> PlayersFiles(const ManOptions& mo, const std::string& programDir) {
    const std::string record = BestDistanceFile::kName;
    std::vector<KeptFile> kept = {
        {"the best-distance file", TextOf(PathOf(mo.programDir) / record)},
        {"the best-distance file", TextOf(PathOf(programDir) / record)},
    };
    if (!mo.dataDir.empty()) {
        kept.push_back({"the best-distance file", TextOf(PathOf(mo.dataDir) / record)});
    }
    // A headless run reads no settings of the player's, but may not write over them either.
    const std::string settings = PlayersSettingsPath();
    if (!settings.empty()) kept.push_back({"the settings file", settings});
    return kept;
}

// Gives the headless backend its keys and joystick from a timeline or the random player.
void ConnectInput(const std::string& input, HeadlessBackend& hb, std::uint32_t clockStart,
                  const KeyBindings& keys, std::optional<Timeline>& timeline,
                  std::optional<Autoplay>& autoplay, Man*& man) {
    constexpr std::string_view kRandom = "random:";
    if (input.rfind(kRandom, 0) == 0) {
        const std::string n = input.substr(kRandom.size());
        const std::optional<std::uint64_t> seed = ParseNumber<std::uint64_t>(n);
        if (!seed) throw UsageError("--input random:N wants a number, not '" + n + "'");
        autoplay.emplace(*seed);
        hb.keySource = [&autoplay, &man](Key key, std::uint32_t now) {
            return man != nullptr && autoplay->Held(man->v, man->Star.visible, key, now);
        };
        return;
    }
    timeline.emplace(Timeline::Load(input));
    // The timeline presses physical keys; the bindings say which of the game's keys they are.
    ConnectTimeline(*timeline, hb, clockStart, keys);
}

// Everything a run is made of below the window, in the order it must be torn down.
struct Stack {
    Settings prefs;  // from the settings file
    RecordingSettings settings;
    std::optional<Recording> recording;
    std::optional<Timeline> timeline;
    std::optional<Autoplay> autoplay;
    Man* manForInput = nullptr;  // the random player judges the screen from the window
    std::unique_ptr<Backend> base;
    HeadlessBackend* headless = nullptr;  // base, when the run has no window
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Player> player;
    Backend* top = nullptr;  // what the game talks to
    std::unique_ptr<Audio> audio;
};

// The backend: headless with its scripted input, or the real window. A recording brings the
// settings it was made with, so it is read before any window opens; it plays with the assist
// exactly when it was recorded with it, whatever --assist and the settings say now.
void ChooseBackend(const Options& o, Stack& st, ManOptions& mo) {
    st.settings = {o.seed, o.clockStart, mo.assist};
    if (!o.replay.empty()) {
        st.recording = Recording::Read(o.replay);
        st.settings = st.recording->settings;
        if (o.seed && o.seed != st.settings.seed) {
            throw std::runtime_error("the recording was made with another --seed");
        }
        mo.seed = st.settings.seed;
        mo.assist = st.settings.assist;
    }
    if (o.headless) {
        CloseOnSignals();
        auto hb = std::make_unique<HeadlessBackend>(st.settings.clockStart);
        if (!o.input.empty()) {
            ConnectInput(o.input, *hb, st.settings.clockStart, st.prefs.keys, st.timeline,
                         st.autoplay, st.manForInput);
        }
        st.headless = hb.get();
        st.base = std::move(hb);
    } else {
        st.base = MakeDesktopBackend(WindowOptions(st.prefs, o.scale, st.settings.clockStart));
        AddPlayersPadMappings();
    }
}

// The recorder or the player between the game and the backend, and the sound.
void Connect(const Options& o, Stack& st) {
    st.top = st.base.get();
    if (!o.record.empty()) {
        st.recorder = std::make_unique<Recorder>(*st.base, o.record, st.settings);
        st.top = st.recorder.get();
    } else if (st.recording) {
        st.player = std::make_unique<Player>(*st.base, std::move(*st.recording));
        st.top = st.player.get();
    }
    if (o.headless) {
        st.audio = MakeSilentAudio(*st.top);
    } else {
        std::string whySilent;
        st.audio = MakeDesktopAudio(*st.top, whySilent);
        if (!whySilent.empty()) Say("zorvath: " + whySilent);
    }
    st.audio->SetVolumes(st.prefs.musicVolume, st.prefs.effectsVolume);
    st.base->OnMuteKey([audio = st.audio.get()] { audio->ToggleMute(); });
    // The sound stands still through a pause, so the tune goes on where it stopped.
    st.top->OnPause([audio = st.audio.get()](bool paused) { audio->PauseSound(paused); });
}

// The settings file: a window reads the player's own unless --settings names another; a
// headless run reads only one named, so that it plays the same on every machine. A fault in
// the file costs one line for each line at fault, and play goes on.
Settings ReadSettings(const Options& o) {
    const std::string path = !o.settings.empty() ? o.settings
                             : o.headless        ? ""
                                                 : PlayersSettingsPath();
    if (path.empty()) return {};
    std::vector<std::string> problems;
    Settings s = LoadSettings(path, !o.settings.empty(), problems);
    for (const std::string& line : problems) Say("zorvath: " + line);
    return s;
}

// A headless run that can never reach its end stops with one line: its timeline is used up
// while the game waits for Space or a button, or no frame has come for too long.
void EndWhenStuck(const Options& o, Stack& st, Man& man) {
    // A recording ends where the recorded run ended, however long it idled.
    if (st.recording || st.player) return;
    const std::uint32_t clockStart = st.settings.clockStart;
    // Frames are counted by the hook and noticed, with the clock's reading, at the next pump
    // (one follows every frame); the record's own clock members are cleared by a reset.
    struct Watch {
        std::uint64_t frames = 0, seen = 0;
        std::uint32_t lastFrameAt = 0;
    };
    auto watch = std::make_shared<Watch>();
    watch->lastFrameAt = clockStart;
    Chain(man.hooks.onFrame, [watch] { ++watch->frames; });
    st.headless->closeSource = [&o, &st, &man, clockStart, watch](std::uint32_t now) {
        if (watch->frames != watch->seen) {
            watch->seen = watch->frames;
            watch->lastFrameAt = now;
        }
        const bool gameOver = man.v.GameState == kGameOver;
        if (!gameOver && !man.Star.visible) return false;
        const std::uint32_t ms = now - clockStart;
        // The game-over screen still shows through its closing pause after the press that
        // leaves it, so a run is stuck only once the screen has outlasted that pause.
        constexpr std::uint32_t kSettleMs = 1000;
        if (st.timeline && st.timeline->WaitsForever(ms, st.prefs.keys) &&
            ms - st.timeline->LastChangeMs() >= kSettleMs) {
            throw std::runtime_error("the input timeline " + o.input + " is used up at " +
                                     std::to_string(st.timeline->LastChangeMs()) +
                                     " ms, with the game waiting for Space or a button on the " +
                                     (gameOver ? "game-over screen" : "title"));
        }
        if (now - watch->lastFrameAt > o.idleLimit) {
            throw std::runtime_error(
                "no frame for " + std::to_string(o.idleLimit) +
                " ms of the game's clock: the input never starts a game (--idle-limit)");
        }
        return false;
    };
}

// The pictures, read on a thread of their own while the window opens, which mostly waits on
// the display; where no thread can be had, when they are wanted.
std::future<PictureSet> StartReadingPictures(const ManOptions& mo) {
    try {
        return std::async(std::launch::async, LoadPictureSet, mo.assetDir, mo.language);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, LoadPictureSet, mo.assetDir, mo.language);
    }
}

// Plays until the window closes, with the run's hooks, and says what a headless run did.
void PlayAndReport(const Options& o, Stack& st, const ManOptions& mo,
                   std::future<PictureSet>& pictures, SteadyClock::time_point started) {
    Man man(*st.top, *st.audio, mo, pictures.get());
    st.manForInput = &man;
    if (o.games > 0) {
        man.hooks.onTitle = [&] {
            if (man.gamesEnded >= o.games) man.loop.RequestClose();
        };
    }
    // Frames are counted across the whole run, from 1; shots name the frame they show.
    std::uint64_t frames = 0;
    const std::set<int> shots(o.shotAt.begin(), o.shotAt.end());
    if (!shots.empty()) {
        MakeFolder(o.shotDir, "the pictures' folder");
        man.hooks.readsFrame = [&] { return shots.count(static_cast<int>(frames + 1)) != 0; };
    }
    man.hooks.onFrame = [&] {
        ++frames;
        if (shots.count(static_cast<int>(frames)) == 0) return;
        const std::string path = TextOf(PathOf(o.shotDir) / ShotName(frames));
        std::string why;
        if (!SavePicture(man.win.Compose(), path, &why)) {
            throw std::runtime_error("cannot write the picture " + path + ": " + why);
        }
    };
    if (st.headless != nullptr) EndWhenStuck(o, st, man);
    std::unique_ptr<Trace> trace;
    if (!o.trace.empty()) {
        trace = std::make_unique<Trace>(o.trace);
        trace->Attach(man);
    }

    const auto playStarted = SteadyClock::now();
    try {
        man.Load();
        if (o.startupTime) {
            const auto ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - started);
            char said[64];
            std::snprintf(said, sizeof said, "zorvath: title on screen after %.1f ms", ms.count());
            Say(said);
        }
        man.Run();
    } catch (const ProgramEnd&) {
    }
    if (st.recorder) st.recorder->Finish();
    if (trace) trace->Close();
    if (o.headless) {
        const double s = std::chrono::duration<double>(SteadyClock::now() - playStarted).count();
        char said[128];
        std::snprintf(said, sizeof said,
                      "zorvath: %d %s, %llu frames in %.2f s: %.0f frames per second",
                      man.gamesEnded, man.gamesEnded == 1 ? "game" : "games",
                      static_cast<unsigned long long>(frames), s,
                      s > 0 ? static_cast<double>(frames) / s : 0.0);
        Say(said);
    }
    st.manForInput = nullptr;
}

}  // namespace

int RunGame(int argc, char** argv) {
    const auto started = SteadyClock::now();
    // A line to a closed pipe (`zorvath | head`) fails; it must not end the game.
    IgnoreBrokenPipes();
    PrepareProcess();
    const Options o = ParseOptions(argc, argv);
    if (o.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("zorvath %s\n", Version());
        return 0;
    }
    CheckCombinations(o);
    if (o.listPads) {
        // Only the joysticks: the list needs no window, nor a display.
        ListPads();
        return 0;
    }
    const std::string programDir = ProgramDir();
    const DataDir data = FindDataDir(programDir, std::getenv(kDataDirVariable));
    // A headless run is no player's: without --data-dir it starts as with no record and
    // saves into a folder of its own that goes with it, so the player's best stays theirs.
    std::optional<ScratchFolder> scratch;
    if (o.headless && o.dataDir.empty()) scratch.emplace();
    const std::string& recordDir = scratch ? scratch->Path() : o.dataDir;
    ManOptions mo;
    mo.assetDir = data.path;
    mo.programDir = recordDir.empty() ? programDir : recordDir;
    // An installed program's folder belongs to the package manager, even when root plays.
    mo.saveInProgramDir = !recordDir.empty() || data.from != DataDir::From::Installed;
    mo.dataDir = recordDir.empty() ? PrefDir() : "";
    mo.seed = o.seed;
    if (!o.dataDir.empty()) MakeFolder(o.dataDir, "the data folder");
    CheckKeptFiles(o, PlayersFiles(mo, programDir));

    Stack st;
    st.prefs = ReadSettings(o);
    // --assist turns it on whatever the file says; a headless run reads a file only if named.
    mo.assist = o.assist || st.prefs.assist;
    mo.language = ChooseLanguage(o.language, st.prefs.language, o.headless, std::getenv);
    std::future<PictureSet> pictures = StartReadingPictures(mo);
    ChooseBackend(o, st, mo);
    Connect(o, st);
    PlayAndReport(o, st, mo, pictures, started);
    return 0;
}

}  // namespace zv
