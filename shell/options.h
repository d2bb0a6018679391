// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The command line.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/language_choice.h"

namespace zv {

struct Options {
    bool headless = false;
    int scale = 0;
    std::optional<std::uint64_t> seed;
    bool assist = false;  // the game speeds up half as fast; a replay takes its recording's
    std::string input;    // a timeline file, or "random:N"
    int games = 0;        // 0: play until the window is closed
    std::string dataDir;  // folder of the best-distance file
    std::string trace;
    std::vector<int> shotAt;  // frame numbers
    std::string shotDir;
    std::string record;
    std::string replay;
    bool startupTime = false;
    bool listPads = false;
    std::string settings;  // a settings file instead of the player's own
    LanguageAsked language;
    std::uint32_t clockStart = 0;
    std::uint32_t idleLimit = 600000;  // a headless run gives up after this long without a frame
    bool help = false;
    bool version = false;
};

// A command line that cannot be run as it stands; the program ends with exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws UsageError with one line for the user on a bad command line.
Options ParseOptions(int argc, char** argv);
// A file of the player's that no output may replace: what it is ("the best-distance file")
// and where.
struct KeptFile {
    std::string what;
    std::string path;
};

// Throws UsageError when an output (--trace, --record, a picture of --shot-at) names the file
// of an input (--input, --replay, --settings) or of another output, by any name: the run
// would destroy it.
void CheckOutputs(const Options& o);
// The same for the player's own files, once the run knows where they are.
void CheckKeptFiles(const Options& o, const std::vector<KeptFile>& kept);
// The name of the picture --shot-at writes of frame `frame`, counted from 1.
std::string ShotName(std::uint64_t frame);
const char* Usage();
// The version of the build, from the CMake project.
const char* Version();

}  // namespace zv
