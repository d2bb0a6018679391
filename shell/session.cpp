#include "shell/session.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "shell/man.h"
#include "shell/options.h"

namespace zv {
namespace {

using SteadyClock = std::chrono::steady_clock;

}  // namespace

int RunGame(int argc, char** argv) {
    const auto started = SteadyClock::now();
    const Options o = ParseOptions(argc, argv);
    if (o.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    const std::string programDir = ProgramDir();
    ManOptions mo;
    mo.assetDir = (std::filesystem::path(programDir) / "assets").string();
    mo.programDir = o.dataDir.empty() ? programDir : o.dataDir;
    mo.dataDir = o.dataDir.empty() ? PrefDir() : "";
    mo.seed = o.seed;

    std::unique_ptr<Backend> backend;
    std::unique_ptr<Audio> audio;
    if (o.headless) {
        backend = std::make_unique<HeadlessBackend>(o.clockStart);
        audio = MakeSilentAudio(*backend);
    } else {
        SdlOptions so;
        so.scale = o.scale;
        so.clockStart = o.clockStart;
        backend = MakeSdlBackend(so);
        std::string whySilent;
        audio = MakeSdlAudio(*backend, whySilent);
        if (!whySilent.empty()) std::fprintf(stderr, "zorvath: no sound: %s\n", whySilent.c_str());
    }

    Man man(*backend, *audio, mo);
    if (o.games > 0) {
        man.hooks.onTitle = [&] {
            if (man.gamesEnded >= o.games) man.loop.RequestClose();
        };
    }
    try {
        man.Load();
        if (o.startupTime) {
            const auto ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - started);
            std::fprintf(stderr, "zorvath: title on screen after %.1f ms\n", ms.count());
        }
        man.Run();
    } catch (const ProgramEnd&) {
    }
    return 0;
}

}  // namespace zv
