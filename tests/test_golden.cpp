// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The committed recordings stay worth pinning: together their games still show every way a
// game can go. (Their traces' digests are compared by scripts/golden.sh.)
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "man_fixture.h"
#include "trace_lines.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// What a trace shows, counted.
std::map<std::string, int> Coverage(const std::string& trace) {
    std::map<std::string, int> seen;
    std::int64_t lastTX = 0, lastDistance = -1;
    for (const std::string& line : Lines(trace)) {
        const std::string ev = Ev(line);
        if (ev == "die") {
            const std::int64_t row = Int(line, "DeathRow");
            ++seen[row == 0 ? "fall" : row == 22 ? "crash" : "exhaustion"];
            if (Int(line, "Distance") > 500) ++seen["past 500 m"];
        } else if (ev == "effect" && line.find("\"name\":\"paku\"") != std::string::npos) {
            ++seen["heal"];
        } else if (ev == "frame") {
            const std::int64_t tx = Int(line, "CharTX"), distance = Int(line, "Distance");
            if (distance == lastDistance + 1 && tx < lastTX) ++seen["lane left"];
            if (distance == lastDistance + 1 && tx > lastTX) ++seen["lane right"];
            lastTX = tx;
            lastDistance = distance;
            const auto joy = Numbers(line, "joy");
            if (Int(line, "btn") != 0 || joy[0] != 0 || joy[1] != 0 || joy[2] != 0) {
                ++seen["joystick"];
            }
            if (Int(line, "Jumping") != 1) continue;
            const auto kinds = Numbers(line, "ObjKind"), cols = Numbers(line, "ObjCol"),
                       ys = Numbers(line, "ObjY");
            const int col = static_cast<int>(Int(line, "CharX")) / 30;
            for (size_t i = 0; i < kinds.size(); ++i) {
                if (kinds[i] == 1 && static_cast<int>(cols[i]) / 30 == col &&
                    static_cast<int>(ys[i]) / 30 == 6) {
                    ++seen["jump over a hole"];
                }
            }
        }
    }
    return seen;
}

TEST(GoldenRecordings, TogetherShowEveryWayAGameCanGo) {
    const fs::path dir = FreshTempDir("golden");
    std::map<std::string, int> all;
    int recordings = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(ZORVATH_SOURCE_DIR) / "tests" / "fixtures")) {
        if (entry.path().extension() != ".rec") continue;
        ++recordings;
        const fs::path data = dir / entry.path().stem();
        const fs::path trace = dir / (entry.path().stem().string() + ".jsonl");
        const Outcome run = RunZorvath(
            data, "--headless --replay " + entry.path().string() + " --trace " + trace.string());
        ASSERT_EQ(run.code, 0) << entry.path() << ": " << run.err;
        for (const auto& [what, n] : Coverage(ReadAll(trace.string()))) all[what] += n;
    }
    EXPECT_GE(recordings, 3);
    for (const char* what : {"fall", "crash", "exhaustion", "heal", "lane left", "lane right",
                             "jump over a hole", "joystick", "past 500 m"}) {
        EXPECT_GT(all[what], 0) << "no recording shows: " << what;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv::testing
