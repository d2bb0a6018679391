// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/options.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "base/parse_number.h"
#include "base/printable.h"
#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

// A number from lo to hi, or one line saying what is wrong with it.
template <typename T>
T Number(std::string_view flag, std::string_view text, T lo = std::numeric_limits<T>::min(),
         T hi = std::numeric_limits<T>::max()) {
    NumberFault why = NumberFault::kNone;
    const std::optional<T> value = ParseNumber<T>(text, &why);
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    if (why == NumberFault::kOutOfRange || (value && (*value < lo || *value > hi))) {
        throw UsageError(std::string(flag) + " wants a number from " + range + ", not " +
                         std::string(text));
    }
    if (!value) {
        throw UsageError(std::string(flag) + " wants a number, not '" + std::string(text) + "'");
    }
    return *value;
}

// Whether two names reach one file, by its identity, whatever their spelling.
bool SameFile(const std::string& a, const std::string& b) {
    return zv::SameFile(PathOf(a), PathOf(b));
}

struct NamedFile {
    std::string option;
    std::string path;
};

// What the run writes: the trace and the recording, then the pictures, each of its own name.
std::vector<NamedFile> OutputsOf(const Options& o) {
    std::vector<NamedFile> outputs;
    if (!o.trace.empty()) outputs.push_back({"--trace", o.trace});
    if (!o.record.empty()) outputs.push_back({"--record", o.record});
    if (!o.shotDir.empty()) {
        for (const int frame : std::set<int>(o.shotAt.begin(), o.shotAt.end())) {
            const auto n = static_cast<std::uint64_t>(frame);
            outputs.push_back({"--shot-at", TextOf(PathOf(o.shotDir) / ShotName(n))});
        }
    }
    return outputs;
}

}  // namespace

const char* Usage() {
    return "usage: zorvath [options]\n"
           "  --scale N            show the window at N times its size\n"
           "  --headless           run without a window or sound, on a virtual clock\n"
           "  --seed N             derive every reseed of the random generator from N\n"
           "  --assist             speed up half as fast: the level rises every 1000 m\n"
           "                       instead of every 500 m (a replay plays as it was recorded)\n"
           "  --input FILE         held keys and joystick or gamepad states from a timeline\n"
           "                       file\n"
           "  --input random:N     a random player seeded with N\n"
           "  --games N            end once N games have ended and the title is back\n"
           "                       (a headless run needs it, or --replay)\n"
           "  --data-dir DIR       keep the best-distance file in DIR; a headless run reads\n"
           "                       and saves none without it\n"
           "  --trace FILE         write a JSON Lines trace of the run\n"
           "  --shot-at F1,F2,...  write the window's picture at these frames, counted from 1\n"
           "                       across the whole run, as frame-NNNNNN.bmp\n"
           "  --shot-dir DIR       where --shot-at writes its pictures\n"
           "  --record FILE        record the game's input to FILE\n"
           "  --replay FILE        play a recorded game back\n"
           "  --settings FILE      read the settings from FILE: a headless run reads none\n"
           "                       without it, a window the player's zorvath.ini\n"
           "  --language L         the words of the pictures and the caption: en, ja, or auto\n"
           "                       (the locale's; a headless run shows ja unless told)\n"
           "  --startup-time       print how long start-up took\n"
           "  --list-pads          list the joysticks plugged in, each with the start of a\n"
           "                       gamepad mapping line for it\n"
           "  --clock-start MS     start the millisecond clock at MS (to try its wrap)\n"
           "  --idle-limit MS      end a headless run with an error once MS ms of the game's\n"
           "                       clock pass without a frame (default 600000)\n"
           "  --version            print the version and end\n"
           "  --help               print this list and end\n"
           "settings: $XDG_CONFIG_HOME/zorvath/zorvath.ini (by default\n"
           "~/.config/zorvath/zorvath.ini), 'setting = value' lines, '#' starts a comment:\n"
           "  scale = N                   as --scale, which wins over it\n"
           "  fullscreen = BOOL           start fullscreen (default false)\n"
           "  integer_scaling = BOOL      scale by whole steps only (default true)\n"
           "  pause_on_focus_loss = BOOL  pause when the window loses the focus (default true)\n"
           "  music_volume = 0..100       loudness of the music (default 100)\n"
           "  effects_volume = 0..100     loudness of the effects (default 100)\n"
           "  left = KEY, KEY...          keys by SDL's names (Left, A, Keypad 4, Left Shift);\n"
           "  right = KEY, KEY...         a line replaces its action's default key (Left,\n"
           "  jump = KEY, KEY...          Right or Space)\n"
           "  language = auto|en|ja       as --language, which wins over it (default auto)\n"
           "  assist = BOOL               as --assist, which wins over it (default false)\n"
           "  BOOL is true/false, yes/no, on/off or 1/0.\n"
           "keys in the window:\n"
           "  Left, Right          change lanes\n"
           "  Space                jump (or the keys bound to jump); on the title and the\n"
           "                       game-over screen Space always starts and leaves\n"
           "  P, Pause, Esc        pause a game and go on with it\n"
           "  M                    mute and unmute the sound\n"
           "  F11, Alt+Enter       toggle fullscreen\n"
           "  F12                  save a screenshot\n"
           "  Ctrl+Q               quit, from any screen (a game in progress is lost)\n"
           "exit status: 0 when the run ended normally, 1 when it failed (one line says why),\n"
           "2 when the command line is wrong\n";
}

