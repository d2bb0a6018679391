// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// WAV effects on Windows: the file is read whole and judged by the game's own rules, as the
// page does, so a sound lasts as long as on Linux and is refused for the same faults.
#include "platform/wav.h"

#include "base/whole_file.h"

namespace zv {

WavCheck CheckWav(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        WavCheck c;
        c.why = "not a sound the game can read (it cannot be opened)";
        return c;
    }
    return JudgeWavBytes(*bytes);
}

}  // namespace zv
