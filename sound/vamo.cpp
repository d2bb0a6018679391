// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "sound/vamo.h"

#include <algorithm>
#include <filesystem>

#include "base/utf8_path.h"

namespace zv {

std::string Vamo::PathOf(const std::string& name, const char* extension) const {
    return TextOf(zv::PathOf(folder_) / zv::PathOf(name + extension));
}

void Vamo::PlayMusic(const std::string& name, std::int32_t loopLength) {
    if (onMusic) onMusic(name, loopLength);
    audio_.CloseAll();
    // The name " " stands for silence: it names no file the game ships, so the open fails.
    audio_.OpenMusic(PathOf(name, ".mid"));
    audio_.PlayMusic();
    MusicName = name;
    MusicLen = loopLength;
    MusicStart = static_cast<std::int32_t>(backend_.Ticks());
    // Evt3 restarts it at the first reading past the loop length; waits end there.
    backend_.SetMusicDue(
        loopLength != 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(MusicStart) +
                                                       static_cast<std::uint32_t>(loopLength) + 1)
                        : std::nullopt);
}

void Vamo::PlayEffect(const std::string& name, std::int16_t wait) {
    if (onEffect) onEffect(name, wait);
    audio_.PlayEffect(PathOf(name, ".wav"), wait != 0);
}

void Vamo::WaitMs(std::int32_t ms) {
    const std::uint32_t start = backend_.Ticks();
    for (;;) {
        const std::uint32_t elapsed = backend_.Ticks() - start;
        if (static_cast<std::int64_t>(elapsed) >= ms) return;
        if (pump) pump();
        // Until the end, or an event for the pump; a headless run's close may come at any
        // moment, so it looks every 5 ms.
        Backend::WakeUp wake;
        wake.at = start + static_cast<std::uint32_t>(ms);
        wake.look =
            start + elapsed + std::min<std::uint32_t>(static_cast<std::uint32_t>(ms) - elapsed, 5);
        wake.onEvent = true;
        backend_.Sleep(wake);
    }
}

}  // namespace zv
