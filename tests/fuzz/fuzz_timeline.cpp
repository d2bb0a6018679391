// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Input timelines from any text, and the lookup at both ends of the clock and back; the same
// bytes read from a file must say just what the script says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "harness/timeline.h"

namespace {

constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();

// What the timeline says at both ends, or why it was refused.
std::string Outcome(const std::function<zv::Timeline()>& make) {
    try {
        const zv::Timeline t = make();
        const std::string end = t.At(kLast).keys.to_string();
        (void)t.At(0);
        const std::string start = t.At(0).keys.to_string();
        const auto pause = t.PauseAsked(0, kLast);
        return start + end + std::to_string(t.LastChangeMs()) + (t.HasJoystick() ? "j" : "") +
               (t.HasGamepad() ? "g" : "") + (pause ? std::to_string(*pause) : "-");
    } catch (const std::runtime_error& e) {
        zv::fuzz::Refused(e);
        return e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = (zv::fuzz::ScratchDir() / "timeline.txt").string();
    zv::fuzz::WriteFile(path, data, size);
    const std::string fromText = Outcome([&text] { return zv::Timeline::Parse(text); });
    const std::string fromFile = Outcome([&path] { return zv::Timeline::Load(path); });
    if (fromText != fromFile) {
        std::fprintf(stderr, "the script says\n%s\nthe file says\n%s\n", fromText.c_str(),
                     fromFile.c_str());
        std::abort();
    }
    return 0;
}
