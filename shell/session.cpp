#include "shell/session.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "input/autoplay.h"
#include "input/recording.h"
#include "input/timeline.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "shell/data_dir.h"
#include "shell/man.h"
#include "shell/options.h"
#include "shell/trace.h"

namespace zv {
namespace {

using SteadyClock = std::chrono::steady_clock;

void CheckCombinations(const Options& o) {
    if (!o.replay.empty() && !o.input.empty()) {
        throw std::runtime_error("--replay plays the recorded input; it takes no --input");
    }
    if (!o.replay.empty() && !o.record.empty()) {
        throw std::runtime_error("--record and --replay cannot be used together");
    }
    if (!o.input.empty() && !o.headless) {
        throw std::runtime_error("--input needs --headless");
    }
    if (o.headless && o.games <= 0 && o.replay.empty()) {
        throw std::runtime_error("--headless wants --games N or --replay FILE to know when to end");
    }
    if (!o.shotAt.empty() && o.shotDir.empty()) {
        throw std::runtime_error("--shot-at wants --shot-dir DIR");
    }
}

// Gives the headless backend its keys and joystick from a timeline or the random player.
void ConnectInput(const std::string& input, HeadlessBackend& hb, std::uint32_t clockStart,
                  std::optional<Timeline>& timeline, std::optional<Autoplay>& autoplay, Man*& man) {
    constexpr std::string_view kRandom = "random:";
    if (input.rfind(kRandom, 0) == 0) {
        std::uint64_t seed = 0;
        const std::string n = input.substr(kRandom.size());
        const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), seed);
        if (n.empty() || ec != std::errc() || end != n.data() + n.size()) {
            throw std::runtime_error("--input random:N wants a number, not '" + n + "'");
        }
        autoplay.emplace(seed);
        hb.keySource = [&autoplay, &man](Key key, std::uint32_t now) {
            return man != nullptr && autoplay->Held(*man, key, now);
        };
        return;
    }
    timeline.emplace(Timeline::Load(input));
    hb.keySource = [&timeline, clockStart](Key key, std::uint32_t now) {
        return timeline->At(now - clockStart).held[static_cast<int>(key)];
    };
    if (timeline->HasJoystick()) {
        hb.joyCount = 1;
        hb.joySource = [&timeline, clockStart](int id, JoyReading& out, std::uint32_t now) {
            const Timeline::State& s = timeline->At(now - clockStart);
            if (id != 0 || !s.joyPlugged) return false;
            out = s.joy;
            return true;
        };
    }
}

}  // namespace

int RunGame(int argc, char** argv) {
    const auto started = SteadyClock::now();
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
    const std::string programDir = ProgramDir();
    const DataDir data = FindDataDir(programDir, std::getenv(kDataDirVariable));
    ManOptions mo;
    mo.assetDir = data.path;
    mo.programDir = o.dataDir.empty() ? programDir : o.dataDir;
    // An installed program's folder belongs to the package manager, even when root plays.
    mo.saveInProgramDir = !o.dataDir.empty() || data.from != DataDir::From::Installed;
    mo.dataDir = o.dataDir.empty() ? PrefDir() : "";
    mo.seed = o.seed;
    if (!o.dataDir.empty()) std::filesystem::create_directories(o.dataDir);

    // A recording brings the settings it was made with; read it before any window opens.
    std::unique_ptr<Backend> base;
    RecordingSettings settings{o.seed, o.clockStart};
    std::unique_ptr<Player> player;
    if (!o.replay.empty()) {
        HeadlessBackend none;
        settings = Player(none, o.replay).Settings();
        if (o.seed && o.seed != settings.seed) {
            throw std::runtime_error("the recording was made with another --seed");
        }
        mo.seed = settings.seed;
    }

    std::optional<Timeline> timeline;
    std::optional<Autoplay> autoplay;
    Man* manForInput = nullptr;
    if (o.headless) {
        auto hb = std::make_unique<HeadlessBackend>(settings.clockStart);
        if (!o.input.empty()) {
            ConnectInput(o.input, *hb, settings.clockStart, timeline, autoplay, manForInput);
        }
        base = std::move(hb);
    } else {
        SdlOptions so;
        so.scale = o.scale;
        so.clockStart = settings.clockStart;
        base = MakeSdlBackend(so);
    }

    std::unique_ptr<Recorder> recorder;
    Backend* top = base.get();
    if (!o.record.empty()) {
        recorder = std::make_unique<Recorder>(*base, o.record, settings);
        top = recorder.get();
    } else if (!o.replay.empty()) {
        player = std::make_unique<Player>(*base, o.replay);
        top = player.get();
    }

    std::unique_ptr<Audio> audio;
    if (o.headless) {
        audio = MakeSilentAudio(*top);
    } else {
        std::string whySilent;
        audio = MakeSdlAudio(*top, whySilent);
        if (!whySilent.empty()) std::fprintf(stderr, "zorvath: %s\n", whySilent.c_str());
    }

    Man man(*top, *audio, mo);
    manForInput = &man;
    if (o.games > 0) {
        man.hooks.onTitle = [&] {
            if (man.gamesEnded >= o.games) man.loop.RequestClose();
        };
    }
    // Frames are counted across the whole run, from 1; shots name the frame they show.
    std::uint64_t frames = 0;
    const std::set<int> shots(o.shotAt.begin(), o.shotAt.end());
    if (!shots.empty()) std::filesystem::create_directories(o.shotDir);
    man.hooks.onFrame = [&] {
        ++frames;
        if (shots.count(static_cast<int>(frames)) == 0) return;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.bmp",
                      static_cast<unsigned long long>(frames));
        const std::string path = (std::filesystem::path(o.shotDir) / name).string();
        if (!SavePicture(man.win.Compose(), path)) {
            throw std::runtime_error("cannot write the picture " + path);
        }
    };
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
            std::fprintf(stderr, "zorvath: title on screen after %.1f ms\n", ms.count());
        }
        man.Run();
    } catch (const ProgramEnd&) {
    }
    if (recorder) recorder->Finish();
    if (trace) trace->Close();
    if (o.headless) {
        const double s = std::chrono::duration<double>(SteadyClock::now() - playStarted).count();
        std::fprintf(stderr, "zorvath: %d games, %llu frames in %.2f s: %.0f frames per second\n",
                     man.gamesEnded, static_cast<unsigned long long>(frames), s,
                     s > 0 ? static_cast<double>(frames) / s : 0.0);
    }
    return 0;
}

}  // namespace zv