const char* Version() {
    return ZORVATH_VERSION;
}

std::string ShotName(std::uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.bmp", static_cast<unsigned long long>(frame));
    return name;
}

void CheckOutputs(const Options& o) {
    std::vector<NamedFile> inputs;
    if (!o.replay.empty()) inputs.push_back({"--replay", o.replay});
    if (!o.input.empty() && o.input.rfind("random:", 0) != 0) {
        inputs.push_back({"--input", o.input});
    }
    if (!o.settings.empty()) inputs.push_back({"--settings", o.settings});
    const std::vector<NamedFile> outputs = OutputsOf(o);
    const std::size_t files = (o.trace.empty() ? 0 : 1) + (o.record.empty() ? 0 : 1);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        for (const NamedFile& in : inputs) {
            if (!SameFile(out.path, in.path)) continue;
            throw UsageError(out.option + " " + out.path + " and " + in.option + " " + in.path +
                             " name the same file: the run would write over its input");
        }
        for (std::size_t j = 0; j < i && j < files; ++j) {
            if (!SameFile(out.path, outputs[j].path)) continue;
            throw UsageError(outputs[j].option + " " + outputs[j].path + " and " + out.option +
                             " " + out.path + " name the same file: both would write it");
        }
    }
}

void CheckKeptFiles(const Options& o, const std::vector<KeptFile>& kept) {
    for (const NamedFile& out : OutputsOf(o)) {
        for (const KeptFile& k : kept) {
            if (k.path.empty() || !SameFile(out.path, k.path)) continue;
            throw UsageError(out.option + " names " + k.what + " (" + k.path + "); choose another");
        }
    }
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw UsageError(std::string(a) + " wants a value");
            const std::string_view v = argv[++i];
            if (v.empty()) throw UsageError(std::string(a) + " wants a value, not an empty one");
            return v;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scale") {
            o.scale = Number<int>(a, value(), 1, 16);
        } else if (a == "--seed") {
            o.seed = Number<std::uint64_t>(a, value());
        } else if (a == "--assist") {
            o.assist = true;
        } else if (a == "--input") {
            o.input = value();
        } else if (a == "--games") {
            o.games = Number<int>(a, value(), 1);
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--trace") {
            o.trace = value();
        } else if (a == "--shot-at") {
            // Frames are counted from 1; every item of the list must be one.
            std::string_view list = value();
            for (;;) {
                const size_t comma = list.find(',');
                o.shotAt.push_back(Number<int>(a, list.substr(0, comma), 1));
                if (comma == std::string_view::npos) break;
                list = list.substr(comma + 1);
            }
        } else if (a == "--shot-dir") {
            o.shotDir = value();
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--replay") {
            o.replay = value();
        } else if (a == "--settings") {
            o.settings = value();
        } else if (a == "--language") {
            const std::string_view v = value();
            const std::optional<LanguageAsked> asked = ReadLanguageAsked(v);
            if (!asked) {
                throw UsageError("--language wants auto, en or ja, not '" + Printable(v, 40) + "'");
            }
            o.language = *asked;
        } else if (a == "--list-pads") {
            o.listPads = true;
        } else if (a == "--startup-time") {
            o.startupTime = true;
        } else if (a == "--idle-limit") {
            o.idleLimit = Number<std::uint32_t>(a, value(), 1);
        } else if (a == "--clock-start") {
            o.clockStart = Number<std::uint32_t>(a, value());
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            throw UsageError("unknown option " + std::string(a) + " (zorvath --help lists them)");
        }
    }
    return o;
}

}  // namespace zv
