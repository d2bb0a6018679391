// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "sound/evt3.h"

namespace zv {

void Evt3(Vamo& vamo, Backend& backend) {
    if (vamo.MusicLen == 0) return;
    vamo.MusicNow = static_cast<std::int32_t>(backend.Ticks());
    // Elapsed time modulo 2^32, so the loop keeps time across the clock's wrap.
    const std::uint32_t elapsed =
        static_cast<std::uint32_t>(vamo.MusicNow) - static_cast<std::uint32_t>(vamo.MusicStart);
    if (elapsed > static_cast<std::uint32_t>(vamo.MusicLen)) {
        vamo.PlayMusic(vamo.MusicName, vamo.MusicLen);
    }
}

}  // namespace zv
