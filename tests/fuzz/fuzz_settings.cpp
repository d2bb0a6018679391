// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The settings file from any text: it never throws, and every message is one line naming
// the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    const zv::Settings s = zv::ParseSettings(
        std::string_view(reinterpret_cast<const char*>(data), size), "f.ini", problems);
    if (problems.size() > 11) std::abort();
    for (const std::string& p : problems) {
        if (p.rfind("f.ini:", 0) != 0 || p.find('\n') != std::string::npos) std::abort();
    }
    if (s.scale < 0 || s.scale > 16 || s.musicVolume < 0 || s.musicVolume > 100 ||
        s.effectsVolume < 0 || s.effectsVolume > 100) {
        std::abort();
    }
    return 0;
}
